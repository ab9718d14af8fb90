#pragma once
// Decides once per CALIB frame whether the player stands in the configured initial pose, and on
// success measures the arms and shoulders for the calibration data.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CCalibrationSkeletonState.h"
#include "framework/CProcessor.h"

// The measures of the pose-found frame (all 0 before).
class VYR3D_SKELETON_API CInitPoseCheckerOutput : public CBasicElement {
public:
    float m_armLength = 0.0f;
    float m_upperArmLength = 0.0f;
    float m_shoulderWidth = 0.0f;
};

class VYR3D_SKELETON_API CCalibrationSkeletonState::CInitPoseChecker : public CProcessor {
public:
    struct HeadEntry {
        float x;
        float y;
        uint32_t frameId;
    };

    // Reads the six Auto settings.
    CInitPoseChecker(std::string description, EInitializationPose pose);
    ~CInitPoseChecker() override;

    EReturnCode Reset() override { return RC_OK; }
    // 0 in pose, -1 not in pose (also without a head), -2 no test for the pose, -3 a limb missing.
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    // Writes the three measures into the calibration data.
    EReturnCode UpdateWithOutput() override;

    std::shared_ptr<CInitPoseCheckerInput> Input() const { return m_input; }
    std::shared_ptr<CInitPoseCheckerOutput> Output() const { return m_output; }
    const std::vector<HeadEntry>& HeadHistory() const { return m_headHistory; }

    // Elevation of a bone in degrees: 0 pointing away from the body, +90 up; side -1 left, +1 right.
    static float BoneElevation(const CBone& bone, int32_t side);

private:
    bool IsUserAtT() const;
    bool IsUserAtPsi() const;
    bool IsUserAtPhi() const;
    bool IsUserAtAutoCalib();
    bool IsLimbLongEnough(const CLimb& limb) const;
    // Both limbs long enough and a head of non-zero height (Psi and Phi).
    bool ArmsLongWithHead() const;
    // Each arm's elevations pass the pose's own test, and the two arms are alike.
    bool ArmsPass(const std::function<bool(float upper, float lower)>& armPasses) const;
    // Upper, then lower elevation.
    static void GetBoneAngles(const CLimb& limb, int32_t side, float& upper, float& lower);
    void MeasureBody();

    std::shared_ptr<CInitPoseCheckerInput> m_input;
    std::shared_ptr<CInitPoseCheckerOutput> m_output;
    EInitializationPose m_initializationPose;
    int32_t m_minNumOfHeads = 0;
    int32_t m_maxFrames = 0;
    int32_t m_minXShift = 0;
    int32_t m_maxXShift = 0;
    int32_t m_minYShift = 0;
    int32_t m_maxYShift = 0;
    std::vector<HeadEntry> m_headHistory;

    static ILoggerPointer s_logger;
};
