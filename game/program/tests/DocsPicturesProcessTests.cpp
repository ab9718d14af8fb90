// The pictures of the documentation (docs/pictures), drawn by the program on a copy of the default
// data set under a private X server, in its window of the default size: the main menu, and the
// level made of the default player video's last pose with the player's silhouette in its first
// wall. Each test compares what the program draws now with the committed picture, so that the
// pictures stay true; with BRISKO_UPDATE_GOLDEN (scripts/docs-pictures) it writes them instead. The
// level's run gives every frame the same time, so that each run draws the same frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "EmptyRoomSource.h"
#include "MenuPointer.h"
#include "NearPicture.h"
#include "PlayerEndLevel.h"
#include "ProgramProcess.h"
#include "XKeys.h"
#include "brisko_render_testing/GoldenImage.h"
#include "shell/FrameRateLimitVariable.h"

namespace brisko::test {
namespace {

const std::string kPictures = BRISKO_SCREENS_GOLDEN_DIR;
constexpr int kWidth = 800, kHeight = 600;

bool Updating() { return std::getenv("BRISKO_UPDATE_GOLDEN") != nullptr; }

// Waits for the calibration screen of the launched program and its window, of the default size.
void FindCalibrationWindow(ProgramProcess& program, XWindowInfo& window) {
    ASSERT_TRUE(WaitForFlowState(program, 4, 120)) << ReadFile(program.probe);
    ASSERT_TRUE(FindWindow(program.display, "Brisko", 5000, window));
    ASSERT_EQ(window.width, kWidth);
    ASSERT_EQ(window.height, kHeight);
}

// The comparison of moving pictures: what moved less than the radius of its place matches, another
// colour or a shape gone does not; the area around a figure takes its own radius.
TEST(DocsPictures, NearComparisonToleratesOnlyMovementWithinItsRadius) {
    constexpr int w = 80, h = 60;
    constexpr uint32_t kFigure = 0xFF76BEF4u;
    const auto scene = [](int wallX, uint32_t wallColour, int figureX, uint32_t figureColour) {
        std::vector<uint32_t> p(static_cast<size_t>(w * h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = 0xFF200000u | static_cast<uint32_t>(y * 4) << 8 | 0x40u;
                if (x >= wallX && x < wallX + 30 && y >= 10 && y < 40) c = wallColour;
                if (figureX >= 0 && x >= figureX && x < figureX + 6 && y >= 20 && y < 50) c = figureColour;
                p[static_cast<size_t>(y * w + x)] = c;
            }
        return p;
    };
    const std::vector<uint32_t> picture = scene(10, 0xFF5A94E8u, 50, kFigure);
    const struct {
        const char* what;
        std::vector<uint32_t> shot;
        int radius, figureRadius;  // everywhere, and within 4 px of the figure (-1: left out)
        bool matches;
    } cases[] = {
        {"the same", scene(10, 0xFF5A94E8u, 50, kFigure), 0, 0, true},
        {"the wall 3 px on", scene(13, 0xFF5A94E8u, 50, kFigure), 4, 4, true},
        {"the wall 3 px on, radius 2", scene(13, 0xFF5A94E8u, 50, kFigure), 2, 2, false},
        {"the wall 12 levels bluer", scene(10, 0xFF5A94F4u, 50, kFigure), 10, 10, false},
        {"the figure gone", scene(10, 0xFF5A94E8u, -1, kFigure), 4, 4, false},
        {"the figure 3 px on, 4 px around it", scene(10, 0xFF5A94E8u, 53, kFigure), 0, 4, true},
        {"the wall 3 px on, 4 px around the figure", scene(13, 0xFF5A94E8u, 50, kFigure), 0, 4, false},
        {"the figure 3 px on and 15 levels greener", scene(10, 0xFF5A94E8u, 53, kFigure + 0x0F00u), 0, 4, false},
        {"the figure 15 levels greener, its area left out", scene(10, 0xFF5A94E8u, 50, kFigure + 0x0F00u), 0, -1, true},
        {"the wall 12 levels bluer, the figure's area left out", scene(10, 0xFF5A94F4u, 50, kFigure), 0, -1, false},
    };
    for (const auto& c : cases) {
        const std::vector<bool> figure =
            AreaAround(c.shot, picture, w, h, 4, [](uint32_t p) { return SameColour(p, kFigure, 8); });
        const auto radius = [&](int x, int y) {
            return figure[static_cast<size_t>(y * w + x)] ? c.figureRadius : c.radius;
        };
        EXPECT_EQ(UnmatchedPixels(c.shot, picture, w, h, 8, radius) == 0, c.matches) << c.what;
    }
}

// The main menu as the program shows it once the calibration is skipped with the Right arrow, the
// pointer resting beside the entries. The tracker plays an empty room, so that no tracked hand
// moves the menu cursor.
TEST(DocsPictures, MainMenu) {
    ProgramProcess program;
    if (!program.Prepare("brisko_docs_menu")) GTEST_SKIP() << "Xvfb did not start";
    WriteEmptyRoomSource(program.data);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(program.Launch());
    const auto probe = [&] { return ReadFile(program.probe); };
    XWindowInfo window;
    FindCalibrationWindow(program, window);
    ASSERT_FALSE(HasFatalFailure());
    bool menu = false;
    for (int attempt = 0; attempt < 3 && !menu; ++attempt) {
        ASSERT_TRUE(PressKey(program.display, window.id, "Right"));
        menu = WaitForFlowState(program, 11, 10, "CMainMenuQXLBoard ID_MAIN_MENU_QXL_BOARD");
    }
    ASSERT_TRUE(menu) << probe();
    ASSERT_TRUE(WaitForMenuInput(probe)) << probe();
    ASSERT_TRUE(MovePointer(program.display, window.id, kWidth * 3 / 4, kHeight / 4, false));
    const std::vector<uint32_t> pixels =
        SettledPicture([&] { return program.Capture(window); }, probe, 3, std::chrono::milliseconds(250), 60);
    ASSERT_FALSE(pixels.empty()) << "the main menu did not settle\n" << probe();
    const std::string path = kPictures + "/MainMenu.png";
    if (Updating()) {
        WritePng(path, pixels, kWidth, kHeight);
    } else {
        // A still picture: one pixel in a thousand may differ (llvmpipe's rounding), not a word.
        const std::vector<uint32_t> picture = ReadPng(path, kWidth, kHeight);
        ASSERT_EQ(picture.size(), pixels.size()) << "no picture of the window's size at " << path;
        const int off = PixelsOffBy(pixels, picture, 8);
        std::printf("%d pixels off by more than 8 levels\n", off);
        EXPECT_LE(off, kWidth * kHeight / 1000);
        if (HasFailure())
            WritePng((std::filesystem::temp_directory_path() / "MainMenu.actual.png").string(), pixels, kWidth, kHeight);
    }
    program.Close();
}

// The wall's left edge on the row above the silhouette's head, once a wall stands in front of the
// player and spans that row on both sides of the middle: its first pixel of the wall's blue over the
// sky; -1 without one.
int WallLeftEdge(const std::vector<uint32_t>& pixels) {
    if (pixels.size() != static_cast<size_t>(kWidth * kHeight)) return -1;
    constexpr int kRow = 200;
    const auto wall = [&](int x) {
        const uint32_t p = pixels[static_cast<size_t>(kRow * kWidth + x)];
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return b >= 200 && r <= 110 && g >= 130 && g <= 180;
    };
    int left = -1, right = -1;
    for (int x = 0; x < kWidth / 2 && left < 0; ++x)
        if (wall(x)) left = x;
    for (int x = kWidth - 1; x >= kWidth / 2 && right < 0; --x)
        if (wall(x)) right = x;
    if (left < 0 || right < 0 || std::abs(left + right - kWidth) > 40) return -1;
    return left;
}

// The moment of the level's picture: its first wall near enough for the silhouette to fit its
// cut-out, the wall's left edge about this far from the window's.
constexpr int kPictureWallEdge = 110;

// The tracked body's colours: the silhouette of the video's player, over the wall or not.
bool BodyColour(uint32_t p) {
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return r >= 100 && r <= 125 && g >= 180 && g <= 205 && b >= 228;
}

// How far the tracked body may stand from its place in the picture: the player video is tracked in
// real time, so on a loaded machine the tracker takes fewer of its frames and the body it holds
// once the video has ended stands a few pixels otherwise.
constexpr int kBodyMargin = 16;

// The time every frame of the level's run is given, whatever the machine's load (BRISKO_FRAME_TIME):
// each run then draws the same frames of the wall's way, and the picture is one of them. At this
// step the wall's edge moves some 30 px a frame near the picture's moment.
constexpr const char* kLevelFrameTime = "0.0625";

// Encore, the level of the default player video's last pose, played by the video's player: its
// first wall on its way to the player, who stands in its cut-out. Screenshots are taken as fast as
// they come; the one whose wall stands where it stands in the picture is compared, a pixel
// matching a pixel of its colour that far from it and 2 pixels more (NearPicture.h): the same
// frame, the wall to the pixel. A screenshot that missed that frame is one frame of the wall's way
// from it, and matches as far as the wall moved. Around the tracked body a pixel matches within
// kBodyMargin; one pixel in 500 of the window may find no match there, one in 5000 elsewhere.
TEST(DocsPictures, EncoreFirstWall) {
    const std::string path = kPictures + "/EncoreFirstWall.png";
    const std::vector<uint32_t> picture = Updating() ? std::vector<uint32_t>{} : ReadPng(path, kWidth, kHeight);
    const int target = Updating() ? kPictureWallEdge : WallLeftEdge(picture);
    ASSERT_GE(target, 0) << "no picture of a wall at " << path;

    ProgramProcess program;
    if (!program.Prepare("brisko_docs_level")) GTEST_SKIP() << "Xvfb did not start";
    ASSERT_TRUE(program.Launch({{kFrameTimeVariable, kLevelFrameTime}}));
    const auto probe = [&] { return ReadFile(program.probe); };
    XWindowInfo window;
    FindCalibrationWindow(program, window);
    ASSERT_FALSE(HasFatalFailure());
    MenuScan menus{program.display, window, probe};
    OpenPlayerEndLevel(program, menus, window);
    ASSERT_FALSE(HasFatalFailure());

    // Screenshots until the first wall has passed the picture's place or gone.
    std::vector<uint32_t> nearest;
    int nearestEdge = -1, smallestEdge = kWidth;
    bool seen = false;
    ProgramWait wait(150);
    for (std::string text = probe(); !wait.Over(text); text = probe()) {
        ASSERT_FALSE(ChildEnded(program.Pid())) << "the program ended\n" << text;
        ASSERT_EQ(text.find("board=CPauseQXLBoard "), std::string::npos) << "the level paused\n" << text;
        std::vector<uint32_t> pixels = program.Capture(window);
        const int edge = WallLeftEdge(pixels);
        if (edge < 0) {
            if (seen) break;   // the wall broke on the player
            continue;
        }
        seen = true;
        if (nearestEdge < 0 || std::abs(edge - target) < std::abs(nearestEdge - target)) {
            nearestEdge = edge;
            nearest = std::move(pixels);
        }
        smallestEdge = std::min(smallestEdge, edge);
        if (smallestEdge < target - 60) break;
    }
    ASSERT_GE(nearestEdge, 0) << "no screenshot showed the wall\n" << probe();
    std::printf("the wall's edge at %d px in the nearest screenshot, %d px in the picture\n", nearestEdge, target);
    if (Updating()) {
        WritePng(path, nearest, kWidth, kHeight);
    } else {
        const int apart = std::abs(nearestEdge - target);
        EXPECT_LE(apart, 45) << "no screenshot came within a frame of the picture's moment";
        const int wallRadius = apart + 2, bodyRadius = std::max(kBodyMargin, wallRadius);
        const std::vector<bool> body = AreaAround(nearest, picture, kWidth, kHeight, kBodyMargin, BodyColour);
        const auto inBody = [&](int x, int y) { return body[static_cast<size_t>(y * kWidth + x)]; };
        const long unmatched = UnmatchedPixels(nearest, picture, kWidth, kHeight, 8,
                                               [&](int x, int y) { return inBody(x, y) ? -1 : wallRadius; });
        const long bodyUnmatched = UnmatchedPixels(nearest, picture, kWidth, kHeight, 8,
                                                   [&](int x, int y) { return inBody(x, y) ? bodyRadius : -1; });
        std::printf("%ld pixels without their colour within %d px, %ld around the body within %d px\n", unmatched,
                    wallRadius, bodyUnmatched, bodyRadius);
        EXPECT_LE(unmatched, kWidth * kHeight / 5000) << "pixels without their colour within " << wallRadius << " px";
        // Where the body stands otherwise, it shows or hides a few pixels of the wall behind it.
        EXPECT_LE(bodyUnmatched, kWidth * kHeight / 500)
            << "pixels around the body without their colour within " << bodyRadius << " px";
        if (HasFailure())
            WritePng((std::filesystem::temp_directory_path() / "EncoreFirstWall.actual.png").string(), nearest, kWidth,
                     kHeight);
    }
    program.Close();
}

}  // namespace
}  // namespace brisko::test
