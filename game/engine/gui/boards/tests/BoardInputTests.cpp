// Real input under a private X server: XTest moves the pointer over the application window; the
// shell's mouse feeds a mouse pointing device registered beside the mouse board's own device, the
// HUD manager highlights the gauge button under the pointer, the gauge fills in TimeToAppear and
// its click reaches the board, which selects the button under its cursor.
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
#include "boards/BoardClasses.h"
#include "RemotePointerDouble.h"
#include "boards/CMouseBoard.h"
#include "boards/IBoardManagerAccess.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "hud/CHighlightedBitmap.h"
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
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/GuiServices.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

class CSelectingMouseBoard : public CMouseBoard {
    BRISKO_REFLECTED_CLASS(CSelectingMouseBoard, CMouseBoard)
public:
    CSelectingMouseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void OnItemSelected(CHighlightedBitmap* item) override {
        selected.push_back(item);
        if (item && item->IsKindOf("CHighlightedGaugeButton"))
            highlightAtSelection = static_cast<CHighlightedGaugeButton*>(item)->HighlightTime;
    }
    std::vector<CHighlightedBitmap*> selected;
    float highlightAtSelection = -1.0f;
};
BRISKO_IMPLEMENT_CLASS(CSelectingMouseBoard, CMouseBoard, false)
void CSelectingMouseBoard::RegisterProperties(CClassInfo*) {}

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

class ControlsOnManager : public IBoardManagerAccess {
public:
    CBoard* GetCurrentBoard() const override { return current; }
    void SetCurrentBoard(CBoard* board) override { current = board; }
    bool GetControlsActive() const override { return true; }
    std::vector<CBoard*>& Boards() override { return boards; }
    CDelegate<void()>& BoardClosingNotification() override { return closing; }
    CBoard* current = nullptr;
    std::vector<CBoard*> boards;
    CDelegate<void()> closing;
};

win::Rect g_client;
constexpr float kFrame = 0.1f;

class BoardInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/brisko-board-input-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("BRISKO_SETTINGS_FILE", (m_dir / "settings.ini").c_str(), 1);
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterBoardClasses();
        RegisterRemotePointerDouble();
        InstallGuiServices();
        SetBoardManagerAccess(&m_manager);
        win::MessageQueue::Instance().Clear();
        win::ThreadKeyboardState().Clear();
        m_window = std::make_unique<CApplicationWindow>(&m_host);
        m_window->WindowX = 60;
        m_window->WindowY = 50;
        m_window->WindowedWidth = 400;
        m_window->WindowedHeight = 300;
        m_window->WindowTitle = "Board";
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
        BuildBoard();
        m_native = m_window->WindowHandle->Native();
        m_window->WindowHandle->RaiseAndFocus();
        Pump(150);
    }
    void TearDown() override {
        if (m_board) m_board->Uninitialize();
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        SetBoardManagerAccess(nullptr);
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
    void BuildBoard() {
        CHudManager::Get()->Initialize();
        // The pointer picture the cursor binds by Id: a 32-pixel cursor square.
        auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
        texture->StoreWidth(32);
        texture->StoreHeight(32);
        auto* pointer = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        pointer->SetTexture(texture);
        pointer->SetId("ID_HUD_POINTER");
        m_made.push_back(pointer);
        CSceneFrame2d* root2d = CSceneFrame2d::CreateUserInterfaceRoot();
        m_made.push_back(root2d);
        root2d->SetId("ID_SCENE_ROOT_2D");
        m_board = static_cast<CSelectingMouseBoard*>(CSelectingMouseBoard::CreateInstance());
        m_board->Initialize();
        m_board->SetCenterMouseCursor(true);
        m_gauge = static_cast<CHighlightedGaugeButton*>(CHighlightedGaugeButton::CreateInstance());
        m_gauge->Initialize();
        m_made.push_back(m_gauge);
        m_board->GetBoardRootFrame2d()->AddChild(m_gauge);
        m_gauge->SetPositionX(100);
        m_gauge->SetPositionY(100);
        m_gauge->SetWidth(120);
        m_gauge->SetHeight(80);
        m_gauge->SetAlignHover(true);
        m_gauge->SetInteractsWithCursor(true);
        m_gauge->SetTimeToAppear(8 * kFrame);
        m_gauge->Show(true);
        m_board->Open(true);
        ASSERT_NE(m_board->GetPointingDevice(), nullptr);
        // A mouse registered by other code beside the board's own device.
        m_mouse = Make<CMousePointingDevice>();
        ASSERT_EQ(CHudManager::Get()->PointingDevices.size(), 3u) << "the board's device twice, the mouse once";
        ASSERT_EQ(m_mouse->GetCursor(), m_board->GetCursor());
        m_board->GetCursor()->SetActive(true);
        ASSERT_EQ(m_board->GetCursor()->GetWidth(), 32);
    }

    // The loop's events, the input update, the devices, the frame's HUD updates, then what the 2D
    // pass records: where the cursor and the button were drawn, copied by the board's Render.
    void Pump(int ms = 60) {
        SDL_Delay(static_cast<Uint32>(ms));
        win::MessageLoop loop(*m_window->WindowHandle, win::AcceleratorTable::Application());
        while (loop.Take(true)) loop.Process();
        m_window->UpdateInput(0.0f);
        for (CHudPointingDevice* device : std::vector<CHudPointingDevice*>(CHudManager::Get()->PointingDevices))
            device->Update(kFrame);
        m_gauge->Update(kFrame);
        CHudCursor* cursor = m_board->GetCursor();
        cursor->DrawnRect = cursor->GetScreenRect();
        m_gauge->DrawnRect = m_gauge->GetScreenRect();
        m_board->Render();
    }
    void MoveTo(int x, int y) {
        const win::Point p = m_window->WindowHandle->ClientToScreen({x, y});
        ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
        Pump();
    }

    std::filesystem::path m_dir;
    Host m_host;
    ControlsOnManager m_manager;
    std::unique_ptr<CApplicationWindow> m_window;
    SDL_Window* m_native = nullptr;
    CWindowManager* m_windows = nullptr;
    CCursor* m_toolkitCursor = nullptr;
    CWindow* m_root = nullptr;
    CSelectingMouseBoard* m_board = nullptr;
    CHighlightedGaugeButton* m_gauge = nullptr;
    CMousePointingDevice* m_mouse = nullptr;
    std::vector<CBaseClass*> m_made;
};

TEST_F(BoardInputTest, HoveringFillsTheGaugeAndTheBoardSelectsIt) {
    // Each move is searched where the cursor frame stood at the move before: two moves per place.
    MoveTo(150, 130);
    MoveTo(152, 130);
    ASSERT_TRUE(m_gauge->GetHighlighted());
    ASSERT_GT(m_gauge->GaugeFill, 0.0f);
    for (int frame = 0; frame < 12 && m_board->selected.empty(); ++frame) Pump(5);
    EXPECT_EQ(m_gauge->GaugeFill, 1.0f);
    EXPECT_NEAR(m_board->highlightAtSelection, 8 * kFrame, 1e-5f) << "full and clicked after TimeToAppear";
    for (int frame = 0; frame < 3; ++frame) Pump(5);
    EXPECT_EQ(m_board->selected, std::vector<CHighlightedBitmap*>{m_gauge}) << "one click, one selection";
}

TEST_F(BoardInputTest, LeavingHalfWayResetsTheGauge) {
    MoveTo(150, 130);
    MoveTo(152, 130);
    ASSERT_TRUE(m_gauge->GetHighlighted());
    Pump(5);
    const float halfWay = m_gauge->GaugeFill;
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);
    MoveTo(330, 250);
    MoveTo(332, 250);
    EXPECT_FALSE(m_gauge->GetHighlighted());
    EXPECT_EQ(m_gauge->GaugeFill, 0.0f);
    MoveTo(150, 130);
    MoveTo(152, 130);
    EXPECT_LE(m_gauge->GaugeFill, halfWay) << "filling starts over";
    EXPECT_TRUE(m_board->selected.empty());
}

}  // namespace
}  // namespace brisko::test
