/*
 * Runs the initial wait state against a real registry and checks what leaves it on three paths:
 * completion reports to the listener, the flicker flag on the shared preparator, and the engine
 * callback. WaitFixture sets up configuration, registry rows, listener and state in that order,
 * and its Run feeds one frame at a time. CountCallback notes each delivery in global atomics,
 * because with threading on a delivery may arrive after Run has returned. Tests that count
 * deliveries therefore call WaitForCallbacks first, while reports and the flicker flag are read
 * straight after Run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include "EngineTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CInitialWaitSecondProcessorGroup.h"
#include "engine/CInitialWaitState.h"
#include "engine/CInitialWaitStateUpdater.h"
#include "engine/CManagerUpdater.h"
#include "engine/CSkeletonStatesDemux.h"
#include "framework/CFrameData.h"
#include "segmentation/CFlickerProcessor.h"
#include "segmentation/CInputImagesPreparator.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

using enginetest::EngineRows;
using enginetest::RecordingListener;
using enginetest::RegistryScope;
using enginetest::Threading;

namespace {

// Opens the two protected processor lists to the tests. Both are returned by reference, so a later
// call to Init shows in them.
class WaitStateProbe : public CInitialWaitState {
public:
    const ProcessorList& First() const { return m_processors; }
    const ProcessorList& MustRun() const { return m_mustRunProcessors; }
};

// Atomic because the callback may run on the worker while the test thread polls. The two values
// below start at -1, which tells "never called" from a delivered count of 0.
std::atomic<int> g_callbacks{0};
std::atomic<int32_t> g_lastSkeletonCount{-1};
std::atomic<int32_t> g_lastWarningsCount{-1};

VYR3D_ERROR_e CountCallback(uint8_t*, int32_t, int32_t skeletonCount, uint8_t*, SEngineWarnings* warnings, void*)
{
    g_lastSkeletonCount = skeletonCount;
    g_lastWarningsCount = warnings->count;
    // Raised last, so a test that has seen the n-th callback also sees the values stored by that
    // call.
    ++g_callbacks;
    return VYR3D_SUCCESS;
}

// Waits for a running total since the fixture was built, not for n further callbacks. It gives up
// after 5000 sleeps of at least 1 ms each, and the final load then decides the result.
bool WaitForCallbacks(int n)
{
    for (int i = 0; i < 5000 && g_callbacks.load() < n; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return g_callbacks.load() >= n;
}

// The registry's processors WAIT needs, a recording listener and the caller's buffers.
struct WaitFixture {
    explicit WaitFixture(bool multithreaded) : config({Threading(multithreaded)})
    {
        // Only the total restarts with each fixture; the two last-value globals keep what an
        // earlier fixture left.
        g_callbacks = 0;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        if (repo == nullptr) {
            ADD_FAILURE() << "no registry";
            return;
        }
        // Must precede the first frame: without a callback the manager updater answers
        // RC_MISSING_OBJECT and delivers nothing.
        std::dynamic_pointer_cast<CManagerUpdater>(repo->GetProcessor(MANAGER_UPDATER))
            ->SetEngineCallback(&CountCallback, nullptr);
        preparator = std::dynamic_pointer_cast<CInputImagesPreparator>(repo->GetProcessor(INPUT_IMAGES_PREPARATOR));
    }
    // A destructor's body runs before the members are destroyed, so the state terminates while
    // buffers, listener and registry still exist.
    ~WaitFixture() { state.Terminate(); }

    EReturnCode Run(uint32_t id, std::shared_ptr<CImage> image)
    {
        // Each frame has buffers of its own: the worker may still fill the previous frame's.
        auto& buffers = frameBuffers.emplace_back(std::make_unique<CallerBuffers>());
        // On the way in the count is the room for codes, and on the way out the number written. A
        // frame without warnings turns 256 into 0.
        buffers->warnings.count = 256;
        auto frame = std::make_shared<CFrameData>(id, 1000 + 33 * id);
        frame->SetOrigRGBImage(std::move(image));
        frame->SetMetadataParams(buffers->metadata, sizeof buffers->metadata, 1000 + 33 * id);
        frame->SetEngineWarnings(&buffers->warnings);
        frame->SetCurrentState(WAIT);
        return state.ProcessFrame(frame);
    }

    // Declaration order matters here. Configuration and rows must be in place before the
    // constructor body creates the registry, and destruction in reverse takes down the state
    // before the registry and the configuration last.
    ScratchConfig config;
    RegistryScope scope{EngineRows({INPUT_IMAGES_PREPARATOR, SKELETON_STATES_DEMUX, MANAGER_UPDATER})};
    RecordingListener listener;
    std::shared_ptr<CInputImagesPreparator> preparator;
    WaitStateProbe state;
    struct CallerBuffers {
        uint8_t metadata[4096] = {};
        SEngineWarnings warnings{};
    };
    // Frames hold raw pointers into these buffers. Holding each set through a unique_ptr keeps its
    // address fixed when the vector grows.
    std::vector<std::unique_ptr<CallerBuffers>> frameBuffers;
};

// A 640 x 480 room lit on 50 Hz mains, filmed at 30 frames a second by a rolling shutter.
std::shared_ptr<CImage> BandedRoom(uint32_t id, double amplitude)
{
    // Dividing by 30.0 keeps the fraction: frame 3 is taken at 0.1 s. The fourth argument is about
    // 66.7 microseconds, and 480 times that is 32 ms, which fits within one 33.3 ms frame.
    return synth::LitFrame(id, id / 30.0, 50.0, 1.0 / (30.0 * 500.0), amplitude);
}

} // namespace

TEST(InitialWaitState, ListsAfterInit)
{
    for (const bool multithreaded : {false, true}) {
        WaitFixture f(multithreaded);
        LogCapture capture;
        ASSERT_EQ(f.state.Init(), RC_OK);
        EXPECT_TRUE(capture.Contains("CInitialWaitState::Init: Init completed successfully", LogLevel::Info));
        EXPECT_EQ(f.state.Description(), "CInitialWaitState");
        ASSERT_EQ(f.state.First().size(), 2u);
        EXPECT_EQ(f.state.First().front()->Description(), "CFlickerProcessor");
        EXPECT_NE(std::dynamic_pointer_cast<CFlickerProcessor>(f.state.First().front()), nullptr);
        EXPECT_EQ(f.state.First().back()->Description(), "CInitialWaitStateUpdater");
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_EQ(f.state.MustRun().size(), 1u);
        // With threading on, the must-run entry is the threaded processor; otherwise the state
        // holds the demultiplexer directly. The demultiplexer is in the registry either way.
        EXPECT_EQ(f.state.MustRun().front(),
                  repo->GetProcessor(multithreaded ? THREADED_PROCESSOR : SKELETON_STATES_DEMUX));
        const auto demux = std::dynamic_pointer_cast<CSkeletonStatesDemux>(repo->GetProcessor(SKELETON_STATES_DEMUX));
        // Init also registers the second-stage group with the demultiplexer under WAIT. BACKGROUND
        // stays null because no other state was initialised.
        const auto second = std::dynamic_pointer_cast<CInitialWaitSecondProcessorGroup>(demux->GetStateProcessor(WAIT));
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->IsInitialized());
        EXPECT_EQ(second->Description(), "InitialWaitSecondProcessorGroup");
        EXPECT_EQ(demux->GetStateProcessor(BACKGROUND), nullptr);

        // A second Init appends a second pair and is refused.
        capture.Clear();
        // The logged message places the refusal in the base class's Init. The first list still
        // grows from 2 to 4, so a refused call is not without effect.
        EXPECT_EQ(f.state.Init(), RC_ALREADY_INITIALIZED);
        EXPECT_EQ(f.state.First().size(), 4u);
        EXPECT_TRUE(capture.Contains("CInitialWaitState::Init: Error calling CSkeletonState::Init()", LogLevel::Error));
    }
}

TEST(InitialWaitState, TenthFrameReportsAndEveryFrameReachesTheCallback)
{
    for (const bool multithreaded : {false, true}) {
        WaitFixture f(multithreaded);
        ASSERT_EQ(f.state.Init(), RC_OK);
        const auto image = BandedRoom(0, 0.0);
        // Ids start at 1 here and at 0 in the flicker test, yet both report on the tenth frame:
        // the state counts frames, not ids.
        for (uint32_t id = 1; id <= 9; ++id) {
            EXPECT_EQ(f.Run(id, image), RC_OK);
        }
        EXPECT_TRUE(f.listener.reports.empty());
        EXPECT_EQ(f.Run(10, image), RC_OK);
        EXPECT_EQ(f.listener.reports, std::vector<ESkeletonStateType>{WAIT});
        ASSERT_TRUE(WaitForCallbacks(10));
        // The wait ends at ten or more, so the exact comparison catches a surplus callback that
        // has already arrived.
        EXPECT_EQ(g_callbacks.load(), 10);
        // Only the manager updater ran in the second stage: no skeleton, no warnings.
        EXPECT_EQ(g_lastSkeletonCount.load(), 0);
        EXPECT_EQ(g_lastWarningsCount.load(), 0);
        // The counter is never reset: a frame given to WAIT after its tenth reports again.
        EXPECT_EQ(f.Run(11, image), RC_OK);
        EXPECT_EQ(f.listener.reports, (std::vector<ESkeletonStateType>{WAIT, WAIT}));
        // Waiting for the last callback also keeps it from landing in the next fixture's total.
        ASSERT_TRUE(WaitForCallbacks(11));
    }
}

TEST(InitialWaitState, FlickerDecisionReachesTheRegisteredPreparator)
{
    // The two cases need each other: a flag that was always set would pass the first, and one
    // never set would pass the second.
    struct Case {
        const char* name;
        double amplitude;
        bool flicker;
    } cases[] = {{"banded room", 0.05, true}, {"steady room", 0.0, false}};
    for (const Case& c : cases) {
        WaitFixture f(false);
        ASSERT_EQ(f.state.Init(), RC_OK);
        ASSERT_NE(f.preparator, nullptr);
        for (uint32_t id = 0; id < 9; ++id) {
            f.Run(id, BandedRoom(id, c.amplitude));
            EXPECT_FALSE(f.preparator->GetFlickerStabilization()) << c.name << " frame " << id;
        }
        // Id 9 is the tenth frame, on which the decision and the completion report both appear.
        f.Run(9, BandedRoom(9, c.amplitude));
        EXPECT_EQ(f.preparator->GetFlickerStabilization(), c.flicker) << c.name;
        EXPECT_EQ(f.listener.reports.size(), 1u) << c.name;
    }
}

TEST(InitialWaitState, MissingDemultiplexerOrManagerUpdater)
{
    {
        ScratchConfig config({Threading(true)});
        RegistryScope scope(EngineRows({INPUT_IMAGES_PREPARATOR, MANAGER_UPDATER}));
        WaitStateProbe state;
        LogCapture capture;
        EXPECT_EQ(state.Init(), RC_MISSING_OBJECT);
        // The pair of first-stage processors is in the list even though Init failed for want of a
        // demultiplexer.
        EXPECT_EQ(state.First().size(), 2u);
        EXPECT_TRUE(capture.Contains("CInitialWaitState::SetDemuxProcessorGroup: pointer statesDemux is null. Common "
                                     "processor at SKELETON_STATES_DEMUX index is not CSkeletonStatesDemux",
                                     LogLevel::Error));
        // Called by hand because this block has no WaitFixture to do it on destruction.
        state.Terminate();
    }
    {
        // Without a manager updater the second group fails, and is registered all the same.
        ScratchConfig config({Threading(false)});
        RegistryScope scope(EngineRows({SKELETON_STATES_DEMUX}));
        WaitStateProbe state;
        LogCapture capture;
        // The state's Init succeeds although its second group could not initialise; only the log
        // shows that failure.
        EXPECT_EQ(state.Init(), RC_OK);
        EXPECT_TRUE(capture.Contains("CInitialWaitSecondProcessorGroup::Init: pointer managerUpdater is null.",
                                     LogLevel::Error));
        const auto demux = std::dynamic_pointer_cast<CSkeletonStatesDemux>(
            CStateCommonProcessorsRepo::GetInstance()->GetProcessor(SKELETON_STATES_DEMUX));
        EXPECT_NE(demux->GetStateProcessor(WAIT), nullptr);
    }
}

TEST(InitialWaitState, SecondGroupInitialisedTwice)
{
    ScratchConfig config({Threading(false)});
    // The group takes its manager updater from the registry, so this single row is enough.
    RegistryScope scope(EngineRows({MANAGER_UPDATER}));
    CInitialWaitSecondProcessorGroup group;
    ASSERT_EQ(group.Init(), RC_OK);
    // Capturing starts after the first Init, so the warning found below can only come from the
    // second.
    LogCapture capture;
    EXPECT_EQ(group.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CInitialWaitSecondProcessorGroup already initialized", LogLevel::Warning));
}
