// The program's first screens on a copy of the default data set under a private X server: the
// introduction, the warning and the webcam calibration instruction, compared with reviewed
// screenshots (so are the main menu and the English language question); a real Right-arrow key
// leaves the calibration for the main menu, and the first run is recorded as done in the settings
// file. With the frame-rate test on and no level selector (the archive repacked without it) the
// program ends by itself after the introduction. The flow's state comes from the game's test probe,
// which also paces the real pointer over the menus.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "DataSetArchive.h"
#include "brisko_render_testing/GoldenImage.h"
#include "MenuPointer.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/XClient.h"
#include "XKeys.h"
#include "EmptyRoomSource.h"
#include "PrivateXServer.h"
#include "TestProcesses.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program on its own display and data copy; stopped and cleaned up at the end.
class ProgramRun {
public:
    ProgramRun() : display(m_server.display) {
        if (display.empty()) return;
        char pattern[] = "/tmp/brisko_start_screens_XXXXXX";
        folder = mkdtemp(pattern);
        fs::copy(BRISKO_TEST_DATA_DIR, folder / "gamedata", fs::copy_options::recursive);
        // Nobody in view: the calibration board keeps its instruction up for its screenshot.
        WriteEmptyRoomSource(folder / "gamedata");
        probe = folder / "probe.txt";
        settings = folder / "settings.ini";
    }
    ~ProgramRun() {
        if (child > 0) {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    void Start() {
        child = fork();
        if (child != 0) return;
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        if (chdir((folder / "gamedata").c_str()) != 0) _exit(126);
        setenv("DISPLAY", display.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        unsetenv("WAYLAND_DISPLAY");
        setenv("HOME", folder.c_str(), 1);
        setenv("BRISKO_SETTINGS_FILE", settings.c_str(), 1);
        setenv("BRISKO_STATE_PROBE", probe.c_str(), 1);
        SetProgramTestEnvironment();
        SetNoSessionBus();
        execl(BRISKO_PROGRAM, BRISKO_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    // Waits for the probe to report a flow state; false when the program ended or time ran out.
    bool WaitForState(int state, int seconds) {
        const std::string line = "flow.state=" + std::to_string(state) + "\n";
        ProgramWait wait(seconds);
        for (std::string text; !wait.Over(text);) {
            text = ReadFile(probe);
            if (text.find(line) != std::string::npos) return true;
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    std::vector<uint32_t> Capture(const XWindowInfo& window) {
        std::vector<unsigned> raw;
        if (!ReadPixels(display, window.id, 0, 0, window.width, window.height, raw)) return {};
        std::vector<uint32_t> pixels(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) pixels[i] = 0xFF000000u | raw[i];
        return pixels;
    }
    // The exit status once the program has ended by itself, or -1 after the time (longer on a busy
    // machine).
    int WaitForExit(int seconds) {
        const auto end = BusyMachineDeadline(seconds * int64_t{1000});
        for (;;) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) {
                child = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (std::chrono::steady_clock::now() >= end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Closes the window as a window manager would; the exit status, or -1.
    int CloseAndWait(const XWindowInfo& window) {
        RequestClose(display, window.id);
        return WaitForExit(30);
    }

private:
    // Ended after the program, also when it started without telling its display.
    PrivateXServer m_server{"1280x720x24"};

public:
    std::string display;
    fs::path folder, probe, settings;
    pid_t child = -1;
};

// A part of the window once it has stopped changing (fades over) over a few frames the program drew
// (SettledPicture): its pixels, or none after the time.
std::vector<uint32_t> SettledRegion(ProgramRun& run, const XWindowInfo& window, int x0, int y0, int x1, int y1) {
    const auto region = [&] {
        const std::vector<uint32_t> pixels = run.Capture(window);
        std::vector<uint32_t> part;
        if (!pixels.empty())
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) part.push_back(pixels[static_cast<size_t>(y) * window.width + x]);
        return part;
    };
    return SettledPicture(region, [&] { return ReadFile(run.probe); }, 3, std::chrono::milliseconds(250), 40);
}

// The whole window once it has stopped changing; with a golden image named, once it also matches
// it and so does the next still picture (or the last still picture after the time). On a busy
// machine the picture can stand still between two slow frames of a fade or of the cursor's move:
// what is compared is where it rests, so a match that does not stay is taken again, while
// showing() holds (the board is still on show; a picture taken after it went is not kept).
std::vector<uint32_t> SettledWindow(ProgramRun& run, const XWindowInfo& window, const std::string& golden,
                                    const std::function<bool()>& showing = {}) {
    ProgramWait wait(60);
    const auto settled = [&] {
        return SettledRegion(run, window, 0, 0, static_cast<int>(window.width), static_cast<int>(window.height));
    };
    const auto matches = [&](const std::vector<uint32_t>& pixels) {
        return MatchesGolden(pixels, window.width, window.height, BRISKO_SCREENS_GOLDEN_DIR, golden, 8, 0.01);
    };
    std::vector<uint32_t> pixels = settled();
    if (golden.empty() || std::getenv("BRISKO_UPDATE_GOLDEN")) return pixels;
    bool matched = !pixels.empty() && matches(pixels);
    while (!pixels.empty() && !wait.Over(ReadFile(run.probe)) && (!showing || showing())) {
        std::vector<uint32_t> next = settled();
        if (showing && !showing()) break;
        const bool nextMatches = !next.empty() && matches(next);
        pixels = std::move(next);
        if (matched && nextMatches) break;
        matched = nextMatches;
    }
    return pixels;
}

// The whole window once the probe shows `line` with the current board drawn a few times (so the
// first of those frames is on screen) and the picture has settled (SettledWindow); none after the time.
std::vector<uint32_t> SettledBoard(ProgramRun& run, const XWindowInfo& window, const std::string& line,
                                   const std::string& golden = {}) {
    if (!WaitForProbe([&] { return ReadFile(run.probe); },
                      [&](const std::string& text) {
                          return text.find(line) != std::string::npos && text.find("board.frames=3\n") != std::string::npos;
                      },
                      60))
        return {};
    return SettledWindow(run, window, golden, [&] { return ReadFile(run.probe).find(line) != std::string::npos; });
}

// The menu board on show once it takes input and the window has settled (the cursor has come to
// rest; SettledWindow): the whole window's pixels, or none after the time.
std::vector<uint32_t> SettledMenu(ProgramRun& run, const XWindowInfo& window, const std::string& golden = {}) {
    if (!WaitForMenuInput([&] { return ReadFile(run.probe); })) return {};
    return SettledWindow(run, window, golden);
}

// After the calibration the main menu is compared with its reviewed screenshot, then a real pointer
// hovers and clicks its Setup entry.
TEST(StartScreensProcess, IntroductionWarningAndCalibrationThenRightArrowLeavesTheCalibration) {
    ProgramRun run;
    if (run.display.empty()) GTEST_SKIP() << "Xvfb did not start";
    run.Start();
    ASSERT_TRUE(run.WaitForState(1, 60)) << ReadFile(run.probe);
    const auto introduced = std::chrono::steady_clock::now();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko", 5000, window));
    // The introduction fades in without a transition: it is up at once, for 4 s.
    const std::vector<uint32_t> intro = SettledBoard(run, window, "flow.state=1\n", "StartIntroduction");
    ASSERT_FALSE(intro.empty()) << ReadFile(run.probe);
    ExpectMatchesGolden(intro, static_cast<uint32_t>(window.width), static_cast<uint32_t>(window.height),
                        BRISKO_SCREENS_GOLDEN_DIR, "StartIntroduction", 8, 0.01);

    ASSERT_TRUE(run.WaitForState(2, 30)) << ReadFile(run.probe);
    // It stayed about its 4 s (a slow first frame may count towards them), however long the
    // screenshot took.
    EXPECT_GE(std::chrono::steady_clock::now() - introduced, std::chrono::milliseconds(3000))
        << "the introduction lasts 4 s";
    ASSERT_TRUE(run.WaitForState(4, 30)) << ReadFile(run.probe);
    EXPECT_NE(ReadFile(run.probe).find("board=CCalibrationMenuVyrBoard ID_CALIBRATION_MENU_VYR_BOARD\n"),
              std::string::npos)
        << ReadFile(run.probe);
    const std::vector<uint32_t> calibration =
        SettledBoard(run, window, "board=CCalibrationMenuVyrBoard ID_CALIBRATION_MENU_VYR_BOARD\n",
                     "StartCalibrationInstruction");
    ASSERT_FALSE(calibration.empty()) << ReadFile(run.probe);
    ExpectMatchesGolden(calibration, static_cast<uint32_t>(window.width), static_cast<uint32_t>(window.height),
                        BRISKO_SCREENS_GOLDEN_DIR, "StartCalibrationInstruction", 8, 0.01);
    // The tracker plays the empty room and has found nobody.
    const std::string calibrating = ReadFile(run.probe);
    EXPECT_NE(calibrating.find("webcam.tracker=3\n"), std::string::npos) << calibrating;
    EXPECT_EQ(calibrating.find("webcam.skeleton.state=2\n"), std::string::npos) << calibrating;
    EXPECT_EQ(calibrating.find("webcam.skeleton.state=3\n"), std::string::npos) << calibrating;

    // With nobody in the webcam's view only a key or the circle gesture leaves the instruction: it
    // stays over the frames of half a second at the tests' frame rate.
    const long long shownAt = ProbeFrames(ReadFile(run.probe));
    ASSERT_GE(shownAt, 0) << ReadFile(run.probe);
    const long long later = shownAt + std::atoi(kTestFrameRateLimit) / 2;
    ASSERT_TRUE(WaitForProbe([&] { return ReadFile(run.probe); },
                             [&](const std::string& text) { return ProbeFrames(text) >= later; }, 30))
        << ReadFile(run.probe);
    ASSERT_NE(ReadFile(run.probe).find("flow.state=4\n"), std::string::npos);
    // The first press can reach the window before it has the keyboard focus: pressed again then.
    bool left = false;
    for (int attempt = 0; attempt < 3 && !left; ++attempt) {
        ASSERT_TRUE(PressKey(run.display, window.id, "Right"));
        left = run.WaitForState(11, 5);
    }
    EXPECT_TRUE(left) << ReadFile(run.probe);
    const std::string settings = ReadFile(run.settings);
    EXPECT_NE(settings.find("\"FirstRun\"=dword:00000000"), std::string::npos) << settings;

    // The main menu: its title slides in and its five entries stand in a column.
    ASSERT_TRUE(left);
    EXPECT_NE(ReadFile(run.probe).find("board=CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD\n"), std::string::npos)
        << ReadFile(run.probe);
    const auto probe = [&] { return ReadFile(run.probe); };
    const std::vector<uint32_t> menu = SettledMenu(run, window, "MainMenu");
    ASSERT_FALSE(menu.empty()) << ReadFile(run.probe);
    ExpectMatchesGolden(menu, static_cast<uint32_t>(window.width), static_cast<uint32_t>(window.height),
                        BRISKO_SCREENS_GOLDEN_DIR, "MainMenu", 8, 0.01);

    // A real pointer over "Setup" moves the menu cursor there, focuses the entry and fills its
    // gauge; a click opens the setup board.
    std::string hovered;
    ASSERT_TRUE(HoverMenuEntry(run.display, window.id, 400, 276, probe, hovered)) << hovered;
    // The gauge is driven once the cursor is shown (it may still be fading in): full, or the
    // setup board already chosen by the hover alone.
    EXPECT_TRUE(WaitForProbe(probe, [&](const std::string& text) {
        hovered = text;
        return text.find("menu.gauge=100\n") != std::string::npos ||
               text.find("board=CSetupQXLBoard ID_SETUP_QXL_BOARD\n") != std::string::npos;
    }, 10)) << hovered;
    ASSERT_TRUE(MovePointer(run.display, window.id, 400, 276, true));
    EXPECT_TRUE(WaitForProbe(probe, [](const std::string& text) {
        return text.find("board=CSetupQXLBoard ID_SETUP_QXL_BOARD\n") != std::string::npos;
    }, 30)) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
}

// Leaves the calibration with a real Right arrow for the main menu; false when it never comes.
bool ReachMainMenu(ProgramRun& run, XWindowInfo& window) {
    if (!run.WaitForState(4, 90) || !FindWindow(run.display, "Brisko", 5000, window)) return false;
    // The calibration board on screen: drawn a few times.
    if (!WaitForProbe([&] { return ReadFile(run.probe); },
                      [](const std::string& text) { return text.find("board.frames=3\n") != std::string::npos; }, 60))
        return false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (!PressKey(run.display, window.id, "Right")) return false;
        if (run.WaitForState(11, 5)) return true;
    }
    return false;
}

// Hovers a menu entry with the real pointer until the probe shows it focused, clicks it and waits
// for the probe to show the line of what follows; the probe text when it never does.
::testing::AssertionResult ChooseEntryUntil(ProgramRun& run, const XWindowInfo& window, int x, int y,
                                            const std::string& line) {
    const auto probe = [&] { return ReadFile(run.probe); };
    const auto shown = [&](const std::string& text) { return text.find(line) != std::string::npos; };
    std::string last;
    if (!ClickEntryUntil(run.display, window.id, x, y, probe, shown, last))
        return ::testing::AssertionFailure() << line << " never came:\n" << last;
    // Straight up to the top edge crosses no entry, so the hover gauge fills none.
    if (!MovePointer(run.display, window.id, x, 6, false) || !MovePointer(run.display, window.id, x, 2, false))
        return ::testing::AssertionFailure() << "the pointer cannot move";
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult ChooseEntry(ProgramRun& run, const XWindowInfo& window, int x, int y,
                                       const std::string& board) {
    return ChooseEntryUntil(run, window, x, y, "board=" + board + "\n");
}

// The program started and led past the calibration to its main menu.
class MainMenuProcess : public ::testing::Test {
protected:
    void SetUp() override {
        if (run.display.empty()) GTEST_SKIP() << "Xvfb did not start";
        // The introduction and the warning, which these tests only pass, stay up 1 s each.
        ASSERT_TRUE(RepackArchive(run.folder / "gamedata", run.folder / "source",
                                  [](const fs::path& sources) { return ShortenStartSplashes(sources, 1); }));
        run.Start();
        ASSERT_TRUE(ReachMainMenu(run, window)) << ReadFile(run.probe);
        width = static_cast<int>(window.width);
        height = static_cast<int>(window.height);
    }

    // Setup, Language, then the language entry at `percentDown` of the window's height (English 33,
    // simplified Chinese 46), up to the language question.
    ::testing::AssertionResult AskLanguage(int percentDown) {
        for (const auto& [y, board] : {std::pair{46, "CSetupQXLBoard ID_SETUP_QXL_BOARD"},
                                      std::pair{46, "CLanguageSelectionBoard ID_LANGUAGE_SELECTION_BOARD"},
                                      std::pair{percentDown, "CLanguageConfirmationBoard ID_LANGUAGE_CONFIRMATION_BOARD"}})
            if (::testing::AssertionResult chosen = ChooseEntry(run, window, width / 2, height * y / 100, board); !chosen)
                return chosen;
        return ::testing::AssertionSuccess();
    }

    ProgramRun run;
    XWindowInfo window;
    int width = 0, height = 0;
};

// Play leads through the theme board (first theme) and the track board (first level button) to the
// loading board and the running level; both boards match their reviewed screenshots.
TEST_F(MainMenuProcess, PlayThroughThemeAndTrackStartsTheChosenLevel) {
    // The entries stand at 33 %, 46 %, ... of the window's height; the track board's two levels of the
    // first theme on an arc at 37.5 % and 62.5 % across, 39 % down.
    ASSERT_TRUE(ChooseEntry(run, window, width / 2, height * 33 / 100,
                            "CThemeSelectionQXLBoard ID_THEME_SELECTION_QXL_BOARD"));
    // The pointer has left the entries, so none is lit in the screenshots.
    auto screenshot = [&](const char* golden) {
        const std::vector<uint32_t> pixels = SettledMenu(run, window, golden);
        ASSERT_FALSE(pixels.empty()) << ReadFile(run.probe);
        ExpectMatchesGolden(pixels, window.width, window.height, BRISKO_SCREENS_GOLDEN_DIR, golden, 8, 0.01);
    };
    screenshot("ThemeSelection");
    ASSERT_TRUE(ChooseEntry(run, window, width / 2, height * 33 / 100,
                            "CTrackSelectionQXLBoard ID_TRACK_SELECTION_QXL_BOARD"));
    screenshot("TrackSelection");
    ASSERT_TRUE(ChooseEntry(run, window, width * 375 / 1000, height * 39 / 100, "CLoadingBoard ID_LOADING_BOARD"));
    EXPECT_TRUE(run.WaitForState(28, 90)) << ReadFile(run.probe);
    EXPECT_NE(ReadFile(run.probe).find("board=CLevelBoard ID_LEVEL_BOARD\n"), std::string::npos) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
}

// Credits from the main menu roll the credits file; their Back entry returns to the main menu.
TEST_F(MainMenuProcess, CreditsReturnToTheMainMenu) {
    // Credits is the main menu's fourth entry (72 % down); Back stands at 35 % across, 86 % down.
    ASSERT_TRUE(ChooseEntry(run, window, width / 2, height * 72 / 100, "CCreditsBoard ID_CREDITS_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("flow.state=20\n"), std::string::npos) << ReadFile(run.probe);
    ASSERT_TRUE(ChooseEntry(run, window, width * 35 / 100, height * 86 / 100, "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("flow.state=11\n"), std::string::npos) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
}

// The main menu's tutorial shows the pages of the data set, the first one first; Next turns to the
// second page, whose sentence differs on screen; Back returns to the main menu.
TEST_F(MainMenuProcess, TutorialFromTheMainMenuShowsItsPagesAndGoesBack) {
    // Tutorial is the main menu's third entry (59 % down); Next stands at 80 % across and Back in the
    // middle, 88 % down; a page's sentence fills 25 to 75 % across, 23 to 33 % down.
    ASSERT_TRUE(ChooseEntry(run, window, width / 2, height * 59 / 100, "CTutorialBoard ID_TUTORIAL_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("tutorial.pages=3 step=0\n"), std::string::npos) << ReadFile(run.probe);
    auto sentence = [&] { return SettledRegion(run, window, width / 4, height * 23 / 100, width * 3 / 4, height * 33 / 100); };
    const std::vector<uint32_t> first = sentence();
    ASSERT_FALSE(first.empty()) << "the first page never settled";
    ASSERT_TRUE(ChooseEntryUntil(run, window, width * 80 / 100, height * 88 / 100, "tutorial.pages=3 step=1\n"));
    const std::vector<uint32_t> second = sentence();
    ASSERT_EQ(second.size(), first.size()) << "the second page never settled";
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((first[i] >> shift) & 0xFFu) - static_cast<int>((second[i] >> shift) & 0xFFu)) > 8) {
                ++changed;
                break;
            }
    EXPECT_GT(changed, first.size() / 50) << "the page's sentence did not change on screen";
    ASSERT_TRUE(ChooseEntry(run, window, width / 2, height * 88 / 100, "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("flow.state=11\n"), std::string::npos) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
}

// Setup, Language, simplified Chinese and Yes store language 1 in the settings file; the next start
// comes up in Chinese.
TEST_F(MainMenuProcess, ChineseChosenInSetupIsStoredAndKeptAtTheNextStart) {
    ASSERT_TRUE(AskLanguage(46));
    // The start-up gave the language question its kind, which names its root frame.
    EXPECT_NE(ReadFile(run.probe).find(
                  "board.frame=LanguageConfirmationBoardFrame2d ID_LANGUAGE_CONFIRMATION_BOARD_SCENE_FRAME_2D\n"),
              std::string::npos)
        << ReadFile(run.probe);
    // Yes stands at 35 % across, 55 % down; the flow goes back to the setup board.
    ASSERT_TRUE(ChooseEntry(run, window, width * 35 / 100, height * 55 / 100, "CSetupQXLBoard ID_SETUP_QXL_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("language=1 "), std::string::npos) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
    const std::string settings = ReadFile(run.settings);
    EXPECT_NE(settings.find("\"Language\"=dword:00000001"), std::string::npos) << settings;

    fs::remove(run.probe);
    run.Start();
    XWindowInfo again;
    ASSERT_TRUE(ReachMainMenu(run, again)) << ReadFile(run.probe);
    EXPECT_NE(ReadFile(run.probe).find("language=1 "), std::string::npos) << ReadFile(run.probe);
    // The pointer waits above the entries while the Chinese menu is compared with its screenshot.
    ASSERT_TRUE(MovePointer(run.display, again.id, width / 2, 2, false));
    const std::vector<uint32_t> chinese = SettledMenu(run, again, "MainMenuSimplifiedChinese");
    ASSERT_FALSE(chinese.empty()) << ReadFile(run.probe);
    ExpectMatchesGolden(chinese, again.width, again.height, BRISKO_SCREENS_GOLDEN_DIR, "MainMenuSimplifiedChinese", 8, 0.01);
    EXPECT_EQ(run.CloseAndWait(again), 0);
}

// English chosen on the language board asks its question in English, whole across the title: the
// board matches its reviewed screenshot. No leads back to the language board with the language kept.
TEST_F(MainMenuProcess, EnglishLanguageQuestionIsShownWhole) {
    ASSERT_TRUE(AskLanguage(33));
    const std::vector<uint32_t> question = SettledMenu(run, window, "LanguageQuestionEnglish");
    ASSERT_FALSE(question.empty()) << ReadFile(run.probe);
    ExpectMatchesGolden(question, window.width, window.height, BRISKO_SCREENS_GOLDEN_DIR, "LanguageQuestionEnglish", 8,
                        0.01);
    // No stands at 65 % across, 55 % down.
    ASSERT_TRUE(ChooseEntry(run, window, width * 65 / 100, height * 55 / 100,
                            "CLanguageSelectionBoard ID_LANGUAGE_SELECTION_BOARD"));
    EXPECT_NE(ReadFile(run.probe).find("language=0 "), std::string::npos) << ReadFile(run.probe);
    EXPECT_EQ(run.CloseAndWait(window), 0);
}

// Escape on the main menu asks whether to quit; Left answers Yes and the program ends with 0.
TEST_F(MainMenuProcess, EscapeThenLeftOnTheQuitConfirmationExits) {
    bool asked = false;
    for (int attempt = 0; attempt < 3 && !asked; ++attempt) {
        ASSERT_TRUE(PressKey(run.display, window.id, "Escape"));
        asked = run.WaitForState(17, 10);
    }
    ASSERT_TRUE(asked) << ReadFile(run.probe);
    EXPECT_NE(ReadFile(run.probe).find("board=CConfirmationBoard ID_QUIT_GAME_CONFIRMATION_BOARD\n"), std::string::npos)
        << ReadFile(run.probe);
    int status = -1;
    for (int attempt = 0; attempt < 3 && status < 0; ++attempt) {
        ASSERT_TRUE(PressKey(run.display, window.id, "Left"));
        status = run.WaitForExit(20);
    }
    EXPECT_EQ(status, 0) << ReadFile(run.probe);
}

// Repacks the run's archive from the source data without the level selection's package, so the data
// set has no level selector.
bool RepackWithoutLevelSelection(const fs::path& gamedata, const fs::path& scratch) {
    return RepackArchive(gamedata, scratch, [](const fs::path& sources) {
        const fs::path list = sources / "Games/ZovoVize/Quillmoor/Startup.lst";
        std::string text = ReadFile(list), kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.find("LevelSelection.pkg") == std::string::npos) kept += line + "\n";
        if (kept == text) return false;
        std::ofstream(list, std::ios::trunc) << kept;
        fs::remove(sources / "Games/ZovoVize/Quillmoor/LevelSelection.pkg");
        return true;
    });
}

// A settings file whose section header lost its bracket, with a line the store cannot read: after a
// start and an exit every value the user had is still there, and so is the damaged line.
TEST(StartScreensProcess, DamagedSettingsLineCostsNoValueAtExit) {
    ProgramRun run;
    if (run.display.empty()) GTEST_SKIP() << "Xvfb did not start";
    const std::string damaged = "\"Nickname\"=\"cut \\";
    std::ofstream(run.settings) << "[HKEY_LOCAL_MACHINE\\Software\\Morvane Studios\\Brisko\n"
                                << damaged << "\n\"FirstRun\"=dword:00000000\n\"Language\"=dword:00000001\n"
                                << "\"TutorialIndex\"=dword:00000003\n";
    run.Start();
    ASSERT_TRUE(run.WaitForState(1, 60)) << ReadFile(run.probe);
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(run.display, "Brisko", 5000, window));
    EXPECT_EQ(run.CloseAndWait(window), 0);
    const std::string settings = ReadFile(run.settings);
    for (const char* kept : {"\"FirstRun\"=dword:00000000\n", "\"Language\"=dword:00000001\n",
                             "\"TutorialIndex\"=dword:00000003\n"})
        EXPECT_NE(settings.find(kept), std::string::npos) << kept << settings;
    EXPECT_NE(settings.find(damaged + "\n"), std::string::npos) << settings;
}

TEST(StartScreensProcess, FrameRateTestWithoutLevelsEndsAfterTheIntroductionWithNoProfile) {
    ProgramRun run;
    if (run.display.empty()) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(RepackWithoutLevelSelection(run.folder / "gamedata", run.folder / "source"));
    {
        std::ofstream ini(run.folder / "gamedata" / "Config_Brisko.ini", std::ios::app);
        ini << "DoFPSTest = true\n";
    }
    run.Start();
    ASSERT_TRUE(run.WaitForState(1, 60)) << ReadFile(run.probe);
    EXPECT_EQ(run.WaitForExit(60), 0) << ReadFile(run.probe);
    EXPECT_EQ(ReadFile(run.probe).find("flow.state=2\n"), std::string::npos) << "the flow stops at the introduction";
    // The report holds its title only.
    std::vector<fs::path> reports;
    for (const auto& entry : fs::recursive_directory_iterator(run.folder))
        if (entry.path().filename() == "LevelsProfiling.log") reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(ReadFile(reports[0]), "----- Brisko Levels Profiling -----\n") << reports[0];
}

}  // namespace
}  // namespace brisko::test
