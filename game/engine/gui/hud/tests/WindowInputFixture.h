#pragma once
// Real pointer input under a private X server: the application window with the shell's mouse,
// the toolkit's window manager and cursor, and a HUD context frame over the client area with the
// mouse pointing device and a HUD cursor. A fixture runs its own frame updates in RunFrame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "XServer.h"
#include "app/CApplicationWindow.h"
#include "app/CCursor.h"
#include "app/EngineSingletons.h"
#include "app/IApplicationHost.h"
#include "app/ProcessState.h"
#include "app/ShellServices.h"
#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudClasses.h"
#include "hud/HudViewHooks.h"
#include "platform/window/AcceleratorTable.h"
#include "platform/window/KeyboardState.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

class InputTestHost final : public IApplicationHost {
public:
    Result FrameMove(float) override { return kOk; }
    Result Render() override { return kOk; }
    Result EndFrame() override { return kOk; }
    Result OneTimeSceneInit() override { return kOk; }
    Result FinalCleanup() override { return kOk; }
    Result InitDeviceObjects() override { return kOk; }
    Result InvalidateDeviceObjects(bool) override { return kOk; }
    Result RestoreDeviceObjects(bool) override { return kOk; }
    Result DeleteDeviceObjects() override { return kOk; }
    CBaseClass* GetEditionInterface() override { return nullptr; }
    CApplicationSettings* GetSettings() override { return nullptr; }
};

// The client area of the open window, read by the viewport sources.
inline win::Rect g_inputClient;

class WindowInputTest : public ::testing::Test {
protected:
    // Settings go to a fresh folder; the window's viewport stands in for the viewport sources.
    void OpenWindow(const char* title) {
        char pattern[] = "/tmp/brisko-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        InstallGuiServices();
        win::MessageQueue::Instance().Clear();
        win::ThreadKeyboardState().Clear();
        m_window = std::make_unique<CApplicationWindow>(&m_host);
        m_window->WindowX = 60;
        m_window->WindowY = 50;
        m_window->WindowedWidth = 400;
        m_window->WindowedHeight = 300;
        m_window->WindowTitle = title;
        ASSERT_EQ(m_window->CreateMainWindow(), kOk);
        SetProcessWindow(m_window.get());
        m_window->InitDirectInput();
        m_windows = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
        ASSERT_NE(m_windows, nullptr);
        m_toolkitCursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_toolkitCursor->Initialize();
        m_windows->SetMouseCursor(m_toolkitCursor);
        m_window->Cursor = m_toolkitCursor;
        g_inputClient = m_window->WindowHandle->ClientRect();
        m_root = static_cast<CWindow*>(CWindow::CreateInstance());
        m_root->SetSize(g_inputClient.Width(), g_inputClient.Height());
        m_root->Initialize();
        m_windows->SetRootWindow(m_root);
        m_windows->SetFocusWindow(m_root);
        GetViewportSources().focusedViewportRect = [](CIntRect* out) {
            *out = CIntRect(0, 0, g_inputClient.Width(), g_inputClient.Height());
            return true;
        };
    }
    // The HUD's context frame over the whole client area, the mouse device and a cursor of
    // radius 4; the fixture sets the cursor up and gives it to the HUD manager.
    void BuildContextAndCursor() {
        CHudManager::Get()->Initialize();
        m_context = Make<CSceneFrame2d>();
        m_context->SetWidth(0);
        m_context->SetHeight(0);
        m_context->SetPercentageWidth(100.0f);
        m_context->SetPercentageHeight(100.0f);
        CHudManager::Get()->SetContextFrame(m_context);
        m_device = Make<CMousePointingDevice>();
        m_cursor = Make<CHudCursor>();
        auto* data = Make<CHudCursorData>();
        data->SetRadius(4.0f);
        m_cursor->SetHudCursorData(data);
    }
    void RaiseWindow() {
        m_native = m_window->WindowHandle->Native();
        m_window->WindowHandle->RaiseAndFocus();
        Pump(150);
    }
    // Uninitialises what Make made (newest first) and the HUD manager.
    void ReleaseMade() {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
    }
    void CloseWindow() {
        GetViewportSources() = ViewportSources{};
        m_window->Cursor = nullptr;
        m_toolkitCursor->Uninitialize();
        m_root->Uninitialize();
        ReleaseSingleton("CWindowManager");
        SetProcessWindow(nullptr);
        m_window->ReleaseInput();
        m_window->DestroyMainWindow();
        m_window.reset();
        CD3DAppFramework::ResetProcessState();
        GetShellServices() = ShellServices{};
        win::MessageQueue::Instance().Clear();
        std::filesystem::remove_all(m_dir);
    }

    template <typename T>
    T* Make() {
        auto* object = static_cast<T*>(T::CreateInstance());
        object->Initialize();
        m_made.push_back(object);
        return object;
    }

    // The frame's updates after the input update.
    virtual void RunFrame() = 0;
    // The server's events arrive and are dispatched as the loop does, the input update reads the
    // mouse into the toolkit's cursor, then the frame's updates run.
    void Pump(int ms = 60) {
        SDL_Delay(static_cast<Uint32>(ms));
        win::MessageLoop loop(*m_window->WindowHandle, win::AcceleratorTable::Application());
        while (loop.Take(true)) loop.Process();
        m_window->UpdateInput(0.0f);
        RunFrame();
    }
    void MoveTo(int x, int y) {
        const win::Point p = m_window->WindowHandle->ClientToScreen({x, y});
        ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
        Pump();
    }
    void Button(bool down) {
        ASSERT_TRUE(win::test::FakeButton(m_native, 1, down));
        Pump();
    }

    std::filesystem::path m_dir;
    InputTestHost m_host;
    std::unique_ptr<CApplicationWindow> m_window;
    SDL_Window* m_native = nullptr;
    CWindowManager* m_windows = nullptr;
    CCursor* m_toolkitCursor = nullptr;
    CWindow* m_root = nullptr;
    CSceneFrame2d* m_context = nullptr;
    CMousePointingDevice* m_device = nullptr;
    CHudCursor* m_cursor = nullptr;
    std::vector<CBaseClass*> m_made;
    std::vector<std::string> log;
};

}  // namespace brisko::test
