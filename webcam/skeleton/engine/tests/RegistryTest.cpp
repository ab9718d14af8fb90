/*
 * Checks how the registry behind CStateCommonProcessorsRepo::GetInstance is built, queried and
 * torn down. The tests with fake rows hand it a table of factories through RegistryScope; the
 * scripted processors write their Init into one shared log, while construction is read from the
 * captured trace messages, so the two orders can be compared separately. The last two tests open a
 * RegistryScope without rows and exercise the engine's own table. The ScratchConfig and the scope
 * come before the first GetInstance call, because the threading key and the rows take effect while
 * the registry is being built.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "skeleton_framework_testing/FakeProcessor.h"
#include "Vyr3dLogger/LogCapture.h"
#include "engine/CStateCommonProcessorsRepo.h"

using enginetest::RegistryScope;
using enginetest::Threading;

namespace {

// A scripted processor that notes its Init in the shared call log.
class InitRecorder : public FakeProcessor {
public:
    InitRecorder(std::string name, std::shared_ptr<CallLog> log, EReturnCode initResult)
        : FakeProcessor(std::move(name), std::move(log))
    {
        // An inherited member cannot appear in the initialiser list, so the scripted result is set
        // once the base is constructed.
        m_initResult = initResult;
    }
    EReturnCode Init() override
    {
        // Logged before delegating, so an Init that fails still leaves its entry: "B.init" is
        // expected even where B answers RC_ERROR.
        m_log->Add(m_name + ".init");
        return FakeProcessor::Init();
    }
};

// The name is kept as a bare pointer and copied as such into the factory, so it has to outlive the
// registry; the tests pass string literals.
struct FakeRow {
    EStateCommonProcessors index;
    const char* name;
    EReturnCode initResult;
};

// Rows of scripted processors; `created` counts every construction.
struct FakeRegistry {
    // Log, counter and list are held by shared pointer so that each factory can co-own them
    // instead of pointing back into this struct.
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<int> created = std::make_shared<int>(0);
    // Weak pointers, because a strong reference here would itself keep the processors alive and
    // AllReleased could not become true after one was made.
    std::shared_ptr<std::vector<std::weak_ptr<CProcessor>>> made =
        std::make_shared<std::vector<std::weak_ptr<CProcessor>>>();

    // Also true when nothing was ever made, so the tests that use it check the call log as well,
    // which proves that processors existed.
    bool AllReleased() const
    {
        return std::all_of(made->begin(), made->end(), [](const auto& p) { return p.expired(); });
    }

    // Turns each FakeRow into a table row in the same order. No processor is made here, only when
    // the registry calls the factory. Several tables from one FakeRegistry add to the same counter
    // and list.
    CStateCommonProcessorsRepo::RowTable Rows(const std::vector<FakeRow>& rows)
    {
        CStateCommonProcessorsRepo::RowTable table;
        for (const FakeRow& row : rows) {
            // Local copies for the lambda to capture; naming the members inside it would capture
            // `this` instead.
            auto log_ = log;
            auto created_ = created;
            auto made_ = made;
            // `row` is captured by value: it refers into the caller's vector, usually a temporary
            // that is gone before the registry calls the factory.
            table.push_back({row.index, row.name, [log_, created_, made_, row]() -> std::shared_ptr<CProcessor> {
                                 ++*created_;
                                 auto processor = std::make_shared<InitRecorder>(row.name, log_, row.initResult);
                                 made_->push_back(processor);
                                 return processor;
                             }});
        }
        return table;
    }
};

// Gives the names after "Creating " in the order they were logged, so a record ending in "Creating
// Ten" yields "Ten". The capture has to be opened before the GetInstance call that builds the
// registry, or there is nothing to find.
std::vector<std::string> CreationMessages(const LogCapture& capture)
{
    std::vector<std::string> out;
    const std::string prefix = "CStateCommonProcessorsRepo::CStateCommonProcessorsRepo: Creating ";
    for (const auto& record : capture.Records()) {
        // rfind with position 0 can match only at the start of the text, which makes it a prefix
        // test.
        if (record.text.rfind(prefix, 0) == 0 && record.level == LogLevel::Trace) {
            out.push_back(record.text.substr(prefix.size()));
        }
    }
    return out;
}

} // namespace

// The rows are listed as 0, 19, 11, 10 on purpose: construction must follow that order, while Init
// must run as 0, 10, 11, 19. With rows already sorted by index the two orders could not be told
// apart.
TEST(Registry, CreatesInRowOrderAndInitialisesInIndexOrder)
{
    for (const bool multithreaded : {false, true}) {
        ScratchConfig config({Threading(multithreaded)});
        FakeRegistry fake;
        RegistryScope scope(fake.Rows({{INPUT_IMAGES_PREPARATOR, "Zero", RC_OK},
                                       {MANAGER_UPDATER, "Nineteen", RC_OK},
                                       {SOBEL_NMS, "Eleven", RC_OK},
                                       {SKELETON_3D_BUILDER, "Ten", RC_OK}}));
        LogCapture capture;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_NE(repo, nullptr);
        std::vector<std::string> created = {"Zero", "Nineteen", "Eleven", "Ten"};
        if (multithreaded) {
            // The threaded processor has no row; the registry adds it after the rows when the key
            // is on, so four rows give five processors. It is not an InitRecorder, hence the Init
            // log is the same in both passes.
            created.push_back("CThreadedProcessor");
        }
        EXPECT_EQ(CreationMessages(capture), created);
        EXPECT_EQ(fake.log->Get(), (std::vector<std::string>{"Zero.init", "Ten.init", "Eleven.init", "Nineteen.init"}));
        EXPECT_EQ(repo->NumberOfProcessors(), multithreaded ? 5u : 4u);
        EXPECT_EQ(repo->GetLastReturnCode(), RC_OK);
        EXPECT_TRUE(capture.Contains(std::string("multiThreadedEngine = ") + (multithreaded ? "true" : "false"),
                                     LogLevel::Info));
        EXPECT_EQ(capture.Count("Creating CThreadedProcessor"), multithreaded ? 1u : 0u);
        const auto threaded = repo->GetProcessor(THREADED_PROCESSOR);
        EXPECT_EQ(threaded != nullptr, multithreaded);
        if (threaded) {
            EXPECT_TRUE(threaded->IsInitialized());
            EXPECT_EQ(threaded->Description(), "ThreadedProcessor");
        }
    }
}

// RC_OK and RC_ALREADY_INITIALIZED let the walk go on; the other codes tried here end it and
// GetInstance returns null. In the third case C's row stands before B's, yet B has the lower
// index, so the walk stops at B and "C.init" never appears.
TEST(Registry, InitFailureDiscardsTheRegistryAndTheNextCallStartsAfresh)
{
    struct Case {
        const char* name;
        std::vector<FakeRow> rows;
        bool built;
        // The code of the processor initialised last, not the worst one: B's
        // RC_ALREADY_INITIALIZED is overwritten by C's RC_OK in the first case, but stays in the
        // second, where C gives it last. Compared only when a registry was built, since otherwise
        // there is no object to ask.
        EReturnCode lastCode;
        std::vector<std::string> inits;
        // Null exactly in the cases that build a registry; those leave the loop body at
        // `continue`, before this is used.
        const char* fatal;
    } cases[] = {
        {"already initialised counts as success",
         {{INPUT_IMAGES_PREPARATOR, "A", RC_OK}, {HEAD_TRACKING, "B", RC_ALREADY_INITIALIZED}, {SKIN_DETECTOR, "C", RC_OK}},
         true, RC_OK, {"A.init", "B.init", "C.init"}, nullptr},
        {"the last processor answering -4 keeps the registry",
         {{INPUT_IMAGES_PREPARATOR, "A", RC_OK}, {SKIN_DETECTOR, "C", RC_ALREADY_INITIALIZED}},
         true, RC_ALREADY_INITIALIZED, {"A.init", "C.init"}, nullptr},
        {"a failing processor stops the walk",
         {{INPUT_IMAGES_PREPARATOR, "A", RC_OK}, {SKIN_DETECTOR, "C", RC_OK}, {HEAD_TRACKING, "B", RC_ERROR}},
         false, RC_ERROR, {"A.init", "B.init"}, "CStateCommonProcessorsRepo::InitProcessors: Processor B failed initializing."},
        {"a frame-level code fails initialisation too",
         {{INPUT_IMAGES_PREPARATOR, "A", RC_FAILED}, {HEAD_TRACKING, "B", RC_OK}},
         false, RC_FAILED, {"A.init"}, "Processor A failed initializing."},
    };
    for (const Case& c : cases) {
        ScratchConfig config({Threading(false)});
        FakeRegistry fake;
        RegistryScope scope(fake.Rows(c.rows));
        LogCapture capture;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        EXPECT_EQ(repo != nullptr, c.built) << c.name;
        EXPECT_EQ(fake.log->Get(), c.inits) << c.name;
        if (repo != nullptr) {
            EXPECT_EQ(repo->GetLastReturnCode(), c.lastCode) << c.name;
            continue;
        }
        EXPECT_TRUE(capture.Contains(c.fatal, LogLevel::Fatal)) << c.name;
        EXPECT_TRUE(capture.Contains("CStateCommonProcessorsRepo::GetInstance: Error initializing CStateCommonProcessorsRepo",
                                     LogLevel::Error))
            << c.name;
        // Nothing is kept: every processor is released, and a later call builds new ones.
        EXPECT_TRUE(fake.AllReleased()) << c.name;
        // The counter runs on across both tables, so the check is relative: in the third case
        // three processors were made, and the single new row must bring the total to 4.
        const int createdBefore = *fake.created;
        scope.Use(fake.Rows({{INPUT_IMAGES_PREPARATOR, "A", RC_OK}}));
        repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_NE(repo, nullptr) << c.name;
        EXPECT_EQ(*fake.created, createdBefore + 1) << c.name;
        EXPECT_EQ(repo->GetLastReturnCode(), RC_OK) << c.name;
    }
}

// A null processor counts as a failure in its own right: A at index 0 is initialised, the walk
// meets the empty entry at 3, and C behind it is not reached.
TEST(Registry, AnEntryWithoutAProcessorStopsTheWalk)
{
    ScratchConfig config({Threading(false)});
    FakeRegistry fake;
    auto rows = fake.Rows({{INPUT_IMAGES_PREPARATOR, "A", RC_OK}, {SKIN_DETECTOR, "C", RC_OK}});
    // Added by hand because the factories from Rows always return a processor. This one touches
    // neither the counter nor the list.
    rows.push_back({SKIN_PREPARATOR, "Nothing", [] { return std::shared_ptr<CProcessor>(); }});
    RegistryScope scope(std::move(rows));
    LogCapture capture;
    EXPECT_EQ(CStateCommonProcessorsRepo::GetInstance(), nullptr);
    EXPECT_TRUE(capture.Contains("CStateCommonProcessorsRepo::InitProcessors: Processor at 3 is NULL.", LogLevel::Fatal));
    EXPECT_EQ(fake.log->Get(), (std::vector<std::string>{"A.init"}));
    EXPECT_TRUE(fake.AllReleased());
}

TEST(Registry, GetProcessorAndTheSingletonsLifeCycle)
{
    ScratchConfig config({Threading(false)});
    FakeRegistry fake;
    RegistryScope scope(fake.Rows({{INPUT_IMAGES_PREPARATOR, "A", RC_OK}, {MANAGER_UPDATER, "B", RC_OK}}));
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    ASSERT_NE(repo, nullptr);

    struct Case {
        // A plain integer, so that values outside the enumeration such as 21 and -1 can be listed.
        // Indices 5 and 20 are valid but have no processor here, and get a different message from
        // those out of range.
        int32_t index;
        bool found;
        const char* error;
    } cases[] = {
        {0, true, nullptr},
        {19, true, nullptr},
        {20, false, "CStateCommonProcessorsRepo::GetProcessor: Cannot find processor of type 20 in the repository"},
        {5, false, "CStateCommonProcessorsRepo::GetProcessor: Cannot find processor of type 5 in the repository"},
        {21, false, "CStateCommonProcessorsRepo::GetProcessor: No common processor of type 21"},
        {-1, false, "CStateCommonProcessorsRepo::GetProcessor: No common processor of type -1"},
    };
    for (const Case& c : cases) {
        // One capture per lookup, so a message from an earlier case cannot satisfy the check of a
        // later one.
        LogCapture capture;
        const auto processor = repo->GetProcessor(static_cast<EStateCommonProcessors>(c.index));
        EXPECT_EQ(processor != nullptr, c.found) << c.index;
        if (c.error != nullptr) {
            EXPECT_TRUE(capture.Contains(c.error, LogLevel::Error)) << c.index;
        }
    }
    EXPECT_EQ(repo->GetProcessor(MANAGER_UPDATER)->Description(), "B");
    // Repeated lookups hand out the same object; the factory is not run again.
    EXPECT_EQ(repo->GetProcessor(MANAGER_UPDATER), repo->GetProcessor(MANAGER_UPDATER));

    // A second call only logs its entry and exit.
    {
        LogCapture capture;
        EXPECT_EQ(CStateCommonProcessorsRepo::GetInstance(), repo);
        // The exact count rules out a rebuild, which would add the threading line and a "Creating"
        // line per row.
        EXPECT_EQ(capture.Records().size(), 2u);
        EXPECT_TRUE(capture.Contains("CStateCommonProcessorsRepo::GetInstance: Starting", LogLevel::Trace));
        EXPECT_TRUE(capture.Contains("CStateCommonProcessorsRepo::GetInstance: Completed ", LogLevel::Trace));
    }
    // A holder keeps a processor alive past the registry; the registry does not terminate it.
    const auto kept = repo->GetProcessor(INPUT_IMAGES_PREPARATOR);
    CStateCommonProcessorsRepo::DestroyInstance();
    // Repeated to cover the call made when no instance is left.
    CStateCommonProcessorsRepo::DestroyInstance();
    EXPECT_TRUE(kept->IsInitialized());
    // Still the two from the rows: neither the lookups nor the destruction ran a factory.
    EXPECT_EQ(*fake.created, 2);
}

// The engine's own rows, complete: 21 processors (20 single-threaded) in creation order, which
// differs from index order, each with the description it gives.
TEST(Registry, EngineRowsBuildTheSharedProcessors)
{
    // Two names per processor, because the class name in the trace message and the processor's own
    // description do not always agree: "CSkinDetector" describes itself as "SkinDetector", while
    // "CHeadTracking" keeps its C.
    struct Expected {
        EStateCommonProcessors index;
        const char* created;
        const char* description;
    };
    const std::vector<Expected> expected = {
        {INPUT_IMAGES_PREPARATOR, "CInputImagesPreparator", "InputImagesPreparator"},
        {HEAD_TRACKING, "CHeadTracking", "CHeadTracking"},
        {FOREGROUND_EXTRACTOR, "CForegroundExtractor", "CForegroundExtractor"},
        {SKIN_PREPARATOR, "CSkinPreparator", "CSkinPreparator"},
        {SKIN_DETECTOR, "CSkinDetector", "SkinDetector"},
        {SHIRT_DETECTOR, "CShirtDetector", "ShirtDetector"},
        {TUBES_DETECTOR, "CTubesDetector", "TubesDetector"},
        {PALM_DETECTOR, "CSkeletonPalmDetector", "CSkeletonPalmDetector"},
        {LIMB_PATH_FINDER, "CLimbPathFinder", "LimbPathFinder"},
        {SKELETON_2D_BUILDER, "CSkeleton2DBuilder", "Skeleton2DBuilder"},
        {SKELETON_3D_BUILDER, "CSkeleton3DBuilder", "CSkeleton3DBuilder"},
        {PIPELINE_SKELETON_ANALYZER_1, "CPipeLineSkeletonAnalyzer1", "CPipeLineSkeletonAnalyzer1"},
        {PIPELINE_SKELETON_ANALYZER_2, "CPipeLineSkeletonAnalyzer2", "CPipeLineSkeletonAnalyzer2"},
        {SKELETON_STATES_DEMUX, "CSkeletonStatesDemux", "SkeletonStatesDemux"},
        {WARNING_MANAGER, "CWarningManager", "WarningManager"},
        {SKELETON_ENCODER, "CSkeletonEncoder", "CSkeletonEncoder"},
        {MANAGER_UPDATER, "CManagerUpdater", "CManagerUpdater"},
        {SOBEL_NMS, "CSobelNMS", "SobelNMS"},
        {SHOULDERS_DETECTOR, "CShouldersDetector", "CShouldersDetector"},
        {MAPS_COMBINER, "CMapsCombiner", "MapsCombiner"},
    };
    for (const bool multithreaded : {true, false}) {
        SCOPED_TRACE(multithreaded);
        ScratchConfig config({Threading(multithreaded)});
        // No rows are given, so the engine's own table is used, and a new scope in each pass lets
        // the registry be built again under the other threading mode.
        RegistryScope scope;
        LogCapture capture;
        CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
        ASSERT_NE(repo, nullptr);
        std::vector<std::string> created;
        for (const Expected& e : expected) {
            // The expected creation list grows in table order while the lookups go by index, so
            // one table checks both the order and the index of each processor.
            created.push_back(e.created);
            const auto processor = repo->GetProcessor(e.index);
            ASSERT_NE(processor, nullptr) << e.created;
            EXPECT_EQ(processor->Description(), e.description);
            EXPECT_TRUE(processor->IsInitialized()) << e.created;
        }
        if (multithreaded) {
            created.push_back("CThreadedProcessor");
        }
        EXPECT_EQ(CreationMessages(capture), created);
        // The twenty rows above, plus the threaded processor that only the multithreaded pass
        // adds.
        EXPECT_EQ(repo->NumberOfProcessors(), multithreaded ? 21u : 20u);
        EXPECT_EQ(repo->GetProcessor(THREADED_PROCESSOR) != nullptr, multithreaded);
        EXPECT_EQ(capture.Count("is not built yet", LogLevel::Warning), 0u);
    }
}

TEST(Registry, AnEngineProcessorThatCannotReadItsConfigurationFailsTheRegistry)
{
    // "wide" cannot be read as a margin, so CHeadTracking's Init fails while the rest of the
    // configuration stays usable.
    ScratchConfig config({Threading(false), {"Head", "MarginSize", "wide"}});
    RegistryScope scope;
    LogCapture capture;
    EXPECT_EQ(CStateCommonProcessorsRepo::GetInstance(), nullptr);
    EXPECT_TRUE(capture.Contains("Processor CHeadTracking failed initializing.", LogLevel::Fatal));
    // The walk ended at head tracking, so the foreground extractor is not reported as failing too.
    EXPECT_FALSE(capture.Contains("Processor CForegroundExtractor"));

    // Replaces the settings while the scope stays open: the failed attempt must not keep the next
    // GetInstance from succeeding.
    const ScratchConfig repaired({Threading(false)});
    CStateCommonProcessorsRepo* repo = CStateCommonProcessorsRepo::GetInstance();
    ASSERT_NE(repo, nullptr);
    // Equal to the number of rows only because threading is off; the worker would add one.
    EXPECT_EQ(repo->NumberOfProcessors(), CStateCommonProcessorsRepo::CommonProcessorRows().size());
}
