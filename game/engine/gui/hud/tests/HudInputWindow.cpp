/*
 * Opens an application window with a toolkit window manager, cursor and root window, and lets
 * tests drive it with synthetic pointer, button and key events. Open builds these in dependency
 * order; a test then calls one of the Fake methods and PumpEvents, which empties the message queue
 * and runs one input update. Close takes the objects down again and resets process-wide state,
 * testing its pointers for null because Open can stop part-way.
 */
#include "HudInputWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "XServer.h"
#include "app/CCursor.h"
#include "app/EngineSingletons.h"
#include "app/ProcessState.h"
#include "app/ShellServices.h"
#include "hud/HudViewHooks.h"
#include "platform/window/AcceleratorTable.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"

namespace brisko::test {

namespace {
// Kept at file level because the viewport callback installed by Open captures nothing. It is a
// snapshot, so a later resize does not change what the callback reports.
win::Rect g_client;
}  // namespace

bool HudInputWindow::Open(const char* title) {
    // mkdtemp writes the folder's final name over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/brisko-hud-input-XXXXXX";
    if (!mkdtemp(pattern)) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    m_dir = pattern;
    setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
    InstallGuiServices();
    // The queue and the keyboard state outlive a fixture; without clearing them, input left by an
    // earlier test would be seen here.
    win::MessageQueue::Instance().Clear();
    win::ThreadKeyboardState().Clear();
    m_window = std::make_unique<CApplicationWindow>(&m_host);
    m_window->WindowX = 60;
    m_window->WindowY = 50;
    m_window->WindowedWidth = 400;
    m_window->WindowedHeight = 300;
    m_window->WindowTitle = title;
    if (m_window->CreateMainWindow() != kOk) {
        ADD_FAILURE() << "no application window";
        return false;
    }
    SetProcessWindow(m_window.get());
    m_window->InitDirectInput();
    m_windows = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
    if (!m_windows) {
        ADD_FAILURE() << "no window manager";
        return false;
    }
    m_toolkitCursor = static_cast<CCursor*>(CCursor::CreateInstance());
    m_toolkitCursor->Initialize();
    m_windows->SetMouseCursor(m_toolkitCursor);
    m_window->Cursor = m_toolkitCursor;
    // The root window and the viewport take the client area actually obtained, not the 400 x 300
    // that was asked for.
    g_client = m_window->WindowHandle->ClientRect();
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
    m_native = m_window->WindowHandle->Native();
    m_window->WindowHandle->RaiseAndFocus();
    return true;
}

void HudInputWindow::Close() {
    GetViewportSources() = ViewportSources{};
    if (m_window) {
        // The window drops its cursor pointer before the cursor is uninitialised, so it never
        // holds one that is gone.
        m_window->Cursor = nullptr;
        if (m_toolkitCursor) m_toolkitCursor->Uninitialize();
        if (m_root) m_root->Uninitialize();
        ReleaseSingleton("CWindowManager");
        SetProcessWindow(nullptr);
        m_window->ReleaseInput();
        m_window->DestroyMainWindow();
        m_window.reset();
    }
    CD3DAppFramework::ResetProcessState();
    GetShellServices() = ShellServices{};
    win::MessageQueue::Instance().Clear();
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
}

// Waits ms milliseconds so that faked input has time to arrive, then processes messages until none
// is left. A wait that is too short leaves the input for the next call.
void HudInputWindow::PumpEvents(int ms) {
    SDL_Delay(static_cast<Uint32>(ms));
    win::MessageLoop loop(*m_window->WindowHandle, win::AcceleratorTable::Application());
    while (loop.Take(true)) loop.Process();
    m_window->UpdateInput(0.0f);
}

// Takes client coordinates, while the faked motion is given in screen coordinates. With the client
// origin at screen (60, 50), the point (10, 10) is sent as (70, 60).
bool HudInputWindow::FakeMotion(int x, int y) {
    const win::Point p = m_window->WindowHandle->ClientToScreen({x, y});
    return win::test::FakeMotion(m_native, p.x, p.y);
}

bool HudInputWindow::FakeButton(bool down) { return win::test::FakeButton(m_native, 1, down); }

bool HudInputWindow::FakeKey(const char* keysym, bool down) { return win::test::FakeKey(m_native, keysym, down); }

}  // namespace brisko::test
