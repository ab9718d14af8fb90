// Real input under a private X server: XTest events through the application window's procedure
// and the window manager reach the right toolkit windows.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "brisko_shell_testing/InputTestWindow.h"
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "XSelection.h"
#include "platform_window_testing/XServer.h"
#include "shell/CApplicationWindow.h"
#include "app/CCursor.h"
#include "shell/EngineSingletons.h"
#include "shell/ShellServices.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Cursor.h"
#include "platform/window/Window.h"
#include "ViewportTestDoubles.h"
#include "core/ClassRegistration.h"
#include "pipeline/CViewport.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/GuiServices.h"

namespace brisko::test {
namespace {

// Takes the capture on a press and gives it back on the release, as the toolkit's controls do.
class CapturingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    void OnMouseDown(int32_t x, int32_t y, int32_t b, uint32_t f) override {
        RecordingWindow::OnMouseDown(x, y, b, f);
        CWindowManager::Get()->SetCapture();
    }
    void OnMouseUp(int32_t x, int32_t y, int32_t b, uint32_t f) override {
        RecordingWindow::OnMouseUp(x, y, b, f);
        CWindowManager::Get()->ReleaseCapture();
    }
};

class ToolkitInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_input.UseTemporarySettings("brisko-toolkit-input"));
        RegisterToolkitClasses();
        InstallGuiServices();
        ASSERT_TRUE(m_input.Open("Toolkit"));
        // Made by class name, as the application does, so the window procedure finds it.
        manager = static_cast<CWindowManager*>(CreateAndInitializeSingleton("CWindowManager"));
        ASSERT_NE(manager, nullptr);
        m_cursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_cursor->Initialize();
        manager->SetMouseCursor(m_cursor);
        const win::Rect client = m_window->WindowHandle->ClientRect();
        root = Make<CWindow>(nullptr, 0, 0, client.Width(), client.Height());
        manager->SetRootWindow(root);
        manager->SetFocusWindow(root);
        m_input.Raise();
        Pump(150);
    }
    void TearDown() override {
        for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) (*it)->Uninitialize();
        m_windows.clear();
        m_cursor->Uninitialize();
        ReleaseSingleton("CWindowManager");
        m_input.Close();
        GetShellServices() = ShellServices{};
    }

    template <typename T, typename... Args>
    T* Make(CWindow* parent, int32_t x, int32_t y, int32_t w, int32_t h, Args&&... args) {
        T* window = new T(std::forward<Args>(args)...);
        CObjectRegistry::Get()->AddLiveObject(window);
        window->SetSize(w, h);
        window->SetPosition(x, y);
        if (parent) parent->AddChild(window, false);
        window->Initialize();
        m_windows.push_back(window);
        return window;
    }
    RecordingWindow* Recording(const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* window = Make<RecordingWindow>(root, x, y, w, h, &log);
        window->SetName(name);
        return window;
    }
    CEdit* Edit(int32_t x, int32_t y) {
        auto* edit = Make<CEdit>(root, x, y, 200, 24);
        edit->Text().SetFont(&m_font);
        edit->OnResize(0, 0);
        return edit;
    }

    // Lets the X server's events arrive, dispatches every message as the loop does, then reads
    // the mouse as the frame's input update does.
    void Pump(int ms = 80) {
        m_input.Dispatch(ms);
        m_window->UpdateInput(0.0f);
    }
    void Key(const char* keysym, bool down) { ASSERT_TRUE(m_input.FakeKey(keysym, down)); }
    void Tap(const char* keysym) {
        Key(keysym, true);
        Key(keysym, false);
    }
    void Chord(const char* modifier, const char* keysym) {
        Key(modifier, true);
        Tap(keysym);
        Key(modifier, false);
        Pump();
    }
    void MoveTo(int x, int y) {
        ASSERT_TRUE(m_input.FakeMotion(x, y));
        Pump();
    }
    void Button(unsigned b, bool down) {
        ASSERT_TRUE(m_input.FakeButton(b, down));
        Pump();
    }

    InputTestWindow m_input;
    std::unique_ptr<CApplicationWindow>& m_window = m_input.window;
    SDL_Window*& m_native = m_input.native;
    CWindowManager* manager = nullptr;
    CCursor* m_cursor = nullptr;
    CWindow* root = nullptr;
    std::vector<CWindow*> m_windows;
    std::vector<std::string> log;
    FixedWidthFont m_font{7, 12};
};

TEST_F(ToolkitInputTest, PointerCrossingLeavesBeforeEntering) {
    Recording("left", 10, 10, 100, 100);
    Recording("right", 120, 10, 100, 100);
    MoveTo(50, 50);
    log.clear();
    MoveTo(150, 50);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "left:Leave");
    EXPECT_EQ(log[1], "right:Enter");
}

TEST_F(ToolkitInputTest, CapturedDragLeftOfTheWindowHasNegativeCoordinates) {
    auto* target = Make<CapturingWindow>(root, 20, 20, 80, 80, &log);
    target->SetName("target");
    MoveTo(40, 40);
    Button(1, true);
    log.clear();
    // Past the window's left edge on the screen.
    const win::Point p = m_window->WindowHandle->ClientToScreen({-30, 60});
    ASSERT_TRUE(win::test::FakeMotion(m_native, p.x, p.y));
    Pump();
    Button(1, false);
    bool negative = false;
    for (const std::string& entry : log)
        if (entry.rfind("target:Move -", 0) == 0) negative = true;
    EXPECT_TRUE(negative) << (log.empty() ? "no events" : log.front());
    EXPECT_FALSE(manager->IsCaptured());
}

TEST_F(ToolkitInputTest, ModalDialogSwallowsOutsideClicks) {
    Recording("editor", 10, 10, 100, 100);
    auto* dialog = Make<RecordingWindow>(nullptr, 200, 50, 150, 100, &log);
    dialog->SetName("dialog");
    manager->PushModal(dialog);
    log.clear();
    MoveTo(50, 50);
    Button(1, true);
    Button(1, false);
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(manager->GetFocusWindow(), dialog);
    MoveTo(210, 60);
    Button(1, true);
    Button(1, false);
    EXPECT_NE(std::find(log.begin(), log.end(), "dialog:Down 10,10 0"), log.end());
}

TEST_F(ToolkitInputTest, WheelGoesToTheFocusWindow) {
    RecordingWindow* focus = Recording("focus", 10, 10, 100, 100);
    Recording("under", 200, 10, 100, 100);
    manager->SetFocusWindow(focus);
    MoveTo(250, 50);
    log.clear();
    Button(5, true);
    Button(5, false);
    EXPECT_NE(std::find(log.begin(), log.end(), "focus:Wheel -1"), log.end());
}

TEST_F(ToolkitInputTest, TypingCopyingAndPasting) {
    CEdit* edit = Edit(10, 10);
    manager->SetFocusWindow(edit);
    for (const char* k : {"h", "e", "l", "l", "o"}) Tap(k);
    Pump();
    Key("Shift_L", true);
    Tap("Left");
    Tap("Left");
    Key("Shift_L", false);
    Pump();
    EXPECT_EQ(edit->Text().GetText(), "hello");
    EXPECT_EQ(edit->Text().SelectionStart(), 3);
    EXPECT_EQ(edit->Text().SelectionEnd(), 5);
    Chord("Control_L", "c");

    // Another X client reads the CLIPBOARD selection while the program serves it.
    XClipboardReader reader(std::getenv("DISPLAY"));
    auto read = [&]() -> std::optional<std::string> {
        reader.Request();
        bool answered = false;
        for (int i = 0; i < 40 && !answered; ++i) {
            Pump(25);
            std::optional<std::string> text = reader.Poll(answered);
            if (answered) return text;
        }
        return std::nullopt;
    };
    EXPECT_EQ(read().value_or("<none>"), "lo");

    CEdit* password = Edit(10, 50);
    password->Text().SetFlags(CTextBuffer::kPassword);
    manager->SetFocusWindow(password);
    for (const char* k : {"s", "e", "c"}) Tap(k);
    Chord("Control_L", "a");
    Chord("Control_L", "c");
    EXPECT_EQ(read().value_or("<none>"), "lo") << "a password edit leaves the clipboard as it was";

    CEdit* single = Edit(10, 90);
    manager->SetFocusWindow(single);
    win::SystemClipboard().SetText("one\r\ntwo\r\n");
    Pump();
    Chord("Control_L", "v");
    EXPECT_EQ(single->Text().GetText(), "one");
}

// A dialog at (100, 80), 160 by 120, with a title frame.
class TitledDialogInputTest : public ToolkitInputTest {
protected:
    void SetUp() override {
        ToolkitInputTest::SetUp();
        shared = InstallTitleFrameGeometry();
        dialog = Make<CWindow>(root, 100, 80, 160, 120);
        dialog->SetDecoratorType(DECORATOR_TitleFrame);
        mouse = CPlatformMouse::Instance();
    }
    void TearDown() override {
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), dialog), m_windows.end());
        dialog->Uninitialize();
        ReleaseTitleFrameGeometry(shared);
        ToolkitInputTest::TearDown();
    }
    CWindowShared* shared = nullptr;
    CWindow* dialog = nullptr;
    CPlatformMouse* mouse = nullptr;
};

TEST_F(TitledDialogInputTest, TitledFrameMovedByItsTitleAndResizedByACorner) {
    // Press on the title bar, drag by (20, 10), release.
    MoveTo(180, 90);
    Button(1, true);
    ASSERT_TRUE(mouse->IsCaptured());
    MoveTo(200, 100);
    Button(1, false);
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(120, 90, 280, 210));

    // Press on the bottom-right corner, drag by (30, 15), release.
    MoveTo(277, 207);
    Button(1, true);
    ASSERT_TRUE(mouse->IsCaptured());
    MoveTo(307, 222);
    Button(1, false);
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(120, 90, 310, 225));
}

// The pointer comes onto the title in steps and presses without resting: the motion and the
// press arrive in one read. Motion before the press is not the drag's: the frame stays and the
// pointer is not placed; motion after it drags.
TEST_F(TitledDialogInputTest, TitlePressedOnTheMoveDragsByTheMotionAfterThePressOnly) {
    MoveTo(140, 90);
    for (int x = 150; x <= 180; x += 10) ASSERT_TRUE(m_input.FakeMotion(x, 90));
    ASSERT_TRUE(m_input.FakeButton(1, true));
    Pump();
    ASSERT_TRUE(mouse->IsCaptured());
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(100, 80, 260, 200));
    EXPECT_EQ(mouse->PositionX, 180);
    EXPECT_EQ(mouse->PositionY, 90);
    EXPECT_EQ(m_window->WindowHandle->ScreenToClient(win::GetCursorPos()), (win::Point{180, 90}));
    // The drag itself, its motion and release read together.
    ASSERT_TRUE(m_input.FakeMotion(200, 100));
    ASSERT_TRUE(m_input.FakeButton(1, false));
    Pump();
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(120, 90, 280, 210));
}

// The title's press is read before its message is handled; the next read holds the drag's motion
// and then a press of another button. That motion is the drag's: the frame moves by it.
TEST_F(TitledDialogInputTest, DragMotionBeforeAnotherButtonsPressMovesTheFrame) {
    MoveTo(180, 90);
    ASSERT_TRUE(m_input.FakeButton(1, true));
    for (int tries = 0; tries < 500 && !mouse->Buttons[0]; ++tries) {
        SDL_Delay(10);
        m_window->UpdateInput(0.0f);
    }
    ASSERT_TRUE(mouse->Buttons[0]);
    m_input.Dispatch(0);
    ASSERT_TRUE(mouse->IsCaptured());
    ASSERT_TRUE(m_input.FakeMotion(200, 100));
    ASSERT_TRUE(m_input.FakeButton(3, true));
    Pump();
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(120, 90, 280, 210));
    Button(3, false);
    Button(1, false);
    EXPECT_FALSE(mouse->IsCaptured());
}

// Two steps of the drag read together, and the hand taken on by an absolute device (a tablet's, a
// virtual machine's pointer) while the first is reported. Placing the frame's pointer for the first
// step does not put it back behind the hand, where the motion that follows would be measured from:
// the pointer never gets ahead of the hand, and the frame moves as far as the hand did.
TEST_F(TitledDialogInputTest, HandMovingOnWhileADragStepIsReportedMovesTheFrameAsFarAsTheHand) {
    MoveTo(180, 90);
    Button(1, true);
    ASSERT_TRUE(mouse->IsCaptured());
    int steps = 0;
    const CPlatformMouse::MoveHandler drag = mouse->OnMove;
    mouse->OnMove = [&, drag](int32_t dx, int32_t dy, int32_t dz) {
        drag(dx, dy, dz);
        if ((dx != 0 || dy != 0) && ++steps == 1) {
            EXPECT_TRUE(m_input.FakeMotion(210, 105));
        }
    };
    ASSERT_TRUE(m_input.FakeMotion(190, 95));
    ASSERT_TRUE(m_input.FakeMotion(200, 100));
    Pump();
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(m_window->WindowHandle->ScreenToClient(win::GetCursorPos()), (win::Point{210, 105}));
    Pump();
    EXPECT_EQ(m_window->WindowHandle->ScreenToClient(win::GetCursorPos()), (win::Point{210, 105}));
    Button(1, false);
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_EQ(dialog->GetRelativeRect(), CIntRect(130, 95, 290, 215));
    EXPECT_EQ(m_window->WindowHandle->ScreenToClient(win::GetCursorPos()), (win::Point{210, 105}));
}

// A viewport window with an editor link and a manipulator, over the recording device.
class ViewportInputTest : public ToolkitInputTest {
protected:
    void SetUp() override {
        ToolkitInputTest::SetUp();
        RegisterCoreClasses();
        RegisterRenderClasses();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterPipelineClasses();
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = 64;
        pp.BackBufferHeight = 64;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        m_device = std::make_unique<gfx::RecordingDevice>(pp);
        SetD3DDevice(m_device.get());
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        CDrawPrimitives::SetBasicShadersEnabled(false);
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        m_draw->Initialize();
        SetViewportEditorLink(&link);
        manipulator = static_cast<CManipulator*>(CManipulator::CreateInstance());
        manipulator->target = &target;
        link.manipulator = manipulator;
        viewport = Make<CViewportWindow>(root, 20, 20, 320, 240);
        link.mainWindow = viewport;
        camera()->SetPosition(CVector3(0, 0, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
    }
    void TearDown() override {
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), viewport), m_windows.end());
        viewport->Uninitialize();
        manipulator->Uninitialize();
        SetViewportEditorLink(nullptr);
        m_draw->Uninitialize();
        CDrawPrimitives::SetBasicShadersEnabled(true);
        m_renderer->Uninitialize();
        SetD3DDevice(nullptr);
        ToolkitInputTest::TearDown();
    }
    CCamera* camera() { return viewport->GetViewport()->GetCamera(); }
    // Root-window pixel showing a world point.
    void PixelOf(const CVector3& p, int& x, int& y) {
        float sx = 0, sy = 0;
        ASSERT_TRUE(viewport->WorldToScreen(p, sx, sy));
        x = static_cast<int>(std::lround(sx));
        y = static_cast<int>(std::lround(sy));
    }

    std::unique_ptr<gfx::RecordingDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
    CViewportWindow* viewport = nullptr;
    CManipulator* manipulator = nullptr;
    FakeEditorLink link;
    RecordingTarget target;
};

TEST_F(ViewportInputTest, RightDragOrbitsTheCamera) {
    const float yaw = camera()->GetYaw();
    MoveTo(150, 120);
    // A frame without input flushes the motion that brought the pointer here; motion still
    // pending when the press is read belongs to the drag.
    Pump();
    Button(3, true);
    ASSERT_TRUE(CPlatformMouse::Instance()->IsCaptured());
    EXPECT_EQ(manager->GetFocusWindow(), viewport);
    MoveTo(200, 120);
    Button(3, false);
    EXPECT_FALSE(CPlatformMouse::Instance()->IsCaptured());
    // 50 pixels to the right turn the camera by 50 counts of 0.004 radians.
    EXPECT_NEAR(camera()->GetYaw() - yaw, 50 * 0.004f, 1e-3f);
    EXPECT_NEAR((camera()->GetTarget() - CVector3(0, 0, 0)).Length(), 0.0f, 1e-4f);
    EXPECT_TRUE(link.handler.calls.empty());  // the drag moved the camera: no click
}

TEST_F(ViewportInputTest, ArrowPressReleaseAndEscapeReachTheTarget) {
    manipulator->isActive = true;
    manipulator->mode = CManipulator::kTranslate;
    float s = 0;
    ASSERT_TRUE(manipulator->ScreenSize(s));
    manipulator->size = s;
    int x = 0, y = 0;
    PixelOf(CVector3(0.5f * s, 0, 0), x, y);
    MoveTo(x, y);
    Button(1, true);
    ASSERT_TRUE(manipulator->isDragging);
    Button(1, false);
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Begin 0", "End 0 0"}));
    target.calls.clear();
    Button(1, true);
    ASSERT_TRUE(manipulator->isDragging);
    Tap("Escape");
    Pump();
    EXPECT_EQ(target.calls, (std::vector<std::string>{"Begin 0", "End 0 0", "Translation 000", "End 0 1"}));
    Button(1, false);
    EXPECT_FALSE(manipulator->isDragging);
}

TEST_F(ToolkitInputTest, ComboBoxFiltersWhileTypingAndCommits) {
    auto* combo = Make<CComboBox>(root, 20, 20, 160, 22);
    combo->editBox->readOnly = false;
    combo->editBox->Text().SetFont(&m_font);
    combo->dropList->SetFont(&m_font);
    for (const char* t : {"Apple", "Banana", "Grape", "Pineapple"}) combo->AddItem(-1, t, 0);
    MoveTo(40, 30);
    Button(1, true);
    Button(1, false);
    ASSERT_EQ(manager->GetFocusWindow(), combo->editBox);
    for (const char* k : {"g", "r"}) Tap(k);
    Pump();
    ASSERT_TRUE(combo->dropList->IsVisible());
    EXPECT_EQ(combo->dropList->RowCount(), 1);
    for (const char* k : {"a", "p", "e"}) Tap(k);
    Tap("Return");
    Pump();
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(combo->editBox->Text().GetText(), "Grape");
    EXPECT_FALSE(combo->dropList->IsVisible());
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), combo), m_windows.end());
    combo->Uninitialize();
}

TEST_F(ToolkitInputTest, ColourPopupClosesOnAnOutsideClick) {
    Recording("elsewhere", 300, 200, 80, 80);
    auto* popup = static_cast<CColorPopup*>(CColorPopup::CreateInstance());
    popup->Initialize();
    root->AddChild(popup, false);
    popup->SetPosition(20, 20);
    int closed = 0;
    popup->onClosed.BindFunction([&] { ++closed; });
    popup->SetColor(CColor(0, 0.5f, 1, 1));
    // A click into the popup's H field, then one outside.
    MoveTo(20 + 2 + 127 + 5, 20 + 2 + 10 + 5);
    Button(1, true);
    Button(1, false);
    ASSERT_EQ(closed, 0);
    MoveTo(320, 220);
    Button(1, true);
    Button(1, false);
    EXPECT_EQ(closed, 1);
    for (CWindow* child : root->GetChildren()) EXPECT_NE(child, static_cast<CWindow*>(popup));
}

}  // namespace
}  // namespace brisko::test
