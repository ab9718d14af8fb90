/*
 * Drives the background state one frame at a time and checks when it ends, which stages still run
 * after a failure and what reaches the engine callback. A fixture builds the configuration, then
 * the registry, then the state; a test calls Init and then Run, which wraps an image in a frame
 * with output buffers of its own. Completion is read from the listener's reports, delivery from
 * global atomics filled by the callback, which may run on another thread after Run has returned.
 * Those globals are shared by the background tests, so two fixtures must not be alive at once. A
 * separate test covers the head tracker's candidate exchange without any state.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CBackgroundComputationSecondProcessorGroup.h"
#include "engine/CBackgroundComputationSkeletonState.h"
#include "engine/CBackgroundComputationSkeletonStateUpdater.h"
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStatesDemux.h"
#include "framework/CFrameData.h"
#include "head/CHeadTracking.h"
#include "segmentation/CForegroundExtractor.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

using enginetest::EngineRows;
using enginetest::RecordingListener;
using enginetest::RegistryScope;
using enginetest::Threading;

namespace {

// Overrides nothing, so the object under test behaves as the real state; inheritance only gives
// access to the two lists.
class BackgroundStateProbe : public CBackgroundComputationSkeletonState {
public:
    const ProcessorList& First() const { return m_processors; }
    const ProcessorList& MustRun() const { return m_mustRunProcessors; }
};

// Reads the must-run list of a registered second group (which is not a probe object).
class SecondGroupProbe : public CBackgroundComputationSecondProcessorGroup {
public:
    static const ProcessorList& MustRun(const CProcessorGroup& group)
    {
        // Naming the member through the derived class satisfies the access check, while the
        // resulting pointer belongs to the class that declares the list. It can therefore be
        // applied to a group that was never created as a probe, without casting the object.
        return group.*(&SecondGroupProbe::m_mustRunProcessors);
    }
};

// A stand-in first-stage processor: counts its frames, answers a set code and may mark the
// frame's background ready.
class ScriptedStage : public CProcessor {
public:
    explicit ScriptedStage(std::string description) : CProcessor(std::move(description)) {}
    EReturnCode Process() override
    {
        // Counted before the comparison, so readyFrom = 1 marks the very first frame: frames goes
        // from 0 to 1 and 1 >= 1 holds. Later frames are marked as well.
        ++frames;
        if (readyFrom != 0 && frames >= readyFrom) {
            m_currentFrameData->m_backgroundReady = true;
        }
        // Independent of the ready flag: a stage can mark the frame ready and still answer with a
        // failure.
        return result;
    }
    EReturnCode GetInput() override { return RC_OK; }
    EReturnCode UpdateWithOutput() override { return RC_OK; }

    int frames = 0;
    int readyFrom = 0;   // 0: never
    EReturnCode result = RC_OK;
};

SCommonProcessorRow ScriptedRow(EStateCommonProcessors index)
{
    // The row carries a factory, so a registry built from it gets a new stage with zeroed
    // counters. The rows share one name and differ only by index.
    return {index, "ScriptedStage", [] { return std::make_shared<ScriptedStage>("ScriptedStage"); }};
}

// Atomic because the callback may write them on a worker thread while the test thread polls. The
// fixture resets only the counter; size and skeleton count keep their last values until the next
// delivery.
std::atomic<int> g_backgroundCallbacks{0};
std::atomic<int32_t> g_lastSize{-1};
std::atomic<int32_t> g_lastSkeletons{-1};

VYR3D_ERROR_e RecordCallback(uint8_t*, int32_t size, int32_t skeletons, uint8_t*, SEngineWarnings*, void*)
{
    g_lastSize = size;
    g_lastSkeletons = skeletons;
    // Raised last, so a reader that sees the new count also sees the size and skeleton count
    // stored before it.
    ++g_backgroundCallbacks;
    return VYR3D_SUCCESS;
}

// Polls up to 5000 times with sleeps of 1 ms, so a lost callback fails the test after some seconds
// instead of hanging it. If delivery already happened, it returns without sleeping. More than n
// callbacks also count as success.
bool WaitForBackgroundCallbacks(int n)
{
    for (int i = 0; i < 5000 && g_backgroundCallbacks.load() < n; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return g_backgroundCallbacks.load() >= n;
}

struct BackgroundFixture {
    BackgroundFixture(bool multithreaded, CStateCommonProcessorsRepo::RowTable rows)
        : config({Threading(multithreaded)}), scope(std::move(rows))
    {
        // Without this, frames delivered for an earlier fixture would satisfy the next wait too
        // early.
        g_backgroundCallbacks = 0;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        if (repo == nullptr) {
            // ASSERT macros return from the function and cannot be used in a constructor, so the
            // failure is recorded by hand and the constructor left early.
            ADD_FAILURE() << "no registry";
            return;
        }
        if (auto updater = std::dynamic_pointer_cast<CManagerUpdater>(repo->GetProcessor(MANAGER_UPDATER))) {
            updater->SetEngineCallback(&RecordCallback, nullptr);
        }
    }
    // The body runs before any member is destroyed, so the state shuts down while the frame
    // buffers, the registry and the configuration still exist.
    ~BackgroundFixture() { state.Terminate(); }

    template <class T>
    std::shared_ptr<T> Get(EStateCommonProcessors index)
    {
        // Gives null when the registered processor is not a T. The object returned is the
        // registry's own, so a test can script it through this pointer.
        return std::dynamic_pointer_cast<T>(CStateCommonProcessorsRepo::GetInstance()->GetProcessor(index));
    }

    EReturnCode Run(uint32_t id, std::shared_ptr<CImage> image)
    {
        // The frame receives raw pointers into these buffers, and a worker may still use them
        // after Run has returned. They are therefore owned by the fixture and not by this call.
        auto& buffers = frameBuffers.emplace_back(std::make_unique<CallerBuffers>());
        buffers->warnings.count = 256;
        // Time stamps rise by 33 per id: frame 1 gets 1033, frame 2 gets 1066. The metadata below
        // receives the same value.
        auto frame = std::make_shared<CFrameData>(id, 1000 + 33 * id);
        frame->SetOrigRGBImage(std::move(image));
        frame->SetMetadataParams(buffers->metadata, sizeof buffers->metadata, 1000 + 33 * id);
        frame->SetSilhoueteImageAddress(buffers->silhouette.data());
        frame->SetEngineWarnings(&buffers->warnings);
        frame->SetCurrentState(BACKGROUND);
        // Kept so that a test can look at the flags the stages left on the frame.
        lastFrame = frame;
        return state.ProcessFrame(frame);
    }

    // Declaration order is construction order: the configuration and registry must be in place
    // before the state, and they outlive it on destruction.
    ScratchConfig config;
    RegistryScope scope;
    RecordingListener listener;
    BackgroundStateProbe state;
    struct CallerBuffers {
        uint8_t metadata[4096] = {};
        std::vector<uint8_t> silhouette = std::vector<uint8_t>(640 * 480);
        SEngineWarnings warnings{};
    };
    // Each entry is a separate heap object, so addresses given to earlier frames stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<CallerBuffers>> frameBuffers;
    std::shared_ptr<CFrameData> lastFrame;
};

CStateCommonProcessorsRepo::RowTable ScriptedFirstStage()
{
    CStateCommonProcessorsRepo::RowTable rows = {ScriptedRow(INPUT_IMAGES_PREPARATOR), ScriptedRow(HEAD_TRACKING),
                                                 ScriptedRow(FOREGROUND_EXTRACTOR)};
    // The processors after the first stage are the real ones, so a frame takes the real route to
    // the callback.
    for (const auto& row : EngineRows({SKELETON_STATES_DEMUX, WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER})) {
        rows.push_back(row);
    }
    return rows;
}

std::shared_ptr<CImage> EmptyRoom(uint32_t id)
{
    // Dividing by 30.0 keeps the fraction: id 15 gives 0.5, where integer division would give 0
    // for ids below 30.
    return synth::LitFrame(id, id / 30.0, 50.0, 1.0 / (30.0 * 500.0), 0.0);
}

} // namespace

TEST(BackgroundState, ListsAndSecondGroupAfterInit)
{
    for (const bool multithreaded : {false, true}) {
        BackgroundFixture f(multithreaded, ScriptedFirstStage());
        LogCapture capture;
        ASSERT_EQ(f.state.Init(), RC_OK);
        EXPECT_TRUE(capture.Contains("CBackgroundComputationSkeletonState::Init: Init completed successfully",
                                     LogLevel::Info));
        EXPECT_EQ(f.state.Description(), "CBackgroundComputationSkeletonState");
        // The updater is the only entry, so the preparator, tracker and extractor are run from
        // inside it and not from the state's list.
        ASSERT_EQ(f.state.First().size(), 1u);
        EXPECT_EQ(f.state.First().front()->Description(), "CBackgroundComputationSkeletonStateUpdater");
        ASSERT_EQ(f.state.MustRun().size(), 1u);
        // With threading on, the threaded processor takes the demux's place in this list. The
        // demux still holds the second group in both modes, as checked next.
        EXPECT_EQ(f.state.MustRun().front(), CStateCommonProcessorsRepo::GetInstance()->GetProcessor(
                                                 multithreaded ? THREADED_PROCESSOR : SKELETON_STATES_DEMUX));
        const auto demux = f.Get<CSkeletonStatesDemux>(SKELETON_STATES_DEMUX);
        const auto second =
            std::dynamic_pointer_cast<CBackgroundComputationSecondProcessorGroup>(demux->GetStateProcessor(BACKGROUND));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->Description(), "BackgroundComputationSecondProcessorGroup");
        const auto& mustRun = SecondGroupProbe::MustRun(*second);
        const std::vector<std::shared_ptr<CProcessor>> order(mustRun.begin(), mustRun.end());
        const std::vector<std::shared_ptr<CProcessor>> expected = {
            f.Get<CProcessor>(WARNING_MANAGER), f.Get<CProcessor>(SKELETON_ENCODER), f.Get<CProcessor>(MANAGER_UPDATER)};
        // Compares shared pointers, so the group must hold the registry's own instances in exactly
        // this order; equal descriptions would not be enough.
        EXPECT_EQ(order, expected);
    }
}

TEST(BackgroundState, NeverReadyCompletesOnTheThirtiethFrameOnce)
{
    for (const bool multithreaded : {false, true}) {
        BackgroundFixture f(multithreaded, ScriptedFirstStage());
        ASSERT_EQ(f.state.Init(), RC_OK);
        const auto room = EmptyRoom(0);
        for (uint32_t id = 1; id <= 29; ++id) {
            EXPECT_EQ(f.Run(id, room), RC_OK);
        }
        // Read without waiting in both modes: the completion report has to be made before Run
        // returns, unlike the callback.
        EXPECT_TRUE(f.listener.reports.empty());
        EXPECT_EQ(f.Run(30, room), RC_OK);
        EXPECT_EQ(f.listener.reports, std::vector<ESkeletonStateType>{BACKGROUND});
        // Waits for all 30 deliveries, because the two values checked next belong to whichever
        // frame came last.
        ASSERT_TRUE(WaitForBackgroundCallbacks(30));
        // Every frame went through warning manager, encoder and manager updater.
        EXPECT_EQ(g_lastSize.load(), 636);
        // One skeleton is reported although the scripted stages never put one on the frame.
        EXPECT_EQ(g_lastSkeletons.load(), 1);
    }
}

TEST(BackgroundState, ReadyOnTheFirstFrameEndsTheStateThere)
{
    BackgroundFixture f(false, ScriptedFirstStage());
    ASSERT_EQ(f.state.Init(), RC_OK);
    // Scripting the stage after Init works because the state runs the same instance that the
    // registry hands out.
    f.Get<ScriptedStage>(FOREGROUND_EXTRACTOR)->readyFrom = 1;
    EXPECT_EQ(f.Run(1, EmptyRoom(1)), RC_OK);
    EXPECT_EQ(f.listener.reports, std::vector<ESkeletonStateType>{BACKGROUND});
}

TEST(BackgroundState, FailedPreparationIsCountedAndSkipsTrackingAndExtraction)
{
    BackgroundFixture f(false, ScriptedFirstStage());
    ASSERT_EQ(f.state.Init(), RC_OK);
    const auto preparator = f.Get<ScriptedStage>(INPUT_IMAGES_PREPARATOR);
    const auto tracker = f.Get<ScriptedStage>(HEAD_TRACKING);
    const auto extractor = f.Get<ScriptedStage>(FOREGROUND_EXTRACTOR);
    preparator->result = RC_INVALID_IMAGE_FORMAT;
    EXPECT_EQ(f.Run(1, EmptyRoom(1)), RC_INVALID_IMAGE_FORMAT);
    EXPECT_EQ(tracker->frames, 0);
    EXPECT_EQ(extractor->frames, 0);
    EXPECT_EQ(g_backgroundCallbacks.load(), 1);   // the second stage still ran
    const auto updater =
        std::dynamic_pointer_cast<CBackgroundComputationSkeletonStateUpdater>(f.state.First().front());
    // The failed frame is counted, so failures also use up the 30 frames the state may last.
    EXPECT_EQ(updater->FrameCounter(), 1u);

    // The head tracker's result never decides; the extractor's does.
    preparator->result = RC_OK;
    tracker->result = RC_ERROR;
    EXPECT_EQ(f.Run(2, EmptyRoom(2)), RC_OK);
    extractor->result = RC_DID_NOT_PASS;
    EXPECT_EQ(f.Run(3, EmptyRoom(3)), RC_DID_NOT_PASS);
    EXPECT_EQ(updater->FrameCounter(), 3u);
}

TEST(BackgroundState, MissingProcessorsAndSecondInit)
{
    {
        ScratchConfig config({Threading(false)});
        RegistryScope scope(EngineRows({INPUT_IMAGES_PREPARATOR, SKELETON_STATES_DEMUX}));
        BackgroundStateProbe state;
        LogCapture capture;
        EXPECT_EQ(state.Init(), RC_MISSING_OBJECT);
        // One entry is already listed when Init gives up; a failed Init does not empty the list
        // again.
        EXPECT_EQ(state.First().size(), 1u);
        EXPECT_TRUE(capture.Contains("CBackgroundComputationSkeletonState::Init: pointer m_headTracker is null. "
                                     "failed to initialize processor",
                                     LogLevel::Error));
    }
    {
        ScratchConfig config({Threading(false)});
        RegistryScope scope(EngineRows({WARNING_MANAGER, SKELETON_ENCODER, MANAGER_UPDATER}));
        CBackgroundComputationSecondProcessorGroup group;
        ASSERT_EQ(group.Init(), RC_OK);
        LogCapture capture;
        EXPECT_EQ(group.Init(), RC_ALREADY_INITIALIZED);
        EXPECT_TRUE(capture.Contains("CBackgroundComputationSecondProcessorGroup already initialized", LogLevel::Warning));
    }
}

TEST(BackgroundState, EmptyRoomThenAPersonEndsWhenTheExtractorIsReady)
{
    for (const bool multithreaded : {false, true}) {
        BackgroundFixture f(multithreaded, EngineRows({INPUT_IMAGES_PREPARATOR, HEAD_TRACKING, FOREGROUND_EXTRACTOR,
                                                       SKELETON_STATES_DEMUX, WARNING_MANAGER, SKELETON_ENCODER,
                                                       MANAGER_UPDATER}));
        ASSERT_EQ(f.state.Init(), RC_OK);
        const auto extractor = f.Get<CForegroundExtractor>(FOREGROUND_EXTRACTOR);
        ASSERT_NE(extractor, nullptr);
        uint32_t readyFrame = 0;
        uint32_t id = 1;
        // The increment still runs after the frame that ends the state, so id finishes one past
        // it. A report on frame 12 leaves id at 13, hence the subtraction below.
        for (; id <= 30 && f.listener.reports.empty(); ++id) {
            auto image = EmptyRoom(id);
            if (id > 5) {   // a person walks in from the left
                // The block moves 20 pixels per frame: frame 6 starts at x = 20 and frame 30 at
                // 500. With a width of 80 it ends at 580 at most, inside the 640 columns.
                const int32_t left = static_cast<int32_t>(20 * (id - 5));
                for (int32_t y = 150; y < 480; ++y) {
                    // Three bytes per pixel, so both offset and length are scaled by 3: 240 bytes
                    // are set in each row. Rows are stepped by the stride, which may exceed the
                    // visible width.
                    std::memset(image->m_data + y * image->m_stride + 3 * left, 30, 3 * 80);
                }
            }
            f.Run(id, image);
            // Only the first ready frame is noted; it must be the one on which the state reports
            // completion.
            if (readyFrame == 0 && f.lastFrame->m_backgroundReady) {
                readyFrame = id;
            }
        }
        ASSERT_EQ(f.listener.reports.size(), 1u) << multithreaded;
        const uint32_t reportedOn = id - 1;
        EXPECT_EQ(reportedOn, readyFrame == 0 ? 30u : readyFrame) << multithreaded;
        EXPECT_LT(reportedOn, 30u) << "the extractor should finish before the time limit";
        ASSERT_TRUE(WaitForBackgroundCallbacks(static_cast<int>(reportedOn)));
    }
}

namespace {

// Sets the frames the tracker's exchange sees.
class TrackerExchangeProbe : public CHeadTracking {
public:
    void SetFrames(std::shared_ptr<CFrameData> current, std::shared_ptr<CFrameData> previous)
    {
        m_currentFrameData = std::move(current);
        m_previousFrameData = std::move(previous);
    }
};

} // namespace

TEST(HeadTrackerExchange, CandidatesComeFromThePreviousFrame)
{
    ScratchConfig config({Threading(false)});
    TrackerExchangeProbe tracker;
    auto current = std::make_shared<CFrameData>(2, 66);
    current->m_headCandidatesNum = 1;
    current->m_headCandidates[0].m_pos = CPointf(1.0f, 2.0f);
    // First frame: no previous frame data, the current frame's candidates stay.
    tracker.SetFrames(current, nullptr);
    ASSERT_EQ(tracker.GetInput(), RC_OK);
    EXPECT_EQ(tracker.Input().m_headCandidatesNum, 1);
    EXPECT_FLOAT_EQ(tracker.Input().m_headCandidates[0].m_pos.x, 1.0f);

    auto previous = std::make_shared<CFrameData>(1, 33);
    previous->m_headCandidatesNum = 3;
    for (int i = 0; i < 3; ++i) {
        // Each slot gets its own values (x of 100, 200, 300 and distances of 0.5, 1.5, 2.5), so a
        // swapped or repeated slot would show.
        previous->m_headCandidates[i].m_pos = CPointf(100.0f * static_cast<float>(i + 1), 50.0f);
        previous->m_headCandidates[i].m_distance = 0.5f + static_cast<float>(i);
    }
    // The same tracker is used again, so its input still holds one candidate from the first call;
    // all of it must be replaced by the previous frame's three.
    tracker.SetFrames(current, previous);
    ASSERT_EQ(tracker.GetInput(), RC_OK);
    EXPECT_EQ(tracker.Input().m_headCandidatesNum, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(tracker.Input().m_headCandidates[i].m_pos.x, 100.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(tracker.Input().m_headCandidates[i].m_distance, 0.5f + static_cast<float>(i));
    }
}
