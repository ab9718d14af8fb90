#pragma once
// The current keyboard layout and the key-to-character translation on top of it.
#include <cstdint>
#include <string>

namespace win {

class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // Unshifted character code (Unicode) the layout puts on a physical key (SDL_Scancode);
    // 0 when the key gives none.
    virtual uint32_t KeyForScancode(int sdlScancode) const = 0;
    // Physical key that gives a character unshifted; 0 when no key does.
    virtual int ScancodeForKey(uint32_t key) const = 0;
    // Character with Shift held, given the unshifted one; 0 when Shift gives nothing printable.
    virtual uint32_t Shifted(uint32_t key) const;
};

// The layout the display server reports (through SDL's key map); Shift characters come from
// the server's active keymap and group (XKB), the US table only without an X server.
class SdlKeyboardLayout final : public KeyboardLayout {
public:
    uint32_t KeyForScancode(int sdlScancode) const override;
    int ScancodeForKey(uint32_t key) const override;
    uint32_t Shifted(uint32_t key) const override;
};

// A US layout that needs no display: for tests and for running without a video system.
class UsKeyboardLayout final : public KeyboardLayout {
public:
    uint32_t KeyForScancode(int sdlScancode) const override;
    int ScancodeForKey(uint32_t key) const override;
};

const KeyboardLayout& CurrentKeyboardLayout();

// Virtual key -> physical key under the layout; 0 when the layout has no such key.
int MapVirtualKeyToScancode(uint8_t vk, const KeyboardLayout& layout);

// Characters (one byte each, Latin-1) a key press produces given a keyboard state table
// (256 bytes, high bit down, low bit toggled): Shift and Caps Lock for letters, Control for
// control codes, Control+Alt (AltGr) and Control with non-letters produce nothing.
std::string KeyToCharacters(uint8_t vk, int sdlScancode, const uint8_t keyState[256],
                            const KeyboardLayout& layout);

}  // namespace win
