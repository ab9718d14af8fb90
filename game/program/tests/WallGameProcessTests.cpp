// The program on a copy of the default data set under a private X server: it runs the wall game,
// which enters game mode at the first frame and shows its first screen; closing the window ends
// the program with 0. The game's state comes from its test probe.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <string>

#include "ProgramProcess.h"

namespace brisko::test {
namespace {

TEST(WallGameProcess, TheProgramRunsTheWallGameInGameModeAndExitsWhenClosed) {
    ProgramProcess program;
    if (!program.Prepare("brisko_wall_game_process")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch());

    // The game writes its state once it has run a frame.
    std::string state;
    int status = 0;
    ASSERT_TRUE(program.WaitFor(
        60,
        [&] {
            state = ReadFile(program.probe);
            return state.find("flow.state=1\n") != std::string::npos;
        },
        status))
        << "the program ended early, status " << status;
    program.Close();

    EXPECT_NE(state.find("game.class=CQuillmoorGame\n"), std::string::npos) << state;
    EXPECT_NE(state.find("game.id=ID_GAME\n"), std::string::npos) << state;
    EXPECT_NE(state.find("game.mode=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("flow.state=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("boards.gamemode=1\n"), std::string::npos) << state;
    EXPECT_NE(state.find("staging=ID_LEVEL_BOARD_SCENE:ID_FIRST_SCENE,ID_LEVEL_SCENE,"), std::string::npos) << state;
    // The start-up packages bring the menu staging's data, the watermarks and the language packs.
    for (const char* line : {"menu.circles=CFreeObject ID_MENU_CIRCLES\n",
                             "menu.background=CHudBitmap ID_HUD_BITMAP_MENU_BACKGROUND\n",
                             "menu.music=CSoundAsset ID_SOUND_MENU_MUSIC\n",
                             "level.scoremusic=CSoundAsset ID_SOUND_SCORE_MUSIC\n",
                             "watermarks=CHudBitmap ID_FIRST_WATERMARK,CHudBitmap ID_SECOND_WATERMARK\n",
                             "language=0 ID_BRISKO_LANGUAGUE_ENGLISH_PACK\n"})
        EXPECT_NE(state.find(line), std::string::npos) << line << state;
    ASSERT_TRUE(program.windowFound) << "no window";
    ASSERT_TRUE(program.exitedCleanly) << "the program did not end when its window was closed";
    EXPECT_EQ(program.exitCode, 0);
    // The game runs without the editor's workspace, which only the editor's configurations load.
    EXPECT_EQ(program.log.find("desktop manager is missing"), std::string::npos) << program.log;
    // Every subsystem singleton the application makes is named by the program and has its class.
    EXPECT_EQ(program.log.find("is not installed; the program runs without it."), std::string::npos) << program.log;
    // Every tracking service the program installs is in place: none names itself as missing.
    EXPECT_EQ(program.log.find("Tracking off:"), std::string::npos) << program.log;
}

// A wait for what never comes ends at the test's end, not at its own bound (two minutes of the
// program's time here, up to ProgramWait's ceiling on a loaded machine), and so does the close.
TEST(WallGameProcess, AWaitForWhatNeverComesEndsAtTheTestsEnd) {
    ProgramProcess program;
    // The test's end inside its CTest limit by default.
    EXPECT_EQ(program.until, TestsEnd());
    EXPECT_LT(program.until, std::chrono::steady_clock::now() + std::chrono::hours(1));
    if (!program.Prepare("brisko_wall_game_wait")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch());
    int status = 0;
    ASSERT_TRUE(program.WaitFor(
        60, [&] { return ReadFile(program.probe).find("flow.state=1\n") != std::string::npos; }, status,
        "for the first screen"))
        << program.Waits();
    const auto from = std::chrono::steady_clock::now();
    program.until = TestDeadline(2).at;
    EXPECT_TRUE(program.WaitFor(120, [] { return false; }, status, "for what never comes"));
    EXPECT_LT(std::chrono::steady_clock::now() - from, std::chrono::seconds(20)) << program.Waits();
    program.until = TestsEnd();
    program.Close();
    EXPECT_TRUE(program.exitedCleanly);
    EXPECT_EQ(program.exitCode, 0);
}

// A termination signal while a warning box is up ends the program through its clean-up (the window
// closed, its placement saved, exit code 0), not only the box.
TEST(WallGameProcess, SigtermWhileAWarningBoxIsUpEndsTheProgramWithItsCleanUp) {
    ProgramProcess program;
    // The start-up goes on after the box and then ends through the clean-up: several times slower in
    // a sanitizer build.
    program.scaleWaits = true;
    if (!program.Prepare("brisko_warning_signal")) GTEST_SKIP() << "Xvfb did not start";
    // An audio driver that does not exist: the sound engine's start, with the game window up,
    // warns in a box.
    ASSERT_TRUE(program.Launch({{"ALSOFT_DRIVERS", "no-such-driver"}}));
    XWindowInfo box;
    bool boxShown = false;
    int status = 0;
    program.WaitFor(
        120, [&] { return boxShown = FindWindow(program.display, "Warning", 100, box); }, status, "for the warning box");
    ASSERT_TRUE(boxShown) << program.Waits();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(program.display, program.title, 5000, window)) << "the game window is not up";

    const pid_t pid = program.Pid();
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const bool ended = !program.WaitFor(10, [] { return false; }, status);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
    ASSERT_TRUE(ended) << "the program runs on after SIGTERM";
    RecordProperty("SecondsToEnd", std::to_string(took.count() / 1000.0));
    ASSERT_TRUE(WIFEXITED(status)) << ProgramProcess::DescribeStatus(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The clean-up saved the window placement.
    EXPECT_NE(ReadFile(program.folder / "settings.ini").find("Width"), std::string::npos);
    EXPECT_FALSE(FindWindow(program.display, "Warning", 100, box)) << "the box outlived the program";
}

// Whether a SIGHUP sent to `pid` waits to be taken.
bool HangupPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigPnd:", 0) != 0 && line.rfind("ShdPnd:", 0) != 0) continue;
        if (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGHUP - 1))) return true;
    }
    return false;
}

// SIGHUP, as from the terminal that started the program closing, ends it through its clean-up as
// SIGTERM and SIGINT do. A closing terminal hangs up its foreground job twice (the shell passes
// it on, then the system sends its own): the second, sent once the first was taken, is no
// second request that would end the program at once.
TEST(WallGameProcess, SighupEndsTheProgramWithItsCleanUp) {
    ProgramProcess program;
    if (!program.Prepare("brisko_hangup_signal")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch());
    int status = 0;
    ASSERT_TRUE(program.WaitFor(
        60, [&] { return ReadFile(program.probe).find("flow.state=1\n") != std::string::npos; }, status,
        "for the first screen"))
        << program.Waits();
    const pid_t pid = program.Pid();
    ASSERT_EQ(kill(pid, SIGHUP), 0);
    if (program.WaitFor(30, [&] { return !HangupPending(pid); }, status)) {
        ASSERT_EQ(kill(pid, SIGHUP), 0);
    }
    ASSERT_FALSE(program.WaitFor(30, [] { return false; }, status)) << "the program runs on after SIGHUP";
    ASSERT_TRUE(WIFEXITED(status)) << ProgramProcess::DescribeStatus(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(ReadFile(program.folder / "settings.ini").find("\"Width\"=dword:"), std::string::npos)
        << "no window placement saved";
}

}  // namespace
}  // namespace brisko::test
