// The program on a copy of the default data set under a private X server, played with real keys and
// a real pointer from the calibration to a level: menu, theme and track, the loading board, the
// level, and with nobody in view the pause board (each compared with a reviewed screenshot); the
// left arrow resumes through the countdown, the right arrow and then the left arrow on the
// confirmation end on the track selection. With the frame-rate test on, the program runs every
// level of the data set by itself, writes one profile per level and ends with 0. The webcam tracker
// plays an empty room in these runs, so nobody is ever in view; but for the run where the default
// player video's player, holding the video's last pose once it has ended, plays the level whose
// walls are made of that pose: they score with their grades, walls of other poses score nothing,
// and the results board shows the walls' points.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "DataSetArchive.h"
#include "EmptyRoomSource.h"
#include "brisko_render_testing/GoldenImage.h"
#include "MenuPointer.h"
#include "PlayerEndLevel.h"
#include "ProgramProcess.h"
#include "XKeys.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

class LevelScreensRun {
public:
    bool Prepare() { return program.Prepare("brisko_level_screens"); }
    // Waits until the probe reports the flow state (and, when given, the board line).
    bool WaitForState(int state, int seconds, const std::string& board = {}) {
        return WaitForFlowState(program, state, seconds, board);
    }
    std::vector<uint32_t> Capture() {
        std::vector<unsigned> raw;
        if (!ReadPixels(program.display, window.id, 0, 0, window.width, window.height, raw)) return {};
        std::vector<uint32_t> pixels(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) pixels[i] = 0xFF000000u | raw[i];
        return pixels;
    }
    // The board's own items against their reviewed screenshots, each cut out of one capture: the
    // level's scene behind them moves with real time (particles, the ring), so the whole frame
    // never repeats. Rectangles are x, y, width, height in the 800 x 600 window.
    struct SCut {
        const char* golden;
        int x, y, w, h;
    };
    void ExpectItems(std::initializer_list<SCut> cuts) {
        const std::vector<uint32_t> pixels = Capture();
        ASSERT_FALSE(pixels.empty());
        ASSERT_EQ(window.width, 800);
        ASSERT_EQ(window.height, 600);
        for (const SCut& cut : cuts) {
            std::vector<uint32_t> part;
            for (int y = cut.y; y < cut.y + cut.h; ++y)
                for (int x = cut.x; x < cut.x + cut.w; ++x) part.push_back(pixels[static_cast<size_t>(y * window.width + x)]);
            ExpectMatchesGolden(part, static_cast<uint32_t>(cut.w), static_cast<uint32_t>(cut.h),
                                BRISKO_SCREENS_GOLDEN_DIR, cut.golden, 8, 0.01);
        }
    }
    // Up to `count` captures while the probe names the board (checked before and after each capture),
    // each once the program has begun `frames` more frames after the one before, so that each shows
    // a later frame (a failure when they do not come); the first one waits up to `seconds` for the
    // board.
    std::vector<std::vector<uint32_t>> CaptureBoard(const std::string& board, int count, int frames, int seconds = 30) {
        std::vector<std::vector<uint32_t>> shots;
        const auto shown = [&] { return ReadFile(program.probe).find("board=" + board + "\n") != std::string::npos; };
        const auto ended = [this] { return program.Pid() <= 0 || ChildEnded(program.Pid()); };
        int status = 0;
        program.WaitFor(seconds, shown, status);
        while (static_cast<int>(shots.size()) < count && shown()) {
            std::vector<uint32_t> pixels = Capture();
            if (pixels.empty() || !shown()) break;
            shots.push_back(std::move(pixels));
            if (!WaitForFrames([this] { return Probe(); }, frames, 60, ended)) {
                ADD_FAILURE() << "the program " << (ended() ? "ended" : "stopped drawing") << " after " << shots.size()
                              << " captures of " << board << ": " << Probe();
                break;
            }
        }
        return shots;
    }
    // The whole frame against its reviewed screenshot. The level's scene moves by itself in real
    // time (particles, the turning ring): the screenshot is transparent where its own captures
    // changed, and pixels that change between this run's captures are left out as well. The rest,
    // which must be most of the frame, may have at most 1% of its pixels off by over 8 levels; so
    // may the rest of each of the board's items' boxes (x, y, width, height), of which at least a
    // quarter must be compared. BRISKO_UPDATE_GOLDEN rewrites the screenshot from the captures.
    struct SBox {
        int x, y, w, h;
    };
    void ExpectFrame(const std::vector<std::vector<uint32_t>>& shots, const std::string& name,
                     std::initializer_list<SBox> items = {}) {
        ASSERT_FALSE(shots.empty()) << name;
        ASSERT_EQ(window.width, 800);
        ASSERT_EQ(window.height, 600);
        const std::vector<uint32_t>& first = shots.front();
        std::vector<bool> still(first.size(), true);
        for (const auto& shot : shots)
            for (size_t i = 0; i < first.size(); ++i)
                if (still[i] && Differs(shot[i], first[i])) still[i] = false;
        const std::string path = std::string(BRISKO_SCREENS_GOLDEN_DIR) + "/" + name + ".png";
        if (std::getenv("BRISKO_UPDATE_GOLDEN")) {
            std::vector<uint32_t> golden(first.size());
            for (size_t i = 0; i < first.size(); ++i) golden[i] = still[i] ? first[i] : (first[i] & 0x00FFFFFFu);
            WritePng(path, golden, 800, 600);
        }
        const std::vector<uint32_t> golden = ReadPng(path, 800, 600);
        ASSERT_EQ(golden.size(), first.size()) << "no golden image of that size at " << path;
        bool matches = true;
        const auto expectBox = [&](const SBox& box, size_t least) {
            size_t compared = 0, differing = 0;
            for (int y = box.y; y < box.y + box.h; ++y)
                for (int x = box.x; x < box.x + box.w; ++x) {
                    const size_t i = static_cast<size_t>(y * 800 + x);
                    if ((golden[i] >> 24) != 0xFF || !still[i]) continue;
                    ++compared;
                    if (Differs(first[i], golden[i])) ++differing;
                }
            const bool ok = compared >= least && differing <= compared / 100;
            EXPECT_TRUE(ok) << name << " at " << box.x << "," << box.y << " " << box.w << "x" << box.h << ": "
                            << compared << " pixels compared (at least " << least << "), " << differing
                            << " off by more than 8 levels";
            matches = matches && ok;
        };
        expectBox({0, 0, 800, 600}, first.size() * 2 / 3);
        for (const SBox& box : items) expectBox(box, static_cast<size_t>(box.w * box.h / 4));
        if (!matches)
            WritePng(std::filesystem::temp_directory_path().string() + "/" + name + ".actual.png", first, 800, 600);
    }
    static bool Differs(uint32_t a, uint32_t b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return true;
        return false;
    }
    // A key pressed until the flow reaches the state; the first press can come before the focus.
    bool KeyTo(const char* key, int state) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!PressKey(program.display, window.id, key)) return false;
            if (WaitForState(state, 10)) return true;
        }
        return false;
    }
    std::string Probe() const { return ReadFile(program.probe); }
    // Waits until the probe names the board as drawn a few times (its first frames on screen).
    bool WaitUntilDrawn(const std::string& board) {
        return WaitForProbe([this] { return Probe(); },
                            [&](const std::string& text) {
                                return text.find("board=" + board + "\n") != std::string::npos &&
                                       text.find("board.frames=3\n") != std::string::npos;
                            },
                            60);
    }
    ProgramProcess program;
    XWindowInfo window;
    MenuScan menus{program.display, window, [this] { return Probe(); }};
};

// In archive sources: the pause tuning's timer (the seconds without a player before the automatic
// pause, 10 as shipped) set to `seconds`; false when the tuning's line is missing.
bool SetPauseTimer(const fs::path& sources, int seconds) {
    return EditPackageText(sources, "Games/ZovoVize/Quillmoor/LevelScreens.pkg", [seconds](std::string& text) {
        const std::string line = "\tPauseTimer = 10\n";
        const size_t at = text.find(line);
        if (at == std::string::npos) return false;
        text.replace(at, line.size(), "\tPauseTimer = " + std::to_string(seconds) + "\n");
        return true;
    });
}

TEST(LevelScreensProcess, MenuThemeAndTrackThenLoadingLevelPauseResumeAndBackToTheTracks) {
    LevelScreensRun run;
    if (!run.Prepare()) GTEST_SKIP() << "Xvfb did not start";
    WriteEmptyRoomSource(run.program.data);
    ASSERT_FALSE(HasFatalFailure());
    // The introduction and the warning, which this test only passes, stay up 1 s each; the level
    // pauses after 20 s, so that its captures end before the pause on a loaded machine.
    ASSERT_TRUE(RepackArchive(run.program.data, run.program.folder / "source", [](const fs::path& sources) {
        return ShortenStartSplashes(sources, 1) && SetPauseTimer(sources, 20);
    }));
    ASSERT_TRUE(run.program.Launch());
    ASSERT_TRUE(run.WaitForState(4, 120)) << ReadFile(run.program.probe);
    ASSERT_TRUE(FindWindow(run.program.display, "Brisko", 5000, run.window));
    ASSERT_TRUE(run.KeyTo("Right", 11)) << ReadFile(run.program.probe);
    // The main menu's first entry (play), then the first theme; entries stand in a column at half
    // the width, the first at a third of the height.
    const int column = run.window.width / 2, first = run.window.height * 33 / 100;
    ASSERT_TRUE(run.WaitForState(11, 10, "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD"));
    ASSERT_TRUE(run.menus.ClickTo(column, first, 22)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.menus.ClickTo(column, first, 23)) << ReadFile(run.program.probe);
    // The track board lays its level buttons out itself: the first one the pointer finds.
    int x = 0, y = 0;
    ASSERT_TRUE(run.menus.FindHoveredEntry(x, y)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.menus.ClickTo(x, y, 26)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitForState(26, 5, "CLoadingBoard ID_LOADING_BOARD")) << ReadFile(run.program.probe);
    // The captures start once the loading board has been drawn a few times, so that the track
    // board is no longer on screen.
    ASSERT_TRUE(run.WaitUntilDrawn("CLoadingBoard ID_LOADING_BOARD")) << ReadFile(run.program.probe);
    // Its only item on a first showing is a tip picked at random, over the level being built: the
    // probe names the tip, which has a screenshot of its own.
    const std::string loading = ReadFile(run.program.probe);
    const size_t tip = loading.find("loading.tip=");
    ASSERT_NE(tip, std::string::npos) << loading;
    const std::string tipIndex = loading.substr(tip + 12, loading.find('\n', tip) - tip - 12);
    ASSERT_TRUE(tipIndex == "0" || tipIndex == "1" || tipIndex == "2") << loading;
    run.ExpectFrame(run.CaptureBoard("CLoadingBoard ID_LOADING_BOARD", 12, 2), "LoadingTip" + tipIndex,
                    {{320, 135, 160, 210}});

    // The level, paused at once with nobody in view; the pause board past the pause timer.
    ASSERT_TRUE(run.WaitForState(28, 60, "CLevelBoard ID_LEVEL_BOARD")) << ReadFile(run.program.probe);
    // The probe tells whether the level was built; the captures start once the level board has
    // been drawn a few times, so the first of those frames is on screen.
    EXPECT_NE(ReadFile(run.program.probe).find("level.running=CLevel ID_LEVEL\n"), std::string::npos)
        << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitUntilDrawn("CLevelBoard ID_LEVEL_BOARD")) << ReadFile(run.program.probe);
    run.ExpectFrame(run.CaptureBoard("CLevelBoard ID_LEVEL_BOARD", 12, 3), "Level");
    ASSERT_NE(ReadFile(run.program.probe).find("flow.state=28\n"), std::string::npos);
    ASSERT_TRUE(run.WaitForState(24, 60, "CPauseQXLBoard ID_PAUSE_QXL_BOARD")) << ReadFile(run.program.probe);
    // The tracker plays the empty room and has found nobody.
    const std::string paused = ReadFile(run.program.probe);
    EXPECT_NE(paused.find("webcam.tracker=3\n"), std::string::npos) << paused;
    EXPECT_EQ(paused.find("webcam.skeleton.state=2\n"), std::string::npos) << paused;
    EXPECT_EQ(paused.find("webcam.skeleton.state=3\n"), std::string::npos) << paused;
    // Past the player detection time the no-player display has faded in, over the menu.
    ASSERT_TRUE(WaitForProbe([&] { return run.Probe(); },
                             [](const std::string& text) { return text.find("pause.noplayer=5\n") != std::string::npos; },
                             60))
        << ReadFile(run.program.probe);
    ASSERT_TRUE(WaitForMenuInput([&] { return run.Probe(); })) << ReadFile(run.program.probe);
    // The entries, the no-player message, the warning and the depth picture.
    run.ExpectFrame(run.CaptureBoard("CPauseQXLBoard ID_PAUSE_QXL_BOARD", 12, 3), "Pause",
                    {{130, 170, 220, 360}, {430, 155, 290, 45}, {540, 230, 70, 80}, {500, 350, 150, 115}});
    // The title on its own, cut out of a single capture.
    run.ExpectItems({{"PauseTitle", 178, 60, 124, 48}});

    // Help, the pause's third entry (30 % across, 59 % down), shows the first of three pages; Next
    // (80 % across, 88 % down) turns to the second and Back (the middle) returns to the pause.
    ASSERT_TRUE(run.menus.ClickTo(run.window.width * 30 / 100, run.window.height * 59 / 100, 25)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitForState(25, 10, "CHelpQXLBoard ID_HELP_QXL_BOARD")) << ReadFile(run.program.probe);
    EXPECT_NE(ReadFile(run.program.probe).find("help.pages=3 page=0\n"), std::string::npos) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.menus.ClickUntil(run.window.width * 80 / 100, run.window.height * 88 / 100, "help.pages=3 page=1\n"))
        << ReadFile(run.program.probe);
    ASSERT_TRUE(run.menus.ClickTo(run.window.width / 2, run.window.height * 88 / 100, 24)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitForState(24, 10, "CPauseQXLBoard ID_PAUSE_QXL_BOARD")) << ReadFile(run.program.probe);

    // Left resumes through the countdown; with nobody in view the level pauses again at once.
    ASSERT_TRUE(run.KeyTo("Left", 15)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitForState(28, 30)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.WaitForState(24, 60, "CPauseQXLBoard ID_PAUSE_QXL_BOARD")) << ReadFile(run.program.probe);
    // Right asks whether to leave; Left confirms and the track selection follows.
    ASSERT_TRUE(run.KeyTo("Right", 16)) << ReadFile(run.program.probe);
    ASSERT_TRUE(run.KeyTo("Left", 23)) << ReadFile(run.program.probe);
    EXPECT_TRUE(run.WaitForState(23, 10, "CTrackSelectionQXLBoard ID_TRACK_SELECTION_QXL_BOARD"))
        << ReadFile(run.program.probe);
    EXPECT_NE(ReadFile(run.program.probe).find("level.running=none\n"), std::string::npos)
        << ReadFile(run.program.probe);
    run.program.Close();
    EXPECT_TRUE(run.program.exitedCleanly) << run.program.log;
    EXPECT_EQ(run.program.exitCode, 0) << run.program.log;
}

// The default player video's player through the calibration and the menus to the level made for
// the video's last pose, which the player takes 71 s after the calibration starts and holds, still
// to the video's end and frozen after it (the level's walls come after that): its four walls of that
// pose score with a grade above the two lowest, its two walls of other poses score 0 at the lowest
// grade, and the results board shows the walls' points, the sum of their grades' points. The entries
// are found by the pointer's focus point by point: with the hover gauge filling in 5 s instead of 1,
// a point held for a few slow frames of a busy machine never chooses its entry (a click, which fills
// it six times as fast, does).
TEST(LevelScreensProcess, ThePlayerVideosPlayerFitsTheWallsOfItsLastPoseAndTheResultsCountThem) {
    LevelScreensRun run;
    if (!run.Prepare()) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(RepackArchive(run.program.data, run.program.folder / "source", [](const fs::path& sources) {
        return ShortenStartSplashes(sources, 1) && SetCursorGaugeSpeed(sources, "0.2");
    }));
    ASSERT_TRUE(run.program.Launch());
    ASSERT_TRUE(run.WaitForState(4, 120)) << run.Probe();
    ASSERT_TRUE(FindWindow(run.program.display, "Brisko", 5000, run.window));
    std::string results;
    PlayPlayerEndLevel(run.program, run.menus, run.window, results);
    ASSERT_FALSE(HasFatalFailure());
    ExpectPlayerEndWalls(results);
    run.program.Close();
    EXPECT_TRUE(run.program.exitedCleanly) << run.program.log;
    EXPECT_EQ(run.program.exitCode, 0) << run.program.log;
}

// With "DoFPSTest" the real program plays every level of the level selector on the level board
// (nobody in view: each ends at the automatic pause, here after 2 s instead of the shipped 10),
// writes one profile per level and ends with 0.
TEST(LevelScreensProcess, FrameRateTestRunsEveryLevelWritesOneProfileEachAndEndsWithZero) {
    ProgramProcess program;
    if (!program.Prepare("brisko_level_fps")) GTEST_SKIP() << "Xvfb did not start";
    WriteEmptyRoomSource(program.data);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RepackArchive(program.data, program.folder / "source",
                              [](const fs::path& sources) { return SetPauseTimer(sources, 2); }));
    {
        std::ofstream ini(program.data / "Config_Brisko.ini", std::ios::app);
        ini << "DoFPSTest = true\n";
    }
    ASSERT_TRUE(program.Launch());
    int status = -1;
    // Each level is built, then runs until the automatic pause (a little over 2 s with nobody in
    // view); under load a level takes more than a minute.
    const bool running = program.WaitFor(1500, [] { return false; }, status);
    ASSERT_FALSE(running) << "the program did not end; " << ReadFile(program.probe);
    ASSERT_TRUE(WIFEXITED(status)) << ReadFile(program.errors);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::vector<fs::path> reports;
    for (const auto& entry : fs::recursive_directory_iterator(program.folder))
        if (entry.path().filename() == "LevelsProfiling.log") reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadFile(reports[0]);
    EXPECT_EQ(report.rfind("----- Brisko Levels Profiling -----\n", 0), 0u) << report;
    // One profile per level entry of the data set's level selector, in its order, under the entry's Id.
    const std::string selection =
        ReadFile(fs::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor/Games/ZovoVize/Quillmoor/LevelSelection.pkg");
    std::vector<std::string> entries, profiles;
    const std::string entryClass = "CQuillmoorLevelSelectorEntry\n", idKey = "ID = ";
    for (size_t at = selection.find(entryClass); at != std::string::npos; at = selection.find(entryClass, at + 1)) {
        const size_t id = selection.find(idKey, at);
        if (id == std::string::npos) break;
        const size_t from = id + idKey.size();
        entries.push_back(selection.substr(from, selection.find('\n', from) - from));
    }
    const std::string header = "---------------------------------------\n----- ";
    for (size_t at = report.find(header); at != std::string::npos; at = report.find(header, at + 1)) {
        const size_t from = at + header.size();
        profiles.push_back(report.substr(from, report.find(" -----", from) - from));
    }
    EXPECT_GT(entries.size(), 4u);
    EXPECT_EQ(profiles, entries) << report;
}

}  // namespace
}  // namespace brisko::test
