/*
 * Turns key-down messages into command messages: Translate gathers the held modifiers from the
 * keyboard state, looks up the key with them and calls the window's procedure with the command
 * before it returns.
 */
#include "platform/window/AcceleratorTable.h"

#include "platform/window/KeyboardState.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/Window.h"

namespace win {

AcceleratorTable AcceleratorTable::Application() {
    return AcceleratorTable({
        {kVkReturn, kAlt, kCommandToggleFullScreen},
        {kVkX, kAlt, kCommandExit},
        {kVkF2, kNone, kCommandChangeDevice},
    });
}

uint16_t AcceleratorTable::Find(uint8_t vk, uint8_t modifiers) const {
    for (const Entry& e : m_entries)
        if (e.vk == vk && e.modifiers == modifiers) return e.command;
    // Command 0 stands for no match, so a table entry needs a nonzero command to fire.
    return 0;
}

bool AcceleratorTable::Translate(Window& target, const Message& message, const KeyboardState& keys) const {
    if (message.id != kMsgKeyDown && message.id != kMsgSysKeyDown) return false;
    uint8_t modifiers = kNone;
    if (keys.IsDown(kVkShift)) modifiers |= kShift;
    if (keys.IsDown(kVkControl)) modifiers |= kControl;
    if (keys.IsDown(kVkMenu)) modifiers |= kAlt;
    // The modifiers must match exactly: Ctrl+Alt+X gives kControl | kAlt, which finds no entry for
    // kAlt alone.
    const uint16_t command = Find(static_cast<uint8_t>(message.wParam), modifiers);
    if (command == 0 || !target.IsAlive()) return false;
    target.Send(kMsgCommand, (WParam{1} << 16) | command, 0);
    return true;
}

}  // namespace win
