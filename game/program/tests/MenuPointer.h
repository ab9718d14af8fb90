#pragma once
// The real pointer over the program's menus, paced by the game's state probe instead of fixed
// pauses: waiting for a menu board to take input (and its entries to stop fading), and hovering an
// entry until the probe reports the focus on it; finding a menu's entries point by point.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "brisko_shell_testing/ProgramEnvironment.h"
#include "brisko_shell_testing/ProgramWait.h"
#include "brisko_shell_testing/XClient.h"
#include "XKeys.h"

namespace brisko::test {

// A picture once it has not changed over more than `frames` frames the program drew (its probe's
// count, read before each shot: the shot is of that frame or a later one) and over `least` of the
// program's own time (its probe's, or the clock's without it): two equal pictures on a busy machine
// may only mean that no frame came between them, or that the program's time stood still. Without a
// count the picture must stay for `least` stretched by the machine's load. `shot()` takes the picture
// (empty when it cannot); empty when nothing settles within the bound (ProgramWait of `seconds`).
inline std::vector<uint32_t> SettledPicture(const std::function<std::vector<uint32_t>()>& shot,
                                            const std::function<std::string()>& probe, long long frames,
                                            std::chrono::milliseconds least, int seconds) {
    ProgramWait wait(seconds);
    std::vector<uint32_t> last;
    long long sameSince = -1;
    double sameTime = -1.0;
    auto sameAt = std::chrono::steady_clock::now();
    const auto stretched = std::chrono::milliseconds(static_cast<int64_t>(least.count() * BusyMachineFactor()));
    for (;;) {
        const std::string text = probe();
        const long long drawn = ProbeFrames(text);
        const double programTime = ProbeTime(text);
        std::vector<uint32_t> pixels = shot();
        const auto now = std::chrono::steady_clock::now();
        const bool lasted = programTime >= 0 && sameTime >= 0
                                ? programTime - sameTime >= std::chrono::duration<double>(least).count()
                                : now - sameAt >= least;
        if (pixels.empty() || pixels != last) {
            last = std::move(pixels);
            sameSince = drawn;
            sameTime = programTime;
            sameAt = now;
        } else if (drawn >= 0 ? drawn - sameSince > frames && lasted : now - sameAt >= stretched) {
            return last;
        }
        if (wait.Over(text)) return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// The menu board on show has its menu up (state 5) and its entries no longer fading.
inline bool WaitForMenuInput(const std::function<std::string()>& probe, int seconds = 60) {
    return WaitForProbe(probe, [](const std::string& text) {
        return text.find("menu.board.state=5 still=1\n") != std::string::npos;
    }, seconds);
}

// Hovers the entry at (x, y): waits for the menu to take input, then moves the pointer there (from
// a little aside, seen there by the program first, so every attempt is a movement) until the probe
// shows the mouse there, active, with an entry focused, or chosen() holds: a pointer held on an
// entry fills its gauge and chooses it within about a second, so what follows may come first.
// The last probe text in `last`.
inline bool HoverMenuEntry(const std::string& display, unsigned long window, int x, int y,
                           const std::function<std::string()>& probe, std::string& last, int seconds = 60,
                           const std::function<bool(const std::string&)>& chosen = {}) {
    ProgramWait end(seconds);
    const std::string mouse = "menu.mouse=" + std::to_string(x) + "," + std::to_string(y) + " active=1\n";
    const auto focused = [&](const std::string& text) {
        last = text;
        if (chosen && chosen(text)) return true;
        return text.find(mouse) != std::string::npos && text.find("menu.focus=none\n") == std::string::npos &&
               text.find("menu.focus=") != std::string::npos;
    };
    // The program reads the pointer once a frame: both moves within one frame would leave it where it
    // was, an idle (inactive) mouse staying idle. The entry only once the probe shows the pointer aside.
    const std::string aside = "menu.mouse=" + std::to_string(x - 20) + "," + std::to_string(y - 6) + " ";
    const auto seenAside = [&](const std::string& text) { return text.find(aside) != std::string::npos; };
    // Chosen is looked for at every poll, not between attempts only: what follows the choice may
    // pass quickly.
    const auto inputOrChosen = [&](const std::string& text) {
        last = text;
        return (chosen && chosen(text)) || text.find("menu.board.state=5 still=1\n") != std::string::npos;
    };
    while (!end.Over(last)) {
        if (!WaitForProbe(probe, inputOrChosen, 1)) continue;
        if (chosen && chosen(last)) return true;
        if (!MovePointer(display, window, x - 20, y - 6, false)) return false;
        if (!WaitForProbe(probe, seenAside, 2)) continue;
        if (!MovePointer(display, window, x, y, false)) return false;
        if (WaitForProbe(probe, focused, 2)) return true;
        std::fprintf(stderr, "Menu pointer: (%d, %d) not focused yet; probe:\n%s\n", x, y, last.c_str());
    }
    last = probe();
    return false;
}

// Hovers the entry at (x, y) until it has the focus and clicks, until the probe text satisfies
// reached(); the hover alone may get there first (no click then). The click is taken once the menu
// no longer takes input (it validates the entry, or its board goes): reached() is then waited for up
// to `seconds`, however slowly the program gets there. A click the program missed leaves the menu
// taking input: it is given again, up to three times; one taken late (the menu stops taking input
// while the next attempt hovers) counts. The last probe text in `last`. With `leave`, the pointer
// goes there right after each click (with `onceTaken`, once the probe shows the click taken, so
// that the click's own frame still has the pointer on the entry): an entry of the next page at the
// same place is not held, so its gauge does not choose it on a slow machine.
inline bool ClickEntryUntil(const std::string& display, unsigned long window, int x, int y,
                            const std::function<std::string()>& probe,
                            const std::function<bool(const std::string&)>& reached, std::string& last,
                            int seconds = 120, std::optional<std::pair<int, int>> leave = std::nullopt,
                            bool onceTaken = false) {
    const auto taken = [](const std::string& text) { return text.find("menu.board.state=5 ") == std::string::npos; };
    const auto reachedOrTaken = [&](const std::string& text) {
        last = text;
        return reached(text) || taken(text);
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Before the first click the menu may not take input yet; after one, leaving it is the click.
        const auto chosen = [&](const std::string& text) { return attempt == 0 ? reached(text) : reachedOrTaken(text); };
        if (!HoverMenuEntry(display, window, x, y, probe, last, 60, chosen)) return false;
        // Chosen by the hover's gauge rather than a click: the pointer leaves all the same.
        const bool done = reached(last), tookIt = attempt > 0 && taken(last);
        if ((done || tookIt) && leave && !MovePointer(display, window, leave->first, leave->second, false))
            return false;
        if (done) return true;
        if (tookIt) return WaitForProbe(probe, [&](const std::string& text) { return reached(last = text); }, seconds);
        if (!MovePointer(display, window, x, y, true)) return false;
        if (leave && !onceTaken && !MovePointer(display, window, leave->first, leave->second, false)) return false;
        if (!WaitForProbe(probe, reachedOrTaken, 20)) {
            std::fprintf(stderr, "Menu pointer: the click at (%d, %d) was not taken; probe:\n%s\n", x, y, last.c_str());
            continue;
        }
        if (leave && onceTaken && !MovePointer(display, window, leave->first, leave->second, false)) return false;
        return reached(last) || WaitForProbe(probe, [&](const std::string& text) { return reached(last = text); }, seconds);
    }
    return false;
}

// The real pointer over the menus of the program on `display` in `window` (read at each call, so
// it may be found after this is made), the probe's text from `probe`.
class MenuScan {
public:
    MenuScan(const std::string& display, const XWindowInfo& window, std::function<std::string()> probe)
        : display(display), window(window), probe(std::move(probe)) {}

    // Clicks the entry at (x, y) until the probe text satisfies reached() (ClickEntryUntil), the
    // pointer leaving the entries once the click is taken: an entry of the next board or page at
    // that place is not held, so its gauge does not choose it before the test asks for it.
    bool ClickUntilDone(int x, int y, const std::function<bool(const std::string&)>& reached) {
        std::string last;
        return ClickEntryUntil(display, window.id, x, y, probe, reached, last, 120, LeavePoint(), true);
    }
    bool ClickTo(int x, int y, int state) {
        const std::string line = "flow.state=" + std::to_string(state) + "\n";
        return ClickUntilDone(x, y, [&](const std::string& text) { return text.find(line) != std::string::npos; });
    }
    // For a choice that keeps the board: waits for a probe line instead of a state.
    bool ClickUntil(int x, int y, const std::string& line) {
        return ClickUntilDone(x, y, [&](const std::string& text) { return text.find(line) != std::string::npos; });
    }
    // The first point of a grid over the window where the pointer focuses a menu entry, once the
    // menu takes input; false when none does, or a point could not be judged (FocusesEntry).
    bool FindHoveredEntry(int& x, int& y) {
        if (!WaitForMenuInput(probe)) return false;
        bool judged = true;
        for (int py = window.height * 30 / 100; judged && py < window.height * 85 / 100; py += window.height / 16)
            for (int px = window.width / 10; judged && px < window.width * 9 / 10; px += window.width / 16)
                if (FocusesEntry(px, py, nullptr, &judged)) {
                    x = px;
                    y = py;
                    return true;
                }
        return false;
    }
    // The same from the right: the rightmost such point, columns scanned from the right.
    bool FindRightmostEntry(int& x, int& y) {
        if (!WaitForMenuInput(probe)) return false;
        bool judged = true;
        for (int px = window.width * 9 / 10; judged && px > window.width / 10; px -= window.width / 32)
            for (int py = window.height * 20 / 100; judged && py < window.height * 85 / 100; py += window.height / 16)
                if (FocusesEntry(px, py, nullptr, &judged)) {
                    x = px;
                    y = py;
                    return true;
                }
        return false;
    }
    // A point of the second entry down the column at x, once the menu takes input; false when the
    // column has fewer than two, or a point could not be judged.
    bool FindSecondEntryInColumn(int x, int& y) {
        if (!WaitForMenuInput(probe)) return false;
        std::string first;
        for (int py = window.height * 20 / 100; py < window.height * 85 / 100; py += window.height / 16) {
            std::string focus;
            bool judged = false;
            if (!FocusesEntry(x, py, &focus, &judged)) {
                if (!judged) return false;
                continue;
            }
            if (first.empty()) first = focus;
            else if (focus != first) {
                y = py;
                return true;
            }
        }
        return false;
    }
    // Moves the pointer to (px, py): true when the probe, once it shows the mouse there and the menus'
    // cursor where the mouse put it, names a focused entry (its centre's line in `focus`). A tracked
    // player's hand moves the same cursor, and the focus is then the hand's: the point is judged
    // again (the pointer moved off the entries and back) until the cursor is with the mouse;
    // `judged` false when it never was. A focused entry is left again (LeaveEntries), so that a
    // scan passing over one entry at several points never holds it long enough to choose it.
    bool FocusesEntry(int px, int py, std::string* focus = nullptr, bool* judged = nullptr) {
        const std::string at = std::to_string(px) + "," + std::to_string(py);
        const std::string mouse = "menu.mouse=" + at + " active=1\n", cursor = "menu.cursor=" + at + "\n";
        ProgramWait end(60);
        std::string text;
        if (judged) *judged = false;
        for (bool first = true; !end.Over(text); first = false) {
            if (!first) {
                std::fprintf(stderr, "Menu pointer: the cursor is not with the mouse at (%s); probe:\n%s\n", at.c_str(),
                             text.c_str());
                if (!LeaveEntries()) return false;
            }
            MovePointer(display, window.id, px, py, false);
            if (!WaitForProbe(probe, [&](const std::string& t) { return (text = t).find(mouse) != std::string::npos; },
                              first ? 10 : 2))
                continue;
            if (text.find(cursor) == std::string::npos) continue;
            const size_t line = text.find("menu.focus=");
            if (line == std::string::npos || text.compare(line, 16, "menu.focus=none\n") == 0) {
                if (judged) *judged = true;
                return false;
            }
            if (focus) *focus = text.substr(line, text.find('\n', line) - line);
            if (!LeaveEntries()) return false;
            if (judged) *judged = true;
            return true;
        }
        return false;
    }
    // Moves the pointer off the menu's entries (to the top of the window) until the probe shows it
    // there with no entry focused: the hover gauge, which chooses an entry held for a second, is
    // empty again. False when that never shows.
    bool LeaveEntries() {
        const auto [px, py] = LeavePoint();
        const std::string mouse = "menu.mouse=" + std::to_string(px) + "," + std::to_string(py) + " active=1\n";
        MovePointer(display, window.id, px, py, false);
        return WaitForProbe(probe,
                            [&](const std::string& t) {
                                return t.find(mouse) != std::string::npos && t.find("menu.focus=none\n") != std::string::npos;
                            },
                            10);
    }

private:
    // Off every menu's entries: the top of the window.
    std::pair<int, int> LeavePoint() const { return {window.width / 2, 2}; }

    const std::string& display;
    const XWindowInfo& window;
    std::function<std::string()> probe;
};

}  // namespace brisko::test
