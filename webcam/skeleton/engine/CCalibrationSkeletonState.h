#pragma once
// CALIB: each frame the player's head is found (from the tracker, or from the head candidates
// when the tracker has none), both skeleton pipelines run with a permissive skin map, and the
// initial-pose checker decides whether the player stands in the configured pose. On the first
// frame in the pose the body measures are learnt, every calibration listener is told, and the
// state reports its completion.
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "engine/CSkeletonState.h"
#include "engine/CSkeletonStateUpdater.h"
#include "framework/ISuccessfulCalibrationListener.h"
#include "framework/records/SkeletonRecords.h"
#include "head/CHeadCandidatesFinder.h"

class CHeadTracking;
class CForegroundExtractor;
class CSkinPreparator;

enum EInitializationPose : int32_t {
    INIT_POSE_NONE = 0,
    INIT_POSE_T = 1,
    INIT_POSE_PSI = 2,
    INIT_POSE_PHI = 3,
    INIT_POSE_AUTO = 4,
};

// The pose named by a configuration value, in any case; INIT_POSE_NONE for no known name.
VYR3D_SKELETON_API EInitializationPose ParseInitializationPose(const std::wstring& value);

class VYR3D_SKELETON_API CCalibrationSkeletonState : public CSkeletonStateUpdater,
                                                     public CSkeletonState,
                                                     public ISuccessfulCalibrationListener {
public:
    class CHeadFilter;
    class CInitPoseChecker;
    class CSleeve;
    using CHeadCandidatesFinder = ::CHeadCandidatesFinder;

    explicit CCalibrationSkeletonState(std::string description = "CCalibrationSkeletonState");
    CCalibrationSkeletonState(const CCalibrationSkeletonState&) = default;
    CCalibrationSkeletonState& operator=(const CCalibrationSkeletonState&) = default;
    ~CCalibrationSkeletonState() override;

    EReturnCode Init() override;
    // One calibration step; every exit runs the must-run list (the hand-over) once.
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    // The broadcast of the pose-found frame: skin model, sleeves, the nine listeners, head width.
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData> calibrationFrame) override;

    EInitializationPose InitializationPose() const { return m_initializationPose; }
    int32_t LastHeadCandidate() const { return m_lastHeadCandidate; }

protected:
    EReturnCode SetDemuxProcessorGroup() override;
    std::shared_ptr<CHead> GetHeadFromCandidateFinder();
    void RunMustRun();

    std::shared_ptr<CCalibrationSkeletonStateInput> m_input;
    std::shared_ptr<CCalibrationSkeletonStateOutput> m_output;
    std::shared_ptr<CProcessor> m_inputImagesPreparator;
    std::shared_ptr<CHeadTracking> m_headTracking;
    std::shared_ptr<CForegroundExtractor> m_foregroundExtractor;
    std::shared_ptr<CHeadFilter> m_headFilter;
    std::shared_ptr<CSleeve> m_sleeve;
    std::shared_ptr<CHeadCandidatesFinder> m_headCandidatesFinder;
    std::shared_ptr<CProcessor> m_pipeLineSkeletonAnalyzer1;
    std::shared_ptr<CProcessor> m_pipeLineSkeletonAnalyzer2;
    std::shared_ptr<CInitPoseChecker> m_initPoseChecker;
    std::shared_ptr<CSkinPreparator> m_skinPreparator;
    EInitializationPose m_initializationPose = INIT_POSE_NONE;
    EReturnCode m_lastResult = RC_OK;
    int32_t m_lastHeadCandidate = -1;
    std::list<std::shared_ptr<ISuccessfulCalibrationListener>> m_successfulCalibrationListeners;

private:
    static ILoggerPointer s_logger;
};

// The last member of CALIB's first list: accepts a head at least 17 pixels half wide.
class VYR3D_SKELETON_API CCalibrationSkeletonState::CHeadFilter : public CProcessor {
public:
    static constexpr float kMinHalfWidth = 17.0f;

    explicit CHeadFilter(std::string description = "CHeadFilter");
    ~CHeadFilter() override;

    EReturnCode Reset() override { return RC_OK; }
    // -1 without a head or with a small one (head state 1); 0 and head state 2 otherwise.
    EReturnCode Process() override;
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override { return RC_OK; }

private:
    std::shared_ptr<CHeadFilterInput> m_input;
};
