#pragma once
// Turns the frame's 2D skeleton into 20 joints relative to the shoulder centre, measured in the
// arm length expected at the current head size, with a rough depth for elbows and hands from
// how short the arms look; also the skeleton's proximity from the head width.
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "framework/CCyclicProcessor.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/SkeletonExport.h"
#include "framework/records/SkeletonRecords.h"

class VYR3D_SKELETON_API CSkeleton3DBuilder : public CCyclicProcessor<CS3DBInput, CS3DBOutput>,
                                              public ISuccessfulCalibrationListener {
public:
    // The shortest arm, in pixels, that still gets a depth below 1.
    static constexpr float kNearestArmLength = 80.0f;

    explicit CSkeleton3DBuilder(std::string description = "CSkeleton3DBuilder");
    CSkeleton3DBuilder(const CSkeleton3DBuilder&) = default;
    CSkeleton3DBuilder& operator=(const CSkeleton3DBuilder&) = default;
    ~CSkeleton3DBuilder() override;

    // -5 when the frame has no 2D skeleton.
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    // Takes the calibrated arm length and head size, then builds the calibration frame.
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    float InitHandLength() const { return initHandLength; }
    float CalibrationHalfWidth() const { return m_calibrationHalfWidth; }
    CS3DBOutput& Output() { return Outputs(); }

protected:
    // -2 before a calibration that gave a positive arm length and head width.
    EReturnCode DoProcess() override;

    float initHandLength = 0.0f;
    float m_calibrationHalfWidth = 0.0f;

private:
    static ILoggerPointer s_logger;
};
