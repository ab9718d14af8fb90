/*
 * Drives a real application window for input tests. The calls go in order: UseTemporarySettings,
 * Open, Raise, then fake input and Dispatch, and finally Close. Raise fetches the native handle
 * that the fake input calls pass on, so they need it first.
 */
#include "brisko_shell_testing/InputTestWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform_window_testing/XServer.h"
#include "shell/ProcessState.h"
#include "platform/window/AcceleratorTable.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"

namespace brisko::test {

bool InputTestWindow::UseTemporarySettings(const char* prefix) {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    // mkdtemp replaces the six X characters in place, so pattern holds the real folder name
    // afterwards.
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    folder = pattern;
    setenv("BRISKO_SETTINGS_FILE", (folder / "settings.ini").c_str(), 1);
    return true;
}

bool InputTestWindow::Open(const char* title, const Placement& placement, IApplicationHost* host) {
    // Messages and held keys left by an earlier test would otherwise reach this window.
    win::MessageQueue::Instance().Clear();
    win::ThreadKeyboardState().Clear();
    window = std::make_unique<CApplicationWindow>(host ? host : &m_host);
    window->WindowX = placement.x;
    window->WindowY = placement.y;
    window->WindowedWidth = placement.width;
    window->WindowedHeight = placement.height;
    window->WindowTitle = title;
    // Position, size and title are set before this call so that the window is created with them.
    if (window->CreateMainWindow() != kOk) {
        ADD_FAILURE() << "no application window";
        return false;
    }
    SetProcessWindow(window.get());
    window->InitDirectInput();
    return true;
}

void InputTestWindow::Raise() {
    native = window->WindowHandle->Native();
    window->WindowHandle->RaiseAndFocus();
}

void InputTestWindow::Close() {
    // Also works when Open failed or never ran. The process pointer is cleared first, so nothing
    // finds the window through it during destruction.
    if (window) {
        SetProcessWindow(nullptr);
        window->ReleaseInput();
        window->DestroyMainWindow();
        window.reset();
    }
    native = nullptr;
    CD3DAppFramework::ResetProcessState();
    win::MessageQueue::Instance().Clear();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    // Emptied so that a second Close does not remove the folder again.
    folder.clear();
}

bool InputTestWindow::Dispatch(int ms) {
    SDL_Delay(static_cast<Uint32>(ms));
    win::MessageLoop loop(*window->WindowHandle, win::AcceleratorTable::Application());
    while (loop.Take(true)) {
        // Returns at once on a quit, leaving later messages in the queue.
        if (loop.QuitReceived()) return true;
        loop.Process();
    }
    return false;
}

bool InputTestWindow::FakeMotion(int x, int y) {
    // With the client origin at screen (60, 50), client point (10, 20) becomes (70, 70).
    const win::Point p = window->WindowHandle->ClientToScreen({x, y});
    return win::test::FakeMotion(native, p.x, p.y);
}

// Takes no position, so a test places the pointer with FakeMotion first.
bool InputTestWindow::FakeButton(unsigned button, bool down) { return win::test::FakeButton(native, button, down); }

bool InputTestWindow::FakeKey(const char* keysym, bool down) { return win::test::FakeKey(native, keysym, down); }

}  // namespace brisko::test
