/*
 * Forwards key and character events to whichever input target currently has the focus. A
 * registered getter names that target, and each event asks for it again, so nothing is cached
 * between events. One shared instance is created on first use and also holds a snapshot of the key
 * state.
 */
#include "app/CPlatformKeyboard.h"

#include "core/CObjectRegistry.h"
#include "platform/window/KeyboardState.h"

namespace brisko {
namespace {

CPlatformKeyboard* g_keyboard = nullptr;
KeyboardFocusGetter g_focusGetter = nullptr;

}  // namespace

CPlatformKeyboard* CPlatformKeyboard::Get() {
    if (!g_keyboard) {
        g_keyboard = new CPlatformKeyboard();
        CObjectRegistry::Get()->AddLiveObject(g_keyboard);
    }
    return g_keyboard;
}

// Unlike Get, this creates nothing: it is null before the first Get and again after Uninitialize.
CPlatformKeyboard* CPlatformKeyboard::Instance() { return g_keyboard; }

void CPlatformKeyboard::SetFocusGetter(KeyboardFocusGetter getter) { g_focusGetter = getter; }

Result CPlatformKeyboard::Initialize() {
    const Result r = CBaseClass::Initialize();
    // The snapshot is taken even if the base class failed; its result is still returned.
    RefreshKeyState();
    return r;
}

Result CPlatformKeyboard::Uninitialize() {
    if (g_keyboard == this) g_keyboard = nullptr;
    return CBaseClass::Uninitialize();
}

void CPlatformKeyboard::RefreshKeyState() { win::ThreadKeyboardState().Get(KeyState.data()); }

IKeyboardInputTarget* CPlatformKeyboard::Target() {
    IKeyboardInputTarget* target = g_focusGetter ? g_focusGetter() : nullptr;
    // With no getter, no target or a disabled target this gives null, and the event is dropped.
    return target && target->IsEnabled() ? target : nullptr;
}

void CPlatformKeyboard::OnKeyDown(uint32_t virtualKey, uint32_t modifiers) {
    if (IKeyboardInputTarget* t = Target()) t->OnKeyDown(virtualKey, modifiers);
}

void CPlatformKeyboard::OnKeyRepeat(uint32_t virtualKey, uint32_t modifiers) {
    if (IKeyboardInputTarget* t = Target()) t->OnKeyRepeat(virtualKey, modifiers);
}

void CPlatformKeyboard::OnKeyUp(uint32_t virtualKey, uint32_t modifiers) {
    if (IKeyboardInputTarget* t = Target()) t->OnKeyUp(virtualKey, modifiers);
}

void CPlatformKeyboard::OnChar(uint32_t character) {
    if (IKeyboardInputTarget* t = Target()) t->OnChar(character);
}

}  // namespace brisko
