/*
 * Runs CThreadedProcessor around fake processors and checks what its caller can rely on. A frame
 * given to ProcessFrame is run on a worker thread that lives from Init to Terminate, and a further
 * hand-over waits while the worker is still busy. The fakes record the thread they ran on, write
 * to a shared CallLog and raise the frame's m_skeletonCount, and the tests read these back. As the
 * worker writes them, a test calls WaitDone or Terminate before it looks at the results of the
 * last frame.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "framework/CProcessorGroup.h"
#include "framework/CThreadedProcessor.h"

namespace {

using namespace std::chrono_literals;

// Makes the two processor lists of the group public, so that a test can fill them directly, and
// takes over the base constructors.
class TestGroup : public CProcessorGroup {
public:
    using CProcessorGroup::CProcessorGroup;
    using CProcessorGroup::m_mustRunProcessors;
    using CProcessorGroup::m_processors;
};

} // namespace

TEST(ThreadedProcessor, FirstFrameIsHandedOverAtOnceAndRunsOnTheWorker)
{
    auto log = std::make_shared<CallLog>();
    auto wrapped = std::make_shared<FakeProcessor>("Second", log);
    CThreadedProcessor threaded;
    // The wrapped processor is set before Init here; LifecycleEdges covers the other order.
    threaded.SetProcessorToHandleFrameData(wrapped);
    ASSERT_EQ(threaded.Init(), RC_OK);
    auto frame = std::make_shared<CFrameData>(1, 0);
    EXPECT_EQ(threaded.ProcessFrame(frame), RC_OK);
    // Blocks until the worker has finished the frame; without it m_thread could be read while the
    // worker still writes it.
    ASSERT_TRUE(wrapped->WaitDone(1));
    EXPECT_EQ(threaded.Terminate(), RC_OK);
    // A default-constructed id stands for no thread. It also differs from the caller's id, so
    // without this check a processor that never ran would pass the next one.
    EXPECT_NE(wrapped->m_thread, std::thread::id());
    EXPECT_NE(wrapped->m_thread, std::this_thread::get_id());
}

TEST(ThreadedProcessor, SecondFrameWaitsForTheSlowFirst)
{
    auto log = std::make_shared<CallLog>();
    auto wrapped = std::make_shared<FakeProcessor>("Slow", log);
    // Long enough that the first frame is still running when the second is handed over. A
    // ProcessFrame that did not wait would come back with first->m_skeletonCount still 0.
    wrapped->m_delay = 150ms;
    CThreadedProcessor threaded;
    threaded.SetProcessorToHandleFrameData(wrapped);
    ASSERT_EQ(threaded.Init(), RC_OK);
    auto first = std::make_shared<CFrameData>(1, 0);
    auto second = std::make_shared<CFrameData>(2, 0);
    EXPECT_EQ(threaded.ProcessFrame(first), RC_OK);
    EXPECT_EQ(threaded.ProcessFrame(second), RC_OK);
    // The second hand-over returned only after the first frame's output was written.
    EXPECT_EQ(first->m_skeletonCount, 1);
    // The marker goes into the log that the fake also writes to, so their positions give the order
    // of events across the two threads.
    log->Add("caller.after-second");
    ASSERT_TRUE(wrapped->WaitDone(2)); // no frame is dropped
    EXPECT_EQ(second->m_skeletonCount, 1);
    EXPECT_EQ(threaded.Terminate(), RC_OK);
    const auto calls = log->Get();
    // std::find stops at the earliest "Slow.out", which belongs to the first frame; where the
    // second frame's entry lands does not matter.
    const auto firstOut = std::find(calls.begin(), calls.end(), "Slow.out");
    const auto after = std::find(calls.begin(), calls.end(), "caller.after-second");
    ASSERT_NE(firstOut, calls.end());
    EXPECT_LT(firstOut - calls.begin(), after - calls.begin());
}

TEST(ThreadedProcessor, LifecycleEdges)
{
    auto log = std::make_shared<CallLog>();
    CThreadedProcessor never;
    // Terminate without an earlier Init is no error.
    EXPECT_EQ(never.Terminate(), RC_OK);

    // Started before its processor is set (as the registry starts every processor): frames are
    // refused until the processor comes, then handed over.
    CThreadedProcessor bare;
    LogCapture capture;
    ASSERT_EQ(bare.Init(), RC_OK);
    auto early = std::make_shared<CFrameData>(3, 0);
    // Init succeeded, so the refusal comes from the absent processor alone.
    EXPECT_EQ(bare.ProcessFrame(early), RC_MISSING_OBJECT);
    EXPECT_TRUE(capture.Contains("probably SetProcessorToHandleFrameData() function was forgotten", LogLevel::Error));
    auto late = std::make_shared<FakeProcessor>("L", log);
    bare.SetProcessorToHandleFrameData(late);
    // The very frame that was refused is accepted now, with no new Init in between: the running
    // worker picks up the processor set after its start.
    EXPECT_EQ(bare.ProcessFrame(early), RC_OK);
    ASSERT_TRUE(late->WaitDone(1));
    EXPECT_EQ(bare.Terminate(), RC_OK);

    CThreadedProcessor threaded;
    auto wrapped = std::make_shared<FakeProcessor>("W", log);
    threaded.SetProcessorToHandleFrameData(wrapped);
    ASSERT_EQ(threaded.Init(), RC_OK);
    // The capture collects from its creation on, so it is emptied before each step whose messages
    // are checked; an older message could otherwise satisfy Contains.
    capture.Clear();
    EXPECT_EQ(threaded.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CThreadedProcessor::Init: CThreadedProcessor already initialized",
                                 LogLevel::Warning));
    capture.Clear();
    EXPECT_EQ(threaded.Terminate(), RC_OK);
    // Two of these messages come from the worker itself. They are looked up right after Terminate
    // returns, which holds only because Terminate waits for the worker to end.
    EXPECT_TRUE(capture.Contains("CThreadedProcessor::WorkerProc: Received done event", LogLevel::Info));
    EXPECT_TRUE(capture.Contains("CThreadedProcessor::WorkerProc: Completed successfully", LogLevel::Info));
    EXPECT_TRUE(capture.Contains("Done waiting for worker thread. Result = 0", LogLevel::Debug));
    EXPECT_TRUE(capture.Contains("Terminated successfully", LogLevel::Info));
    EXPECT_FALSE(threaded.IsInitialized());

    // After termination a frame is not queued.
    auto frame = std::make_shared<CFrameData>(4, 0);
    // The result is RC_OK although the frame is dropped, so a caller cannot tell from the return
    // value; the untouched skeleton count shows it.
    EXPECT_EQ(threaded.ProcessFrame(frame), RC_OK);
    EXPECT_EQ(frame->m_skeletonCount, 0);

    // A new start runs a new worker.
    ASSERT_EQ(threaded.Init(), RC_OK);
    EXPECT_EQ(threaded.ProcessFrame(frame), RC_OK);
    // This is the first frame that wrapped ever runs, so a count of 1 is reached only through the
    // new worker.
    ASSERT_TRUE(wrapped->WaitDone(1));
    EXPECT_EQ(frame->m_skeletonCount, 1);
    EXPECT_EQ(threaded.Terminate(), RC_OK);
}

TEST(ThreadedProcessor, StateGroupHandsItsSecondGroupToTheWorker)
{
    // A state: the first list on the caller's thread, then the threaded processor in the
    // must-run list running the second group on the worker.
    auto log = std::make_shared<CallLog>();
    auto first = std::make_shared<FakeProcessor>("First", log);
    auto second = std::make_shared<TestGroup>("SecondGroup");
    auto stageA = std::make_shared<FakeProcessor>("StageA", log);
    // RC_DID_NOT_PASS ends the group's pass through its list, which keeps StageC from running.
    auto stageB = std::make_shared<FakeProcessor>("StageB", log, RC_DID_NOT_PASS);
    auto stageC = std::make_shared<FakeProcessor>("StageC", log);
    second->m_processors = {stageA, stageB, stageC};
    auto threaded = std::make_shared<CThreadedProcessor>();
    threaded->SetProcessorToHandleFrameData(second);
    auto state = std::make_shared<TestGroup>("State");
    state->m_processors = {first};
    state->m_mustRunProcessors = {threaded};
    ASSERT_EQ(state->Init(), RC_OK);
    // The second group hangs on the threaded processor and is in neither list of the state, so the
    // test starts it itself.
    ASSERT_EQ(second->Init(), RC_OK);

    std::vector<std::shared_ptr<CFrameData>> frames;
    for (uint32_t id = 0; id < 20; ++id) {
        frames.push_back(std::make_shared<CFrameData>(id, id));
        EXPECT_EQ(state->ProcessFrame(frames.back()), RC_OK);
    }
    // StageB is the last stage a frame reaches, so the wait is on it. Waiting on StageA could let
    // the checks start before StageB has written to frame 19, and StageC would never count up.
    ASSERT_TRUE(stageB->WaitDone(20));
    EXPECT_EQ(state->Terminate(), RC_OK);
    for (const auto& frame : frames) {
        // First, StageA and StageB wrote their outputs; StageC never ran (StageB did not pass).
        EXPECT_EQ(frame->m_skeletonCount, 3) << frame->GetFrameId();
    }
    EXPECT_EQ(first->m_thread, std::this_thread::get_id());
    EXPECT_NE(stageA->m_thread, std::this_thread::get_id());
    // Still the default id, so no thread ever entered StageC.
    EXPECT_EQ(stageC->m_thread, std::thread::id());
}
