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

#include "GoldenImage.h"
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
    EditorRun() { title = "Brisko editor"; }
    std::string Probe() { return ReadFile(probe); }
    // Stores a window placement of `width` (1680 by default) x 1010 at the screen's corner, large
    // enough for the workspace's layout (which reaches 1300 across), for the next launch.
    void PlaceWindowForTheWorkspace(int width = 1680) {
        char size[32];
        std::snprintf(size, sizeof size, "%08x", width);
        std::ofstream(folder / "settings.ini") << "[HKEY_CURRENT_USER\\Software\\HalvernStudio]\n"
                                               << "\"Left\"=dword:00000000\n\"Top\"=dword:00000000\n"
                                               << "\"Width\"=dword:" << size << "\n\"Height\"=dword:000003f2\n";
    }
    // Runs the program on the editor configuration (the probe of an earlier run removed) and waits
    // for its workspace in edit mode; false when it did not show.
    bool StartEditor() {
        std::filesystem::remove(probe);
        if (!Launch({}, {"Config_BriskoEditor.ini"})) return false;
        return WaitForValue("editor.ingame", "0") && FindWindow(display, title, 5000, mainWindow);
    }
    // Moves the pointer to (x, y), waits until a frame has seen it there (a press in the frame
    // that also sees the motion counts as a drag) and clicks; false when the frame never came.
    bool ClickAtPoint(int x, int y, unsigned button = 1) {
        return MovePointer(display, mainWindow.id, x, y, false) && SeesPointerAt(x, y) &&
               MovePointer(display, mainWindow.id, x, y, true, button);
    }
    // Waits until a frame has seen the pointer at (x, y).
    bool SeesPointerAt(int x, int y) {
        return WaitForValue("menu.mouse", std::to_string(x) + "," + std::to_string(y) + " ", true);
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
    bool MakePackageCurrent(const std::string& package) {
        return WaitForValue("editor.packages", package, true) && ClickAt("editor.package.row." + package) &&
               WaitForValue("editor.packages", ";" + package + " current;", true);
    }
    // Double-clicks at the point a probe line gives ("x,y ...") once a frame has seen the pointer there.
    bool DoubleClickAt(const std::string& key) {
        int x = 0, y = 0;
        return Point(Value(Probe(), key), x, y) && MovePointer(display, mainWindow.id, x, y, false) &&
               SeesPointerAt(x, y) && DoubleClick(display, mainWindow.id, x, y);
    }
    // Clicks at the point a probe line gives ("x,y ..."); false when the line is missing.
    bool ClickAt(const std::string& key, unsigned button = 1) {
        int x = 0, y = 0;
        return Point(Value(Probe(), key), x, y) && ClickAtPoint(x, y, button);
    }
    // Waits up to 120 s for the warning box of a failed save, lifts the file-size limit again and
    // closes the box; false when the box did not show.
    bool CloseSaveWarning() {
        XWindowInfo box;
        const bool shown = FindWindow(display, "Warning", 120000, box);
        return LimitFileSize(Pid(), RLIM_INFINITY) && shown && RequestClose(display, box.id);
    }
    // Asks the program's window to close and waits up to 60 s for a clean end.
    bool CloseEditor() {
        if (!RequestClose(display, mainWindow.id)) return false;
        int status = -1;
        return !WaitFor(60, [] { return false; }, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    // Waits until the key has the value (or, with `part`, contains it); false when the program
    // ended or `seconds` passed.
    bool WaitForValue(const std::string& key, const std::string& value, bool part = false, int seconds = 120) {
        int status = 0;
        auto matches = [&] {
            const std::string v = Value(Probe(), key);
            return part ? v.find(value) != std::string::npos : v == value;
        };
        return WaitFor(seconds, matches, status) && matches();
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
