#pragma once
// The real pointer over the program's menus, paced by the game's state probe instead of fixed
// pauses: waiting for a menu board to take input (and its entries to stop fading), and hovering an
// entry until the probe reports the focus on it.
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "brisko_shell_testing/ProgramEnvironment.h"
#include "XKeys.h"

namespace brisko::test {

// Polls the probe text until the condition holds; false after the time (longer on a busy machine,
// BusyMachineFactor).
inline bool WaitForProbe(const std::function<std::string()>& probe, const std::function<bool(const std::string&)>& holds,
                         int seconds) {
    const auto end = BusyMachineDeadline(seconds * int64_t{1000});
    for (;;) {
        if (holds(probe())) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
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
    const auto end = BusyMachineDeadline(seconds * int64_t{1000});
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
    while (std::chrono::steady_clock::now() < end) {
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
// while the next attempt hovers) counts. The last probe text in `last`.
inline bool ClickEntryUntil(const std::string& display, unsigned long window, int x, int y,
                            const std::function<std::string()>& probe,
                            const std::function<bool(const std::string&)>& reached, std::string& last,
                            int seconds = 120) {
    const auto taken = [](const std::string& text) { return text.find("menu.board.state=5 ") == std::string::npos; };
    const auto reachedOrTaken = [&](const std::string& text) {
        last = text;
        return reached(text) || taken(text);
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Before the first click the menu may not take input yet; after one, leaving it is the click.
        const auto chosen = [&](const std::string& text) { return attempt == 0 ? reached(text) : reachedOrTaken(text); };
        if (!HoverMenuEntry(display, window, x, y, probe, last, 60, chosen)) return false;
        if (reached(last)) return true;
        if (attempt > 0 && taken(last))
            return WaitForProbe(probe, [&](const std::string& text) { return reached(last = text); }, seconds);
        if (!MovePointer(display, window, x, y, true)) return false;
        if (!WaitForProbe(probe, reachedOrTaken, 20)) {
            std::fprintf(stderr, "Menu pointer: the click at (%d, %d) was not taken; probe:\n%s\n", x, y, last.c_str());
            continue;
        }
        return reached(last) || WaitForProbe(probe, [&](const std::string& text) { return reached(last = text); }, seconds);
    }
    return false;
}

}  // namespace brisko::test
