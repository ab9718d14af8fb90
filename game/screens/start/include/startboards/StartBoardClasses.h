#pragma once
// Registers the splash and start boards with the class registry.
namespace brisko {
void RegisterStartBoardClasses();
}
