#pragma once
// The webcam calibration screen: starts the tracker's streams (re-initialising a streaming
// tracker), shows the instruction until the skeleton engine calibrates, then the mirrored webcam
// image; calibrates the webcam pointer and collects shoulder-height samples, then closes.
#include <cstdint>

#include "calibration/CCalibrationMenuBaseBoard.h"

namespace brisko {

class CCalibrationMenuVyrBoard : public CCalibrationMenuBaseBoard {
    BRISKO_REFLECTED_CLASS(CCalibrationMenuVyrBoard, CCalibrationMenuBaseBoard)
public:
    CCalibrationMenuVyrBoard() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    void OnUpdate(float elapsedSeconds) override;
    void OnOpen() override;
    Result Render() override;

    float GetUIHelperTextYPercentage() const { return m_helperTextY; }
    void SetUIHelperTextYPercentage(float v) { m_helperTextY = v; }
    int32_t GetNumOfShoulderHeightCalibrationCycles() const { return m_shoulderCycles; }
    void SetNumOfShoulderHeightCalibrationCycles(int32_t v) { m_shoulderCycles = v; }

    int32_t TrackedFrameCount = 0;
    bool CalibrationSeen = false;
    int32_t FittedParentWidth = -1;
    int32_t FittedParentHeight = -1;

private:
    // Ends the program with the tracker's error text.
    static void QuitWithError(const std::string& text);

    float m_helperTextY = 87.5f;
    int32_t m_shoulderCycles = 60;
    bool m_closeRequested = false;
};

}  // namespace brisko
