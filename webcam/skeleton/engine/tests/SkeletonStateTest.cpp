/*
 * Drives a CSkeletonState whose two stages are scripted processors through Init and ProcessFrame,
 * with and without the worker thread. ScriptedState lists `first` as its own processor and
 * registers `second` with the demultiplexer under CALIB. Init appends a hand-over to the must-run
 * list: the demultiplexer itself, or the threaded processor when the engine is multithreaded. A
 * frame thus passes `first`, the hand-over and then `second`. A RegistryScope with a demultiplexer
 * row has to be open before Init, because the hand-over is taken from the registry.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "EngineTestSupport.h"
#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CSkeletonState.h"
#include "engine/CSkeletonStatesDemux.h"
#include "framework/CThreadedProcessor.h"

using enginetest::EngineRows;
using enginetest::RegistryScope;
using enginetest::Threading;

namespace {

// A state whose first list and second group are scripted processors.
class ScriptedState : public CSkeletonState {
public:
    ScriptedState(std::shared_ptr<CallLog> log, EReturnCode demuxResult = RC_OK)
        : CSkeletonState("ScriptedState"), m_log(std::move(log)), m_demuxResult(demuxResult)
    {
        // Uses the member, since the parameter of the constructor has already been moved from.
        first = std::make_shared<FakeProcessor>("First", m_log);
        second = std::make_shared<FakeProcessor>("Second", m_log);
        m_processors.push_back(first);
    }
    // Reached from Init. A scripted refusal returns before the registry is touched; otherwise
    // `second` becomes the CALIB entry, which needs a registry that holds a CSkeletonStatesDemux,
    // as the cast and the call rely on it.
    EReturnCode SetDemuxProcessorGroup() override
    {
        if (m_demuxResult != RC_OK) {
            return m_demuxResult;
        }
        auto demux = std::dynamic_pointer_cast<CSkeletonStatesDemux>(
            CStateCommonProcessorsRepo::GetInstance()->GetProcessor(SKELETON_STATES_DEMUX));
        return demux->SetStateProcessor(CALIB, second);
    }
    const ProcessorList& MustRun() const { return m_mustRunProcessors; }

    std::shared_ptr<CallLog> m_log;
    EReturnCode m_demuxResult;
    // The same objects the groups run, kept under their concrete type so that a test can script
    // answers and wait for them.
    std::shared_ptr<FakeProcessor> first;
    std::shared_ptr<FakeProcessor> second;
};

// The state has to be CALIB, the only one ScriptedState registers a second stage for.
std::shared_ptr<CFrameData> CalibFrame(uint32_t id)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    frame->SetCurrentState(CALIB);
    return frame;
}

} // namespace

TEST(SkeletonState, HandOverEndsTheMustRunListInBothThreadingModes)
{
    for (const bool multithreaded : {false, true}) {
        ScratchConfig config({Threading(multithreaded)});
        RegistryScope scope(EngineRows({SKELETON_STATES_DEMUX}));
        auto log = std::make_shared<CallLog>();
        ScriptedState state(log);
        LogCapture capture;
        ASSERT_EQ(state.Init(), RC_OK);
        EXPECT_TRUE(capture.Contains(std::string("CSkeletonState::Init: multiThreadedEngine = ") +
                                         (multithreaded ? "true" : "false"),
                                     LogLevel::Info));
        EXPECT_TRUE(capture.Contains("CSkeletonState::Init: Init completed successfully", LogLevel::Info));
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_EQ(state.MustRun().size(), 1u);
        const auto handOver = state.MustRun().back();
        EXPECT_EQ(handOver, repo->GetProcessor(multithreaded ? THREADED_PROCESSOR : SKELETON_STATES_DEMUX));
        EXPECT_TRUE(state.first->IsInitialized());

        // Whatever the first list answers, the frame reaches its second stage.
        const EReturnCode answers[] = {RC_OK, RC_FAILED, RC_ERROR, RC_DID_NOT_PASS, static_cast<EReturnCode>(5)};
        // A running total, because `second` is not reset between frames: frame 0 waits for one
        // run, frame 4 for five.
        int done = 0;
        for (uint32_t id = 0; id < std::size(answers); ++id) {
            state.first->m_process = answers[id];
            auto frame = CalibFrame(id);
            const EReturnCode rc = state.ProcessFrame(frame);
            // The caller gets the answer of the first list. The four named codes come back
            // unchanged, while 5, which is none of them, is turned into RC_OK.
            EXPECT_EQ(rc, answers[id] == 5 ? RC_OK : answers[id]) << id;
            ++done;
            // With the worker, ProcessFrame can return before `second` has run, so the frame id
            // may be read only after this wait.
            ASSERT_TRUE(state.second->WaitDone(done)) << id;
            EXPECT_EQ(state.second->FrameId(), id);
        }
        // `second` ran on the test's own thread when single-threaded and on another one with the
        // worker.
        EXPECT_EQ(state.second->m_thread == std::this_thread::get_id(), !multithreaded);
        state.Terminate();   // stops the worker before the second group goes
    }
}

TEST(SkeletonState, InitFailures)
{
    // An unreadable threading key.
    {
        // "sometimes" is not a boolean, so reading the key fails and Init gives up with RC_ERROR.
        ScratchConfig config({{"Initialization", "UseMultithreadedEngine", "sometimes"}});
        RegistryScope scope(EngineRows({SKELETON_STATES_DEMUX}));
        ScriptedState state(std::make_shared<CallLog>());
        LogCapture capture;
        EXPECT_EQ(state.Init(), RC_ERROR);
        EXPECT_TRUE(capture.Contains("CSkeletonState::Init: Failed reading INITIALIZATION_USE_MULTITHREADED_ENGINE",
                                     LogLevel::Error));
    }
    // The registry was built single-threaded, the state starts multithreaded: no worker.
    {
        ScratchConfig config({Threading(false)});
        RegistryScope scope(EngineRows({SKELETON_STATES_DEMUX}));
        // Builds the registry now, which fixes it without a worker; the later switch of the key
        // reaches only the state, whose lookup of the threaded processor then finds none.
        ASSERT_NE(CStateCommonProcessorsRepo::GetInstance(), nullptr);
        const ScratchConfig switched({Threading(true)});
        ScriptedState state(std::make_shared<CallLog>());
        LogCapture capture;
        EXPECT_EQ(state.Init(), RC_MISSING_OBJECT);
        EXPECT_TRUE(capture.Contains("pointer threadedProcessor is null. Common processor at THREADED_PROCESSOR "
                                     "index is not CThreadedProcessor",
                                     LogLevel::Error));
    }
    // The second group cannot be registered; then a state initialised twice.
    {
        ScratchConfig config({Threading(false)});
        RegistryScope scope(EngineRows({SKELETON_STATES_DEMUX}));
        ScriptedState refused(std::make_shared<CallLog>(), RC_MISSING_OBJECT);
        LogCapture capture;
        EXPECT_EQ(refused.Init(), RC_MISSING_OBJECT);
        EXPECT_TRUE(capture.Contains("Error setting processor group in skeleton states demux", LogLevel::Error));
        // Registration with the demultiplexer comes before the state's own processors are
        // initialised, so a refusal leaves `first` untouched.
        EXPECT_FALSE(refused.first->IsInitialized());

        ScriptedState twice(std::make_shared<CallLog>());
        ASSERT_EQ(twice.Init(), RC_OK);
        // Drops the records of the earlier calls, so the error below can only come from the second
        // Init.
        capture.Clear();
        EXPECT_EQ(twice.Init(), RC_ALREADY_INITIALIZED);
        EXPECT_TRUE(capture.Contains("CSkeletonState::Init: Error calling CProcessorGroup::Init()", LogLevel::Error));
        EXPECT_EQ(twice.MustRun().size(), 2u);   // the hand-over was appended again before the refusal
    }
}
