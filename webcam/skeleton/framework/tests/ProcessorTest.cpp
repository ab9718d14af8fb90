/*
 * Runs fake processors with scripted return codes, alone and in groups, and reads the outcome from
 * a shared call log, the captured log messages and the frame record. A processor handles a frame
 * in three steps, input, process and output, and keeps the current and previous frame records. A
 * group runs its ordinary list first and its must-run list second, even when the first list
 * stopped early. Initialisation follows the same two lists, but skips members that are already
 * initialised.
 */
#include <gtest/gtest.h>

#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "framework/CProcessorGroup.h"

namespace {

// The timestamp follows from the id, so frame 5 has 165 and two frames with different ids differ
// in both stamps.
std::shared_ptr<CFrameData> Frame(uint32_t id)
{
    return std::make_shared<CFrameData>(id, id * 33);
}

} // namespace

TEST(Processor, InitTwiceTerminateAndInitAgain)
{
    auto log = std::make_shared<CallLog>();
    FakeProcessor p("SobelNMS", log);
    EXPECT_FALSE(p.IsInitialized());
    EXPECT_EQ(p.Init(), RC_OK);
    EXPECT_TRUE(p.IsInitialized());
    LogCapture capture;
    // A repeated Init is answered with its own code and a warning, and the processor stays
    // initialised.
    EXPECT_EQ(p.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CProcessor::Init: Processor SobelNMS is already initialized", LogLevel::Warning));
    EXPECT_TRUE(p.IsInitialized());
    EXPECT_EQ(p.Terminate(), RC_OK);
    EXPECT_FALSE(p.IsInitialized());
    // Terminate clears the flag, so this Init is accepted like the first one.
    EXPECT_EQ(p.Init(), RC_OK);
    EXPECT_EQ(p.Description(), "SobelNMS");
}

TEST(Processor, FrameRecordsMoveFromCurrentToPrevious)
{
    auto log = std::make_shared<CallLog>();
    FakeProcessor p("P", log);
    auto first = Frame(7);
    auto second = Frame(8);
    // No Init comes before this call: processing a frame does not depend on the initialised flag.
    EXPECT_EQ(p.ProcessFrame(first), RC_OK);
    EXPECT_EQ(p.Current(), first);
    EXPECT_EQ(p.Previous(), nullptr);
    EXPECT_EQ(p.FrameId(), 7u);
    EXPECT_EQ(p.ProcessFrame(second), RC_OK);
    EXPECT_EQ(p.Previous(), first);
    EXPECT_EQ(p.Current(), second);
    first.reset();
    EXPECT_EQ(p.Previous()->GetFrameId(), 7u); // the processor keeps it alive
    // A null record is refused with a return code.
    EXPECT_EQ(p.ProcessFrame(nullptr), RC_MISSING_OBJECT);
}

TEST(Processor, ReturnCodeRulesOfProcessFrame)
{
    // Scripted codes of the three steps and the result they must give. A failed input ends the
    // frame at once. A process code other than RC_OK does not prevent the output step, and a
    // failing output step replaces the process code: RC_FAILED followed by RC_ERROR gives
    // RC_ERROR.
    struct Case {
        EReturnCode input, process, output;
        EReturnCode expected;
        std::vector<std::string> calls;
        const char* error;
    } cases[] = {
        {RC_OK, RC_OK, RC_OK, RC_OK, {"P.in", "P.process", "P.out"}, nullptr},
        {RC_OK, RC_DID_NOT_PASS, RC_OK, RC_DID_NOT_PASS, {"P.in", "P.process", "P.out"}, nullptr},
        {RC_MISSING_OBJECT, RC_OK, RC_OK, RC_MISSING_OBJECT, {"P.in"},
         "CProcessor::ProcessFrame: Error calling GetInput of processor P and frame id: 0"},
        {RC_OK, RC_FAILED, RC_ERROR, RC_ERROR, {"P.in", "P.process", "P.out"},
         "CProcessor::ProcessFrame: Error calling UpdateWithOutput of processor P and frame id: 0"},
    };
    for (const Case& c : cases) {
        auto log = std::make_shared<CallLog>();
        // The constructor takes the process code before the input code, the reverse of the field
        // order in Case.
        FakeProcessor p("P", log, c.process, c.input, c.output);
        auto frame = Frame(0);
        LogCapture capture;
        EXPECT_EQ(p.ProcessFrame(frame), c.expected);
        EXPECT_EQ(log->Get(), c.calls);
        // The output of a frame that did not pass is still in the record.
        EXPECT_EQ(frame->m_skeletonCount, c.calls.size() == 3 ? 1 : 0);
        if (c.error != nullptr) {
            EXPECT_TRUE(capture.Contains(c.error, LogLevel::Error)) << c.error;
        } else {
            // Both trace messages are also expected for RC_DID_NOT_PASS: a frame that did not pass
            // still counts as successfully finished.
            EXPECT_TRUE(capture.Contains("CProcessor::ProcessFrame: Processor P started processing frame 0",
                                         LogLevel::Trace));
            EXPECT_TRUE(capture.Contains("Processor P successfully finished processing frame 0", LogLevel::Trace));
        }
    }
}

namespace {

// Makes the two member lists public so that the tests can fill them directly and put one group
// inside another.
class TestGroup : public CProcessorGroup {
public:
    using CProcessorGroup::CProcessorGroup;
    using CProcessorGroup::m_mustRunProcessors;
    using CProcessorGroup::m_processors;
};

// A group and the one call log that its members share, so the log shows the order of calls across
// both lists.
struct GroupFixture {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<TestGroup> group = std::make_shared<TestGroup>("Group");
    // Appends a fake whose process step returns rc; members run in the order they were added. The
    // returned pointer lets a test script the Init result or read the counters afterwards.
    std::shared_ptr<FakeProcessor> Add(bool mustRun, const std::string& name, EReturnCode rc)
    {
        auto p = std::make_shared<FakeProcessor>(name, log, rc);
        (mustRun ? group->m_mustRunProcessors : group->m_processors).push_back(p);
        return p;
    }
    std::vector<std::string> Processed()
    {
        std::vector<std::string> out;
        for (const auto& c : log->Get()) {
            // The suffix .process has 8 characters, so "A.process" becomes "A". The length is
            // compared first because size() - 8 would wrap around for a shorter entry.
            if (c.size() > 8 && c.compare(c.size() - 8, 8, ".process") == 0) {
                out.push_back(c.substr(0, c.size() - 8));
            }
        }
        return out;
    }
};

} // namespace

// In the first list RC_FAILED is remembered and the next member still runs, while RC_DID_NOT_PASS
// and RC_ERROR are recorded and end the list. A later recorded code replaces an earlier one, but
// RC_OK does not: A failing and B passing gives RC_FAILED, whereas A failing and B not passing
// gives RC_DID_NOT_PASS.
TEST(ProcessorGroup, ReturnCodeRulesOfTheTwoLists)
{
    struct Member {
        const char* name;
        EReturnCode rc;
    };
    struct Case {
        // The must-run members all run, even after one returns RC_ERROR. Their result counts only
        // if the first list ended with RC_OK: RC_FAILED from A wins over RC_ERROR from C.
        // RC_MISSING_OBJECT from a member is treated like a code outside the table and does not
        // reach the result.
        std::vector<Member> first, mustRun;
        EReturnCode expected;
        std::vector<std::string> ran;
        // Null when the row checks only the result and the members that ran.
        const char* logText;
        LogLevel level;
    } cases[] = {
        {{}, {}, RC_OK, {}, nullptr, LogLevel::Off},
        {{{"A", RC_DID_NOT_PASS}, {"B", RC_OK}}, {{"C", RC_OK}, {"D", RC_OK}}, RC_DID_NOT_PASS, {"A", "C", "D"},
         "CProcessorGroup::RunProcessorList: Processor A did not pass processing frame 5. Stopping group.",
         LogLevel::Debug},
        {{{"A", RC_FAILED}, {"B", RC_OK}}, {}, RC_FAILED, {"A", "B"},
         "CProcessorGroup::RunProcessorList: Processor A failed processing frame 5", LogLevel::Debug},
        {{{"A", RC_MISSING_OBJECT}, {"B", RC_OK}}, {{"C", RC_OK}}, RC_OK, {"A", "C"},
         "Processor A returned an unknown return code for frame 5", LogLevel::Error},
        {{{"A", RC_OK}}, {{"C", RC_ERROR}, {"D", RC_OK}}, RC_ERROR, {"A", "C", "D"},
         "Processor C returned an ERROR for frame 5", LogLevel::Error},
        {{{"A", RC_FAILED}}, {{"C", RC_ERROR}}, RC_FAILED, {"A", "C"}, nullptr, LogLevel::Off},
        {{{"A", RC_ERROR}, {"B", RC_OK}}, {{"C", RC_DID_NOT_PASS}, {"D", RC_FAILED}}, RC_ERROR, {"A", "C", "D"},
         nullptr, LogLevel::Off},
        {{{"A", RC_FAILED}, {"B", RC_DID_NOT_PASS}, {"E", RC_OK}}, {}, RC_DID_NOT_PASS, {"A", "B"}, nullptr,
         LogLevel::Off},
        {{{"A", RC_FAILED}, {"B", RC_OK}, {"E", RC_DID_NOT_PASS}}, {{"D", RC_OK}}, RC_DID_NOT_PASS,
         {"A", "B", "E", "D"}, nullptr, LogLevel::Off},
        {{{"A", RC_DID_NOT_PASS}, {"B", RC_OK}, {"E", RC_FAILED}}, {{"D", RC_OK}}, RC_DID_NOT_PASS, {"A", "D"},
         nullptr, LogLevel::Off},
        // A code outside the table ends the first list unrecorded: the must-run list decides.
        {{{"A", static_cast<EReturnCode>(5)}, {"B", RC_FAILED}}, {{"D", RC_FAILED}}, RC_FAILED, {"A", "D"},
         "CProcessorGroup::RunProcessorList: Processor A returned an unknown return code for frame 5",
         LogLevel::Error},
        {{{"A", static_cast<EReturnCode>(5)}}, {{"D", RC_OK}, {"F", static_cast<EReturnCode>(5)}}, RC_OK,
         {"A", "D", "F"}, nullptr, LogLevel::Off},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // A new group and log for each row, so no calls or frame records carry over.
        GroupFixture f;
        for (const Member& m : c.first) {
            f.Add(false, m.name, m.rc);
        }
        for (const Member& m : c.mustRun) {
            f.Add(true, m.name, m.rc);
        }
        EXPECT_EQ(f.group->Init(), RC_OK);
        LogCapture capture;
        auto frame = Frame(5);
        EXPECT_EQ(f.group->ProcessFrame(frame), c.expected) << "case " << i;
        EXPECT_EQ(f.Processed(), c.ran) << "case " << i;
        if (c.logText != nullptr) {
            EXPECT_TRUE(capture.Contains(c.logText, c.level)) << "case " << i << ": " << c.logText;
        }
    }
}

TEST(ProcessorGroup, FrameIdOfAGroupThatHasNotRunIsWrittenUnsigned)
{
    GroupFixture f;
    f.Add(false, "A", RC_FAILED);
    LogCapture capture;
    // ProcessFrameData is called directly, bypassing ProcessFrame, so the group has not recorded a
    // frame. The message shows the group's unset id, 2^32 - 1, and not the 3 of the frame passed
    // in.
    EXPECT_EQ(f.group->ProcessFrameData(Frame(3)), RC_FAILED);
    EXPECT_TRUE(capture.Contains("Processor A failed processing frame 4294967295"));
}

TEST(ProcessorGroup, InitSkipsInitialisedMembersAndTerminateLeavesTheGroupFlag)
{
    GroupFixture f;
    auto a = f.Add(false, "A", RC_OK);
    auto b = f.Add(true, "B", RC_OK);
    ASSERT_EQ(b->Init(), RC_OK); // shared with another group that initialised it
    EXPECT_EQ(f.group->Init(), RC_OK);
    EXPECT_EQ(a->m_initCalls, 1);
    EXPECT_EQ(b->m_initCalls, 1);
    LogCapture capture;
    // The group's own flag stops the second Init, and the members' call counts stay at 1.
    EXPECT_EQ(f.group->Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CProcessorGroup::Init: Error calling CProcessor::Init()", LogLevel::Warning));
    EXPECT_EQ(a->m_initCalls, 1);

    // Terminate reaches the members of both lists, including b, which was initialised outside the
    // group. The group's own flag stays set.
    EXPECT_EQ(f.group->Terminate(), RC_OK);
    EXPECT_FALSE(a->IsInitialized());
    EXPECT_FALSE(b->IsInitialized());
    EXPECT_TRUE(f.group->IsInitialized());
}

TEST(ProcessorGroup, FailedMemberInitStopsItsListOnly)
{
    GroupFixture f;
    auto a = f.Add(false, "A", RC_OK);
    auto b = f.Add(false, "B", RC_OK);
    auto c = f.Add(true, "C", RC_OK);
    // A is the first member of its list, so its failure keeps B from being initialised. C is in
    // the other list and is still reached, and the group returns A's code.
    a->m_initResult = RC_MISSING_OBJECT;
    LogCapture capture;
    EXPECT_EQ(f.group->Init(), RC_MISSING_OBJECT);
    EXPECT_EQ(b->m_initCalls, 0);
    EXPECT_TRUE(c->IsInitialized());
    EXPECT_TRUE(capture.Contains("Error InitProcessorsList(m_processors)", LogLevel::Error));

    // A member that answers -4 counts as initialised.
    GroupFixture g;
    auto d = g.Add(true, "D", RC_OK);
    d->m_initResult = RC_ALREADY_INITIALIZED;
    EXPECT_EQ(g.group->Init(), RC_OK);
}

TEST(ProcessorGroup, ResetAndConfigureReachEveryMemberAndGroupsNest)
{
    GroupFixture f;
    auto a = f.Add(false, "A", RC_OK);
    auto b = f.Add(true, "B", RC_OK);
    auto inner = std::make_shared<TestGroup>("Inner");
    // The nested member writes to the outer fixture's log, so its place in the order of calls can
    // be checked.
    auto c = std::make_shared<FakeProcessor>("C", f.log, RC_OK);
    inner->m_processors.push_back(c);
    f.group->m_processors.push_back(inner);
    auto config = std::make_shared<CConfiguration>();
    EXPECT_EQ(f.group->Configure(config), RC_OK);
    EXPECT_EQ(a->m_configured, config.get());
    EXPECT_EQ(b->m_configured, config.get());
    EXPECT_EQ(c->m_configured, config.get());
    EXPECT_EQ(f.group->Reset(), RC_OK);
    // The inner group is handled at its position in the first list, so C comes after A and before
    // the must-run member B.
    EXPECT_EQ(f.log->Get(), (std::vector<std::string>{"A.reset", "C.reset", "B.reset"}));

    ASSERT_EQ(f.group->Init(), RC_OK);
    EXPECT_TRUE(c->IsInitialized());
    auto frame = Frame(9);
    EXPECT_EQ(f.group->ProcessFrame(frame), RC_OK);
    EXPECT_EQ(frame->m_skeletonCount, 3); // A, C and B wrote into the record
    // The frame passes through the inner group, and the nested processor records it as its own
    // current frame.
    EXPECT_EQ(c->FrameId(), 9u);
}

TEST(ProcessorGroup, InitPathsOfTheTwoLists)
{
    // Two empty lists: initialised at once.
    GroupFixture empty;
    EXPECT_EQ(empty.group->Init(), RC_OK);
    EXPECT_TRUE(empty.group->IsInitialized());

    // A member initialised elsewhere is skipped, and a later failing member still stops its list.
    GroupFixture f;
    auto shared = f.Add(false, "Shared", RC_OK);
    auto failing = f.Add(false, "Failing", RC_OK);
    auto after = f.Add(false, "After", RC_OK);
    auto mustRun = f.Add(true, "MustRun", RC_OK);
    ASSERT_EQ(shared->Init(), RC_OK);
    // Shared is skipped without ending the list, Failing ends it, and After is not reached.
    failing->m_initResult = RC_ERROR;
    EXPECT_EQ(f.group->Init(), RC_ERROR);
    EXPECT_EQ(shared->m_initCalls, 1);
    EXPECT_EQ(after->m_initCalls, 0);
    EXPECT_TRUE(mustRun->IsInitialized());
    // The group counts as initialised even though Init returned RC_ERROR, so the flag alone does
    // not show that the members are ready.
    EXPECT_TRUE(f.group->IsInitialized());

    // Both lists fail: the first list's code, both list messages, only the first list's summary.
    GroupFixture both;
    // The two lists fail with different codes, so the returned code shows which list decided.
    both.Add(false, "A", RC_OK)->m_initResult = RC_DID_NOT_PASS;
    both.Add(true, "B", RC_OK)->m_initResult = RC_MISSING_OBJECT;
    LogCapture capture;
    EXPECT_EQ(both.group->Init(), RC_DID_NOT_PASS);
    EXPECT_EQ(capture.Count("CProcessorGroup::InitProcessorsList: Error InitProcessorsList", LogLevel::Error), 2u);
    EXPECT_EQ(capture.Count("Error InitProcessorsList(m_processors)", LogLevel::Error), 1u);
    EXPECT_EQ(capture.Count("Error InitProcessorsList(m_mustRunProcessors)"), 0u);
}

TEST(Processor, MessagesNameTheProcessorByItsDescription)
{
    // Several processors answer Description with a fixed name other than the one they were given.
    class Renamed : public FakeProcessor {
    public:
        using FakeProcessor::FakeProcessor;
        std::string Description() override { return "Shown"; }
    };
    // The third argument is the process code and the fourth the input code, so this processor
    // fails in GetInput.
    Renamed p("Given", std::make_shared<CallLog>(), RC_OK, RC_ERROR);
    ASSERT_EQ(p.Init(), RC_OK);
    LogCapture capture;
    EXPECT_EQ(p.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_EQ(p.ProcessFrame(Frame(4)), RC_ERROR);
    EXPECT_TRUE(capture.Contains("CProcessor::Init: Processor Shown is already initialized", LogLevel::Warning));
    EXPECT_TRUE(capture.Contains("Error calling GetInput of processor Shown and frame id: 4", LogLevel::Error));
    // The name given to the constructor must appear in no message, which shows that the text is
    // built through the virtual Description.
    EXPECT_FALSE(capture.Contains("Given"));
}
