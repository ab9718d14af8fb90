/*
 * Puts a real application window under the HUD tests, with a window manager, a toolkit cursor and
 * a root window over its client area. Open builds these in order of need and Close takes them down
 * again. In between, faked motion, buttons and keys go out through the input helper, and
 * PumpEvents brings them back in as events.
 */
#include "brisko_hud_testing/HudInputWindow.h"

#include <gtest/gtest.h>

#include "app/CCursor.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "hud/HudViewHooks.h"
#include "platform/window/Window.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"

namespace brisko::test {

namespace {
// At file scope so that the lambda without captures installed in Open can read it. It is taken
// once, in Open.
win::Rect g_client;
}  // namespace

bool HudInputWindow::Open(const char* title) {
    if (!m_input.UseTemporarySettings("brisko-hud-input")) return false;
    InstallGuiServices();
    if (!m_input.Open(title)) return false;
    m_windows = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
    if (!m_windows) {
        ADD_FAILURE() << "no window manager";
        return false;
    }
    m_toolkitCursor = static_cast<CCursor*>(CCursor::CreateInstance());
    m_toolkitCursor->Initialize();
    m_windows->SetMouseCursor(m_toolkitCursor);
    m_input.window->Cursor = m_toolkitCursor;
    g_client = m_input.window->WindowHandle->ClientRect();
    m_root = static_cast<CWindow*>(CWindow::CreateInstance());
    m_root->SetSize(g_client.Width(), g_client.Height());
    m_root->Initialize();
    m_windows->SetRootWindow(m_root);
    m_windows->SetFocusWindow(m_root);
    // The viewport of the game's window stands in for the viewport sources not built yet.
    GetViewportSources().focusedViewportRect = [](CIntRect* out) {
        *out = CIntRect(0, 0, g_client.Width(), g_client.Height());
        return true;
    };
    m_input.Raise();
    return true;
}

// Works after a failed Open too: the window, cursor and root are tested one by one, because Open
// can stop before any of them exists.
void HudInputWindow::Close() {
    GetViewportSources() = ViewportSources{};
    if (m_input.window) {
        // Detached first, so the window holds no pointer to a cursor being uninitialised.
        m_input.window->Cursor = nullptr;
        if (m_toolkitCursor) m_toolkitCursor->Uninitialize();
        if (m_root) m_root->Uninitialize();
        ReleaseSingleton("CWindowManager");
    }
    m_input.Close();
    GetShellServices() = ShellServices{};
}

// The order matters: dispatching takes in the events that UpdateInput then reads, with no time
// passing.
void HudInputWindow::PumpEvents(int ms) {
    m_input.Dispatch(ms);
    m_input.window->UpdateInput(0.0f);
}

bool HudInputWindow::FakeMotion(int x, int y) { return m_input.FakeMotion(x, y); }

// Button 1 is the left button in X's usual numbering.
bool HudInputWindow::FakeButton(bool down) { return m_input.FakeButton(1, down); }

bool HudInputWindow::FakeKey(const char* keysym, bool down) { return m_input.FakeKey(keysym, down); }

}  // namespace brisko::test
