/*
 * Maps SDL key positions to virtual keys and message scan codes, and back. The rows and loops fill
 * one table indexed by SDL scancode, built on first use and read-only afterwards. KeyCodeFromSdl
 * looks up a position and adjusts letters to the layout, while PositionalScancodeForVirtualKey
 * searches the same table the other way, without regard to the layout.
 */
#include "platform/window/VirtualKeys.h"

#include <SDL2/SDL.h>

#include <array>

namespace win {
namespace {

// scancode is SDL's number for the position and scanCode the one put in key messages. extended
// separates keys that share a scan code: 0x1C is the main Return without it and the keypad Enter
// with it; 0x47 is keypad 7 without it and Home with it.
struct Row {
    int scancode;
    uint8_t vk;
    uint8_t scanCode;
    bool extended;
};

// Keys whose virtual key follows their position. Scan codes are those of key messages.
constexpr Row kRows[] = {
    {SDL_SCANCODE_RETURN, kVkReturn, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, kVkEscape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, kVkBack, 0x0E, false},
    {SDL_SCANCODE_TAB, kVkTab, 0x0F, false},
    {SDL_SCANCODE_SPACE, kVkSpace, 0x39, false},
    {SDL_SCANCODE_MINUS, kVkOemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, kVkOemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, kVkOem4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, kVkOem6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, kVkOem5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, kVkOem5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, kVkOem1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, kVkOem7, 0x28, false},
    {SDL_SCANCODE_GRAVE, kVkOem3, 0x29, false},
    {SDL_SCANCODE_COMMA, kVkOemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, kVkOemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, kVkOem2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, kVkCapital, 0x3A, false},
    {SDL_SCANCODE_F1, kVkF1, 0x3B, false},
    {SDL_SCANCODE_F2, kVkF1 + 1, 0x3C, false},
    {SDL_SCANCODE_F3, kVkF1 + 2, 0x3D, false},
    {SDL_SCANCODE_F4, kVkF1 + 3, 0x3E, false},
    {SDL_SCANCODE_F5, kVkF1 + 4, 0x3F, false},
    {SDL_SCANCODE_F6, kVkF1 + 5, 0x40, false},
    {SDL_SCANCODE_F7, kVkF1 + 6, 0x41, false},
    {SDL_SCANCODE_F8, kVkF1 + 7, 0x42, false},
    {SDL_SCANCODE_F9, kVkF1 + 8, 0x43, false},
    {SDL_SCANCODE_F10, kVkF1 + 9, 0x44, false},
    {SDL_SCANCODE_F11, kVkF1 + 10, 0x57, false},
    {SDL_SCANCODE_F12, kVkF1 + 11, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, kVkSnapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, kVkScroll, 0x46, false},
    {SDL_SCANCODE_PAUSE, kVkPause, 0x45, false},
    {SDL_SCANCODE_INSERT, kVkInsert, 0x52, true},
    {SDL_SCANCODE_HOME, kVkHome, 0x47, true},
    {SDL_SCANCODE_PAGEUP, kVkPrior, 0x49, true},
    {SDL_SCANCODE_DELETE, kVkDelete, 0x53, true},
    {SDL_SCANCODE_END, kVkEnd, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, kVkNext, 0x51, true},
    {SDL_SCANCODE_RIGHT, kVkRight, 0x4D, true},
    {SDL_SCANCODE_LEFT, kVkLeft, 0x4B, true},
    {SDL_SCANCODE_DOWN, kVkDown, 0x50, true},
    {SDL_SCANCODE_UP, kVkUp, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, kVkAdd, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, kVkReturn, 0x1C, true},
    {SDL_SCANCODE_KP_1, kVkNumpad0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, kVkNumpad0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, kVkNumpad0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_4, kVkNumpad0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, kVkNumpad0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, kVkNumpad0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, kVkNumpad0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, kVkNumpad0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, kVkNumpad0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_0, kVkNumpad0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal, 0x53, false},
    {SDL_SCANCODE_APPLICATION, kVkApps, 0x5D, true},
    {SDL_SCANCODE_LCTRL, kVkControl, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, kVkShift, 0x2A, false},
    {SDL_SCANCODE_LALT, kVkMenu, 0x38, false},
    {SDL_SCANCODE_LGUI, kVkLWin, 0x5B, true},
    {SDL_SCANCODE_RCTRL, kVkControl, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, kVkShift, 0x36, false},
    {SDL_SCANCODE_RALT, kVkMenu, 0x38, true},
    {SDL_SCANCODE_RGUI, kVkRWin, 0x5C, true},
};

// Scan codes of the letter keys by position, A to Z.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The static is initialized once, even with several threads calling. Positions that no row or loop
// fills keep a default entry.
const std::array<KeyCode, SDL_NUM_SCANCODES>& PositionTable() {
    static const auto table = [] {
        std::array<KeyCode, SDL_NUM_SCANCODES> t{};
        // Rows are indexed by position, so two rows for the same SDL scancode would leave the
        // later one in force.
        for (const Row& r : kRows) t[r.scancode] = {r.vk, r.scanCode, r.extended};
        for (int i = 0; i < 26; ++i)
            t[SDL_SCANCODE_A + i] = {static_cast<uint8_t>(kVkA + i), kLetterScan[i], false};
        // Digit row: 1..9 then 0, scan codes 0x02..0x0B.
        for (int i = 0; i < 10; ++i) {
            // SDL orders the digit row 1 to 9 and then 0, while the virtual keys start at 0. So i
            // = 0 gives kVk0 + 1 with scan code 0x02, and i = 9 gives kVk0 with 0x0B.
            const uint8_t digit = static_cast<uint8_t>(i == 9 ? kVk0 : kVk0 + 1 + i);
            t[SDL_SCANCODE_1 + i] = {digit, static_cast<uint8_t>(0x02 + i), false};
        }
        // F13 to F23 run from 0x64 to 0x6E without a gap; F24, at i = 11, breaks the run with
        // 0x76.
        for (int i = 0; i < 12; ++i)
            t[SDL_SCANCODE_F13 + i] = {static_cast<uint8_t>(kVkF1 + 12 + i),
                                       static_cast<uint8_t>(i == 11 ? 0x76 : 0x64 + i), false};
        return t;
    }();
    return table;
}

}  // namespace

// Combines position and layout: the scan code stays that of the physical key, while a letter's
// virtual key follows the character. On a French layout the key at SDL's Q position sends 'a',
// which gives the virtual key A with scan code 0x10.
KeyCode KeyCodeFromSdl(int sdlScancode, int sdlKeycode) {
    // Keeps the index inside the table; an out-of-range position gives an empty code, and
    // TranslateKey drops keys whose vk is 0.
    if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return {};
    // A copy, so the letter adjustment below does not alter the shared table.
    KeyCode code = PositionTable()[sdlScancode];
    // A letter key carries the letter the layout puts on it.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z && sdlKeycode >= 'a' &&
        sdlKeycode <= 'z')
        code.vk = static_cast<uint8_t>(kVkA + (sdlKeycode - 'a'));
    return code;
}

// Tells left from right, which the position table does not do in its virtual keys: both Shift keys
// are kVkShift there. Returns 0 for a key that is none of these six.
uint8_t SidedModifierFromSdl(int sdlScancode) {
    switch (sdlScancode) {
    case SDL_SCANCODE_LSHIFT: return kVkLShift;
    case SDL_SCANCODE_RSHIFT: return kVkRShift;
    case SDL_SCANCODE_LCTRL: return kVkLControl;
    case SDL_SCANCODE_RCTRL: return kVkRControl;
    case SDL_SCANCODE_LALT: return kVkLMenu;
    case SDL_SCANCODE_RALT: return kVkRMenu;
    default: return 0;
    }
}

}  // namespace win

namespace win {

int PositionalScancodeForVirtualKey(uint8_t vk) {
    // Zero marks a position without a key, so searching for it would match the first empty entry.
    if (vk == 0) return 0;
    const auto& table = PositionTable();
    // The lowest position wins when several keys share a virtual key: kVkReturn gives the main
    // Return rather than the keypad Enter, and kVkShift the left Shift. A result of 0 means that
    // no position carries the key.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (table[sc].vk == vk) return sc;
    return 0;
}

}  // namespace win
