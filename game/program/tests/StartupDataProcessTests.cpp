// The program started on damaged start-up data under a private X server: each case gives a message
// the user can act on (on the error stream, and in one box), never a black or invisible window.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramProcess.h"
#include "brisko_render_testing/GoldenImage.h"
#include "XKeys.h"
#include "platform/os/Settings.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

constexpr int kExitFailure = 255;   // -1 as the process status reports it

class StartupDataTest : public ::testing::Test {
public:
    void SetUp() override { ASSERT_TRUE(p.Prepare("brisko_startup_data")) << "Xvfb did not start"; }

    // Appends lines to the data set's ini file.
    void AppendToIni(const std::string& lines) { std::ofstream(p.data / "Config_Brisko.ini", std::ios::app) << lines; }

    // Waits for the end of the program; its exit code, or -1 when it ran past the time.
    int WaitForEnd(int seconds) {
        int status = 0;
        if (p.WaitFor(seconds, [] { return false; }, status)) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // Waits until the game runs frames (its first writes the state probe): a close is handled
    // from then on.
    bool WaitForFirstFrame() {
        fs::remove(p.probe);
        int status = 0;
        return p.WaitFor(150, [&] { return ReadFile(p.probe).find("flow.state=") != std::string::npos; }, status);
    }

    // The program's standard error so far.
    std::string Errors() const { return ReadFile(p.errors); }

    // Halves a compiled effect of the data set.
    void Damage(const fs::path& file) {
        const std::string bytes = ReadFile(file);
        ASSERT_FALSE(bytes.empty()) << file;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    }

    // Waits for a mapped window of this title (a box) while the program runs; false when the program
    // ended or the time ran out first.
    bool WaitForBox(const std::string& title, int seconds, XWindowInfo& box) {
        bool found = false;
        int status = 0;
        p.WaitFor(seconds, [&] { return found = FindWindow(p.display, title, 100, box); }, status, "for the " + title + " box");
        return found;
    }

    // Asks the box to close (as its window's close button does) until it has gone; false when it
    // stays. A request that comes while the box is still being made up may be lost.
    bool CloseBox(const std::string& title) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            XWindowInfo box;
            if (!FindWindow(p.display, title, 100, box)) return true;
            RequestClose(p.display, box.id);
            int status = 0;
            p.WaitFor(3, [&] { return !Shown(title); }, status);
        }
        return !Shown(title);
    }

    // Whether a mapped window with this title exists now.
    bool Shown(const std::string& title) {
        XWindowInfo info;
        return FindWindow(p.display, title, 100, info);
    }

    ProgramProcess p;
};

// A saved placement the display cannot take is set aside: the window opens at its default place
// and size, and the error stream names the settings file.
TEST_F(StartupDataTest, ASavedPlacementTheDisplayCannotTakeOpensTheDefaultWindow) {
    struct Case {
        const char* name;
        uint32_t left, top, width, height;
    };
    const Case cases[] = {
        {"too wide for any window", 10, 10, 20000, 600},
        {"negative size", 10, 10, static_cast<uint32_t>(-640), 480},
        {"zero height", 10, 10, 640, 0},
        {"off every screen", 5000, 4000, 640, 480},
        {"larger than the display", 0, 0, 3000, 2000},
    };
    const fs::path settings = p.folder / "settings.ini";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settings);
        os::SettingsStore store(settings.string());
        for (auto [name, value] : {std::pair{"Left", c.left}, {"Top", c.top}, {"Width", c.width}, {"Height", c.height}})
            ASSERT_EQ(store.WriteDword("HKEY_CURRENT_USER", "Software\\HalvernStudio", name, value), os::SettingResult::Ok);
        ASSERT_TRUE(p.Launch());
        ASSERT_TRUE(WaitForFirstFrame()) << Errors();
        XWindowInfo window;
        ASSERT_TRUE(FindWindow(p.display, "Brisko", 5000, window));
        EXPECT_EQ(window.x, 0);
        EXPECT_EQ(window.y, 0);
        EXPECT_EQ(window.width, 800);
        EXPECT_EQ(window.height, 600);
        const std::string errors = Errors();
        EXPECT_NE(errors.find(settings.string() + ": the saved window placement"), std::string::npos) << errors;
        EXPECT_NE(errors.find("the window opens at its default place and size"), std::string::npos) << errors;
        EXPECT_FALSE(Shown("Error"));
        EXPECT_FALSE(Shown("Warning"));
        EXPECT_TRUE(RequestClose(p.display, window.id));
        EXPECT_EQ(WaitForEnd(60), 0) << Errors();
        // The next run starts from what this one saved.
        uint32_t width = 0;
        os::SettingsStore(settings.string()).ReadDword("HKEY_CURRENT_USER", "Software\\HalvernStudio", "Width", width);
        EXPECT_EQ(width, 800u);
    }
}

// A display mode no display has is refused with the ini's file and line; the default applies.
TEST_F(StartupDataTest, AnImpossibleDesktopModeIsRefusedWithTheIniLine) {
    const std::string ini = ReadFile(p.data / "Config_Brisko.ini");
    const auto line = [&](int added) { return std::to_string(std::count(ini.begin(), ini.end(), '\n') + added); };
    AppendToIni("RunFullDesktop = true\nFullScreenWidth = -2147483648\nFullScreenHeight = 0\n");
    ASSERT_TRUE(p.Launch());
    ASSERT_TRUE(WaitForFirstFrame()) << Errors();
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(p.display, "Brisko", 5000, window));
    const std::string errors = Errors();
    EXPECT_NE(errors.find("Config_Brisko.ini(" + line(2) + "): impossible display mode FullScreenWidth = -2147483648"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Config_Brisko.ini(" + line(3) + "): impossible display mode FullScreenHeight = 0"),
              std::string::npos)
        << errors;
    // The default mode, not a window of one pixel.
    EXPECT_EQ(window.width, 1280);
    EXPECT_EQ(window.height, 720);
    p.Close(60);
    EXPECT_EQ(p.exitCode, 0) << p.log;
}

// Start-up data that leaves nothing to run ends the program with -1 after one "Error" box, whose
// closing ends it; the error stream has the whole text.
TEST_F(StartupDataTest, StartUpDataThatLeavesNothingToRunEndsWithOneErrorBox) {
    struct Case {
        const char* name;
        std::string expected;                // on the error stream after "Error: "
        void (*prepare)(StartupDataTest&);
    };
    const std::string longName = "Games\\" + std::string(6000, 'x') + ".lst";
    const Case cases[] = {
        {"garbage start-up list", "The start-up list \"Garbage.lst\" names nothing that can be loaded.",
         [](StartupDataTest& t) {
             std::string garbage;
             for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 7919 + 13) % 251);
             std::ofstream(t.p.data / "Garbage.lst", std::ios::binary) << garbage;
             t.AppendToIni("StartupPackageList = \"Garbage.lst\"\n");
         }},
        // The package it names warns that it cannot be loaded: the error's box lists the warning.
        {"a start-up list of missing packages",
         "The start-up list \"Missing.lst\" names nothing that can be loaded.\nWarning while loading package : \"NoSuch\"",
         [](StartupDataTest& t) {
             std::ofstream(t.p.data / "Missing.lst") << "@ startup.lst\n\"Games\\\\NoSuch.pkg\"\n";
             t.AppendToIni("StartupPackageList = \"Missing.lst\"\n");
         }},
        {"every compiled effect damaged", "No effect can be used, so nothing can be drawn:\n",
         [](StartupDataTest& t) {
             for (const auto& e : fs::recursive_directory_iterator(t.p.data / "Platform"))
                 if (e.path().extension() == ".fxo") t.Damage(e.path());
         }},
        // The box cannot be sized for the whole text: it shows it shortened.
        {"a start-up list name of 6,000 characters", "Cannot find the file \"" + longName + "\"",
         [](StartupDataTest& t) { t.AppendToIni("StartupPackageList = \"Games\\" + std::string(6000, 'x') + ".lst\"\n"); }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!first) {
            p.Close();
            ASSERT_TRUE(p.Prepare("brisko_startup_data"));
        }
        first = false;
        c.prepare(*this);
        ASSERT_TRUE(p.Launch());
        // The first box is the error's: warnings of the start-up go with it, not before it.
        XWindowInfo box;
        bool error = false, warning = false;
        int status = 0;
        p.WaitFor(
            120,
            [&] {
                error = FindWindow(p.display, "Error", 100, box);
                warning = Shown("Warning");
                return error || warning;
            },
            status, "for a box");
        EXPECT_FALSE(warning) << Errors().substr(0, 20000);
        if (!error) {
            ADD_FAILURE() << "no error box\n" << p.Waits() << Errors().substr(0, 20000);
            continue;
        }
        EXPECT_LE(box.width, 1280);
        EXPECT_LE(box.height, 1024);
        const std::string errors = Errors();
        EXPECT_NE(errors.find("Error: " + c.expected), std::string::npos) << errors.substr(0, 20000);
        EXPECT_TRUE(CloseBox("Error"));
        EXPECT_EQ(WaitForEnd(60), kExitFailure) << Errors().substr(0, 20000);
        EXPECT_FALSE(Shown("Brisko")) << "the window outlived the program";
    }
}

// The game's first screen is up before the rest of start-up: while the box of start-up warnings
// (a damaged effect) is up, before the loop's first frame, the window holds the introduction's
// picture, presented as the first frame.
TEST_F(StartupDataTest, TheIntroductionPictureIsUpBeforeTheLoopsFirstFrame) {
    Damage(p.data / "Platform" / "Common" / "Shaders" / "BasicShaders" / "HLSL" / "BasicBlinn.fxo");
    // The window at the picture's own size, so the two compare pixel for pixel.
    os::SettingsStore store((p.folder / "settings.ini").string());
    for (auto [name, value] : {std::pair{"Left", 0u}, {"Top", 0u}, {"Width", 1280u}, {"Height", 720u}})
        ASSERT_EQ(store.WriteDword("HKEY_CURRENT_USER", "Software\\HalvernStudio", name, value), os::SettingResult::Ok);
    const fs::path firstFrame = p.folder / "first-frame.txt";
    ASSERT_TRUE(p.Launch({{"BRISKO_FIRST_FRAME_PROBE", firstFrame.string()}}));
    XWindowInfo box;
    ASSERT_TRUE(WaitForBox("Warning", 120, box)) << p.Waits() << Errors();
    EXPECT_TRUE(fs::exists(firstFrame)) << "no frame was presented";
    EXPECT_FALSE(fs::exists(p.probe)) << "the game ran a frame before the box";
    XWindowInfo window;
    ASSERT_TRUE(FindWindow(p.display, "Brisko", 5000, window));
    std::vector<uint32_t> shown = p.Capture(window);
    const std::vector<uint32_t> picture =
        ReadPng((p.data / "Common" / "Textures" / "Screens" / "Introduction.png").string(), window.width, window.height);
    ASSERT_FALSE(picture.empty()) << "a window of " << window.width << " x " << window.height;
    ASSERT_EQ(shown.size(), picture.size());
    // The box stands over part of the window: the rest is compared.
    const size_t width = static_cast<size_t>(window.width);
    for (int y = std::max(box.y - window.y, 0); y < std::min(box.y + box.height - window.y, window.height); ++y)
        for (int x = std::max(box.x - window.x, 0); x < std::min(box.x + box.width - window.x, window.width); ++x)
            shown[static_cast<size_t>(y) * width + static_cast<size_t>(x)] =
                picture[static_cast<size_t>(y) * width + static_cast<size_t>(x)];
    EXPECT_LE(PixelsOffBy(shown, picture, 8), static_cast<int>(shown.size() / 100));
    EXPECT_TRUE(CloseBox("Warning"));
    ASSERT_TRUE(WaitForFirstFrame()) << Errors();
    p.Close(60);
    EXPECT_EQ(p.exitCode, 0) << p.log;
}

// A termination signal while the start-up's error box is up ends the program as closing the box
// would, without waiting for the box's answer.
TEST_F(StartupDataTest, ATerminationSignalWhileTheErrorBoxIsUpEndsTheProgram) {
    std::ofstream(p.data / "Garbage.lst", std::ios::binary) << std::string(500, '\x7f');
    AppendToIni("StartupPackageList = \"Garbage.lst\"\n");
    ASSERT_TRUE(p.Launch());
    XWindowInfo box;
    ASSERT_TRUE(WaitForBox("Error", 120, box)) << p.Waits() << Errors();
    const auto signalled = std::chrono::steady_clock::now();
    ASSERT_EQ(kill(p.Pid(), SIGTERM), 0);
    EXPECT_EQ(WaitForEnd(30), kExitFailure) << Errors();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - signalled);
    RecordProperty("SecondsToEnd", std::to_string(took.count() / 1000.0));
    EXPECT_FALSE(Shown("Error")) << "the box outlived the program";
    EXPECT_FALSE(Shown("Brisko")) << "the window outlived the program";
}

// A few damaged compiled effects: one "Warning" box names them all, and the game runs on.
TEST_F(StartupDataTest, SomeDamagedEffectsAreListedInOneWarningBox) {
    const fs::path shaders = p.data / "Platform" / "Common" / "Shaders";
    Damage(shaders / "BasicShaders" / "HLSL" / "BasicBlinn.fxo");
    Damage(shaders / "Deferred" / "Compose.fxo");
    ASSERT_TRUE(p.Launch());
    XWindowInfo box;
    ASSERT_TRUE(WaitForBox("Warning", 120, box)) << p.Waits() << Errors();
    const std::string errors = Errors();
    for (const char* name : {"BasicShaders\\HLSL\\BasicBlinn.fxo", "Deferred\\Compose.fxo"})
        EXPECT_NE(errors.find(std::string("Warning: Platform\\Common\\Shaders\\") + name + ": compiled effect is damaged"),
                  std::string::npos)
            << name << "\n" << errors;
    EXPECT_TRUE(CloseBox("Warning"));
    // No second box: the program goes on to its frames.
    ASSERT_TRUE(WaitForFirstFrame()) << Errors();
    EXPECT_FALSE(Shown("Warning"));
    EXPECT_FALSE(Shown("Error"));
    p.Close(60);
    EXPECT_EQ(p.exitCode, 0) << p.log;
}

// A webcam configuration nested 16,000 levels deep is refused with its name instead of being
// followed down the stack: the start-up fails with its error box and ends without a crash.
TEST_F(StartupDataTest, ADeeplyNestedWebcamConfigurationIsRefusedWithItsName) {
    std::string nested = "<configuration>";
    for (int i = 0; i < 16000; ++i) nested += "<a>";
    for (int i = 0; i < 16000; ++i) nested += "</a>";
    std::ofstream(p.data / "ConfigBase.xml", std::ios::trunc) << nested << "</configuration>";
    ASSERT_TRUE(p.Launch());
    XWindowInfo box;
    ASSERT_TRUE(WaitForBox("Error", 120, box)) << p.Waits() << Errors();
    EXPECT_NE(Errors().find("Configuration file ConfigBase.xml nests elements deeper than 256 levels"),
              std::string::npos)
        << Errors();
    EXPECT_TRUE(CloseBox("Error"));
    EXPECT_EQ(WaitForEnd(60), kExitFailure) << Errors();
}

}  // namespace
}  // namespace brisko::test
