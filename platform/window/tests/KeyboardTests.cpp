/*
 * Checks the way of a key from SDL to text and commands: SDL codes become virtual keys and scan
 * codes, key messages update KeyboardState, a state table and a layout turn keys into characters,
 * and the accelerator table turns keys into command ids. The tests need no window, since messages
 * are built by hand with a null window and the layouts are plain objects.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "platform/window/AcceleratorTable.h"
#include "platform/window/KeyboardLayout.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/VirtualKeys.h"

namespace win {
namespace {

// An SDL scancode and keycode pair, then the virtual key, scan code and extended flag expected
// from it.
struct KeyCase {
    int scancode;
    int keycode;
    uint8_t vk;
    uint8_t scan;
    bool extended;
};

// Letters follow the keycode while the scan code follows the position: 'A' typed on the US Q key
// keeps 0x10. Both Enter keys share virtual key and scan code, and only the extended flag tells
// them apart.
TEST(KeyCodeFromSdl, MapsKeysToVirtualKeysAndScanCodes) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, SDLK_a, 'A', 0x1E, false},
        {SDL_SCANCODE_Q, SDLK_a, 'A', 0x10, false},     // a layout with A where US has Q
        {SDL_SCANCODE_Z, SDLK_z, 'Z', 0x2C, false},
        {SDL_SCANCODE_1, SDLK_AMPERSAND, '1', 0x02, false},   // digit row keeps its digit
        {SDL_SCANCODE_0, SDLK_0, '0', 0x0B, false},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, kVkReturn, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kVkReturn, 0x1C, true},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kVkEscape, 0x01, false},
        {SDL_SCANCODE_F2, SDLK_F2, kVkF2, 0x3C, false},
        {SDL_SCANCODE_F12, SDLK_F12, kVkF12, 0x58, false},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, kVkLeft, 0x4B, true},
        {SDL_SCANCODE_UP, SDLK_UP, kVkUp, 0x48, true},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kVkShift, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, kVkShift, 0x36, false},
        {SDL_SCANCODE_RCTRL, SDLK_RCTRL, kVkControl, 0x1D, true},
        {SDL_SCANCODE_LALT, SDLK_LALT, kVkMenu, 0x38, false},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, kVkNumpad0 + 5, 0x4C, false},
        {SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kVkOem1, 0x27, false},
        {SDL_SCANCODE_SPACE, SDLK_SPACE, kVkSpace, 0x39, false},
    };
    for (const KeyCase& c : cases) {
        const KeyCode k = KeyCodeFromSdl(c.scancode, c.keycode);
        EXPECT_EQ(k.vk, c.vk) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.scancode));
        EXPECT_EQ(k.scanCode, c.scan) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.scancode));
        EXPECT_EQ(k.extended, c.extended) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.scancode));
    }
    // Zero, one past the last scancode and a negative value must all give "no key" rather than
    // index outside a table.
    EXPECT_EQ(KeyCodeFromSdl(0, 0).vk, 0);
    EXPECT_EQ(KeyCodeFromSdl(SDL_NUM_SCANCODES, 0).vk, 0);
    EXPECT_EQ(KeyCodeFromSdl(-3, 0).vk, 0);
}

// Packs lParam as Win32 does, with a repeat count of 1 in the low word and the scan code from bit
// 16: scan 0x1E gives 0x001E0001. A release also carries the previous-state and transition bits.
Message Key(uint32_t id, uint8_t vk, uint8_t scan, bool extended = false, bool repeat = false) {
    uint32_t bits = 1u | (uint32_t{scan} << 16);
    if (extended) bits |= kKeyExtendedBit;
    if (repeat || id == kMsgKeyUp || id == kMsgSysKeyUp) bits |= kKeyPreviousStateBit;
    if (id == kMsgKeyUp || id == kMsgSysKeyUp) bits |= kKeyTransitionBit;
    return {nullptr, id, vk, static_cast<LParam>(bits), 0};
}

TEST(KeyboardState, TracksKeysSidesTogglesAndButtons) {
    KeyboardState s;
    s.Apply(Key(kMsgKeyDown, kVkShift, 0x2A));
    EXPECT_TRUE(s.IsDown(kVkShift));
    // The message names only Shift; the side comes from the scan code, 0x2A for left and 0x36 for
    // right.
    EXPECT_TRUE(s.IsDown(kVkLShift));
    EXPECT_FALSE(s.IsDown(kVkRShift));
    s.Apply(Key(kMsgKeyDown, kVkShift, 0x36));
    s.Apply(Key(kMsgKeyUp, kVkShift, 0x2A));
    EXPECT_TRUE(s.IsDown(kVkShift)) << "right Shift still held";
    s.Apply(Key(kMsgKeyUp, kVkShift, 0x36));
    EXPECT_FALSE(s.IsDown(kVkShift));

    s.Apply(Key(kMsgSysKeyDown, kVkMenu, 0x38, true));
    // Both Alt keys share scan code 0x38, so here the extended flag decides the side.
    EXPECT_TRUE(s.IsDown(kVkRMenu));
    // A held key reads as negative, while the low bit holds the toggle.
    EXPECT_LT(s.KeyState(kVkMenu), 0);

    // Caps Lock toggles on presses, not on repeats.
    s.Apply(Key(kMsgKeyDown, kVkCapital, 0x3A));
    s.Apply(Key(kMsgKeyDown, kVkCapital, 0x3A, false, true));
    s.Apply(Key(kMsgKeyUp, kVkCapital, 0x3A));
    // One press and one repeat leave the toggle on; counting the repeat as well would have turned
    // it off again.
    EXPECT_EQ(s.KeyState(kVkCapital), 1);
    s.Apply(Key(kMsgKeyDown, kVkCapital, 0x3A));
    s.Apply(Key(kMsgKeyUp, kVkCapital, 0x3A));
    EXPECT_EQ(s.KeyState(kVkCapital), 0);

    s.Apply({nullptr, kMsgRButtonDown, 0, 0, 0});
    EXPECT_TRUE(s.IsDown(kVkRButton));
    s.Apply({nullptr, kMsgRButtonUp, 0, 0, 0});
    EXPECT_FALSE(s.IsDown(kVkRButton));
    // A double click message stands in place of the second button-down, so it has to count as a
    // press.
    s.Apply({nullptr, kMsgLButtonDblClk, 0, 0, 0});
    EXPECT_TRUE(s.IsDown(kVkLButton));

    uint8_t table[256];
    s.Get(table);
    EXPECT_EQ(table[kVkLButton], 0x80);
    EXPECT_EQ(std::memcmp(table, s.Table().data(), 256), 0);
}

// The modifiers in force and the text expected; an empty string means the key gives no character.
struct CharCase {
    const char* name;
    uint8_t vk;
    bool shift, control, alt, caps;
    std::string expected;
};

// Caps Lock affects letters but not digits, and Shift reverses it. Control turns a letter into its
// control code, 'C' (0x43) & 0x1F = 0x03, and gives nothing for a digit.
TEST(KeyToCharacters, FollowsShiftCapsAndControl) {
    const UsKeyboardLayout us;
    const CharCase cases[] = {
        {"a", 'A', false, false, false, false, "a"},
        {"Shift+a", 'A', true, false, false, false, "A"},
        {"Caps a", 'A', false, false, false, true, "A"},
        {"Caps Shift a", 'A', true, false, false, true, "a"},
        {"1", '1', false, false, false, false, "1"},
        {"Shift+1", '1', true, false, false, false, "!"},
        {"Caps 1", '1', false, false, false, true, "1"},
        {"Shift+;", kVkOem1, true, false, false, false, ":"},
        {"Ctrl+c", 'C', false, true, false, false, "\x03"},
        {"Ctrl+1", '1', false, true, false, false, ""},
        {"AltGr+e", 'E', false, true, true, false, ""},
        {"Alt+a", 'A', false, false, true, false, "a"},
        {"Enter", kVkReturn, false, false, false, false, "\r"},
        {"Ctrl+Enter", kVkReturn, false, true, false, false, "\n"},
        {"Back", kVkBack, false, false, false, false, "\b"},
        {"Tab", kVkTab, false, false, false, false, "\t"},
        {"Escape", kVkEscape, false, false, false, false, "\x1B"},
        {"Space", kVkSpace, false, false, false, false, " "},
        {"Numpad 7", kVkNumpad0 + 7, false, false, false, false, "7"},
        {"Numpad *", kVkMultiply, false, false, false, false, "*"},
        {"F1", kVkF1, false, false, false, false, ""},
        {"Left", kVkLeft, false, false, false, false, ""},
    };
    for (const CharCase& c : cases) {
        uint8_t state[256] = {};
        // The high bit marks a held key; Caps Lock below uses the low bit, because its toggle
        // counts and not whether it is held.
        if (c.shift) state[kVkShift] = 0x80;
        if (c.control) state[kVkControl] = 0x80;
        if (c.alt) state[kVkMenu] = 0x80;
        if (c.caps) state[kVkCapital] = 0x01;
        const int sc = MapVirtualKeyToScancode(c.vk, us);
        // For these two only the empty text is checked, not the scancode.
        if (c.vk != kVkF1 && c.vk != kVkLeft) {
            EXPECT_NE(sc, 0) << c.name;
        }
        EXPECT_EQ(KeyToCharacters(c.vk, sc, state, us), c.expected) << c.name;
    }
}

// A layout with A and Q exchanged and an accented letter on the digit row.
class SwappedLayout final : public KeyboardLayout {
public:
    uint32_t KeyForScancode(int sc) const override {
        if (sc == SDL_SCANCODE_Q) return 'a';
        if (sc == SDL_SCANCODE_A) return 'q';
        if (sc == SDL_SCANCODE_2) return 0xE9;
        return m_us.KeyForScancode(sc);
    }
    // Searches through KeyForScancode, so both directions agree on the exchanged keys: 'a' is
    // found at the Q position. The lowest match wins, and 0 means no key has it.
    int ScancodeForKey(uint32_t key) const override {
        for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
            if (KeyForScancode(sc) == key) return sc;
        return 0;
    }

private:
    UsKeyboardLayout m_us;
};

// A virtual key names the letter and not the place, so 'A' must be looked up at the Q position. F2
// has no letter to exchange and stays where it is.
TEST(KeyToCharacters, UsesTheLayoutOfTheKey) {
    const SwappedLayout layout;
    EXPECT_EQ(MapVirtualKeyToScancode('A', layout), SDL_SCANCODE_Q);
    EXPECT_EQ(MapVirtualKeyToScancode('Q', layout), SDL_SCANCODE_A);
    EXPECT_EQ(MapVirtualKeyToScancode(kVkF2, layout), SDL_SCANCODE_F2);
    uint8_t state[256] = {};
    EXPECT_EQ(KeyToCharacters('A', SDL_SCANCODE_Q, state, layout), "a");
    EXPECT_EQ(KeyToCharacters('2', SDL_SCANCODE_2, state, layout), "\xE9");
    state[kVkShift] = 0x80;
    // Shift must also work beyond ASCII: 0xE9 becomes 0xC9, one byte in and one byte out.
    EXPECT_EQ(KeyToCharacters('2', SDL_SCANCODE_2, state, layout), "\xC9");
}

// A result of 0 means no command. Extra modifiers prevent a match just as missing ones do:
// Alt+Enter gives 40003, but Alt+Shift+Enter and plain Enter give 0.
TEST(AcceleratorTable, ApplicationTableNeedsExactModifiers) {
    const AcceleratorTable table = AcceleratorTable::Application();
    using M = AcceleratorTable::Modifier;
    EXPECT_EQ(table.Find(kVkReturn, M::kAlt), 40003);
    EXPECT_EQ(table.Find(kVkX, M::kAlt), 40006);
    EXPECT_EQ(table.Find(kVkF2, M::kNone), 40002);
    EXPECT_EQ(table.Find(kVkReturn, M::kNone), 0);
    EXPECT_EQ(table.Find(kVkReturn, M::kAlt | M::kShift), 0);
    EXPECT_EQ(table.Find(kVkX, M::kNone), 0);
    EXPECT_EQ(table.Find(kVkF2, M::kAlt), 0);
}

}  // namespace
}  // namespace win
