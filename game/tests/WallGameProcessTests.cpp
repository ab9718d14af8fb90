// The program on a copy of the default data set under a private X server: it runs the wall game,
// which enters game mode at the first frame and shows its first screen; closing the window ends
// the program with 0. The game's state comes from its test probe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "XClient.h"
#include "XvfbServer.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WallGameProcess, TheProgramRunsTheWallGameInGameModeAndExitsWhenClosed) {
    int server = -1;
    const std::string display = win::test::StartXvfb(server, "1280x1024x24");
    if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
    char pattern[] = "/tmp/brisko_wall_game_process_XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    const fs::path data = folder / "gamedata";
    fs::copy(BRISKO_TEST_DATA_DIR, data, fs::copy_options::recursive);
    const fs::path probe = folder / "probe.txt";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        if (chdir(data.c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("HOME", folder.c_str(), 1);
        setenv("BRISKO_SETTINGS_FILE", (folder / "settings.ini").c_str(), 1);
        setenv("BRISKO_STATE_PROBE", probe.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        execl(BRISKO_PROGRAM, BRISKO_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }

    // The game writes its state once it has run a frame.
    std::string state;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) FAIL() << "the program ended early, status " << status;
        state = ReadFile(probe);
        if (state.find("flow.state=1\n") != std::string::npos) break;
    }
    XWindowInfo window;
    const bool found = FindWindow(display, "Brisko", 5000, window);
    if (found) RequestClose(display, window.id);
    int status = -1;
    for (int i = 0; i < 3000 && waitpid(child, &status, WNOHANG) != child; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool exited = WIFEXITED(status);
    if (!exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    win::test::StopXvfb(server);
    std::error_code ec;
    fs::remove_all(folder, ec);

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
    ASSERT_TRUE(found) << "no window";
    ASSERT_TRUE(exited) << "the program did not end when its window was closed";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace brisko::test
