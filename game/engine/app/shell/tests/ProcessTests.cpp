// The real program, started as a process on a copy of the default data set. Failures that
// stop the start-up before any window are run without a display: reaching the window would
// show as the Direct3D message. Runs that need a window get a private X server.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"
#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/XClient.h"
#include "platform_window_testing/XvfbServer.h"
#include "platform/os/Settings.h"

namespace brisko::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoDirect3D = "Could not initialize Direct3D.";
constexpr int kExitFailure = 255;   // -1 as the process status reports it

class Program {
public:
    // `probe`: the file the game writes its state to, when wanted.
    Program(const fs::path& dir, const std::vector<std::string>& args, const std::string& display,
            const fs::path& settings, const fs::path& probe = {}) {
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
            while ((n = read(m_err, buffer, sizeof buffer)) > 0) m_stderr.append(buffer, static_cast<size_t>(n));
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

    // The exit status, or -1 when the program was still running after the time-out (then killed).
    int Wait(int timeoutMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            // Seen ended but not yet reaped, so the group's number is still its own: helpers left
            // behind would keep standard error open.
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == m_pid) {
                kill(-m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                m_done = true;
                if (m_reader.joinable()) m_reader.join();
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    const std::string& Stderr() const { return m_stderr; }

private:
    pid_t m_pid = -1;
    int m_err = -1;
    bool m_done = false;
    std::thread m_reader;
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
        const int code = p.Wait(20000);
        err = p.Stderr();
        return code;
    }

    void Write(const std::string& name, const std::string& text) { std::ofstream(m_data / name) << text; }

    fs::path m_root;
    fs::path m_data;
    fs::path m_settings;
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

bool FileContains(const fs::path& path, const std::string& text) {
    std::ifstream in(path);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return content.find(text) != std::string::npos;
}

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

    // Waits (generously: a loaded machine takes long for start-up) until the game's first frame has
    // written its state probe; false when the program ended first or no frame came.
    static bool WaitForFrames(Program& p, const fs::path& probe) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(150);
        while (!FileContains(probe, "flow.state=") && std::chrono::steady_clock::now() < end) {
            if (p.Wait(1) != -1) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return FileContains(probe, "flow.state=");
    }

    // Runs the program until its game runs frames, closes it as a window manager would; the exit
    // status and the window as it was shown.
    int RunAndClose(XWindowInfo& shown, std::string& err) {
        const fs::path probe = m_root / "probe.txt";
        fs::remove(probe);
        Program p(m_data, {}, m_display, m_settings, probe);
        if (!FindWindow(m_display, "Brisko", 20000, shown)) {
            p.Wait(0);
            err = "no window";
            return -2;
        }
        // The window shows before the device exists and start-up loads the packages: a close
        // is only handled once the game's frames run (its state probe is written by the first).
        // A loaded machine takes long for start-up, so that wait is generous; the close then has
        // its own limit.
        if (!WaitForFrames(p, probe)) {
            err = "no frame during start-up: " + p.Stderr();
            return -3;
        }
        EXPECT_TRUE(FileContains(probe, "flow.state=")) << "the game ran no frame";
        EXPECT_TRUE(FindWindow(m_display, "Brisko", 5000, shown));
        EXPECT_TRUE(RequestClose(m_display, shown.id));
        const int code = p.Wait(20000);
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
    ASSERT_TRUE(FindWindow(m_display, "Error", 20000, box));
    EXPECT_TRUE(RequestClose(m_display, box.id));
    EXPECT_EQ(p.Wait(20000), kExitFailure);
    EXPECT_NE(p.Stderr().find("Error: Shader Common\\Shaders\\BasicShaders\\HLSL\\"), std::string::npos) << p.Stderr();
    EXPECT_NE(p.Stderr().find(".fx has not been compiled."), std::string::npos) << p.Stderr();
}

// The window toolkit's arrow is drawn at the pointer over the desktop window and follows it.
TEST_F(WindowedProcessTest, ToolkitCursorFollowsThePointer) {
    const fs::path probe = m_root / "probe.txt";
    fs::remove(probe);
    Program p(m_data, {}, m_display, m_settings, probe);
    XWindowInfo shown;
    ASSERT_TRUE(FindWindow(m_display, "Brisko", 20000, shown));
    // The toolkit's cursor is drawn by the game's frames, which start after the packages load.
    ASSERT_TRUE(WaitForFrames(p, probe)) << p.Stderr();
    ASSERT_TRUE(FileContains(probe, "flow.state=")) << "the game ran no frame";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(FindWindow(m_display, "Brisko", 5000, shown));
    // White arrow pixels in the 24-pixel cell below and right of the pointer.
    auto arrowAt = [&](int x, int y) {
        std::vector<unsigned> px;
        if (!ReadPixels(m_display, shown.id, x, y, 24, 24, px)) return -1;
        int white = 0;
        for (unsigned v : px) white += v == 0xFFFFFFu;
        return white;
    };
    // A busy machine draws slowly, and motion before the toolkit's cursor exists is not seen:
    // the pointer nudges by a pixel until the arrow shows.
    for (auto [x, y] : {std::pair{100, 120}, std::pair{300, 200}}) {
        int white = 0;
        for (int i = 0; i < 80 && white <= 30; ++i) {
            ASSERT_TRUE(MovePointer(m_display, shown.x + x + (i & 1), shown.y + y));
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            white = arrowAt(x - 1, y - 1);
        }
        EXPECT_GT(white, 30) << "no arrow at " << x << "," << y;
    }
    // The opening screen may still be closing with a picture of the earlier frames: the old
    // place clears within a few frames once the program draws only its live cursor.
    int left = -1;
    for (int i = 0; i < 40 && left != 0; ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        left = arrowAt(99, 119);
    }
    EXPECT_EQ(left, 0) << "the arrow left its old place";
    EXPECT_GT(arrowAt(299, 199), 30) << "the arrow stays under the pointer";
    EXPECT_TRUE(RequestClose(m_display, shown.id));
    EXPECT_EQ(p.Wait(20000), 0) << p.Stderr();
}

}  // namespace
}  // namespace brisko::test
