#pragma once
// The real pointer over the program's menus, paced by the game's state probe instead of fixed
// pauses: waiting for a menu board to take input (and its entries to stop fading), and hovering an
// entry until the probe reports the focus on it.
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "XKeys.h"

namespace brisko::test {

// Polls the probe text until the condition holds; false after the time.
inline bool WaitForProbe(const std::function<std::string()>& probe, const std::function<bool(const std::string&)>& holds,
                         int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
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
// a little aside, so every attempt is a movement) until the probe shows the mouse there, active, with
// an entry focused. The last probe text in `last`.
inline bool HoverMenuEntry(const std::string& display, unsigned long window, int x, int y,
                           const std::function<std::string()>& probe, std::string& last, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const std::string mouse = "menu.mouse=" + std::to_string(x) + "," + std::to_string(y) + " active=1\n";
    const auto focused = [&](const std::string& text) {
        last = text;
        return text.find(mouse) != std::string::npos && text.find("menu.focus=none\n") == std::string::npos &&
               text.find("menu.focus=") != std::string::npos;
    };
    while (std::chrono::steady_clock::now() < end) {
        if (!WaitForMenuInput(probe, 1)) continue;
        if (!MovePointer(display, window, x - 20, y - 6, false) || !MovePointer(display, window, x, y, false))
            return false;
        if (WaitForProbe(probe, focused, 2)) return true;
    }
    last = probe();
    return false;
}

}  // namespace brisko::test
