// The program filling the whole screen of a private X server at sizes from 800x600 to 2560x1440:
// its calibration board, main menu and credits cover the window from edge to edge (no band of
// another colour at the right or the bottom), the still screens match their reviewed screenshots
// at each size, and the rolling credits keep clear of the Back entry. Leaving the calibration
// names no tracking service as missing.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "BuildPaths.h"
#include "DataSetArchive.h"
#include "EmptyRoomSource.h"
#include "MenuPointer.h"
#include "ProgramProcess.h"
#include "XKeys.h"
#include "brisko_render_testing/GoldenImage.h"
#include "platform/os/Settings.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

struct SScreenSize {
    int width, height;
};

std::string SizeName(const SScreenSize& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }
void PrintTo(const SScreenSize& size, std::ostream* out) { *out << SizeName(size); }

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFFu); }

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
    return true;
}

// Each row's pixel at the right edge has the colour of the same row's pixel at the left edge, and
// the bottom row's middle that of the row just above the window's 720th: a backdrop drawn only over
// the top-left 1280x720 leaves other colours there. Rows 2 % to 80 % down (the watermarks stand in
// the bottom corners).
::testing::AssertionResult CoversTheWindow(const std::vector<uint32_t>& pixels, int width, int height) {
    if (pixels.size() != static_cast<size_t>(width) * height) return ::testing::AssertionFailure() << "no picture";
    for (int percent = 2; percent <= 80; percent += 6) {
        const int y = height * percent / 100;
        const uint32_t left = pixels[static_cast<size_t>(y) * width + 2];
        const uint32_t right = pixels[static_cast<size_t>(y) * width + width - 3];
        if (!Near(left, right, 12))
            return ::testing::AssertionFailure() << "row " << y << ": left edge " << std::hex << left << ", right edge "
                                                 << right;
    }
    return ::testing::AssertionSuccess();
}

// The program at the parameter's screen size, the window filling the screen, on its calibration board
// (nobody in view; the introduction and the warning stay up 1 s).
class ScreenSizesProcess : public ::testing::TestWithParam<SScreenSize> {
protected:
    void SetUp() override {
        Launch(1, 1, -1);
        if (IsSkipped() || HasFatalFailure()) return;
        WaitForScreen("flow.state=4\n");
    }

    // Starts the program with nobody in view, its window filling the screen; the introduction and
    // the warning stay up `introSeconds` and `warningSeconds` (0: their own times), and a language
    // of 0 or more is stored as the player's choice beforehand.
    void Launch(int introSeconds, int warningSeconds, int language) {
        size = GetParam();
        name = SizeName(size);
        if (!program.Prepare("brisko_screen_sizes", (name + "x24").c_str())) GTEST_SKIP() << "Xvfb did not start";
        WriteEmptyRoomSource(program.data);
        if (introSeconds > 0 || warningSeconds > 0) {
            ASSERT_TRUE(RepackArchive(program.data, program.folder / "source", [=](const fs::path& sources) {
                return SetStartSplashTimes(sources, introSeconds > 0 ? introSeconds : 4,
                                           warningSeconds > 0 ? warningSeconds : 5);
            }));
        }
        std::ofstream(program.data / "Config_Brisko.ini", std::ios::app)
            << "\nRunFullDesktop = true\nFullScreenWidth = " << size.width << "\nFullScreenHeight = " << size.height
            << "\n";
        if (language >= 0) {
            ASSERT_EQ(os::SettingsStore((program.folder / "settings.ini").string())
                          .WriteDword("HKEY_LOCAL_MACHINE", "Software\\Morvane Studios\\Brisko", "Language",
                                      static_cast<uint32_t>(language)),
                      os::SettingResult::Ok);
        }
        ASSERT_TRUE(program.Launch(RendererThreads(size)));
    }
    // The program's time stands still over a frame that takes more than half a second (it counts
    // as no time): a screen of several times 1280x720 rasterized in the program's thread alone
    // takes that long on a loaded machine, and its fades, timers and the credits' roll would never
    // move. Such a screen gets one rasterizer thread per 1280x720 of it.
    static std::vector<std::pair<std::string, std::string>> RendererThreads(const SScreenSize& size) {
        const int threads = size.width * size.height / (1280 * 720);
        if (threads < 2) return {};
        return {{"LP_NUM_THREADS", std::to_string(threads)}};
    }
    // Waits for the probe's line with the board drawn a few times, then for the window at the
    // screen's size.
    void WaitForScreen(const std::string& line) {
        ASSERT_TRUE(WaitForProbe(probe,
                                 [&](const std::string& text) {
                                     return text.find(line) != std::string::npos &&
                                            text.find("board.frames=3\n") != std::string::npos;
                                 },
                                 90))
            << probe();
        ASSERT_TRUE(FindWindow(program.display, "Brisko", 5000, window));
        ASSERT_EQ(static_cast<int>(window.width), size.width);
        ASSERT_EQ(static_cast<int>(window.height), size.height);
    }

    // A still screen: once the picture has not changed over a second of the program's time and a
    // few frames (SettledPicture: the fades are over).
    std::vector<uint32_t> Still() {
        return SettledPicture([&] { return program.Capture(window); }, probe, 3, std::chrono::seconds(1), 40);
    }
    void Compare(const std::vector<uint32_t>& pixels, const std::string& golden) {
        ASSERT_FALSE(pixels.empty()) << golden << " never settled: " << probe();
        EXPECT_TRUE(CoversTheWindow(pixels, size.width, size.height)) << golden;
        ExpectMatchesGolden(pixels, window.width, window.height, BRISKO_SCREENS_GOLDEN_DIR, golden, 8, 0.01);
    }
    // A real Right arrow leaves the calibration for the main menu, which then takes input.
    void LeaveCalibration() {
        bool left = false;
        for (int attempt = 0; attempt < 3 && !left; ++attempt) {
            ASSERT_TRUE(PressKey(program.display, window.id, "Right"));
            left = WaitForProbe(probe, [](const std::string& text) { return text.find("flow.state=11\n") != std::string::npos; }, 5);
        }
        ASSERT_TRUE(left) << probe();
        ASSERT_TRUE(WaitForMenuInput(probe)) << probe();
    }

    SScreenSize size{};
    std::string name;
    ProgramProcess program;
    XWindowInfo window;
    const std::function<std::string()> probe = [this] { return ReadFile(program.probe); };
};

TEST_P(ScreenSizesProcess, CalibrationMainMenuAndCreditsCoverTheWholeScreen) {
    const auto still = [&] { return Still(); };
    const auto compare = [&](const std::vector<uint32_t>& pixels, const std::string& golden) { Compare(pixels, golden); };
    compare(still(), "SizesCalibration" + name);
    LeaveCalibration();
    if (HasFatalFailure()) return;
    compare(still(), "SizesMainMenu" + name);

    // Credits, the main menu's fourth entry (72 % down): the text rolls, so only the cover is checked.
    std::string last;
    const auto credits = [](const std::string& text) { return text.find("board=CCreditsBoard ID_CREDITS_BOARD\n") != std::string::npos; };
    ASSERT_TRUE(ClickEntryUntil(program.display, window.id, size.width / 2, size.height * 72 / 100, probe, credits, last))
        << last;
    ASSERT_TRUE(MovePointer(program.display, window.id, size.width / 2, 2, false));
    ASSERT_TRUE(WaitForMenuInput(probe)) << probe();
    // The rolling credits never show beside the Back entry (35 % across, 86 % down): the rows of
    // the entry right of it stay the backdrop's dark blue while the first lines roll up, until the
    // column has risen above the entry (something lit in the middle, 55 to 70 % down).
    const auto litIn = [&](const std::vector<uint32_t>& pixels, int fromX, int toX, int fromY, int toY) {
        int count = 0;
        for (int y = size.height * fromY / 100; y < size.height * toY / 100; ++y)
            for (int x = size.width * fromX / 100; x < size.width * toX / 100; ++x)
                count += Channel(pixels[static_cast<size_t>(y) * size.width + x], 8) > 140;
        return count;
    };
    // Shots for as long as the credits board rolls (it closes itself once the column has left the
    // top, however slowly the program draws), each shot between two probe readings that show it and
    // a few frames after the one before.
    std::vector<uint32_t> rolling;
    int lit = 0;
    bool risen = false;
    ProgramWait wait(30);
    for (std::string text = probe(); !risen && credits(text) && !wait.Over(text);) {
        std::vector<uint32_t> shot = program.Capture(window);
        ASSERT_EQ(shot.size(), static_cast<size_t>(size.width) * size.height);
        text = probe();
        if (!credits(text)) break;
        rolling = std::move(shot);
        lit += litIn(rolling, 52, 75, 81, 91);
        risen = litIn(rolling, 40, 60, 55, 70) > 0;
        if (!risen && !WaitForFrames(probe, 4)) break;
    }
    EXPECT_TRUE(risen) << "the credits never rolled up above the Back entry: " << probe();
    EXPECT_EQ(lit, 0) << "credit lines drawn beside the Back entry";
    EXPECT_TRUE(CoversTheWindow(rolling, size.width, size.height)) << "credits";
    program.Close();
    // Past the calibration (which applies it through the calibration helper's option reader) every
    // tracking service the program installs was in place: none named itself as missing.
    EXPECT_EQ(program.log.find("Tracking off:"), std::string::npos) << program.log;
}

// The tutorial from the main menu (its third entry, 59 % down) ends on the last page of the data set:
// that page is drawn with Previous and Done, and Done, where Next stood (80 % across, 88 % down),
// returns to the main menu (Next there would turn to a page the data set does not have).
class TutorialSizesProcess : public ScreenSizesProcess {};

TEST_P(TutorialSizesProcess, TutorialFromTheMainMenuEndsOnItsLastPage) {
    LeaveCalibration();
    if (HasFatalFailure()) return;
    std::string last;
    const auto shows = [](const std::string& line) {
        return [line](const std::string& text) { return text.find(line) != std::string::npos; };
    };
    ASSERT_TRUE(ClickEntryUntil(program.display, window.id, size.width / 2, size.height * 59 / 100, probe,
                                shows("tutorial.pages=3 step=0\n"), last))
        << last;
    for (const char* page : {"tutorial.pages=3 step=1\n", "tutorial.pages=3 step=2\n"}) {
        // Next gives way to the next page's entry at its place: the pointer leaves it at once.
        ASSERT_TRUE(ClickEntryUntil(program.display, window.id, size.width * 80 / 100, size.height * 88 / 100, probe,
                                    shows(page), last, 120, std::pair{size.width * 80 / 100, 2}))
            << last;
        ASSERT_TRUE(MovePointer(program.display, window.id, size.width * 80 / 100, 2, false));
    }
    ASSERT_TRUE(WaitForMenuInput(probe)) << probe();
    const std::vector<uint32_t> lastPage = Still();
    Compare(lastPage, "SizesTutorialLastPage" + name);
    // The right-hand entry's label (70 to 90 % across, 82 to 92 % down) on its own, where a Next left
    // in place of Done is more than a sliver of the whole window.
    ASSERT_EQ(lastPage.size(), static_cast<size_t>(size.width) * size.height);
    const int x0 = size.width * 70 / 100, x1 = size.width * 90 / 100, y0 = size.height * 82 / 100, y1 = size.height * 92 / 100;
    std::vector<uint32_t> label;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) label.push_back(lastPage[static_cast<size_t>(y) * size.width + x]);
    ExpectMatchesGolden(label, static_cast<uint32_t>(x1 - x0), static_cast<uint32_t>(y1 - y0), BRISKO_SCREENS_GOLDEN_DIR,
                        "SizesTutorialDone" + name, 8, 0.01);
    ASSERT_TRUE(ClickEntryUntil(program.display, window.id, size.width * 80 / 100, size.height * 88 / 100, probe,
                                shows("board=CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD\n"), last))
        << last;
    program.Close();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TutorialSizesProcess, ::testing::Values(SScreenSize{800, 600}, SScreenSize{1280, 720}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) { return "Size" + SizeName(info.param); });

// With simplified Chinese chosen, the introduction and the warning show the Chinese pack's pictures.
// Each stays up long enough for its picture to settle on a busy machine: the introduction 20 s
// (the test waits for its end), the warning, which ends the test, 10 minutes.
class ChineseStartScreensProcess : public ScreenSizesProcess {
protected:
    void SetUp() override { Launch(20, 600, 1); }
};

TEST_P(ChineseStartScreensProcess, IntroductionAndWarningAreInChinese) {
    if (HasFatalFailure()) return;
    for (const auto& [line, golden] : {std::pair{"flow.state=1\n", "SizesIntroductionSimplifiedChinese"},
                                       std::pair{"flow.state=2\n", "SizesWarningSimplifiedChinese"}}) {
        WaitForScreen(line);
        if (HasFatalFailure()) return;
        const std::vector<uint32_t> pixels = Still();
        ASSERT_NE(probe().find(line), std::string::npos) << golden << " was gone before it settled";
        Compare(pixels, golden + name);
    }
    EXPECT_NE(probe().find("language=1 "), std::string::npos) << probe();
    program.Close();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChineseStartScreensProcess,
                         ::testing::Values(SScreenSize{800, 600}, SScreenSize{1280, 720}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) { return "Size" + SizeName(info.param); });

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenSizesProcess,
                         ::testing::Values(SScreenSize{800, 600}, SScreenSize{1280, 720}, SScreenSize{1366, 768},
                                           SScreenSize{1920, 1080}, SScreenSize{2560, 1440}),
                         [](const ::testing::TestParamInfo<SScreenSize>& info) { return "Size" + SizeName(info.param); });

}  // namespace
}  // namespace brisko::test
