#pragma once
// Keyboard accelerators: a key with exact modifiers becomes a command sent to the window.
#include <cstdint>
#include <vector>

#include "platform/window/Messages.h"

namespace win {

class KeyboardState;

class AcceleratorTable {
public:
    enum Modifier : uint8_t { kNone = 0, kShift = 1, kControl = 2, kAlt = 4 };
    struct Entry {
        uint8_t vk;
        uint8_t modifiers;   // Modifier bits; all must match exactly
        uint16_t command;
    };
    static constexpr uint16_t kCommandToggleFullScreen = 40003;
    static constexpr uint16_t kCommandExit = 40006;
    static constexpr uint16_t kCommandChangeDevice = 40002;

    AcceleratorTable() = default;
    explicit AcceleratorTable(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    // The application's table: Alt+Enter, Alt+X, F2.
    static AcceleratorTable Application();

    // A key-down message (plain or system) that matches an entry under the modifiers of the
    // keyboard state is sent to `target` as kMsgCommand (wParam: 1 in the high word, the command
    // in the low word); returns whether it was.
    bool Translate(Window& target, const Message& message, const KeyboardState& keys) const;
    // The command of a matching entry, or 0.
    uint16_t Find(uint8_t vk, uint8_t modifiers) const;
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

}  // namespace win
