#pragma once
// Virtual-key codes: the numbering the keyboard state table and key messages use.
#include <cstdint>

namespace win {

enum VirtualKey : uint8_t {
    kVkLButton = 0x01, kVkRButton = 0x02, kVkCancel = 0x03, kVkMButton = 0x04,
    kVkBack = 0x08, kVkTab = 0x09, kVkClear = 0x0C, kVkReturn = 0x0D,
    kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkPause = 0x13, kVkCapital = 0x14,
    kVkEscape = 0x1B, kVkSpace = 0x20, kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24,
    kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28,
    kVkSnapshot = 0x2C, kVkInsert = 0x2D, kVkDelete = 0x2E,
    kVk0 = 0x30, kVk9 = 0x39, kVkA = 0x41, kVkX = 0x58, kVkZ = 0x5A,
    kVkLWin = 0x5B, kVkRWin = 0x5C, kVkApps = 0x5D,
    kVkNumpad0 = 0x60, kVkNumpad9 = 0x69,
    kVkMultiply = 0x6A, kVkAdd = 0x6B, kVkSeparator = 0x6C, kVkSubtract = 0x6D, kVkDecimal = 0x6E,
    kVkDivide = 0x6F,
    kVkF1 = 0x70, kVkF2 = 0x71, kVkF4 = 0x73, kVkF10 = 0x79, kVkF12 = 0x7B, kVkF24 = 0x87,
    kVkNumLock = 0x90, kVkScroll = 0x91,
    kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3, kVkLMenu = 0xA4,
    kVkRMenu = 0xA5,
    kVkOem1 = 0xBA,        // ;:
    kVkOemPlus = 0xBB, kVkOemComma = 0xBC, kVkOemMinus = 0xBD, kVkOemPeriod = 0xBE,
    kVkOem2 = 0xBF,        // /?
    kVkOem3 = 0xC0,        // `~
    kVkOem4 = 0xDB,        // [{
    kVkOem5 = 0xDC,        // \|
    kVkOem6 = 0xDD,        // ]}
    kVkOem7 = 0xDE,        // '"
    kVkOem102 = 0xE2,      // the extra key beside left Shift
};

// What a physical key press means: the virtual key, the keyboard scan code carried in key
// messages (set 1) and whether it is an extended key. vk 0 means the key has no virtual key.
struct KeyCode {
    uint8_t vk = 0;
    uint8_t scanCode = 0;
    bool extended = false;
};

// sdlScancode: the physical key (SDL_Scancode); sdlKeycode: what the current layout puts on it
// (SDL_Keycode). Letters follow the layout; every other key follows its position.
KeyCode KeyCodeFromSdl(int sdlScancode, int sdlKeycode);

// The left or right variant that also goes into the keyboard state for Shift, Control and Alt;
// 0 for other keys.
uint8_t SidedModifierFromSdl(int sdlScancode);

}  // namespace win

namespace win {

// The physical key (SDL_Scancode) that carries a virtual key by position; 0 for none. Letter
// keys answer by their position on a US keyboard.
int PositionalScancodeForVirtualKey(uint8_t vk);

}  // namespace win
