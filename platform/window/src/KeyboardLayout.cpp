/*
 * Works out which character a key press gives. A layout turns the physical key into its unshifted
 * character, and KeyToCharacters then applies Control, Shift and Caps Lock. One layout asks SDL
 * and the X server, the other is a fixed US table, and CurrentKeyboardLayout chooses by whether
 * SDL video is running. The way back from a virtual key to a scancode uses the layout for letters
 * and the key's position for the rest.
 */
#include "platform/window/KeyboardLayout.h"

#include <SDL2/SDL.h>

#include "platform/window/VirtualKeys.h"

// After SDL and our own headers: X defines macros that clash with other names.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <mutex>
#include <string>

namespace win {
namespace {

// The character of a key symbol as far as Latin-1 goes (the range key messages carry); 0 else.
uint32_t KeysymToChar(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7E) || (sym >= 0xA0 && sym <= 0xFF)) return static_cast<uint32_t>(sym);
    // These keysyms hold the code point in their low 24 bits: 0x010020AC gives 0x20AC, the euro
    // sign.
    if ((sym & 0xFF000000u) == 0x01000000u) return static_cast<uint32_t>(sym & 0x00FFFFFFu);   // Unicode keysyms
    return 0;
}

// Looks the key up in the server's current keymap and group: the key whose unshifted level
// gives `key`, and what its Shift level gives. False without an X server or such a key.
bool ShiftedByServerKeymap(uint32_t key, uint32_t& shifted) {
    static std::mutex lock;
    // The connection is separate from SDL's and stays open for later calls; the lock keeps two
    // threads from opening or using it at once.
    static Display* display = nullptr;
    std::lock_guard<std::mutex> guard(lock);
    if (display == nullptr) {
        // Until the video system runs on X, the next call tries again.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::string(driver) == "x11") display = XOpenDisplay(nullptr);
    }
    if (display == nullptr) return false;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return false;
    XkbDescPtr keymap = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (keymap == nullptr) return false;
    bool found = false;
    for (int code = keymap->min_key_code; code <= keymap->max_key_code && !found; ++code) {
        unsigned int mods = 0;
        KeySym plain = NoSymbol, withShift = NoSymbol;
        // Passing state.group keeps the search in the active layout, and modifiers of 0 ask for
        // the unshifted level.
        if (!XkbTranslateKeyCode(keymap, static_cast<::KeyCode>(code), XkbBuildCoreState(0, state.group), &mods, &plain))
            continue;
        if (KeysymToChar(plain) != key) continue;
        XkbTranslateKeyCode(keymap, static_cast<::KeyCode>(code), XkbBuildCoreState(ShiftMask, state.group), &mods,
                            &withShift);
        // This may be 0 when the Shift level has no character. The key still counts as found, so
        // the caller does not fall back to the US table.
        shifted = KeysymToChar(withShift);
        found = true;
    }
    XkbFreeKeyboard(keymap, 0, True);
    return found;
}

bool IsLowerLetter(uint32_t c) {
    // In Latin-1 the accented small letters lie 0x20 above their capitals, so 0xE9 pairs with
    // 0xC9. 0xF7 is the division sign, not a letter.
    return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

bool Down(const uint8_t state[256], uint8_t vk) { return (state[vk] & 0x80) != 0; }

}  // namespace

uint32_t KeyboardLayout::Shifted(uint32_t key) const {
    if (IsLowerLetter(key)) return key - 0x20;
    static constexpr struct { char from, to; } kShift[] = {
        {'1', '!'}, {'2', '@'}, {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'}, {'7', '&'},
        {'8', '*'}, {'9', '('}, {'0', ')'}, {'-', '_'}, {'=', '+'}, {'[', '{'}, {']', '}'},
        {'\\', '|'}, {';', ':'}, {'\'', '"'}, {'`', '~'}, {',', '<'}, {'.', '>'}, {'/', '?'},
        {' ', ' '},
    };
    for (const auto& s : kShift)
        if (key == static_cast<uint32_t>(s.from)) return static_cast<uint32_t>(s.to);
    return 0;
}

uint32_t SdlKeyboardLayout::KeyForScancode(int sdlScancode) const {
    if (sdlScancode <= 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sdlScancode));
    // SDL sets the mask bit on keys without a character, such as arrows and function keys; they
    // count as giving none.
    if (key <= 0 || (key & SDLK_SCANCODE_MASK) != 0) return 0;
    return static_cast<uint32_t>(key);
}

int SdlKeyboardLayout::ScancodeForKey(uint32_t key) const {
    return static_cast<int>(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(key)));
}

uint32_t SdlKeyboardLayout::Shifted(uint32_t key) const {
    uint32_t shifted = 0;
    // The server knows what Shift gives on the user's real layout, while the base class assumes US
    // pairs.
    if (ShiftedByServerKeymap(key, shifted)) return shifted;
    return KeyboardLayout::Shifted(key);
}

namespace {
struct UsKey {
    int scancode;
    char key;
};
constexpr UsKey kUsKeys[] = {
    {SDL_SCANCODE_SPACE, ' '}, {SDL_SCANCODE_MINUS, '-'}, {SDL_SCANCODE_EQUALS, '='},
    {SDL_SCANCODE_LEFTBRACKET, '['}, {SDL_SCANCODE_RIGHTBRACKET, ']'}, {SDL_SCANCODE_BACKSLASH, '\\'},
    {SDL_SCANCODE_SEMICOLON, ';'}, {SDL_SCANCODE_APOSTROPHE, '\''}, {SDL_SCANCODE_GRAVE, '`'},
    {SDL_SCANCODE_COMMA, ','}, {SDL_SCANCODE_PERIOD, '.'}, {SDL_SCANCODE_SLASH, '/'},
};
}  // namespace

uint32_t UsKeyboardLayout::KeyForScancode(int sc) const {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + static_cast<uint32_t>(sc - SDL_SCANCODE_A);
    // SDL numbers the digit keys 1 to 9 in a row with 0 after them, so 0 needs its own test.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + static_cast<uint32_t>(sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    for (const UsKey& k : kUsKeys)
        if (k.scancode == sc) return static_cast<uint32_t>(k.key);
    return 0;
}

int UsKeyboardLayout::ScancodeForKey(uint32_t key) const {
    // Searching through KeyForScancode keeps both directions in agreement without a second table.
    for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
        if (KeyForScancode(sc) == key) return sc;
    return 0;
}

const KeyboardLayout& CurrentKeyboardLayout() {
    static const SdlKeyboardLayout sdl;
    static const UsKeyboardLayout us;
    // Checked on every call, so callers move to the SDL layout once video starts; a reference kept
    // from before stays with the US one.
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return sdl;
    return us;
}

int MapVirtualKeyToScancode(uint8_t vk, const KeyboardLayout& layout) {
    // On a French layout kVkA leads to the key that types 'a', which sits where a US keyboard has
    // Q.
    if (vk >= kVkA && vk <= kVkZ) return layout.ScancodeForKey('a' + static_cast<uint32_t>(vk - kVkA));
    return PositionalScancodeForVirtualKey(vk);
}

// Keys whose text does not depend on the layout are settled by virtual key first; the others go
// through the layout by scancode. An empty result means the press gives no character.
std::string KeyToCharacters(uint8_t vk, int sdlScancode, const uint8_t keyState[256],
                            const KeyboardLayout& layout) {
    const bool control = Down(keyState, kVkControl);
    const bool alt = Down(keyState, kVkMenu);
    const bool shift = Down(keyState, kVkShift);
    // For Caps Lock the low bit, its toggle, matters, not whether the key is held.
    const bool caps = (keyState[kVkCapital] & 0x01) != 0;
    if (control && alt) return {};

    switch (vk) {
    case kVkBack: return std::string(1, control ? '\x7F' : '\b');
    case kVkTab: return control ? std::string() : std::string(1, '\t');
    case kVkReturn: return std::string(1, control ? '\n' : '\r');
    case kVkEscape: return std::string(1, '\x1B');
    case kVkMultiply: return "*";
    case kVkAdd: return "+";
    case kVkSubtract: return "-";
    case kVkDecimal: return ".";
    case kVkDivide: return "/";
    default: break;
    }
    if (vk >= kVkNumpad0 && vk <= kVkNumpad9) return std::string(1, static_cast<char>('0' + (vk - kVkNumpad0)));

    const uint32_t key = layout.KeyForScancode(sdlScancode);
    if (key == 0) return {};
    uint32_t c = key;
    if (control) {
        // Control with a letter gives its place in the alphabet: Ctrl+C is 'c' - 'a' + 1 = 3.
        if (key >= 'a' && key <= 'z') c = key - 'a' + 1;
        else if (key == '[') c = 0x1B;
        else if (key == '\\') c = 0x1C;
        else if (key == ']') c = 0x1D;
        else if (key == ' ') c = ' ';
        else return {};
    } else if (IsLowerLetter(key)) {
        // Shift and Caps Lock cancel each other for letters: with both on, 'a' stays 'a'.
        if (shift != caps) c = key - 0x20;
    } else if (shift) {
        // Caps Lock has no say here, so with it on the 1 key still gives '1' until Shift is held.
        c = layout.Shifted(key);
    }
    // The result is a single Latin-1 byte, so a character such as 0x20AC gives no text.
    if (c == 0 || c > 0xFF) return {};
    return std::string(1, static_cast<char>(c));
}

}  // namespace win
