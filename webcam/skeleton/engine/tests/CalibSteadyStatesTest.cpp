// The pipeline groups, the CALIB state's steps and broadcast, and the STEADY state.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CCalibrationSkeletonState.h"
#include "engine/CInitPoseChecker.h"
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStatesDemux.h"
#include "engine/CSleeve.h"
#include "engine/CSteadySkeletonState.h"
#include "engine/CSteadyStateHeadFilter.h"
#include "framework/CCalibrationData.h"
#include "framework/CThreadedProcessor.h"
#include "framework/records/RecordImages.h"
#include "head/CHeadTracking.h"
#include "segmentation/CSkinPreparator.h"
#include "skeleton/CPipeLineSkeletonAnalyzers.h"

using enginetest::EngineRows;
using enginetest::RecordingListener;
using enginetest::RegistryScope;
using enginetest::Threading;

namespace {

// Position is fixed and the head is as high as it is wide. Tests choose only the half width, so
// 24.5 means a head 49 wide.
std::shared_ptr<CHead> HeadOf(float halfWidth)
{
    auto head = std::make_shared<CHead>(1u, 1u);
    head->m_pos = CPointf(320.0f, 150.0f);
    head->m_halfWidth = halfWidth;
    head->m_halfHeight = halfWidth;
    return head;
}

int Count(const std::vector<std::string>& calls, const std::string& call)
{
    // Matches whole entries, so the caller passes the name together with the step, as in
    // "skin.process".
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// Registry rows of fakes that record their calls in one log.
struct FakeRows {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    // Must be filled before Row is called for that index: Row reads the code once and stores it in
    // the factory, so later changes have no effect. An index without an entry answers RC_OK.
    std::map<EStateCommonProcessors, EReturnCode> results;

    SCommonProcessorRow Row(EStateCommonProcessors index, const std::string& name)
    {
        // The factory captures this copy and not the FakeRows object. The rows stay valid on their
        // own, and fakes built from them append to one common log, which keeps the order of calls
        // across processors.
        auto log_ = log;
        const EReturnCode result = results.count(index) != 0 ? results[index] : RC_OK;
        return {index, "FakeProcessor", [log_, name, result] { return std::make_shared<FakeProcessor>(name, log_, result); }};
    }
};

} // namespace

TEST(PipelineGroups, NoHeadRunsNothingAndAFailureSkipsTheRest)
{
    // Each row gives one stage a return code and states what the second group makes of it.
    // RC_FAILED from the tubes still lets the builder run and becomes the group's result. RC_ERROR
    // and RC_DID_NOT_PASS are returned too, but the builder is skipped. RC_MISSING_OBJECT from the
    // palms skips the builder while the group still answers RC_OK.
    const struct {
        const char* name;
        EStateCommonProcessors failing;
        EReturnCode code;
        EReturnCode groupResult;
        int builderRuns;
    } cases[] = {
        {"all pass", LIMB_PATH_FINDER, RC_OK, RC_OK, 1},
        {"path finder errs", LIMB_PATH_FINDER, RC_ERROR, RC_ERROR, 0},
        {"tubes fail on the frame", TUBES_DETECTOR, RC_FAILED, RC_FAILED, 1},
        {"palms miss an object", PALM_DETECTOR, RC_MISSING_OBJECT, RC_OK, 0},
        {"edges stop the group", SOBEL_NMS, RC_DID_NOT_PASS, RC_DID_NOT_PASS, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchConfig config({Threading(false)});
        FakeRows fakes;
        // Has to precede the Row calls below. In the first case it stores RC_OK, so no stage
        // fails.
        fakes.results[c.failing] = c.code;
        // The two analyzer groups are real and their parts are fakes, so the results below come
        // from the groups' own handling of return codes.
        RegistryScope scope({fakes.Row(SKIN_DETECTOR, "skin"), fakes.Row(SHIRT_DETECTOR, "shirt"),
                             fakes.Row(TUBES_DETECTOR, "tubes"), fakes.Row(PALM_DETECTOR, "palms"),
                             fakes.Row(LIMB_PATH_FINDER, "limbs"), fakes.Row(SKELETON_2D_BUILDER, "builder"),
                             fakes.Row(SOBEL_NMS, "edges"), fakes.Row(SHOULDERS_DETECTOR, "shoulders"),
                             fakes.Row(MAPS_COMBINER, "combiner"),
                             {PIPELINE_SKELETON_ANALYZER_1, "CPipeLineSkeletonAnalyzer1",
                              [] { return std::make_shared<CPipeLineSkeletonAnalyzer1>(); }},
                             {PIPELINE_SKELETON_ANALYZER_2, "CPipeLineSkeletonAnalyzer2",
                              [] { return std::make_shared<CPipeLineSkeletonAnalyzer2>(); }}});
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_NE(repo, nullptr);
        const auto first = repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_1);
        const auto second = repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_2);
        EXPECT_EQ(second->Init(), RC_ALREADY_INITIALIZED) << "initialised once by the registry";

        auto noHead = std::make_shared<CFrameData>(1, 1);
        EXPECT_EQ(first->ProcessFrame(noHead), RC_FAILED);
        EXPECT_EQ(second->ProcessFrame(noHead), RC_FAILED);
        // Entries for other steps are allowed; only a process call would show that a group went on
        // without a head.
        for (const std::string& call : fakes.log->Get()) {
            EXPECT_EQ(call.find(".process"), std::string::npos) << call << " ran without a head";
        }

        auto frame = std::make_shared<CFrameData>(2, 2);
        frame->m_head = HeadOf(20.0f);
        EXPECT_EQ(second->ProcessFrame(frame), c.groupResult);
        // Taken before the first group runs, so the builder and shoulders counts belong to the
        // second group alone.
        const auto calls = fakes.log->Get();
        EXPECT_EQ(Count(calls, "builder.process"), c.builderRuns);
        // Expected in each of the cases, including those where a failure keeps the builder from
        // running.
        EXPECT_EQ(Count(calls, "shoulders.process"), 1);
        // The return value is left unchecked; what matters is that the skin stage ran exactly
        // once, after not running at all for the frame without a head.
        first->ProcessFrame(frame);   // the group's own head remover finds no images here
        EXPECT_EQ(Count(fakes.log->Get(), "skin.process"), 1);
    }
}

namespace {

// A head tracker that accepts every search without looking at the frame and counts its resets.
class AcceptingTracker : public CHeadTracking {
public:
    EReturnCode GetInput() override { return RC_OK; }
    // Read on each call, so a test can turn acceptance into rejection between two searches.
    EReturnCode Process() override { return result; }
    EReturnCode UpdateWithOutput() override { return RC_OK; }
    // Does not call the base class, so counting is the only effect and the tracker needs no
    // initialisation.
    EReturnCode Reset() override
    {
        ++resets;
        return RC_OK;
    }
    EReturnCode result = RC_OK;
    int resets = 0;
};

// Sets the frame's head (or not) and the head state, as the first list does.
class HeadStage : public CProcessor {
public:
    HeadStage() : CProcessor("HeadStage") {}
    EReturnCode GetInput() override { return RC_OK; }
    EReturnCode UpdateWithOutput() override { return RC_OK; }
    EReturnCode Process() override
    {
        // Assigned even when null, so the frame's head and head state always agree after this
        // stage.
        m_currentFrameData->m_head = head;
        m_currentFrameData->SetHeadState(head ? HEAD_STATE_HEAD : HEAD_STATE_NO_HEAD);
        m_currentFrameData->m_lastSearchBlock = searchBlock;
        m_currentFrameData->m_searchBlocksNum = 8;
        // A missing head is reported as a failure of this stage; the calibration state is still
        // expected to answer RC_OK for such a frame.
        return head ? RC_OK : RC_FAILED;
    }
    std::shared_ptr<CHead> head;
    // Window 4 of 8 is the one that leaves the sleeve assumption alone, so tests about other
    // things are not disturbed by a flip.
    int32_t searchBlock = 4;
};

// The second pipeline: limbs in a T pose and, when asked, a skeleton.
class LimbStage : public CProcessor {
public:
    LimbStage() : CProcessor("LimbStage") {}
    EReturnCode GetInput() override { return RC_OK; }
    EReturnCode UpdateWithOutput() override { return RC_OK; }
    EReturnCode Process() override
    {
        ++runs;
        // side is -1 or 1 and mirrors the arm; sx is the x of the shoulder end. In pose, the left
        // arm runs from (280,200) over (220,200) to (160,200), two straight parts of 60 that give
        // the arm length of 120 expected later. Out of pose, the lower part ends at (230,260)
        // instead and the arm is bent downwards.
        auto arm = [this](int32_t side, int32_t sx) {
            auto limb = std::make_shared<CLimb>(1u, 1u);
            limb->m_upper->m_first = CPoint(sx, 200);
            limb->m_upper->m_second = CPoint(sx + side * 60, 200);
            limb->m_lower->m_first = limb->m_upper->m_second;
            limb->m_lower->m_second = CPoint(sx + side * (inPose ? 120 : 50), inPose ? 200 : 260);
            return limb;
        };
        m_currentFrameData->m_leftLimb = arm(-1, 280);
        m_currentFrameData->m_rightLimb = arm(1, 360);
        if (withSkeleton) {
            // Shares the limb objects with the frame but gets a head of its own, 49 wide.
            auto skeleton = std::make_shared<CSkeleton>();
            skeleton->m_head = HeadOf(24.5f);
            skeleton->m_leftArm = m_currentFrameData->m_leftLimb;
            skeleton->m_rightArm = m_currentFrameData->m_rightLimb;
            m_currentFrameData->m_skeleton = skeleton;
        }
        // Succeeds even without a skeleton, so a frame can be in pose and still lack one, which
        // the state has to handle itself.
        return RC_OK;
    }
    bool inPose = true;
    bool withSkeleton = true;
    int runs = 0;
};

// Writes into a vector owned by the probe, which must outlive the listener. The id is noted before
// the result is returned, so a failing listener appears in the list too.
class CountingListener : public ISuccessfulCalibrationListener {
public:
    CountingListener(std::vector<int>* calls, int id, EReturnCode result) : m_calls(calls), m_id(id), m_result(result) {}
    EReturnCode OnSuccessfulCalibration(std::shared_ptr<CFrameData>) override
    {
        m_calls->push_back(m_id);
        return m_result;
    }

private:
    std::vector<int>* m_calls;
    int m_id;
    EReturnCode m_result;
};

// The CALIB state wired by hand to stand-ins, so that each step can be driven.
class CalibProbe : public CCalibrationSkeletonState {
public:
    // Takes the place of Init, which is not called on this class. Registry and pose configuration
    // are bypassed, and the members that a frame passes through are set here by hand.
    explicit CalibProbe(EInitializationPose pose, std::shared_ptr<CallLog> log)
    {
        m_initializationPose = pose;
        // Held twice: the base class uses it as a head tracker, while the typed pointer lets a
        // test read its resets and set its result.
        tracker = std::make_shared<AcceptingTracker>();
        m_headTracking = tracker;
        headStage = std::make_shared<HeadStage>();
        // The head filter is left out of this list, so the minimum half width does not apply to
        // frames driven through the probe.
        m_processors = {headStage};
        limbStage = std::make_shared<LimbStage>();
        m_pipeLineSkeletonAnalyzer1 = std::make_shared<FakeProcessor>("pipeline1", log);
        m_pipeLineSkeletonAnalyzer2 = limbStage;
        m_initPoseChecker = std::make_shared<CInitPoseChecker>("CInitPoseChecker", pose);
        m_sleeve = std::make_shared<CSleeve>("CSleeve");
        m_sleeve->Init();
        m_headCandidatesFinder = std::make_shared<CHeadCandidatesFinder>("CHeadCandidatesFinder");
        m_headCandidatesFinder->Init();
        m_skinPreparator = std::make_shared<CSkinPreparator>();
        m_output = std::make_shared<CCalibrationSkeletonStateOutput>();
        handOver = std::make_shared<FakeProcessor>("handover", log);
        // Stands at the end of the frame's path, so its process count tells how often a frame was
        // handed over.
        m_mustRunProcessors = {handOver};
        for (int i = 1; i <= 9; ++i) {
            // Member initialisers run before this body, so failingListener is 0 here. Ids start at
            // 1, hence none matches and all nine answer RC_OK; FailListener swaps in a failing
            // one.
            m_successfulCalibrationListeners.push_back(
                std::make_shared<CountingListener>(&listenerCalls, i, i == failingListener ? RC_ERROR : RC_OK));
        }
    }
    void FailListener(int which)
    {
        // Without clearing, the nine new listeners would be added behind the nine that succeed,
        // and ids would repeat.
        m_successfulCalibrationListeners.clear();
        for (int i = 1; i <= 9; ++i) {
            m_successfulCalibrationListeners.push_back(
                std::make_shared<CountingListener>(&listenerCalls, i, i == which ? RC_ERROR : RC_OK));
        }
    }
    // Calls the search step directly, without a whole frame. last is the slot tried before this
    // call, and LastHeadCandidate afterwards tells which slot was chosen.
    std::shared_ptr<CHead> CandidateHead(const CCalibrationSkeletonStateInput& input, int32_t last)
    {
        *m_input = input;
        m_lastHeadCandidate = last;
        // A new frame for each call, so a head found by an earlier search cannot influence this
        // one.
        m_currentFrameData = std::make_shared<CFrameData>(7, 7);
        return GetHeadFromCandidateFinder();
    }

    std::shared_ptr<AcceptingTracker> tracker;
    std::shared_ptr<HeadStage> headStage;
    std::shared_ptr<LimbStage> limbStage;
    std::shared_ptr<FakeProcessor> handOver;
    std::vector<int> listenerCalls;
    int failingListener = 0;
};

std::shared_ptr<CFrameData> CalibratingFrame(uint32_t id)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    // The state is set by hand, because no manager drives the frame through the states in these
    // tests.
    frame->SetCurrentState(CALIB);
    return frame;
}

} // namespace

TEST(CalibrationState, PoseNamesInAnyCase)
{
    // Letter case is ignored but the whole value must match: "Tee" begins with a valid name and
    // still gives INIT_POSE_NONE.
    const struct {
        const wchar_t* value;
        EInitializationPose pose;
    } cases[] = {{L"Psi", INIT_POSE_PSI}, {L"pSI", INIT_POSE_PSI}, {L"t", INIT_POSE_T},  {L"T", INIT_POSE_T},
                 {L"PHI", INIT_POSE_PHI}, {L"auto", INIT_POSE_AUTO}, {L"Tee", INIT_POSE_NONE}, {L"", INIT_POSE_NONE}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInitializationPose(c.value), c.pose);
    }
}

TEST(CalibrationState, InitTakesThePoseAndRefusesAnUnknownOne)
{
    {
        ScratchConfig config({Threading(false), {"Initialization", "InitializationPose", "pSi"}});
        RegistryScope scope;
        // Set to the opposite of what the reset leaves, so the check after Init shows a real
        // change and not just the initial value. The calibration data is a process-wide singleton.
        CCalibrationData::GetInstance().SetLongSleeve(true);
        CCalibrationSkeletonState state;
        ASSERT_EQ(state.Init(), RC_OK);
        EXPECT_EQ(state.InitializationPose(), INIT_POSE_PSI);
        EXPECT_EQ(state.LastHeadCandidate(), -1);
        EXPECT_FALSE(CCalibrationData::GetInstance().IsLongSleeve()) << "Init resets the calibration data";
        EXPECT_EQ(state.Init(), RC_ALREADY_INITIALIZED);
        const auto demux = std::dynamic_pointer_cast<CSkeletonStatesDemux>(
            CStateCommonProcessorsRepo::GetInstance()->GetProcessor(SKELETON_STATES_DEMUX));
        ASSERT_NE(demux, nullptr);
        auto frame = CalibratingFrame(1);
        frame->m_skeletonCount = 0;
        // Only the code for a missing object is excluded. The frame has no image or buffers, so
        // the group's actual result is not the point here.
        EXPECT_NE(demux->ProcessFrame(frame), RC_MISSING_OBJECT) << "CALIB registered its second group";
    }
    {
        ScratchConfig config({Threading(false), {"Initialization", "InitializationPose", "Star"}});
        RegistryScope scope;
        LogCapture capture;
        CCalibrationSkeletonState state;
        EXPECT_EQ(state.Init(), RC_ERROR);
        EXPECT_TRUE(capture.Contains("Unknown InitializationPose \"Star\"", LogLevel::Error));
    }
    {
        // No pose is configured in this case, so Init has to obtain it from the default.
        ScratchConfig config({Threading(false)});
        RegistryScope scope;
        CCalibrationSkeletonState state;
        ASSERT_EQ(state.Init(), RC_OK);
        EXPECT_EQ(state.InitializationPose(), INIT_POSE_PSI) << "the configuration's default";
    }
}

namespace {

// The using declarations make inherited members public without wrapping them, so the test reads
// the very lists that Init filled.
class CalibListsView : public CCalibrationSkeletonState {
public:
    using CCalibrationSkeletonState::m_processors;
    using CCalibrationSkeletonState::m_successfulCalibrationListeners;
};

} // namespace

TEST(CalibrationState, InitListsTheRegistryProcessorsInOrder)
{
    ScratchConfig config({Threading(false)});
    RegistryScope scope;
    CalibListsView state;
    ASSERT_EQ(state.Init(), RC_OK);
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    ASSERT_NE(repo, nullptr);

    const std::vector<std::shared_ptr<CProcessor>> first(state.m_processors.begin(), state.m_processors.end());
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0], repo->GetProcessor(INPUT_IMAGES_PREPARATOR));
    EXPECT_EQ(first[1], repo->GetProcessor(HEAD_TRACKING));
    EXPECT_EQ(first[2], repo->GetProcessor(FOREGROUND_EXTRACTOR));
    // Checked by type and not against the registry, because this fourth entry is the filter class
    // nested in the state.
    EXPECT_NE(std::dynamic_pointer_cast<CCalibrationSkeletonState::CHeadFilter>(first[3]), nullptr);

    // The order is part of the contract: a failing listener stops the broadcast, so the position
    // decides who has already been told.
    const EStateCommonProcessors order[] = {HEAD_TRACKING, FOREGROUND_EXTRACTOR, SKIN_PREPARATOR,
                                            SKIN_DETECTOR, SHIRT_DETECTOR,       TUBES_DETECTOR,
                                            PALM_DETECTOR, SKELETON_2D_BUILDER,  SKELETON_3D_BUILDER};
    const std::vector<std::shared_ptr<ISuccessfulCalibrationListener>> listeners(
        state.m_successfulCalibrationListeners.begin(), state.m_successfulCalibrationListeners.end());
    ASSERT_EQ(listeners.size(), 9u);
    for (size_t i = 0; i < listeners.size(); ++i) {
        const auto expected = std::dynamic_pointer_cast<ISuccessfulCalibrationListener>(repo->GetProcessor(order[i]));
        // Each of these processors must also implement the listener interface. The null check
        // matters because two null pointers would compare equal in the next line.
        ASSERT_NE(expected, nullptr) << i;
        EXPECT_EQ(listeners[i], expected) << "listener " << i + 1;
    }
}

TEST(CalibrationState, HeadFilterNeedsHalfWidth17)
{
    const struct {
        float halfWidth;
        EReturnCode result;
        EHeadState state;
    } cases[] = {{16.9f, RC_FAILED, HEAD_STATE_NO_HEAD}, {17.0f, RC_OK, HEAD_STATE_HEAD}};
    // The limit is inclusive: 17.0 passes while 16.9 is refused. A head that is too small also
    // sets the frame to HEAD_STATE_NO_HEAD.
    for (const auto& c : cases) {
        CCalibrationSkeletonState::CHeadFilter filter;
        auto frame = CalibratingFrame(1);
        frame->m_head = HeadOf(c.halfWidth);
        EXPECT_EQ(filter.ProcessFrame(frame), c.result);
        EXPECT_EQ(frame->GetHeadState(), c.state);
    }
    // Same return code as for a small head, but the head state is not written, so the two cases
    // can be told apart by the frame.
    CCalibrationSkeletonState::CHeadFilter filter;
    auto frame = CalibratingFrame(2);
    EXPECT_EQ(filter.ProcessFrame(frame), RC_FAILED);
    EXPECT_EQ(frame->GetHeadState(), HEAD_STATE_NONE) << "no head leaves the frame alone";
}

TEST(CalibrationState, CandidateRotation)
{
    ScratchConfig config({Threading(false)});
    auto log = std::make_shared<CallLog>();
    CalibProbe state(INIT_POSE_T, log);
    CCalibrationSkeletonStateInput input;
    input.m_headCandidatesNum = 2;
    // The valid slots leave gaps, so the search has to skip invalid ones instead of taking the
    // next index.
    for (int slot : {1, 3}) {
        input.m_headCandidateValid[slot] = true;
        input.m_headCandidates[slot].m_pos = CPointf(100.0f * slot, 120.0f);
        // The width follows as 109 divided by the distance: 109 / 2.725 is 40, which gives the
        // half width of 20 checked below.
        input.m_headCandidates[slot].m_distance = 109.0f / 40.0f;   // a head 40 pixels wide
    }
    // Starting after slot 1, the search passes slot 2 and takes slot 3, whose x is 3 * 100 = 300.
    auto head = state.CandidateHead(input, 1);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(state.LastHeadCandidate(), 3);
    EXPECT_FLOAT_EQ(head->m_pos.x, 300.0f);
    EXPECT_FLOAT_EQ(head->m_halfWidth, 20.0f);
    // Starting after slot 3, it wraps round and returns to slot 1, so the valid candidates take
    // turns from one search to the next.
    head = state.CandidateHead(input, 3);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(state.LastHeadCandidate(), 1);

    CCalibrationSkeletonStateInput onlyFour;
    onlyFour.m_headCandidatesNum = 1;
    onlyFour.m_headCandidateValid[4] = true;
    onlyFour.m_headCandidates[4].m_distance = 2.0f;
    EXPECT_EQ(state.CandidateHead(onlyFour, -1), nullptr) << "slot 4 is not tried after -1";
    // The same input succeeds once the last slot is 0, so the starting point decides whether slot
    // 4 is reached.
    EXPECT_NE(state.CandidateHead(onlyFour, 0), nullptr);
    // Input and starting slot are those of the first successful search; only the tracker's answer
    // differs, so a valid candidate alone is not enough.
    state.tracker->result = RC_FAILED;
    EXPECT_EQ(state.CandidateHead(input, 1), nullptr) << "a candidate the tracker rejects";
}

TEST(CalibrationState, PoseFoundLearnsBroadcastsAndCompletes)
{
    ScratchConfig config({Threading(false)});
    // Values learnt by an earlier test would otherwise remain in the singleton and could hide a
    // missing update.
    CCalibrationData::GetInstance().Reset();
    RecordingListener listener;
    auto log = std::make_shared<CallLog>();
    CalibProbe state(INIT_POSE_T, log);
    state.headStage->head = HeadOf(24.5f);
    // One call covers the whole path: head, limbs, pose check, learning, broadcast to the
    // listeners, hand-over and completion report.
    EXPECT_EQ(state.ProcessFrame(CalibratingFrame(1)), RC_OK);
    ASSERT_EQ(listener.reports, (std::vector<ESkeletonStateType>{CALIB}));
    EXPECT_EQ(state.listenerCalls, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Count(log->Get(), "handover.process"), 1);
    // Twice the half width of 24.5. The arm length below is the sum of the two parts of 60.
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().HeadWidth(), 49.0f);
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().ArmLength(), 120.0f);
    // Pose T: the sleeve fields keep the values of Reset.
    EXPECT_FALSE(CCalibrationData::GetInstance().IsLongSleeve());
    EXPECT_EQ(CCalibrationData::GetInstance().PartitionShirtSkinInd(), -1);
    CCalibrationData::GetInstance().Reset();
}

TEST(CalibrationState, PoseFoundWithoutSkeletonHandsOverOnceAndGoesOn)
{
    ScratchConfig config({Threading(false)});
    RecordingListener listener;
    auto log = std::make_shared<CallLog>();
    CalibProbe state(INIT_POSE_T, log);
    state.headStage->head = HeadOf(24.5f);
    // The limbs remain in the T pose, so the pose check still passes and the missing skeleton is
    // found only after it.
    state.limbStage->withSkeleton = false;
    LogCapture capture;
    EXPECT_EQ(state.ProcessFrame(CalibratingFrame(1)), RC_ERROR);
    EXPECT_TRUE(capture.Contains("Initialization pose found but skeleton is NULL", LogLevel::Error));
    EXPECT_TRUE(listener.reports.empty()) << "CALIB does not complete";
    EXPECT_TRUE(state.listenerCalls.empty());
    // The error does not keep the frame from being handed over, nor does it cause a second
    // hand-over.
    EXPECT_EQ(Count(log->Get(), "handover.process"), 1);
}

TEST(CalibrationState, FramesWithoutHeadOrOutOfPose)
{
    ScratchConfig config({Threading(false)});
    RecordingListener listener;
    auto log = std::make_shared<CallLog>();
    // One probe serves both blocks, so its counters add up: resets go from 1 to 2, and two
    // hand-overs are expected at the end.
    CalibProbe state(INIT_POSE_T, log);
    {
        SCOPED_TRACE("no head and no candidate");
        LogCapture capture;
        // A frame without a head is a normal event while calibrating: the result is RC_OK, the
        // limb stage is not run and the tracker is reset for the next search.
        EXPECT_EQ(state.ProcessFrame(CalibratingFrame(1)), RC_OK);
        EXPECT_TRUE(capture.Contains("Calibration process stopped for frame 1", LogLevel::Debug));
        EXPECT_EQ(state.limbStage->runs, 0);
        EXPECT_EQ(state.tracker->resets, 1);
    }
    {
        SCOPED_TRACE("out of pose");
        state.headStage->head = HeadOf(24.5f);
        // Bends the arms, so the limb stage runs this time and the frame is turned down by the
        // pose check instead.
        state.limbStage->inPose = false;
        LogCapture capture;
        EXPECT_EQ(state.ProcessFrame(CalibratingFrame(2)), RC_OK);
        EXPECT_TRUE(capture.Contains("Skeleton not in initialization pose in frame 2", LogLevel::Info));
        EXPECT_EQ(state.limbStage->runs, 1);
        EXPECT_EQ(state.tracker->resets, 2);
    }
    EXPECT_EQ(Count(log->Get(), "handover.process"), 2) << "every frame is handed over once";
    EXPECT_TRUE(listener.reports.empty());
}

TEST(CalibrationState, SleeveAssumptionFlipsOffTheMiddleWindowUnlessT)
{
    ScratchConfig config({Threading(false)});
    // Off window 4 the assumption changes for PSI and AUTO; the T row uses window 3, which flips
    // for PSI, to show that T is exempt.
    const struct {
        EInitializationPose pose;
        int32_t searchBlock;   // of 8 windows
        bool flipped;
    } cases[] = {{INIT_POSE_PSI, 3, true}, {INIT_POSE_PSI, 4, false}, {INIT_POSE_AUTO, 0, true}, {INIT_POSE_T, 3, false}};
    for (const auto& c : cases) {
        // Brings the sleeve back to short before each case, so a long sleeve afterwards means
        // exactly one change of mind, not a leftover from the row before.
        CCalibrationData::GetInstance().Reset();
        auto log = std::make_shared<CallLog>();
        CalibProbe state(c.pose, log);
        state.headStage->searchBlock = c.searchBlock;
        state.ProcessFrame(CalibratingFrame(1));
        EXPECT_EQ(CCalibrationData::GetInstance().IsLongSleeve(), c.flipped) << c.pose << " " << c.searchBlock;
    }
    CCalibrationData::GetInstance().Reset();
}

TEST(CalibrationState, AFailingThirdListenerStopsTheBroadcast)
{
    ScratchConfig config({Threading(false)});
    CCalibrationData::GetInstance().Reset();
    // A marker value: the skeleton below has a head 49 wide, so 7 survives only if nothing was
    // learnt from it.
    CCalibrationData::GetInstance().SetHeadWidth(7.0f);
    auto log = std::make_shared<CallLog>();
    CalibProbe state(INIT_POSE_T, log);
    state.FailListener(3);
    auto frame = CalibratingFrame(1);
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->m_head = HeadOf(24.5f);
    frame->m_skeleton = skeleton;
    LogCapture capture;
    // Called directly, without head, limb or pose steps, so the error can come only from the
    // broadcast.
    EXPECT_EQ(state.OnSuccessfulCalibration(frame), RC_ERROR);
    // The third listener is included because it was called before it failed; listeners 4 to 9 are
    // never reached.
    EXPECT_EQ(state.listenerCalls, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(capture.Contains("Failed running listener on successful calibration", LogLevel::Error));
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().HeadWidth(), 7.0f);
    // The calibrating mark is on the frame even though the broadcast failed, so it does not by
    // itself mean that calibration succeeded.
    EXPECT_TRUE(frame->m_calibrating);
    CCalibrationData::GetInstance().Reset();
}

namespace {

class SteadyProbe : public CSteadySkeletonState {
public:
    const ProcessorList& First() const { return m_processors; }
    const ProcessorList& MustRun() const { return m_mustRunProcessors; }
};

// Separate from the background test's counters and reset by the test itself; atomic since delivery
// may come from a worker thread.
std::atomic<int> g_steadyCallbacks{0};
std::atomic<int32_t> g_steadySkeletons{-1};

VYR3D_ERROR_e SteadyCallback(uint8_t*, int32_t, int32_t skeletons, uint8_t*, SEngineWarnings*, void*)
{
    g_steadySkeletons = skeletons;
    // Raised after the skeleton count is stored, so a poller that sees the callback also sees its
    // value.
    ++g_steadyCallbacks;
    return VYR3D_SUCCESS;
}

} // namespace

TEST(SteadyState, AFrameWithoutHeadIsDeliveredWithAPlaceholderSkeleton)
{
    for (const bool multithreaded : {false, true}) {
        SCOPED_TRACE(multithreaded);
        ScratchConfig config({Threading(multithreaded)});
        RegistryScope scope;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_NE(repo, nullptr);
        // The registry is rebuilt for each threading mode, so the callback has to be set again on
        // the new updater.
        std::dynamic_pointer_cast<CManagerUpdater>(repo->GetProcessor(MANAGER_UPDATER))->SetEngineCallback(&SteadyCallback, nullptr);
        g_steadyCallbacks = 0;
        g_steadySkeletons = -1;
        SteadyProbe state;
        ASSERT_EQ(state.Init(), RC_OK);
        ASSERT_EQ(state.First().size(), 5u);
        // The second pipeline is not in this list; the hand-over to it goes through the must-run
        // list, whose last entry is checked next.
        EXPECT_EQ(state.First().back(), repo->GetProcessor(PIPELINE_SKELETON_ANALYZER_1));
        EXPECT_EQ(state.MustRun().back(), repo->GetProcessor(multithreaded ? THREADED_PROCESSOR : SKELETON_STATES_DEMUX));

        std::vector<uint8_t> metadata(16384), silhouette(640 * 480);
        SEngineWarnings warnings{};
        warnings.count = 256;
        auto frame = std::make_shared<CFrameData>(1, 1000);
        auto image = std::make_shared<CImage>(1u, 1000u, 640, 480, 24, true, true);
        frame->SetOrigRGBImage(image);
        frame->SetMetadataParams(metadata.data(), static_cast<int32_t>(metadata.size()), 1000);
        frame->SetSilhoueteImageAddress(silhouette.data());
        frame->SetEngineWarnings(&warnings);
        frame->SetCurrentState(STEADY);
        // RC_DID_NOT_PASS comes from the first list and skips its remaining stages; the must-run
        // list is still processed, so the callback arrives all the same.
        EXPECT_EQ(state.ProcessFrame(frame), RC_DID_NOT_PASS);
        // The hand-over may be asynchronous, so the test polls in steps of 1 ms and gives up after
        // 5000 of them.
        for (int i = 0; i < 5000 && g_steadyCallbacks.load() < 1; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(g_steadyCallbacks.load(), 1);
        // The caller is told of one skeleton while the frame itself carries none, as the next two
        // checks show: the placeholder exists only in the delivered data.
        EXPECT_EQ(g_steadySkeletons.load(), 1);
        EXPECT_EQ(frame->GetSkeleton(), nullptr);
        EXPECT_EQ(frame->GetSkeleton3D(), nullptr);
        // The buffers are declared after the state and so are released before it. Shutting the
        // state down here comes first, while the memory the frame points to is still valid.
        state.Terminate();
    }
}

TEST(SteadyState, HeadFilter)
{
    CSteadyStateHeadFilter filter;
    auto frame = std::make_shared<CFrameData>(1, 1);
    frame->m_skeleton = std::make_shared<CSkeleton>();
    frame->m_skeleton3D = std::make_shared<CSkeleton3D>();
    // A half width of 10 would be refused by the calibration filter, whose limit is 17; here the
    // presence of a head is enough.
    frame->m_head = HeadOf(10.0f);
    EXPECT_EQ(filter.ProcessFrame(frame), RC_OK);
    EXPECT_NE(frame->GetSkeleton(), nullptr);
    // The frame still holds both skeletons from before. The filter must drop them along with its
    // refusal, or later stages would see a skeleton without a head.
    frame->m_head.reset();
    EXPECT_EQ(filter.ProcessFrame(frame), RC_DID_NOT_PASS);
    EXPECT_EQ(frame->GetSkeleton(), nullptr);
    EXPECT_EQ(frame->GetSkeleton3D(), nullptr);
}
