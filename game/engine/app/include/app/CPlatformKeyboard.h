#pragma once
// The keyboard as the shell sees it: the key-state table of virtual keys (refreshed every frame
// from the window layer's table) and the key and character events of the window procedure,
// forwarded to the window toolkit's focus window.
#include <array>
#include <cstdint>

#include "core/CBaseClass.h"

namespace brisko {

// Modifier mask of key events.
enum EKeyModifier : uint32_t { KEY_MODIFIER_Control = 1, KEY_MODIFIER_Alt = 2, KEY_MODIFIER_Shift = 4 };

// What receives forwarded keys: the window toolkit's focus window.
class IKeyboardInputTarget {
public:
    virtual ~IKeyboardInputTarget() = default;
    virtual bool IsEnabled() const = 0;
    virtual void OnKeyDown(uint32_t virtualKey, uint32_t modifiers) = 0;
    virtual void OnKeyRepeat(uint32_t virtualKey, uint32_t modifiers) = 0;
    virtual void OnKeyUp(uint32_t virtualKey, uint32_t modifiers) = 0;
    virtual void OnChar(uint32_t character) = 0;
};
// The current focus window, or null; installed by the window toolkit.
using KeyboardFocusGetter = IKeyboardInputTarget* (*)();

// Reflected without a class name of its own.
class CPlatformKeyboard : public CBaseClass {
public:
    static constexpr int kKeyCount = 256;

    // The singleton, created and put in the live-object list on first use; Initialize is the
    // caller's.
    static CPlatformKeyboard* Get();
    static CPlatformKeyboard* Instance();  // null when none exists
    static void SetFocusGetter(KeyboardFocusGetter getter);

    // Reads the key-state table.
    Result Initialize() override;
    // Clears the singleton; ends with the object deleted.
    Result Uninitialize() override;

    // Copies the window layer's key-state table (once per frame).
    void RefreshKeyState();
    bool IsKeyDown(uint8_t virtualKey) const { return (KeyState[virtualKey] & 0x80) != 0; }

    // Forwarded to the focus window when it exists and is enabled, dropped otherwise.
    void OnKeyDown(uint32_t virtualKey, uint32_t modifiers);
    void OnKeyRepeat(uint32_t virtualKey, uint32_t modifiers);
    void OnKeyUp(uint32_t virtualKey, uint32_t modifiers);
    void OnChar(uint32_t character);

    // One byte per virtual key; high bit set = down.
    std::array<uint8_t, kKeyCount> KeyState{};

private:
    CPlatformKeyboard() = default;
    static IKeyboardInputTarget* Target();
};

}  // namespace brisko
