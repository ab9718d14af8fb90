/*
 * Exercises the demultiplexer alone, with no registry or CSkeletonState around it. Second stages
 * are registered per skeleton state, and ProcessFrame then runs the one that matches the state the
 * frame carries. The frame stays behind as the demultiplexer's input, so Process can be called
 * again without a new one. The fakes write their steps to a shared log, which tells which of them
 * ran and in what order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CSkeletonStatesDemux.h"

namespace {

// The state is stored as given, so a test can also build a frame whose state does not exist.
std::shared_ptr<CFrameData> FrameIn(ESkeletonStateType state, uint32_t id)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    frame->SetCurrentState(state);
    return frame;
}

} // namespace

TEST(StatesDemux, RegistersOneSecondStagePerState)
{
    CSkeletonStatesDemux demux;
    EXPECT_EQ(demux.Description(), "SkeletonStatesDemux");
    auto log = std::make_shared<CallLog>();
    auto first = std::make_shared<FakeProcessor>("First", log);
    auto second = std::make_shared<FakeProcessor>("Second", log);
    EXPECT_EQ(demux.SetStateProcessor(STEADY, first), RC_OK);
    // A second registration for the same state replaces the first and is not an error.
    EXPECT_EQ(demux.SetStateProcessor(STEADY, second), RC_OK);
    EXPECT_EQ(demux.GetStateProcessor(STEADY), second);

    // The neighbours of the valid range: STEADY, the highest state, is 3, so 4 is the first value
    // past it.
    for (const int32_t state : {4, -1}) {
        LogCapture capture;
        EXPECT_EQ(demux.SetStateProcessor(static_cast<ESkeletonStateType>(state), first), RC_ERROR);
        EXPECT_TRUE(capture.Contains("CSkeletonStatesDemux::SetStateProcessor: Invalid state " + std::to_string(state) +
                                         ", unable to set processor in states demux",
                                     LogLevel::Error));
    }
    // Null is accepted as an entry and reads back like a state that was never set.
    EXPECT_EQ(demux.SetStateProcessor(CALIB, nullptr), RC_OK);
    EXPECT_EQ(demux.GetStateProcessor(CALIB), nullptr);
}

TEST(StatesDemux, RunsTheGroupOfTheFramesStateAndPassesItsCode)
{
    auto log = std::make_shared<CallLog>();
    CSkeletonStatesDemux demux;
    auto wait = std::make_shared<FakeProcessor>("Wait", log);
    auto background = std::make_shared<FakeProcessor>("Background", log);
    demux.SetStateProcessor(WAIT, wait);
    demux.SetStateProcessor(BACKGROUND, background);

    struct Case {
        int32_t state;
        // Given to both fakes. In the STEADY and 7 cases neither runs, so the expected code there
        // comes from the demultiplexer itself.
        EReturnCode secondStage;
        EReturnCode expected;
        std::vector<std::string> calls;
        // An error is logged for RC_ERROR, a state without a processor and an invalid state.
        // RC_FAILED and RC_DID_NOT_PASS are passed on, and for a null message the trace line of
        // the dispatch is checked instead.
        const char* message;
    } cases[] = {
        {WAIT, RC_OK, RC_OK, {"Wait.in", "Wait.process", "Wait.out"}, nullptr},
        {BACKGROUND, RC_FAILED, RC_FAILED, {"Background.in", "Background.process", "Background.out"}, nullptr},
        {BACKGROUND, RC_DID_NOT_PASS, RC_DID_NOT_PASS, {"Background.in", "Background.process", "Background.out"},
         nullptr},
        {BACKGROUND, RC_ERROR, RC_ERROR, {"Background.in", "Background.process", "Background.out"},
         "CSkeletonStatesDemux::Process: Error processing frame 12"},
        {STEADY, RC_OK, RC_MISSING_OBJECT, {},
         "CSkeletonStatesDemux::Process: pointer processor is null. got null processor from demux ( currState=3)"},
        {7, RC_OK, RC_ERROR, {},
         "CSkeletonStatesDemux::Process: Invalid state 7, unable to continue processing frame 12 in states demux"},
    };
    for (const Case& c : cases) {
        // The log is shared by all cases and has to start empty, or the calls of earlier cases
        // would be compared too.
        log->calls.clear();
        wait->m_process = c.secondStage;
        background->m_process = c.secondStage;
        auto frame = FrameIn(static_cast<ESkeletonStateType>(c.state), 12);
        LogCapture capture;
        EXPECT_EQ(demux.ProcessFrame(frame), c.expected) << c.state;
        EXPECT_EQ(log->Get(), c.calls) << c.state;
        if (c.message != nullptr) {
            EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error)) << c.message;
        } else {
            EXPECT_TRUE(capture.Contains("Running demux's processor for state " + std::to_string(c.state),
                                         LogLevel::Trace));
        }
        if (!c.calls.empty()) {
            const auto ran = c.state == WAIT ? wait : background;
            EXPECT_EQ(ran->Current(), frame);   // the demultiplexer's own frame
        }
    }
    // The class logger has no leading C.
    LogCapture capture;
    // STEADY still has no processor, so this run produces the message whose logger name is
    // examined.
    demux.ProcessFrame(FrameIn(STEADY, 1));
    // Without the flag the test would pass when no record matches, because the check inside the
    // loop would never run.
    bool found = false;
    for (const auto& record : capture.Records()) {
        if (record.text.find("got null processor") != std::string::npos) {
            EXPECT_EQ(record.logger, "Vyr3dSkeleton.SkeletonStatesDemux");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST(StatesDemux, CopiesShareTheEntriesButNotTheInput)
{
    auto log = std::make_shared<CallLog>();
    CSkeletonStatesDemux demux;
    auto wait = std::make_shared<FakeProcessor>("Wait", log);
    demux.SetStateProcessor(WAIT, wait);
    CSkeletonStatesDemux copy(demux);
    EXPECT_EQ(copy.GetStateProcessor(WAIT), wait);

    // The copy reads its own input: a frame given to the original does not steer the copy.
    EXPECT_EQ(demux.ProcessFrame(FrameIn(WAIT, 1)), RC_OK);
    // Registered after the copy was made, so the entry exists only in `copy`; the original still
    // answers null for CALIB at the end.
    copy.SetStateProcessor(CALIB, std::make_shared<FakeProcessor>("Calib", log));
    CSkeletonStatesDemux assigned;
    // Assigned in a separate statement, since initialising from `copy` in the declaration would
    // use the copy constructor again.
    assigned = copy;
    EXPECT_EQ(copy.ProcessFrame(FrameIn(CALIB, 2)), RC_OK);
    // Were the input shared, the original would now see the CALIB frame, for which it has no
    // processor. Instead "Wait" runs a second time, giving the last three log entries.
    EXPECT_EQ(demux.Process(), RC_OK);   // still the WAIT frame's input
    EXPECT_EQ(assigned.GetStateProcessor(CALIB), copy.GetStateProcessor(CALIB));
    EXPECT_EQ(demux.GetStateProcessor(CALIB), nullptr);
    EXPECT_EQ(log->Get(), (std::vector<std::string>{"Wait.in", "Wait.process", "Wait.out", "Calib.in", "Calib.process",
                                                    "Calib.out", "Wait.in", "Wait.process", "Wait.out"}));
}
