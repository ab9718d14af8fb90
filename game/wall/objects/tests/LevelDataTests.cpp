// The level tuning record (defaults, score steps, the edition flag) and the levels-profiling
// report (whole-level line, one-second rows, empty runs, a file that cannot be opened).
#include <fstream>
#include <sstream>

#include "brisko_wall_objects_testing/WallObjectsFixture.h"
#include "core/CPropertyInfo.h"
#include "wall/CLevelData.h"

namespace brisko {
namespace {

using LevelDataTest = test::WallObjectsTest;

TEST_F(LevelDataTest, NewRecordHasTheDefaults) {
    CLevelData data;
    EXPECT_EQ(data.GetTrackSpeed(), 10.0f);
    EXPECT_EQ(data.GetTrackBPM(), 90.0f);
    EXPECT_EQ(data.GetCloseVisibilityFarPlane(), 50.0f);
    EXPECT_EQ(data.GetMediumVisibilityFarPlane(), 130.0f);
    EXPECT_EQ(data.GetFarVisibilityFarPlane(), 260.0f);
    EXPECT_EQ(data.GetMusicMinOffset(), -0.2f);
    EXPECT_TRUE(data.GetUseVisibilityForEdition());
    // The edition flag can be found by name like a saved property, yet it isn't marked as saved.
    CPropertyInfo* flag = data.FindProperty("UseVisibilityForEdition");
    ASSERT_NE(flag, nullptr);
    EXPECT_FALSE(flag->IsSaved());
    ASSERT_NE(data.FindProperty("PulseData"), nullptr);
}

TEST_F(LevelDataTest, ScoreStepsAreStrict) {
    CLevelData data;
    // A percentage exactly on a threshold stays in the lower step: 5.0 gives 0 while 5.5 gives 1,
    // and 75.0 gives 4 while 75.01 gives 5.
    const std::pair<float, int32_t> cases[] = {{0.0f, 0}, {5.0f, 0},   {5.5f, 1},  {15.0f, 1},
                                               {30.1f, 3}, {55.0f, 3}, {75.0f, 4}, {75.01f, 5}};
    for (const auto& [percent, step] : cases) EXPECT_EQ(data.ScoreStep(percent), step) << percent;
}

TEST_F(LevelDataTest, EditionFlagCallsTheListener) {
    CLevelData data;
    int calls = 0;
    // Cleared before the listener is attached, so the later set to true is a real change and the
    // only one that can be counted.
    data.SetUseVisibilityForEdition(false);
    data.SetVisibilityListener([&] { ++calls; });
    data.SetUseVisibilityForEdition(true);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(data.GetUseVisibilityForEdition());
}

std::string ReadReport() {
    std::ifstream in(LevelsProfilingReportPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record only borrows the samples, so the vector must outlive it. A temporary passed within
// the same call expression lasts long enough. The count is narrowed to 16 bits, so more than 65535
// samples would wrap.
SLevelProfileRecord Record(const std::vector<float>& samples) {
    SLevelProfileRecord r;
    r.samples = samples.data();
    r.sampleCount = static_cast<uint16_t>(samples.size());
    r.sampleCountAsFloat = static_cast<float>(samples.size());
    return r;
}

TEST_F(LevelDataTest, ReportOfSteadyFramesHasTwoRows) {
    StartLevelsProfilingReport();
    // 115 frames of 0.02 s make 2.3 s. The first row closes after 51 frames (1.02 s), the second
    // after 102 (2.04 s), and the last 13 frames get no row.
    const std::vector<float> frames(115, 0.02f);
    AppendLevelProfile(Record(frames), "ID_LEVEL_ONE");
    const std::string report = ReadReport();
    const std::string expected =
        "----- Brisko Levels Profiling -----\n"
        "---------------------------------------\n"
        "----- ID_LEVEL_ONE -----\n"
        "Average FPS : 50.00 FPS  FPS Deviation :0.00  Worst case : 50.00 FPS \n"
        "***************************************\n"
        "Time \t Average FPS \t FPS Deviation \t Worst case \t \n"
        "1.02 \t 50.00 \t 0.00 \t 50.00 \t \n"
        "2.04 \t 50.00 \t 0.00 \t 50.00 \t \n"
        "---------------------------------------\n";
    // Rounding may make the deviation the root of a tiny negative number.
    std::string normalised = report;
    // "-nan" has to go first, since replacing "nan" alone would leave "-0.00" behind.
    for (const char* nan : {"-nan", "nan"})
        for (size_t at; (at = normalised.find(nan)) != std::string::npos;) normalised.replace(at, strlen(nan), "0.00");
    EXPECT_EQ(normalised, expected);
}

TEST_F(LevelDataTest, SlowFrameIsTheWorstOfItsWindowAndEmptyRunsHaveNoRows) {
    StartLevelsProfilingReport();
    std::vector<float> frames(60, 0.02f);
    // One frame of 0.5 s runs at 1 / 0.5 = 2 FPS, the lowest rate both of the run and of its
    // window.
    frames[10] = 0.5f;
    AppendLevelProfile(Record(frames), "A");
    AppendLevelProfile(Record({}), "B");
    const std::string report = ReadReport();
    EXPECT_NE(report.find("Worst case : 2.00 FPS"), std::string::npos);
    // The tabs and line end tie this match to the last column of a row, not to the whole-level
    // line.
    EXPECT_NE(report.find("\t 2.00 \t \n"), std::string::npos);
    // Without samples the worst case prints as the largest finite float.
    EXPECT_NE(report.find("Worst case : 340282346638528859811704183484516925440.00 FPS"), std::string::npos);
    EXPECT_EQ(report.find("----- Brisko Levels Profiling -----"), 0u);
    // Starting again empties the file.
    StartLevelsProfilingReport();
    EXPECT_EQ(ReadReport(), "----- Brisko Levels Profiling -----\n");
}

TEST_F(LevelDataTest, ReportThatCannotBeOpenedIsSkippedWithAWarning) {
    // A plain file stands where the data directory is then pointed, so no file can be created
    // beneath it.
    WriteData("blocker", std::vector<uint8_t>{1});
    CFilename::SetDataDirectory(DataPath() + "blocker/");
    const std::vector<float> frames(10, 0.02f);
    StartLevelsProfilingReport();
    AppendLevelProfile(Record(frames), "A");
    EXPECT_TRUE(Warned("LevelsProfiling.log"));
}

}  // namespace
}  // namespace brisko
