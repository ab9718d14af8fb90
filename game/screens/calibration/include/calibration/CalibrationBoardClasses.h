#pragma once
// Registers the calibration boards and the depth-map board with the class registry.
namespace brisko {
void RegisterCalibrationBoardClasses();
}
