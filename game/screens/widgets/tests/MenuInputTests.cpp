// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse feeds the mouse pointing device, which drives the HUD cursor, and the
// menu manager moves the focus over three cool buttons with the focus sound (OpenAL's null
// output), fills the hover gauge on a focused button only and routes the click.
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
#include "app/CGame.h"
#include "app/CSoundAsset.h"
#include "app/CSoundEngine.h"
#include "app/EngineSingletons.h"
#include "app/IApplicationHost.h"
#include "app/ProcessState.h"
#include "app/ShellServices.h"
#include "app/SoundClasses.h"
#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudClasses.h"
#include "hud/HudViewHooks.h"
#include "platform/sound.h"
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
#include "widgets/CCoolButton.h"
#include "widgets/CMenuManager.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

class Host final : public IApplicationHost {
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

win::Rect g_client;

class MenuInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko-menu-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterSoundClasses();
        RegisterScreenWidgetClasses();
        InstallGuiServices();
        win::MessageQueue::Instance().Clear();
        win::ThreadKeyboardState().Clear();
        m_window = std::make_unique<CApplicationWindow>(&m_host);
        m_window->WindowX = 60;
        m_window->WindowY = 50;
        m_window->WindowedWidth = 400;
        m_window->WindowedHeight = 300;
        m_window->WindowTitle = "Menu";
        ASSERT_EQ(m_window->CreateMainWindow(), kOk);
        SetProcessWindow(m_window.get());
        m_window->InitDirectInput();
        m_windows = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
        ASSERT_NE(m_windows, nullptr);
        m_toolkitCursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_toolkitCursor->Initialize();
        m_windows->SetMouseCursor(m_toolkitCursor);
        m_window->Cursor = m_toolkitCursor;
        g_client = m_window->WindowHandle->ClientRect();
        m_root = static_cast<CWindow*>(CWindow::CreateInstance());
        m_root->SetSize(g_client.Width(), g_client.Height());
        m_root->Initialize();
        m_windows->SetRootWindow(m_root);
        m_windows->SetFocusWindow(m_root);
        GetViewportSources().focusedViewportRect = [](CIntRect* out) {
            *out = CIntRect(0, 0, g_client.Width(), g_client.Height());
            return true;
        };
        GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
            *out = CIntRect(0, 0, g_client.Width(), g_client.Height());
            return true;
        };
        sound::SetBackend(nullptr);
        m_sounds = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
        m_sounds->Initialize();
        BuildMenu();
        m_native = m_window->WindowHandle->Native();
        m_window->WindowHandle->RaiseAndFocus();
        Pump(150);
    }
    void TearDown() override {
        m_menu->Uninitialize();
        CMenuManager::HoverGaugeProvider() = nullptr;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        m_sounds->Uninitialize();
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
    CCoolButton* Button(const char* name, int32_t x) {
        auto* b = Make<CCoolButton>();
        m_context->AddChild(b);
        b->SetPositionX(x);
        b->SetPositionY(100);
        b->SetWidth(80);
        b->SetHeight(80);
        b->SetInteractsWithCursor(true);
        b->Show(true);
        b->EnterCallback.BindFunction([this, name] { log.push_back(std::string("enter ") + name); });
        b->LeaveCallback.BindFunction([this, name] { log.push_back(std::string("leave ") + name); });
        b->ClickCallback.BindFunction([this, name] { log.push_back(std::string("click ") + name); });
        return b;
    }
    // The level-selection manager's part: the cursor, the mouse device, the gauge, and the
    // cursor's movement reaching the menu manager.
    void BuildMenu() {
        CHudManager* hud = CHudManager::Get();
        hud->Initialize();
        m_context = Make<CSceneFrame2d>();
        m_context->SetWidth(0);
        m_context->SetHeight(0);
        m_context->SetPercentageWidth(100.0f);
        m_context->SetPercentageHeight(100.0f);
        hud->SetContextFrame(m_context);
        m_device = Make<CMousePointingDevice>();
        m_cursor = Make<CHudCursor>();
        auto* data = Make<CHudCursorData>();
        data->SetRadius(4.0f);
        m_cursor->SetHudCursorData(data);
        m_cursor->SetSmoothingDuration(0.0f);
        m_cursor->SetNotifyHudManager(false);
        hud->SetCursor(m_cursor);
        m_buttons = {Button("one", 20), Button("two", 160), Button("three", 300)};
        m_gauge = Make<CHudGauge>();
        m_gauge->SetMovingSpeed(4.0f);
        CMenuManager::HoverGaugeProvider() = [this] { return m_gauge; };
        m_focusSound = Make<CSoundAsset>();
        const std::string ogg = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/Games/ZovoVize/Quillmoor/Sounds/MenuFocus.ogg";
        m_focusSound->LoadConvertedFile(CFilename(ogg, "MenuFocus.ogg", false));
        ASSERT_NE(m_focusSound->GetSound(), nullptr);
        m_menu = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
        m_menu->AddPointingDevice(m_device);
        ASSERT_EQ(m_menu->Initialize(), kOk);
        m_menu->SetGame(Make<CGame>());
        m_menu->SetFocusEffect(m_focusSound);
        m_menu->SetHudCursor(m_cursor);
        m_menu->SetContextFrame(m_context);
        m_cursor->MoveListeners.push_back({});
        m_cursor->MoveListeners.back().callback.Bind(m_menu, &CMenuManager::OnCursorMoved);
        m_menu->SuspendFocus(true, true);
    }

    // The server's events, the input update, then the frame's updates as the game runs them.
    void Pump(int ms = 60) {
        SDL_Delay(static_cast<Uint32>(ms));
        win::MessageLoop loop(*m_window->WindowHandle, win::AcceleratorTable::Application());
        while (loop.Take(true)) loop.Process();
        m_window->UpdateInput(0.0f);
        m_menu->Update(0.1f);
        m_cursor->Update(0.1f);
        m_gauge->Update(0.1f);
        for (CCoolButton* b : m_buttons) b->Update(0.1f);
    }
    void MoveTo(int x, int y) {
        const win::Point p = m_window->WindowHandle->ClientToScreen({x, y});
        ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
        Pump();
    }
    void Click() {
        ASSERT_TRUE(win::test::FakeButton(m_native, 1, true));
        Pump();
        ASSERT_TRUE(win::test::FakeButton(m_native, 1, false));
        Pump();
    }
    bool FocusSoundPlaying() { return m_focusSound->GetSound()->GetInstance().IsPlaying(); }

    std::filesystem::path m_dir;
    Host m_host;
    std::unique_ptr<CApplicationWindow> m_window;
    SDL_Window* m_native = nullptr;
    CWindowManager* m_windows = nullptr;
    CCursor* m_toolkitCursor = nullptr;
    CWindow* m_root = nullptr;
    CSoundEngine* m_sounds = nullptr;
    CSceneFrame2d* m_context = nullptr;
    CMousePointingDevice* m_device = nullptr;
    CHudCursor* m_cursor = nullptr;
    CHudGauge* m_gauge = nullptr;
    CSoundAsset* m_focusSound = nullptr;
    CMenuManager* m_menu = nullptr;
    std::vector<CCoolButton*> m_buttons;
    std::vector<CBaseClass*> m_made;
    std::vector<std::string> log;
};

TEST_F(MenuInputTest, FocusFollowsThePointerWithTheSoundTheGaugeAndTheClick) {
    // Between the buttons: nothing focused, the gauge stays empty.
    MoveTo(130, 20);
    MoveTo(132, 20);
    MoveTo(134, 20);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
    EXPECT_FALSE(FocusSoundPlaying());

    MoveTo(60, 140);
    MoveTo(62, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[0]);
    EXPECT_TRUE(FocusSoundPlaying());
    for (int frame = 0; frame < 4; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    EXPECT_GT(m_buttons[0]->HoverProgress, 0.0f);

    SDL_Delay(300);   // the focus sound has ended
    EXPECT_FALSE(FocusSoundPlaying());
    MoveTo(200, 140);
    MoveTo(202, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[1]);
    EXPECT_TRUE(FocusSoundPlaying()) << "played again for the new focus";
    EXPECT_LT(m_gauge->currentGaugePercentage, 1.0f) << "emptied when the focus moved";

    Click();
    EXPECT_EQ(log, (std::vector<std::string>{"enter one", "leave one", "enter two", "click two"}));

    // Off every button the focus and the gauge go.
    MoveTo(200, 280);
    MoveTo(202, 280);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
}

}  // namespace
}  // namespace brisko::test
