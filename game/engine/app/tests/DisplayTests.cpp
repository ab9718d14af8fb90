/*
 * Checks the display mode queries and the choice of a mode by CDisplay against a fixed table of
 * system modes. The fixture installs the table as the process-wide mode source, which the free
 * functions read and on which CDisplay bases its decisions. CheckRequiredMode combines these
 * parts: it takes a candidate according to RequirementKind, tests it against the system and the
 * compatible modes, and may turn to FallbackPolicy. It leaves either an accepted SelectedMode or a
 * Report that explains the refusal.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CDisplay.h"

namespace brisko {
namespace {

// A system with a fixed list of modes and a desktop mode.
class TableModes final : public IDisplayModeSource {
public:
    // A negative index asks for the desktop mode and others index the table. False marks the end
    // of the table or a missing desktop, and leaves out untouched.
    bool GetMode(int32_t index, CDisplayMode* out) override {
        if (index < 0) {
            if (!hasDesktop) return false;
            *out = desktop;
            return true;
        }
        if (static_cast<size_t>(index) >= modes.size()) return false;
        *out = modes[static_cast<size_t>(index)];
        return true;
    }
    std::vector<CDisplayMode> modes;
    CDisplayMode desktop{1920, 1080, 32, false, 60, false};
    bool hasDesktop = true;
};

// The argument order differs from the field order, where each match flag follows its number:
// Mode(1280, 720, 32, 75, false, true) becomes {1280, 720, 32, false, 75, true}.
CDisplayMode Mode(int32_t w, int32_t h, int32_t bpp = 32, int32_t rate = 60, bool matchBpp = false, bool matchRate = false) {
    return CDisplayMode{w, h, bpp, matchBpp, rate, matchRate};
}

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests depend on these exact entries and their order: 800 x 600 exists only in 16 bits,
        // 1280 x 720 has two rates, and 1024 x 768 is narrower but taller than 1280 x 720.
        system.modes = {Mode(800, 600, 16, 60), Mode(1024, 768, 32, 60), Mode(1280, 720, 32, 60),
                        Mode(1280, 720, 32, 75), Mode(1920, 1080, 32, 60)};
        SetDisplayModeSource(&system);
        display = new CDisplay();
    }
    void TearDown() override {
        delete display;
        // The source is a pointer to a member of this fixture, so it must be withdrawn before the
        // fixture is destroyed.
        SetDisplayModeSource(nullptr);
    }
    TableModes system;
    CDisplay* display = nullptr;
};

// In the terms of the CheckRequiredMode table, a new object asks for its default mode, falls back
// to that default, and has no match policy.
TEST_F(DisplayTest, Defaults) {
    EXPECT_EQ(display->RequirementKind, 1);
    EXPECT_EQ(display->FallbackPolicy, 1);
    EXPECT_EQ(display->MatchPolicy, 0);
    EXPECT_EQ(display->DefaultMode, Mode(1280, 720));
    EXPECT_EQ(display->SelectedMode, Mode(1280, 720));
    EXPECT_TRUE(display->CompatibleModes.empty());
    EXPECT_FALSE(display->IsModeAccepted);
    EXPECT_EQ(display->GetClassName(), "CDisplay");
}

TEST_F(DisplayTest, SystemModesAndSupport) {
    EXPECT_EQ(GetSystemDisplayMode(-1), Mode(1920, 1080));
    EXPECT_EQ(GetSystemDisplayMode(3), Mode(1280, 720, 32, 75));
    EXPECT_EQ(GetSystemDisplayMode(99), Mode(1280, 720, 32, 60));  // the fallback mode
    const struct { CDisplayMode mode; bool supported; } cases[] = {
        {Mode(1280, 720, 8, 1), true},                    // no match flags: size only
        {Mode(1280, 720, 32, 75, false, true), true},     // keeps looking past the 60 Hz mode
        {Mode(1280, 720, 32, 85, false, true), false},
        {Mode(800, 600, 32, 60, true, false), false},     // only a 16-bit 800 x 600
        {Mode(800, 600, 16, 60, true, true), true},
        {Mode(1600, 900), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDisplayModeSupported(c.mode), c.supported) << c.mode.Width << "x" << c.mode.Height;

    // With no modes at all, the query still answers with the 1280 x 720 fallback, but that mode
    // does not count as supported.
    system.hasDesktop = false;
    system.modes.clear();
    EXPECT_EQ(GetSystemDisplayMode(-1), Mode(1280, 720));
    EXPECT_FALSE(IsDisplayModeSupported(Mode(1280, 720)));
}

TEST_F(DisplayTest, BestSystemModeBetweenBounds) {
    // Bounds are inclusive: the result equals the upper bound in each number. The 75 Hz mode is
    // left out because its rate exceeds 60.
    EXPECT_EQ(FindBestSystemModeBetween(Mode(1024, 720, 32, 60), Mode(1920, 1080, 32, 60)), Mode(1920, 1080));
    // Every number must grow: 1280 x 720 is wider but not taller than 1024 x 768.
    EXPECT_EQ(FindBestSystemModeBetween(Mode(0, 0, 0, 0), Mode(1280, 1024, 32, 100)), Mode(1024, 768));
    // Equal numbers do not stop a replacement: 1280 x 720 at 75 Hz takes over from 60 Hz although
    // size and depth are the same.
    EXPECT_EQ(FindBestSystemModeBetween(Mode(1280, 0, 0, 0), Mode(1280, 1024, 32, 100)), Mode(1280, 720, 32, 75));
    // Finding nothing is reported by a width of 0, not by the fallback mode.
    EXPECT_EQ(FindBestSystemModeBetween(Mode(2000, 0, 0, 0), Mode(4000, 4000, 32, 100)).Width, 0);
}

TEST_F(DisplayTest, CompatibleModeSearches) {
    // With an empty list the default mode is the answer.
    EXPECT_EQ(display->FindSmallestCompatibleMode(), display->DefaultMode);
    display->AddCompatibleMode(Mode(1920, 1080, 32, 60));
    display->AddCompatibleMode(Mode(1280, 720, 32, 60));
    display->AddCompatibleMode(Mode(2560, 1440, 32, 60));  // not on this system
    display->AddCompatibleMode(Mode(3840, 2160, 16, 60));  // below 32 bits
    display->AddCompatibleMode(Mode(4096, 2160, 32, 30));  // below 60 Hz
    EXPECT_EQ(display->FindSmallestCompatibleMode(), Mode(1280, 720, 32, 60));
    // Without the system check 2560 x 1440 wins, since the two wider modes fail on depth or rate.
    // Passing true also requires system support, which brings the result down to 1920 x 1080.
    EXPECT_EQ(display->FindLargestCompatibleMode(false), Mode(2560, 1440));
    EXPECT_EQ(display->FindLargestCompatibleMode(true), Mode(1920, 1080));

    // Policy 1 looks for an equal size and compares depth or rate only where the match flag is
    // set, so 16 bits at 50 Hz passes here and 24 bits with the flag fails below.
    EXPECT_TRUE(display->MatchesCompatibleMode(Mode(1280, 720, 16, 50), 1));
    EXPECT_FALSE(display->MatchesCompatibleMode(Mode(1280, 720, 24, 60, true), 1));
    // Policy 2 also accepts sizes that are not listed: 1600 x 900 fits inside larger entries,
    // while a width of 5000 exceeds them all. Policy 0 matches nothing, not even a listed size.
    EXPECT_TRUE(display->MatchesCompatibleMode(Mode(1600, 900), 2));
    EXPECT_FALSE(display->MatchesCompatibleMode(Mode(5000, 900), 2));
    EXPECT_FALSE(display->MatchesCompatibleMode(Mode(1280, 720), 0));

    // Modes appear in the order they were added, including those the searches passed over.
    EXPECT_EQ(display->DescribeCompatibleModes(),
              "Default application display settings: width: 1280, height: 720.\n"
              "Compatible application display settings: width: 1920, height: 1080, refreshRare:60.\n"
              "Compatible application display settings: width: 1280, height: 720, refreshRare:60.\n"
              "Compatible application display settings: width: 2560, height: 1440, refreshRare:60.\n"
              "Compatible application display settings: width: 3840, height: 2160, refreshRare:60.\n"
              "Compatible application display settings: width: 4096, height: 2160, refreshRare:30.\n");
}

// Opens every refusal report in the table below. Where there are no compatible modes it is the
// whole report, as no fallback is tried.
constexpr const char* kFirst = "No display settings compatible with the application requirement.\n";

// The check over requirement kinds, match and fallback policies.
TEST_F(DisplayTest, CheckRequiredMode) {
    const struct {
        const char* name;
        // Kind 0 takes the desktop, 1 the default mode and 2 the best system mode between the
        // compatible ones. Fallback 0 is none, 1 the default, 2 the largest supported compatible
        // mode and 3 the best between. The last row uses values outside both ranges.
        int32_t kind, match, fallback;
        CDisplayMode defaultMode;
        std::vector<CDisplayMode> compatible;
        bool accepted;
        // Example for fallback 3 with bounds 1280 x 700 at 60 Hz and 1920 x 1080 at 75 Hz: 1280 x
        // 720 at 60 Hz is found first, its 75 Hz version replaces it, and 1920 x 1080 cannot
        // follow because its 60 Hz is lower.
        CDisplayMode selected;  // when accepted
        std::string report;     // when refused
    } cases[] = {
        {"the game's policy takes the desktop", 0, 1, 2, Mode(640, 480), {Mode(1280, 720), Mode(1920, 1080)}, true,
         Mode(1920, 1080), ""},
        {"desktop without compatible modes", 0, 0, 1, Mode(640, 480), {}, true, Mode(1920, 1080), ""},
        {"supported default", 1, 0, 1, Mode(1280, 720), {}, true, Mode(1280, 720), ""},
        {"unsupported default, no match policy: the desktop", 1, 0, 0, Mode(1600, 900), {}, true, Mode(1920, 1080), ""},
        {"unsupported default with a match policy fails", 1, 1, 1, Mode(1600, 900), {}, false, {}, kFirst},
        {"best-between kind without compatible modes fails", 2, 0, 1, Mode(1280, 720), {}, false, {}, kFirst},
        {"best between the compatible modes", 2, 0, 0, Mode(1280, 720), {Mode(1024, 768), Mode(1280, 768, 32, 75)},
         true, Mode(1024, 768), ""},
        {"nothing between the compatible modes", 2, 0, 0, Mode(1280, 720), {Mode(2000, 1200), Mode(2560, 1440)}, false,
         {},
         std::string(kFirst) + "List of display settings compatible with the application:\n" +
             "Default application display settings: width: 1280, height: 720.\n"
             "Compatible application display settings: width: 2000, height: 1200, refreshRare:60.\n"
             "Compatible application display settings: width: 2560, height: 1440, refreshRare:60.\n"},
        {"unsupported default, fallback none", 1, 0, 0, Mode(1600, 900), {Mode(1280, 720)}, false, {},
         std::string(kFirst) + "Display settings required is: width: 1600, height: 900.\nNo other display settings is supported.\n"},
        {"match policy accepts an unsupported default", 1, 2, 0, Mode(1600, 900), {Mode(2560, 1440)}, true,
         Mode(1600, 900), ""},
        {"fallback to the default fails when it is unsupported", 1, 0, 1, Mode(1600, 900), {Mode(1280, 720)}, false,
         {}, std::string(kFirst) + "Display settings required is: width: 1600, height: 900.\nDefault display settings is not supported.\n"},
        {"fallback to the largest supported compatible mode", 1, 0, 2, Mode(1600, 900),
         {Mode(1280, 720), Mode(1920, 1080), Mode(2560, 1440), Mode(3840, 2160, 16, 60), Mode(1920, 1200, 32, 30)},
         true, Mode(1920, 1080), ""},
        {"no supported compatible mode to fall back to", 1, 0, 2, Mode(1600, 900), {Mode(2560, 1440)}, false, {},
         std::string(kFirst) + "Display settings required is: width: 1600, height: 900.\nNo other settings compatibles from:\n" +
             "Default application display settings: width: 1600, height: 900.\n"
             "Compatible application display settings: width: 2560, height: 1440, refreshRare:60.\n"},
        {"fallback to the best between", 1, 0, 3, Mode(1600, 900), {Mode(1280, 700), Mode(1920, 1080, 32, 75)}, true,
         Mode(1280, 720, 32, 75), ""},
        {"nothing between to fall back to", 1, 0, 3, Mode(1600, 900), {Mode(2000, 1200)}, false, {},
         std::string(kFirst) + "Display settings required is: width: 1600, height: 900.\nNo other settings compatibles between:\n" +
             "Default application display settings: width: 1600, height: 900.\n"
             "Compatible application display settings: width: 2000, height: 1200, refreshRare:60.\n"},
        {"unknown kind keeps the previous selection and falls back", 7, 0, 9, Mode(1600, 900), {Mode(1280, 720)}, false,
         {}, std::string(kFirst) + "Display settings required is: width: 1280, height: 720.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per row keeps rows independent. The unknown kind therefore reports the
        // initial selection of 1280 x 720, not the row's default of 1600 x 900.
        CDisplay d;
        d.RequirementKind = c.kind;
        d.MatchPolicy = c.match;
        d.FallbackPolicy = c.fallback;
        d.DefaultMode = c.defaultMode;
        for (const CDisplayMode& m : c.compatible) d.AddCompatibleMode(m);
        d.CheckRequiredMode();
        EXPECT_EQ(d.IsModeAccepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(d.SelectedMode.Width, c.selected.Width);
            EXPECT_EQ(d.SelectedMode.Height, c.selected.Height);
            EXPECT_EQ(d.SelectedMode.RefreshRate, c.selected.RefreshRate);
        } else {
            EXPECT_EQ(d.Report, c.report);
        }
    }
}

TEST_F(DisplayTest, SingletonLivesUntilDeleted) {
    // The display built by the fixture with new does not register itself as the singleton.
    EXPECT_EQ(CDisplay::Instance(), nullptr);
    CDisplay* d = CDisplay::Get();
    EXPECT_EQ(CDisplay::Get(), d);
    EXPECT_EQ(CDisplay::CreateInstance(), d);  // creation by name too
    EXPECT_EQ(CDisplay::Instance(), d);
    d->Initialize();
    // Uninitialize ends the singleton, so d must not be used after this call.
    d->Uninitialize();
    EXPECT_EQ(CDisplay::Instance(), nullptr);
}

}  // namespace
}  // namespace brisko
