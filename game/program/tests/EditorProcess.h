#pragma once
// Test support for the program on the editor configuration under a private X server: probe
// lines, clicks at the places the probe gives, and pictures of the settled window.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brisko_render_testing/GoldenImage.h"
#include "ProgramProcess.h"
#include "XKeys.h"

namespace brisko::test {

// The value of a probe line ("key=value"), empty when the key is missing.
inline std::string Value(const std::string& probe, const std::string& key) {
    const std::string start = key + "=";
    size_t at = probe.rfind("\n" + start);
    if (at == std::string::npos) {
        if (probe.compare(0, start.size(), start) != 0) return {};
        at = 0;
    } else {
        ++at;
    }
    const size_t end = probe.find('\n', at);
    return probe.substr(at + start.size(), end == std::string::npos ? std::string::npos : end - at - start.size());
}

// Pixels whose colour channels differ by more than 8 levels.
inline int PixelsOff(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    if (a.size() != b.size()) return static_cast<int>(std::max(a.size(), b.size()));
    int off = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 8) {
                ++off;
                break;
            }
    return off;
}

// The entries of a probe list ("a;b;...;") in order.
inline std::vector<std::string> Entries(const std::string& list) {
    std::vector<std::string> out;
    for (size_t start = 0, end; (end = list.find(';', start)) != std::string::npos; start = end + 1)
        out.push_back(list.substr(start, end - start));
    return out;
}

// The entries of a probe list ("a;b;...;"), such as the current package's objects.
inline int CountEntries(const std::string& list) { return static_cast<int>(std::count(list.begin(), list.end(), ';')); }

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lowers or restores the running program's file-size limit (its soft limit only).
inline bool LimitFileSize(pid_t pid, rlim_t bytes) {
    rlimit limit{};
    if (prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
    limit.rlim_cur = bytes;
    return prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
}

inline bool Point(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2; }

class EditorRun : public ProgramProcess {
public:
    EditorRun() {
        title = "Brisko editor";
        scaleWaits = true;
    }
    std::string Probe() { return ReadFile(probe); }
    // For a failure message: the waits that ran out, then the probe.
    std::string Report() { return Waits() + "probe:\n" + Probe(); }
    // Stores a window placement of `width` x `height` (1680 x 1010 by default) at the screen's corner, large
    // enough for the workspace's layout (which reaches 1300 across), for the next launch.
    void PlaceWindowForTheWorkspace(int width = 1680, int height = 1010) {
        char size[32], tall[32];
        std::snprintf(size, sizeof size, "%08x", width);
        std::snprintf(tall, sizeof tall, "%08x", height);
        std::ofstream(folder / "settings.ini") << "[HKEY_CURRENT_USER\\Software\\HalvernStudio]\n"
                                               << "\"Left\"=dword:00000000\n\"Top\"=dword:00000000\n"
                                               << "\"Width\"=dword:" << size << "\n\"Height\"=dword:" << tall << "\n";
    }
    // Runs the program on the editor configuration (the probe of an earlier run removed) and waits
    // for its workspace in edit mode; false when it did not show.
    bool StartEditor(std::source_location at = std::source_location::current()) {
        std::filesystem::remove(probe);
        if (!Launch({}, {"Config_BriskoEditor.ini"})) {
            Note("start (" + Where(at) + "): no process for the program");
            return false;
        }
        return WaitForValue("editor.ingame", "0", false, 120, at) && FindMainWindow(at);
    }
    // Finds the program's window (`title`) as `mainWindow`; false, noted, when it does not show.
    bool FindMainWindow(std::source_location at = std::source_location::current()) {
        const int ms = WaitMsUntil(5000);
        if (FindWindow(display, title, ms, mainWindow)) return true;
        Note("wait (" + Where(at) + ") for the window \"" + title + "\": it did not show in " +
             std::to_string(ms / 1000) + " s");
        return false;
    }
    // Moves the pointer to (x, y), waits until a frame has seen it there and clicks; false when
    // the frame never came.
    bool ClickAtPoint(int x, int y, unsigned button = 1, std::source_location at = std::source_location::current()) {
        return MovePointer(display, mainWindow.id, x, y, false) && SeesPointerAt(x, y, at) &&
               MovePointer(display, mainWindow.id, x, y, true, button);
    }
    // Waits until a frame has seen the pointer at (x, y).
    bool SeesPointerAt(int x, int y, std::source_location at = std::source_location::current()) {
        if (WaitForValue("menu.mouse", std::to_string(x) + "," + std::to_string(y) + " ", true, 120, at)) return true;
        // Who holds the pointer: the focus window, a capture or a drag.
        Note("  last editor.input=" + Value(Probe(), "editor.input"));
        return false;
    }
    // Presses a key of an X keysym name ("Return") in the program's window.
    bool Key(const std::string& keysym) { return PressKey(display, mainWindow.id, keysym); }
    // Types lower-case letters and digits, one key each (without key repeat).
    bool Type(const std::string& text) {
        if (!DisableAutoRepeat(display)) return false;
        for (char c : text)
            if (!Key(std::string(1, c))) return false;
        return true;
    }
    // Makes the named package (unmodified, not the first row) the current one with a click on its
    // row; false when its row did not show or the click did not make it current.
    bool MakePackageCurrent(const std::string& package, std::source_location at = std::source_location::current()) {
        return WaitForValue("editor.packages", package, true, 120, at) && ClickAt("editor.package.row." + package, 1, at) &&
               WaitForValue("editor.packages", ";" + package + " current;", true, 120, at);
    }
    // Double-clicks at the point a probe line gives ("x,y ...") once a frame has seen the pointer there.
    bool DoubleClickAt(const std::string& key, std::source_location at = std::source_location::current()) {
        int x = 0, y = 0;
        return PointOf(key, x, y, at) && MovePointer(display, mainWindow.id, x, y, false) &&
               SeesPointerAt(x, y, at) && DoubleClick(display, mainWindow.id, x, y);
    }
    // Clicks at the point a probe line gives ("x,y ..."); false when the line is missing.
    bool ClickAt(const std::string& key, unsigned button = 1, std::source_location at = std::source_location::current()) {
        int x = 0, y = 0;
        return PointOf(key, x, y, at) && ClickAtPoint(x, y, button, at);
    }
    // The point ("x,y ...") of a probe line; false, noted, when the line is missing.
    bool PointOf(const std::string& key, int& x, int& y, std::source_location at = std::source_location::current()) {
        if (Point(Value(Probe(), key), x, y)) return true;
        Note("click (" + Where(at) + "): no place in the probe for " + key);
        return false;
    }
    // Waits up to 120 s (scaled) for the warning box of a failed save, lifts the file-size limit
    // again and closes the box; false when the box did not show.
    bool CloseSaveWarning(std::source_location at = std::source_location::current()) {
        XWindowInfo box;
        const int ms = WaitMsUntil(120000);
        const bool shown = FindWindow(display, "Warning", ms, box);
        if (!shown) Note("wait (" + Where(at) + ") for the warning box: it did not show in " + std::to_string(ms / 1000) + " s");
        return LimitFileSize(Pid(), RLIM_INFINITY) && shown && RequestClose(display, box.id);
    }
    // Asks the program's window to close and waits up to 60 s (scaled) for a clean end.
    bool CloseEditor(std::source_location at = std::source_location::current()) {
        if (!RequestClose(display, mainWindow.id)) {
            Note("close (" + Where(at) + "): the window did not take the request to close");
            return false;
        }
        int status = -1;
        if (WaitFor(60, [] { return false; }, status)) {
            Note("wait (" + Where(at) + ") for the program's end after its window was asked to close: ran out after " +
                 std::to_string(WaitMs(60000) / 1000) + " s");
            return false;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
        Note("close (" + Where(at) + "): the program ended with " + DescribeStatus(status));
        return false;
    }
    // Waits until the key has the value (or, with `part`, contains it); false when the program
    // ended or `seconds` (scaled) passed.
    bool WaitForValue(const std::string& key, const std::string& value, bool part = false, int seconds = 120,
                      std::source_location at = std::source_location::current()) {
        int status = 0;
        std::string last;
        auto matches = [&] {
            last = Value(Probe(), key);
            return part ? last.find(value) != std::string::npos : last == value;
        };
        const std::string what = "(" + Where(at) + ") for " + key + (part ? " to contain \"" : " to be \"") + value + "\"";
        if (WaitFor(seconds, matches, status, what) && matches()) return true;
        Note("  last " + key + "=" + last);
        return false;
    }
    // Waits until `done` holds on the probe's text; false, noted, when the program ended or
    // `seconds` (scaled) passed.
    template <typename Done>
    bool WaitForProbe(Done done, int seconds, std::source_location at = std::source_location::current()) {
        int status = 0;
        return WaitFor(seconds, [&] { return done(Probe()); }, status, "(" + Where(at) + ") for the probe") &&
               done(Probe());
    }
    // The window's picture once it matches the golden image (at most 1% of the pixels off by more
    // than 8 levels) or, when the golden image is being rewritten, once two pictures in a row agree;
    // the last picture after 60 s otherwise.
    std::vector<uint32_t> SettledPicture(const XWindowInfo& window, const std::string& golden) {
        const std::vector<uint32_t> expected = ReadPng(golden, window.width, window.height);
        const bool rewriting = std::getenv("BRISKO_UPDATE_GOLDEN") != nullptr;
        const int allowed = window.width * window.height / 100;
        std::vector<uint32_t> last, previous;
        int status = 0;
        WaitFor(60, [&] {
            previous = last;
            last = Capture(window);
            return !last.empty() && PixelsOff(last, rewriting ? previous : expected) <= (rewriting ? 0 : allowed);
        }, status);
        return last;
    }

    XWindowInfo mainWindow;
};

}  // namespace brisko::test
