// The real program, started as a process on a copy of the default data set. Failures that
// stop the start-up before any window are run without a display: reaching the window would
// show as the Direct3D message. Runs that need a window get a private X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/ProgramWait.h"
#include "brisko_shell_testing/XClient.h"
#include "platform_window_testing/XvfbServer.h"
#include "platform/os/Settings.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoDirect3D = "Could not initialize Direct3D.";
constexpr int kExitFailure = 255;   // -1 as the process status reports it
// Bounds of the waits on the program (ProgramWait's, in seconds): only a hung program reaches
// them, however loaded the machine. Start-up to the window and the game's first frame, and the
// end of a run (by itself or once closed).
constexpr int kStartUpSeconds = 150;
constexpr int kEndSeconds = 90;
// All the waits of a test end by this time after it began, whatever each one's bound: inside its
// CTest limit (400 s), with time left to stop the program and the X server.
constexpr int kTestSeconds = 330;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class Program {
public:
    // `probe`: the file the game writes its state to, when wanted.
    Program(const fs::path& dir, const std::vector<std::string>& args, const std::string& display,
            const fs::path& settings, const fs::path& probe = {})
        : m_probe(probe) {
        int err[2];
        if (pipe(err) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            // Its own process group, so that whatever it starts (the message-box helper) ends with it.
            setpgid(0, 0);
            close(err[0]);
            dup2(err[1], STDERR_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, STDOUT_FILENO);
            if (chdir(dir.c_str()) != 0) _exit(126);
            setenv("BRISKO_SETTINGS_FILE", settings.c_str(), 1);
            setenv("HOME", settings.parent_path().c_str(), 1);
            if (!probe.empty()) setenv("BRISKO_STATE_PROBE", probe.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            SetProgramTestEnvironment();
            if (display.empty()) {
                unsetenv("DISPLAY");
            } else {
                setenv("DISPLAY", display.c_str(), 1);
                setenv("SDL_VIDEODRIVER", "x11", 1);
            }
            std::vector<char*> argv{const_cast<char*>(BRISKO_PROGRAM)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(BRISKO_PROGRAM, argv.data());
            _exit(127);
        }
        if (m_pid > 0) setpgid(m_pid, m_pid);   // as the child does, whichever runs first
        close(err[1]);
        m_err = err[0];
        m_reader = std::thread([this] {
            char buffer[4096];
            ssize_t n;
            while ((n = read(m_err, buffer, sizeof buffer)) > 0) {
                const std::lock_guard<std::mutex> lock(m_stderrMutex);
                m_stderr.append(buffer, static_cast<size_t>(n));
            }
        });
    }
    ~Program() {
        if (m_pid > 0 && !m_done) {
            // The whole group: its helpers hold standard error too, and the reader sees its end
            // only once they are gone.
            kill(-m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable()) m_reader.join();
        if (m_err >= 0) close(m_err);
    }

    // Whether the program has ended; its exit status then in `code` (-1 when none was started).
    bool Ended(int& code) {
        if (m_pid <= 0 || m_done) {
            code = m_code;
            return true;
        }
        // Seen ended but not yet reaped, so the group's number is still its own: helpers left
        // behind would keep standard error open.
        if (!ChildEnded(m_pid)) return false;
        kill(-m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_done = true;
        if (m_reader.joinable()) m_reader.join();
        m_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        code = m_code;
        return true;
    }
    // The same, without the status.
    bool Ended() {
        int code = 0;
        return Ended(code);
    }
    // The exit status, or -1 when the program was still running at the bound (ProgramWait of
    // `seconds`, on its probe when it writes one, and no later than `until`; it is killed later).
    int Wait(int seconds, std::chrono::steady_clock::time_point until) {
        int code = -1;
        WaitForProbe([this] { return Probe(); }, [&](const std::string&) { return Ended(code); }, seconds, until);
        return code;
    }
    // Why the program's frames stopped: whether it ended, and its standard error so far.
    std::string Stopped() {
        int code = 0;
        const bool ended = Ended(code);
        return (ended ? "the program ended, status " + std::to_string(code) : std::string("the program runs")) +
               "; standard error:\n" + Stderr();
    }
    // The state probe's text ("" without one).
    std::string Probe() const { return m_probe.empty() ? std::string() : ReadText(m_probe); }
    // Its standard error so far (all of it once it has ended).
    std::string Stderr() const {
        const std::lock_guard<std::mutex> lock(m_stderrMutex);
        return m_stderr;
    }

private:
    fs::path m_probe;
    pid_t m_pid = -1;
    int m_err = -1;
    int m_code = -1;
    bool m_done = false;
    std::thread m_reader;
    mutable std::mutex m_stderrMutex;
    std::string m_stderr;
};

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko-process-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_data = m_root / "data";
        fs::copy(BRISKO_TEST_DATA_DIR, m_data, fs::copy_options::recursive);
        m_settings = m_root / "settings.ini";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    int Run(const std::vector<std::string>& args, std::string& err, const std::string& display = {}) {
        Program p(m_data, args, display, m_settings);
        const int code = p.Wait(kEndSeconds, m_deadline.at);
        err = p.Stderr();
        return code;
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(m_data / name) << text; }

    fs::path m_root;
    fs::path m_data;
    fs::path m_settings;
    const TestDeadline m_deadline{kTestSeconds};
};

TEST_F(ProcessTest, TamperedArchiveStopsBeforeAnyWindow) {
    // One byte of a packed file changed: its sampled checksum no longer matches the list.
    const fs::path archive = m_data / "Quillmoor.pak";
    std::fstream f(archive, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f.is_open());
    f.seekg(80);
    char c = 0;
    f.read(&c, 1);
    c = static_cast<char>(c ^ 0x5A);
    f.seekp(80);
    f.write(&c, 1);
    f.close();

    std::string err;
    EXPECT_EQ(Run({}, err), kExitFailure);
    EXPECT_NE(err.find("Error: CRC failed. Please reinstall your application."), std::string::npos) << err;
    EXPECT_EQ(err.find(kNoDirect3D), std::string::npos) << err;
}

TEST_F(ProcessTest, StartUpFailuresExitWithTheirTexts) {
    struct Case {
        const char* name;
        std::vector<std::string> remove;
        std::vector<std::string> args;
        const char* text;
    };
    const Case cases[] = {
        {"missing ini", {"Config_Brisko.ini"}, {},
         "The file \"Config_Brisko.ini\" is missing in the directory of the executable.\n"},
        {"missing start-up list", {"Quillmoor.pak", "Quillmoor.if"}, {},
         "Cannot find the file \"Games\\ZovoVize\\Quillmoor\\Startup.lst\" in the data directory specified in the "
         "\"Config.ini\" file.\n"},
        // The whole argument text names the file, unquoted and untrimmed.
        {"-x my.ini", {}, {"-x", "my.ini"},
         "The file \"-x my.ini\" is missing in the directory of the executable.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const std::string& r : c.remove) fs::remove(m_data / r);
        std::string err;
        EXPECT_EQ(Run(c.args, err), kExitFailure);
        EXPECT_NE(err.find(std::string("Error: ") + c.text), std::string::npos) << err;
        EXPECT_EQ(err.find(kNoDirect3D), std::string::npos) << err;
    }
}

TEST_F(ProcessTest, AnArgumentWithIniNamesTheConfigurationFile) {
    // Only the named file exists: start-up gets past the configuration to the window, which
    // needs a display.
    fs::rename(m_data / "Config_Brisko.ini", m_data / "custom.ini");
    std::string err;
    EXPECT_EQ(Run({"custom.ini"}, err), kExitFailure);
    EXPECT_EQ(err.find("is missing"), std::string::npos) << err;
    EXPECT_NE(err.find(kNoDirect3D), std::string::npos) << err;

    // Without ".ini" in the arguments the policy's name stays.
    EXPECT_EQ(Run({"custom"}, err), kExitFailure);
    EXPECT_NE(err.find("The file \"Config_Brisko.ini\" is missing"), std::string::npos) << err;
}

bool FileContains(const fs::path& path, const std::string& text) { return ReadText(path).find(text) != std::string::npos; }

class WindowedProcessTest : public ProcessTest {
protected:
    void SetUp() override {
        ProcessTest::SetUp();
        m_display = win::test::StartXvfb(m_xpid);
        ASSERT_FALSE(m_display.empty()) << "the X server did not start";
    }
    void TearDown() override {
        win::test::StopXvfb(m_xpid);
        ProcessTest::TearDown();
    }

    // Waits until the game's first frame has written its state probe; false when the program ended
    // first or no frame came within the start-up bound.
    bool WaitForFirstFrame(Program& p) const {
        bool ended = false;
        const bool came = WaitForProbe([&] { return p.Probe(); },
                                       [&](const std::string& text) {
                                           int code = 0;
                                           ended = p.Ended(code);
                                           return ended || text.find("flow.state=") != std::string::npos;
                                       },
                                       kStartUpSeconds, m_deadline.at);
        return came && !ended;
    }

    // Runs the program until its game runs frames, closes it as a window manager would; the exit
    // status and the window as it was shown.
    int RunAndClose(XWindowInfo& shown, std::string& err) {
        const fs::path probe = m_root / "probe.txt";
        fs::remove(probe);
        Program p(m_data, {}, m_display, m_settings, probe);
        if (!FindWindow(m_display, "Brisko", m_deadline.MsFor(kStartUpSeconds), shown)) {
            err = "no window";
            return -2;
        }
        // The window shows before the device exists and start-up loads the packages: a close
        // is only handled once the game's frames run (its state probe is written by the first).
        if (!WaitForFirstFrame(p)) {
            err = "no frame during start-up: " + p.Stderr();
            return -3;
        }
        EXPECT_TRUE(FileContains(probe, "flow.state=")) << "the game ran no frame";
        EXPECT_TRUE(FindWindow(m_display, "Brisko", 5000, shown));
        EXPECT_TRUE(RequestClose(m_display, shown.id));
        const int code = p.Wait(kEndSeconds, m_deadline.at);
        err = p.Stderr();
        return code;
    }

    uint32_t Placement(const char* name) {
        os::SettingsStore store(m_settings.string());
        uint32_t v = 0xDEADBEEF;
        store.ReadDword("HKEY_CURRENT_USER", "Software\\HalvernStudio", name, v);
        return v;
    }

    std::string m_display;
    int m_xpid = -1;
};

TEST_F(WindowedProcessTest, RunsUntilClosedAndKeepsThePlacement) {
    XWindowInfo shown;
    std::string err;
    ASSERT_EQ(RunAndClose(shown, err), 0) << err;
    // The first run saves the default placement: 800 x 600 outer size.
    EXPECT_EQ(Placement("Width"), 800u);
    EXPECT_EQ(Placement("Height"), 600u);

    // A placement stored between runs is where the next run opens, and it is kept.
    os::SettingsStore store(m_settings.string());
    for (auto [name, value] : {std::pair{"Left", 120u}, {"Top", 90u}, {"Width", 640u}, {"Height", 480u}})
        ASSERT_EQ(store.WriteDword("HKEY_CURRENT_USER", "Software\\HalvernStudio", name, value),
                  os::SettingResult::Ok);
    ASSERT_EQ(RunAndClose(shown, err), 0) << err;
    EXPECT_EQ(shown.x, 120);
    EXPECT_EQ(shown.y, 90);
    EXPECT_EQ(shown.width, 640);
    EXPECT_EQ(shown.height, 480);
    EXPECT_EQ(Placement("Left"), 120u);
    EXPECT_EQ(Placement("Top"), 90u);
    EXPECT_EQ(Placement("Width"), 640u);
    EXPECT_EQ(Placement("Height"), 480u);
    EXPECT_EQ(Placement("Maximized"), 0u);
}

// The program loads only compiled effects: the default data set runs (above); without the
// Platform forms its first effect stops it.
TEST_F(WindowedProcessTest, AnEffectWithoutItsCompiledFormStopsTheProgram) {
    ASSERT_TRUE(fs::exists(m_data / "Platform" / "Common" / "Shaders"));
    fs::remove_all(m_data / "Platform");
    Program p(m_data, {}, m_display, m_settings);
    XWindowInfo box;
    ASSERT_TRUE(FindWindow(m_display, "Error", m_deadline.MsFor(kStartUpSeconds), box));
    EXPECT_TRUE(RequestClose(m_display, box.id));
    EXPECT_EQ(p.Wait(kEndSeconds, m_deadline.at), kExitFailure);
    EXPECT_NE(p.Stderr().find("Error: Shader Common\\Shaders\\BasicShaders\\HLSL\\"), std::string::npos) << p.Stderr();
    EXPECT_NE(p.Stderr().find(".fx has not been compiled."), std::string::npos) << p.Stderr();
}

// The window toolkit's arrow is drawn at the pointer over the desktop window and follows it.
TEST_F(WindowedProcessTest, ToolkitCursorFollowsThePointer) {
    const fs::path probe = m_root / "probe.txt";
    fs::remove(probe);
    Program p(m_data, {}, m_display, m_settings, probe);
    XWindowInfo shown;
    ASSERT_TRUE(FindWindow(m_display, "Brisko", m_deadline.MsFor(kStartUpSeconds), shown));
    // The toolkit's cursor is drawn by the game's frames, which start after the packages load.
    ASSERT_TRUE(WaitForFirstFrame(p)) << p.Stderr();
    const int rate = std::atoi(kTestFrameRateLimit);
    // The program's next `frames` frames; false (and it is said why) once it ended or stopped drawing.
    const auto drawn = [&](int frames) {
        return WaitForFrames([&] { return p.Probe(); }, frames, 60, [&] { return p.Ended(); }, m_deadline.at);
    };
    // A second and a half of the game's frames at the tests' frame rate.
    ASSERT_TRUE(drawn(3 * rate / 2)) << "the game stopped drawing: " << p.Stopped();
    ASSERT_TRUE(FindWindow(m_display, "Brisko", 5000, shown));
    // White arrow pixels in the 24-pixel cell below and right of the pointer.
    auto arrowAt = [&](int x, int y) {
        std::vector<unsigned> px;
        if (!ReadPixels(m_display, shown.id, x, y, 24, 24, px)) return -1;
        int white = 0;
        for (unsigned v : px) white += v == 0xFFFFFFu;
        return white;
    };
    // The frames between two looks at the window: a quarter of a second's at the tests' frame
    // rate, rounded up. At least three: once a move was sent, the next frame reads the pointer and
    // draws the arrow, and it is on the screen once the one after it begins.
    const int framesPerLook = std::max(3, (rate + 3) / 4);
    // Motion before the toolkit's cursor exists is not seen: the pointer nudges by a pixel until
    // the arrow shows, up to 80 times.
    for (auto [x, y] : {std::pair{100, 120}, std::pair{300, 200}}) {
        int white = 0;
        for (int i = 0; i < 80 && white <= 30; ++i) {
            ASSERT_TRUE(MovePointer(m_display, shown.x + x + (i & 1), shown.y + y));
            ASSERT_TRUE(drawn(framesPerLook)) << "the game stopped drawing: " << p.Stopped();
            white = arrowAt(x - 1, y - 1);
        }
        EXPECT_GT(white, 30) << "no arrow at " << x << "," << y;
    }
    // The opening screen may still be closing with a picture of the earlier frames: the old
    // place clears within a few frames once the program draws only its live cursor (here within
    // 40 looks).
    int left = arrowAt(99, 119);
    for (int i = 0; i < 40 && left != 0; ++i) {
        ASSERT_TRUE(drawn(framesPerLook)) << "the game stopped drawing: " << p.Stopped();
        left = arrowAt(99, 119);
    }
    EXPECT_EQ(left, 0) << "the arrow left its old place";
    EXPECT_GT(arrowAt(299, 199), 30) << "the arrow stays under the pointer";
    EXPECT_TRUE(RequestClose(m_display, shown.id));
    EXPECT_EQ(p.Wait(kEndSeconds, m_deadline.at), 0) << p.Stderr();
}

}  // namespace
}  // namespace brisko::test
