/*
 * Keeps a table of down and toggle bits by virtual key, fed by key and mouse button messages. It
 * therefore shows the keys as of the last message applied, not the hardware at this moment.
 */
#include "platform/window/KeyboardState.h"

#include <cstring>

#include "platform/window/VirtualKeys.h"

namespace win {
namespace {

// The left/right key behind a generic modifier, told apart by scan code and extended flag.
uint8_t SidedKey(uint8_t vk, LParam lParam) {
    const uint32_t bits = static_cast<uint32_t>(lParam);
    const uint8_t scan = static_cast<uint8_t>((bits >> 16) & 0xFF);
    const bool extended = (bits & kKeyExtendedBit) != 0;
    switch (vk) {
    // Both Shift keys come without the extended flag, so the scan code tells them apart: bits 16
    // to 23 hold 0x36 for the right one.
    case kVkShift: return scan == 0x36 ? kVkRShift : kVkLShift;
    case kVkControl: return extended ? kVkRControl : kVkLControl;
    case kVkMenu: return extended ? kVkRMenu : kVkLMenu;
    default: return 0;
    }
}

}  // namespace

void KeyboardState::SetKey(uint8_t vk, bool down) {
    if (down) m_keys[vk] |= kDown;
    else m_keys[vk] &= static_cast<uint8_t>(~kDown);
}

void KeyboardState::SetToggled(uint8_t vk, bool toggled) {
    if (toggled) m_keys[vk] |= kToggled;
    else m_keys[vk] &= static_cast<uint8_t>(~kToggled);
}

void KeyboardState::Apply(const Message& message) {
    switch (message.id) {
    case kMsgKeyDown:
    case kMsgSysKeyDown:
    case kMsgKeyUp:
    case kMsgSysKeyUp: {
        const uint8_t vk = static_cast<uint8_t>(message.wParam);
        const bool down = message.id == kMsgKeyDown || message.id == kMsgSysKeyDown;
        const bool repeat = (static_cast<uint32_t>(message.lParam) & kKeyPreviousStateBit) != 0;
        // Auto-repeat sends more key-down messages with the previous-state bit set; without this
        // test a held Caps Lock would keep flipping.
        if (down && !repeat) m_keys[vk] ^= kToggled;
        SetKey(vk, down);
        if (const uint8_t sided = SidedKey(vk, message.lParam)) {
            SetKey(sided, down);
            // The generic key stays down while either side is.
            const uint8_t left = vk == kVkShift ? kVkLShift : vk == kVkControl ? kVkLControl : kVkLMenu;
            // Must follow the update of the side. With both Shifts held, releasing the left clears
            // kVkLShift, but kVkRShift keeps kVkShift down. Each right code is its left code plus
            // one.
            SetKey(vk, IsDown(left) || IsDown(static_cast<uint8_t>(left + 1)));
        }
        break;
    }
    // A double-click message takes the place of the second button-down, so it counts as a press
    // too.
    case kMsgLButtonDown: case kMsgLButtonDblClk: SetKey(kVkLButton, true); break;
    case kMsgLButtonUp: SetKey(kVkLButton, false); break;
    case kMsgRButtonDown: case kMsgRButtonDblClk: SetKey(kVkRButton, true); break;
    case kMsgRButtonUp: SetKey(kVkRButton, false); break;
    case kMsgMButtonDown: case kMsgMButtonDblClk: SetKey(kVkMButton, true); break;
    case kMsgMButtonUp: SetKey(kVkMButton, false); break;
    default: break;
    }
}

void KeyboardState::Get(uint8_t out[kKeyCount]) const { std::memcpy(out, m_keys.data(), kKeyCount); }

int16_t KeyboardState::KeyState(uint8_t vk) const {
    uint16_t v = 0;
    // This is the sign bit of the result, so a key that is down reads as negative; down and
    // toggled together give 0x8001.
    if (m_keys[vk] & kDown) v |= 0x8000;
    if (m_keys[vk] & kToggled) v |= 0x0001;
    return static_cast<int16_t>(v);
}

KeyboardState& ThreadKeyboardState() {
    // Each thread has its own table, so messages applied on one thread do not show on another.
    thread_local KeyboardState state;
    return state;
}

}  // namespace win
