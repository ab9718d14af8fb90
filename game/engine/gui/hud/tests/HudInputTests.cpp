// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse and the toolkit's cursor feed the mouse device, which drives the HUD
// cursor, and the HUD manager routes enter, leave, click and press to the items.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "XServer.h"
#include "app/CApplicationWindow.h"
#include "app/CCursor.h"
#include "app/EngineSingletons.h"
#include "app/IApplicationHost.h"
#include "app/ProcessState.h"
#include "app/ShellServices.h"
#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudEditBitmap.h"
#include "hud/CHudGauge.h"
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
#include "toolkit/CEdit.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ITextFont.h"
#include "toolkit/ToolkitClasses.h"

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

class HudInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko-hud-input-XXXXXX";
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
        m_window->WindowTitle = "Hud";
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
        // The viewport of the game's window stands in for the viewport sources not built yet.
        GetViewportSources().focusedViewportRect = [](CIntRect* out) {
            *out = CIntRect(0, 0, g_client.Width(), g_client.Height());
            return true;
        };
        BuildHud();
        m_native = m_window->WindowHandle->Native();
        m_window->WindowHandle->RaiseAndFocus();
        Pump(150);
    }
    void TearDown() override {
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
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
    template <typename T>
    T* Item(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* item = Make<T>();
        m_context->AddChild(item);
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        item->SetAlignHover(true);
        item->SetInteractsWithCursor(true);
        item->Show(true);
        item->EnterCallback.BindFunction([this, name] { log.push_back(std::string("enter ") + name); });
        item->LeaveCallback.BindFunction([this, name] { log.push_back(std::string("leave ") + name); });
        item->ClickCallback.BindFunction([this, name] { log.push_back(std::string("click ") + name); });
        item->PressCallback.BindFunction([this, name] { log.push_back(std::string("press ") + name); });
        return item;
    }
    void BuildHud() {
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
        hud->SetCursor(m_cursor);
        m_cursor->SetActive(true);
        Item<CHudItem>("left", 10, 10, 100, 100);
        Item<CHudItem>("right", 130, 10, 100, 100);
        m_gauge = Item<CHudGauge>("gauge", 10, 150, 100, 40);
        m_gauge->SetMovingSpeed(2.0f);
        m_gauge->FullCallback.BindFunction([this] { log.push_back("gauge full"); });
    }

    // The server's events arrive and are dispatched as the loop does, the input update reads the
    // mouse into the toolkit's cursor, then the frame's HUD updates run.
    void Pump(int ms = 60) {
        SDL_Delay(static_cast<Uint32>(ms));
        win::MessageLoop loop(*m_window->WindowHandle, win::AcceleratorTable::Application());
        while (loop.Take(true)) loop.Process();
        m_window->UpdateInput(0.0f);
        m_device->Update(0.1f);
        m_gauge->Update(0.1f);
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
    Host m_host;
    std::unique_ptr<CApplicationWindow> m_window;
    SDL_Window* m_native = nullptr;
    CWindowManager* m_windows = nullptr;
    CCursor* m_toolkitCursor = nullptr;
    CWindow* m_root = nullptr;
    CSceneFrame2d* m_context = nullptr;
    CMousePointingDevice* m_device = nullptr;
    CHudCursor* m_cursor = nullptr;
    CHudGauge* m_gauge = nullptr;
    std::vector<CBaseClass*> m_made;
    std::vector<std::string> log;
};

TEST_F(HudInputTest, PointerCrossingAndClickReachTheItems) {
    // Each move is searched where the cursor frame stood at the move before: two moves per place.
    MoveTo(50, 50);
    MoveTo(52, 50);
    EXPECT_EQ(m_device->Position.x, 52);
    MoveTo(170, 50);
    MoveTo(172, 50);
    EXPECT_EQ(CHudManager::Get()->HoveredItem->GetPositionX(), 130);
    Button(true);
    Button(false);
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "leave left", "enter right", "click right",
                                             "press right"}));
}

TEST_F(HudInputTest, GaugeUnderThePointerFillsAndFiresFull) {
    MoveTo(50, 170);
    MoveTo(52, 170);
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.back(), "enter gauge") << "the pointer may start over another item";
    for (int frame = 0; frame < 8 && m_gauge->currentGaugePercentage < 1.0f; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    Pump(5);
    EXPECT_EQ(log.back(), "gauge full");
}

// Every printable character is 7 pixels wide.
class SevenPixelFont final : public ITextFont {
public:
    int32_t Advance(uint8_t c) const override { return c >= 32 && c < 127 ? 7 : 0; }
    int32_t LineHeight() const override { return 12; }
    void DrawString(const std::string&, int32_t, int32_t, const CColor&, const CIntRect&, bool) override {}
    void EndBatch() override {}
};

TEST_F(HudInputTest, EditBitmapTakesTypedText) {
    auto* field = Make<CHudEditBitmap>();
    m_context->AddChild(field);
    field->SetPositionX(10);
    field->SetPositionY(220);
    field->SetWidth(200);
    field->SetHeight(30);
    field->SetEditPositionX(5);
    field->SetEditPositionY(5);
    field->SetEditWidth(190);
    field->SetEditHeight(20);
    field->Show(true);
    field->SetWindow(m_root);
    SevenPixelFont font;
    CEdit* edit = field->GetEditControl();
    edit->Text().SetFont(&font);
    field->InvalidateTransform();
    field->Render2d();
    ASSERT_EQ(edit->GetAbsoluteRect(), CIntRect(15, 225, 205, 245));
    MoveTo(40, 235);
    Button(true);
    Button(false);
    ASSERT_EQ(m_windows->GetFocusWindow(), edit);
    for (const char* k : {"h", "i"}) {
        ASSERT_TRUE(win::test::FakeKey(m_native, k, true));
        ASSERT_TRUE(win::test::FakeKey(m_native, k, false));
    }
    Pump();
    EXPECT_EQ(edit->Text().GetText(), "hi");
    m_windows->SetFocusWindow(m_root);
    m_root->RemoveChild(edit);
}

}  // namespace
}  // namespace brisko::test
