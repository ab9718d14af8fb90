// The frame-rate test's record and level sequence, and the batch statistics lines and their colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ClassRegistration.h"
#include "decorations/CBatchRenderBuffer.h"
#include "decorations/DecorationClasses.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "wall/CLevelData.h"
#include "walldiagnostics/BatchStatistics.h"
#include "walldiagnostics/CFrameRateTest.h"
#include "brisko_wall_decorations_testing/BatchFixture.h"

namespace brisko::test {
namespace {

// What the scripted callbacks leave behind: one log in call order across all of them, and the
// sample count of each appended profile. The levels field is input, the count the test is told.
struct Recorded {
    std::vector<std::string> log;
    std::vector<int32_t> profileCounts;
    int32_t levels = 0;
};

// The callbacks capture r by reference, so it must outlive the test object. Because levelCount
// reads r.levels when called, the value can be set before or after this.
CFrameRateTest::Services Script(Recorded& r) {
    CFrameRateTest::Services s;
    s.startReport = [&r] { r.log.push_back("report"); };
    s.loadDefaultLevel = [&r] { r.log.push_back("default"); };
    s.levelCount = [&r] { return r.levels; };
    s.levelId = [](int32_t i) { return "ID_LEVEL_ENTRY_" + std::to_string(i); };
    s.runLevel = [&r](int32_t i) { r.log.push_back("run " + std::to_string(i)); };
    // Copies the count only, since record.samples points into the test's own buffer, which is
    // emptied for the next level.
    s.appendProfile = [&r](const SLevelProfileRecord& record, const std::string& id) {
        r.log.push_back("profile " + id);
        r.profileCounts.push_back(record.sampleCount);
    };
    s.warn = [&r](const std::string& text) { r.log.push_back(text); };
    s.quit = [&r] { r.log.push_back("quit"); };
    return s;
}

TEST(FrameRateTest, PlaysEveryLevelInTurnAndQuitsAfterTheLast) {
    Recorded r;
    r.levels = 3;
    CFrameRateTest test(Script(r));
    test.Start();
    for (int level = 0; level < 3; ++level) {
        // Level 0 records one frame, level 1 two and level 2 three, so a buffer not cleared
        // between levels would show up as 1, 3, 6.
        for (int i = 0; i <= level; ++i) test.RecordFrameTime(0.016f);
        test.RecordFrameTime(0.0f);   // not a frame
        test.NextLevel();
    }
    EXPECT_EQ(r.log, (std::vector<std::string>{"report", "default", "run 0", "profile ID_LEVEL_ENTRY_0", "run 1",
                                               "profile ID_LEVEL_ENTRY_1", "run 2", "profile ID_LEVEL_ENTRY_2", "quit"}));
    EXPECT_EQ(r.profileCounts, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FALSE(test.HasRecord());
    // Without the record nothing more happens.
    test.NextLevel();
    test.RecordFrameTime(0.02f);
    // Still nine entries: report, default, three runs, three profiles and one quit.
    EXPECT_EQ(r.log.size(), 9u);
}

TEST(FrameRateTest, NoEntriesRunsNothingAndTheFirstFinishedBoardEndsTheTest) {
    Recorded r;
    CFrameRateTest test(Script(r));
    test.Start();
    EXPECT_EQ(r.log, (std::vector<std::string>{"report", "default"}));
    // Start left the index at kNoLevel, so the profile is skipped; the index then becomes 0, which
    // is not below a count of 0, and the test ends.
    test.NextLevel();
    EXPECT_EQ(r.log, (std::vector<std::string>{"report", "default", "quit"})) << "no profile is appended";
}

TEST(FrameRateTest, NoSampleIsStoredPastTheCapacity) {
    Recorded r;
    r.levels = 1;
    CFrameRateTest test(Script(r));
    test.Start();
    for (int i = 0; i < CFrameRateTest::kCapacity; ++i) test.RecordFrameTime(0.01f);
    EXPECT_EQ(test.GetSampleCount(), CFrameRateTest::kCapacity);
    // Filling the buffer exactly raises no warning; the first frame beyond it does.
    EXPECT_EQ(r.log.back(), "run 0");
    test.RecordFrameTime(0.01f);
    test.RecordFrameTime(0.01f);
    EXPECT_EQ(test.GetSampleCount(), CFrameRateTest::kCapacity);
    // The float count rises before the capacity check, so it includes the two refused frames:
    // 20000 + 2.
    EXPECT_EQ(test.GetSampleCountAsFloat(), 20002.0f);
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), CFrameRateTest::kOverflowText), 2) << "again at every frame";
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "quit"), 2);
}

TEST(FrameRateTest, MoreThanTwoHundredFiftyFiveLevelsStillEnd) {
    Recorded r;
    r.levels = 300;
    CFrameRateTest test(Script(r));
    test.Start();
    // Start runs level 0, the first 299 calls run levels 1 to 299, and the last call ends the
    // test. The walk uses the full 32-bit index; only the profile record narrows it to eight bits,
    // so it cannot wrap and loop.
    for (int i = 0; i < 300; ++i) test.NextLevel();
    EXPECT_EQ(r.log.back(), "quit");
    EXPECT_EQ(std::count(r.log.begin(), r.log.end(), "quit"), 1);
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // check.
    EXPECT_EQ(std::count_if(r.log.begin(), r.log.end(), [](const std::string& s) { return s.rfind("run ", 0) == 0; }),
              300);
}

TEST(BatchStatistics, LineTextMarksTheFullestResourceAndZeroCapacityShowsZero) {
    RegisterCoreClasses();
    RegisterSceneClasses();
    RegisterRenderClasses();
    RegisterDecorationClasses();
    auto* batch = static_cast<CBatchRenderBuffer*>(CBatchRenderBuffer::CreateInstance());
    batch->SetMaximumVertexCount(1000);
    batch->SetMaximumIndexCount(3000);
    // The used counts are set directly, so the percentages can be checked without building any
    // geometry: 500 / 1000 and 600 / 3000.
    batch->VertexRange().used = 500;
    batch->IndexRange().used = 600;
    batch->MatrixRange().used = 7;
    EXPECT_EQ(BatchLineText(*batch), "Batch V : 50.00%  I : 20.00%  M 25.00% (V : 50.00%)");
    // The matrix capacity is 28, as 7 used gave 25%; all 28 used now overtakes the vertices as the
    // fullest resource.
    batch->MatrixRange().used = 28;
    EXPECT_EQ(BatchLineText(*batch), "Batch V : 50.00%  I : 20.00%  M 100.00% (M : 100.00%)");
    batch->MatrixRange().used = 14;
    EXPECT_EQ(BatchLineText(*batch), "Batch V : 50.00%  I : 20.00%  M 50.00%") << "a tie marks nothing";
    // Vertices and indices still have 500 and 600 used, so this covers a nonzero count over zero
    // capacity. All three shares are then equal, and again none is marked.
    batch->SetMaximumVertexCount(0);
    batch->SetMaximumIndexCount(0);
    batch->MatrixRange().used = 0;
    EXPECT_EQ(BatchLineText(*batch), "Batch V : 0.00%  I : 0.00%  M 0.00%");
    batch->Uninitialize();
}

// Eight one-quad buffers: five close decorations fill four buffers and leave one half used, four
// far ones fill three and overflow. Each list has its own colour, darker for a full batch.
class BatchStatisticsLinesTest : public BatchTest {};

TEST_F(BatchStatisticsLinesTest, ContainerLineThenOneLinePerBatchColouredByListAndFullness) {
    CShaderEffectAsset* source = EffectAsset("Source.fx", kSourceFx);
    CShaderEffectAsset* batch = EffectAsset("Batch.fx", kBatchFx);
    CShaderGroup* sourceGroup = Group(Effect(source));
    // Shared among eight buffers, 48 vertices and 96 indices give each one 6 and 12.
    CBatchBufferManager* manager = Manager(Data(8, 8 * 6, 8 * 12, {{source, batch}}));
    auto* levelNode = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
    levelNode->Initialize();
    manager->BuildContainers(levelNode);
    ASSERT_EQ(manager->GetContainerCount(), 1);
    CMesh* quad = PlainMesh(1);
    for (int i = 0; i < 9; ++i) {
        CDecorationObject* o = Decoration(quad, sourceGroup, static_cast<float>(i));
        o->SetVisibilityType(i < 5 ? VISIBILITY_TYPE_Close : VISIBILITY_TYPE_Far);
        manager->RegisterShown(o);
    }
    manager->Update(0.0f);

    const CColor cyan(0.0f, 1.0f, 1.0f, 1.0f), greyFull(0.25f, 0.25f, 0.25f, 1.0f), grey(0.5f, 0.5f, 0.5f, 1.0f);
    const CColor magentaFull(1.0f, 0.0f, 1.0f, 0.5f);
    // One quad takes 4 of 6 vertices, 6 of 12 indices and 1 of 28 matrices. A second quad would
    // need 8 vertices, so a buffer counts as full at 66.67%, and the text is the same for full and
    // open batches; only the colour tells them apart.
    const char* quadLine = "Batch V : 66.67%  I : 50.00%  M 3.57% (V : 66.67%)";
    const struct {
        std::string text;
        // Usage is 8 / 8 because the close list takes five buffers and the far list the remaining
        // three.
        CColor color;
    } expected[] = {{"Container : 0 Batch usage : 8 / 8", cyan},
                    {quadLine, greyFull}, {quadLine, greyFull}, {quadLine, greyFull}, {quadLine, greyFull},
                    {quadLine, grey},
                    {quadLine, magentaFull}, {quadLine, magentaFull}, {quadLine, magentaFull}};
    const std::vector<SStatisticsLine> lines = BatchStatisticsLines(*manager);
    // Has to stop the test on a mismatch, since the loop indexes both lists by the same position.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i));
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].color.r, expected[i].color.r);
        EXPECT_EQ(lines[i].color.g, expected[i].color.g);
        EXPECT_EQ(lines[i].color.b, expected[i].color.b);
        EXPECT_EQ(lines[i].color.a, expected[i].color.a);
    }
}

}  // namespace
}  // namespace brisko::test
