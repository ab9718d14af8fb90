// The framework's window procedure and the platform mouse on a real window of the private X
// server.
#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "app/CDisplay.h"
#include "app/CPlatformMouse.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/SystemMouse.h"
#include "platform/window/Window.h"
#include "platform_window_testing/XServer.h"

namespace {
int g_cursorWarps = 0;
}  // namespace

// The display library's pointer warp, counted: a warp onto the pointer's own place shows up in no
// event, so only the count tells whether it was issued.
extern "C" int SDL_WarpMouseGlobal(int x, int y) {
    using Warp = int (*)(int, int);
    static const Warp real = reinterpret_cast<Warp>(dlsym(RTLD_NEXT, "SDL_WarpMouseGlobal"));
    ++g_cursorWarps;
    return real ? real(x, y) : -1;
}

namespace brisko {
namespace {

using namespace gfx;

class FrameworkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        win::MessageQueue::Instance().Clear();
        fw = std::make_unique<test::LoggingFramework>();
        win::WindowDesc desc;
        desc.title = "Halvern Studio";
        desc.x = 40;
        desc.y = 30;
        desc.width = 320;
        desc.height = 240;
        desc.style = win::kStyleOverlappedWindow | win::kStyleVisible;
        std::string error;
        window = win::Window::Create(desc, [this](win::Window& w, uint32_t id, win::WParam wp, win::LParam lp) {
            return fw->FrameworkWindowProc(w, id, wp, lp);
        }, &error);
        ASSERT_NE(window, nullptr) << error;
        Drain();
        fw->WindowHandle = window.get();
        fw->FocusWindowHandle = window.get();
        fw->WindowStyleBits = window->Style();
        fw->WindowBounds = window->WindowRect();
        fw->ClientRect = window->ClientRect();
    }

    void TearDown() override {
        fw->FinalCleanup();
        fw.reset();
        window.reset();
        win::MessageQueue::Instance().Clear();
    }

    void Drain() {
        SDL_Delay(30);
        win::Message m;
        while (win::MessageQueue::Instance().Peek(m, true))
            if (m.id == win::kMsgQuit) break;
    }

    // Settings over one adapter whose devices record their calls, and the device made.
    void CreateDevice() {
        test::Attach(*fw, {test::MakeAdapter("Main", {{640, 480, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}},
                                             {1280, 720, 60, D3DFMT_X8R8G8B8})});
        ASSERT_EQ(fw->ChooseInitialSettings(), 0);
        ASSERT_EQ(fw->InitializeDevice(), 0);
        fw->calls.clear();
    }

    test::FrameworkStateGuard state;
    std::unique_ptr<test::LoggingFramework> fw;
    std::unique_ptr<win::Window> window;
};

TEST_F(FrameworkWindowTest, MinimisingPausesTheFrameTimerAndRestoringResumesIt) {
    fw->Pause(false);
    ASSERT_TRUE(fw->Active);
    state.clock.now += 1000;
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 1.0f);
    window->Send(win::kMsgSize, win::kSizeMinimized, 0);
    EXPECT_TRUE(fw->Minimized);
    EXPECT_FALSE(fw->Active);
    state.clock.now += 5000;  // no time passes while minimised
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 1.0f);
    window->Send(win::kMsgSize, win::kSizeRestored, win::MakeLParam(320, 240));
    EXPECT_FALSE(fw->Minimized);
    EXPECT_TRUE(fw->Active);
    state.clock.now += 500;
    EXPECT_FLOAT_EQ(FrameTimer::GetAppTime(), 1.5f);

    // Without pausing on minimise the timer runs on.
    fw->PauseWhenMinimized = false;
    window->Send(win::kMsgSize, win::kSizeMinimized, 0);
    EXPECT_TRUE(fw->Active);
}

TEST_F(FrameworkWindowTest, SizeChangeAtTheEndOfADragResetsTheDeviceToTheClientSize) {
    CreateDevice();
    fw->Pause(false);
    RecordingDevice* device = fw->Recording();
    ASSERT_NE(device, nullptr);
    window->Send(win::kMsgEnterSizeMove, 0, 0);
    EXPECT_FALSE(fw->Active);
    window->SetWindowPos(40, 30, 400, 300, true);
    Drain();
    // A restored size during the drag waits for its end.
    window->Send(win::kMsgSize, win::kSizeRestored, 0);
    EXPECT_EQ(device->CountOf("Reset"), 0u);
    window->Send(win::kMsgExitSizeMove, 0, 0);
    EXPECT_TRUE(fw->Active);
    ASSERT_EQ(device->CountOf("Reset"), 1u);
    const win::Rect client = window->ClientRect();
    EXPECT_EQ(fw->ClientRect, client);
    EXPECT_EQ(device->PresentParameters().BackBufferWidth, static_cast<uint32_t>(client.Width()));
    EXPECT_EQ(device->PresentParameters().BackBufferHeight, static_cast<uint32_t>(client.Height()));
    EXPECT_EQ(fw->SavedPlacement, fw->WindowBounds);
    EXPECT_EQ(fw->calls, (std::vector<std::string>{"InvalidateDeviceObjects(reset)", "RestoreDeviceObjects(reset)",
                                                   "OnClientSizeChanged", "OnClientSizeChanged"}));

    // The same size again: nothing to reset.
    window->Send(win::kMsgExitSizeMove, 0, 0);
    EXPECT_EQ(device->CountOf("Reset"), 1u);
}

TEST_F(FrameworkWindowTest, FailedResetAfterAResizeIsFatalAndClosesOnce) {
    CreateDevice();
    fw->Pause(false);
    fw->Recording()->FailNext("Reset", D3DERR_DEVICELOST);
    window->SetWindowPos(40, 30, 420, 310, true);
    Drain();
    EXPECT_EQ(fw->HandleSizeChange(), kD3DAppErrResettingDevice);
    ASSERT_EQ(test::Warnings().size(), 1u);
    EXPECT_EQ(test::Warnings()[0], "Could not reset the Direct3D device.");
    // The close ran the final clean-up.
    EXPECT_EQ(fw->Device, nullptr);
    EXPECT_EQ(fw->Direct3D, nullptr);
}

TEST_F(FrameworkWindowTest, CursorIsHiddenOverTheClientAreaWhileActive) {
    win::SetCursorVisible(true);
    EXPECT_EQ(window->Send(win::kMsgSetCursor, 0, win::MakeLParam(win::kHitClient, win::kMsgMouseMove)), 0);
    EXPECT_TRUE(win::IsCursorVisible());  // inactive: the window's own arrow
    fw->Pause(false);
    EXPECT_EQ(window->Send(win::kMsgSetCursor, 0, win::MakeLParam(win::kHitNowhere, win::kMsgMouseMove)), 0);
    EXPECT_EQ(window->Send(win::kMsgSetCursor, 0, win::MakeLParam(win::kHitClient, win::kMsgMouseMove)), 1);
    EXPECT_FALSE(win::IsCursorVisible());
    win::SetCursorVisible(true);
}

TEST_F(FrameworkWindowTest, FullScreenRefusesFrameCommandsAndAnswersClientHits) {
    const uint32_t refused[] = {win::kSysCommandSize, win::kSysCommandMove, win::kSysCommandMaximize,
                                win::kSysCommandKeyMenu, win::kSysCommandMonitorPower};
    fw->Windowed = false;
    for (uint32_t command : refused) EXPECT_EQ(window->Send(win::kMsgSysCommand, command | 2, 0), 1) << command;
    EXPECT_EQ(window->Send(win::kMsgNcHitTest, 0, 0), win::kHitClient);
    fw->Windowed = true;
    EXPECT_EQ(window->Send(win::kMsgSysCommand, win::kSysCommandKeyMenu, 0), 0);
    // Power: the query-suspend and resume events are answered.
    EXPECT_EQ(window->Send(win::kMsgPowerBroadcast, win::kPowerQuerySuspend, 0), 1);
    EXPECT_EQ(window->Send(win::kMsgPowerBroadcast, win::kPowerResumeSuspend, 0), 1);
    EXPECT_EQ(window->Send(win::kMsgPowerBroadcast, 4, 0), 0);
}

TEST_F(FrameworkWindowTest, WindowCannotShrinkBelowTheMinimumTrackingSize) {
    window->Send(win::kMsgGetMinMaxInfo, 0, 0);
    window->SetWindowPos(40, 30, 50, 40, true);
    Drain();
    EXPECT_GE(window->ClientRect().Width(), 100);
    EXPECT_GE(window->ClientRect().Height(), 100);
}

TEST_F(FrameworkWindowTest, PaintRendersOnlyWhileInactiveWithObjectsReady) {
    CreateDevice();
    window->Send(win::kMsgPaint, 0, 0);  // inactive: the paint shows the last scene
    EXPECT_EQ(fw->calls, std::vector<std::string>{"Render"});
    EXPECT_EQ(fw->Recording()->CountOf("Present"), 1u);
    fw->Pause(false);
    window->Send(win::kMsgPaint, 0, 0);
    EXPECT_EQ(fw->calls.size(), 1u);
}

TEST_F(FrameworkWindowTest, ExitCommandAndCloseRunTheFinalCleanup) {
    CreateDevice();
    EXPECT_EQ(window->Send(win::kMsgCommand, kCommandExit, 0), 0);
    EXPECT_EQ(fw->Device, nullptr);
    EXPECT_EQ(fw->Direct3D, nullptr);
    EXPECT_EQ(fw->calls, (std::vector<std::string>{"InvalidateDeviceObjects", "DeleteDeviceObjects"}));
    EXPECT_TRUE(window->IsAlive());  // the derived window destroys it
}

TEST_F(FrameworkWindowTest, AltEnterWhoseResetFailsReturnsToWindowedAndClosesOnce) {
    CreateDevice();
    fw->Pause(false);
    fw->Recording()->FailNext("Reset", D3DERR_DEVICELOST);
    EXPECT_EQ(window->Send(win::kMsgCommand, kCommandToggleFullScreen, 0), 0);
    EXPECT_TRUE(fw->Windowed);
    EXPECT_FALSE(window->IsFullScreen());
    ASSERT_EQ(test::Warnings().size(), 1u);
    EXPECT_EQ(test::Warnings()[0], "Could not reset the Direct3D device.");
    EXPECT_EQ(fw->Device, nullptr);
}

TEST_F(FrameworkWindowTest, AltEnterTogglesTheWindowIntoTheModeAndBack) {
    CreateDevice();
    fw->Pause(false);
    RecordingDevice* device = fw->Recording();
    EXPECT_EQ(window->Send(win::kMsgCommand, kCommandToggleFullScreen, 0), 0);
    if (!fw->Windowed) {
        EXPECT_TRUE(window->IsFullScreen());
        EXPECT_EQ(window->Style(), win::kStylePopup | win::kStyleVisible);
        EXPECT_EQ(device->Calls().back(), "Reset(1280, 720, 22, full screen)");
        Drain();  // the server's size events of the switch do not count as a resize
        EXPECT_EQ(window->Send(win::kMsgCommand, kCommandToggleFullScreen, 0), 0);
    } else {
        // The server refused the mode: the same closing path as a failed reset.
        ASSERT_EQ(test::Warnings().size(), 1u);
        GTEST_SKIP() << "the X server has no 1280 x 720 mode";
    }
    EXPECT_TRUE(fw->Windowed);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(window->Style(), fw->WindowStyleBits);
    EXPECT_TRUE(fw->Active);
    EXPECT_TRUE(test::Warnings().empty());
}

// The machine's adapters (the X server's screen) and an OpenGL device on the window itself.
TEST_F(FrameworkWindowTest, CreatesTheWindowsOwnDeviceFromTheSystemAdapters) {
    fw->Direct3D = Direct3D::CreateFromSystem();
    ASSERT_GE(fw->Direct3D->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(fw->Direct3D->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    const win::Rect screen = win::Window::DesktopRect();
    EXPECT_EQ(desktop.Width, static_cast<uint32_t>(screen.Width()));
    EXPECT_EQ(desktop.Height, static_cast<uint32_t>(screen.Height()));
    fw->Enumeration.Direct3D = fw->Direct3D;
    fw->Enumeration.ConfirmDevice = &CD3DAppFramework::ConfirmDeviceCallback;
    ASSERT_EQ(fw->Enumeration.Enumerate(), 0);
    ASSERT_EQ(fw->ChooseInitialSettings(), 0);
    ASSERT_TRUE(fw->DeviceSettings.IsWindowed);
    ASSERT_EQ(fw->InitializeDevice(), 0);
    Device* device = fw->GetDevice();
    ASSERT_NE(device, nullptr);
    const win::Rect client = window->ClientRect();
    EXPECT_EQ(device->PresentParameters().BackBufferWidth, static_cast<uint32_t>(client.Width()));
    EXPECT_EQ(device->PresentParameters().BackBufferHeight, static_cast<uint32_t>(client.Height()));
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0), D3D_OK);
    EXPECT_EQ(device->Present(), D3D_OK);

    window->SetWindowPos(40, 30, 360, 280, true);
    Drain();
    EXPECT_EQ(fw->HandleSizeChange(), 0);
    const win::Rect resized = window->ClientRect();
    Ref<Surface> back;
    ASSERT_EQ(device->GetBackBuffer(back.put()), D3D_OK);
    EXPECT_EQ(back->Width(), static_cast<uint32_t>(resized.Width()));
    EXPECT_EQ(back->Height(), static_cast<uint32_t>(resized.Height()));
    EXPECT_EQ(device->Present(), D3D_OK);
    EXPECT_TRUE(test::Warnings().empty());
}

TEST_F(FrameworkWindowTest, MaximisedSizesResetTheDeviceButAreNotSavedAsPlacement) {
    CreateDevice();
    fw->Pause(false);
    const win::Rect saved = fw->SavedPlacement;
    window->SetWindowPos(10, 10, 500, 400, true);
    Drain();
    window->Send(win::kMsgSize, win::kSizeMaximized, 0);
    EXPECT_TRUE(fw->Maximized);
    EXPECT_EQ(fw->Recording()->CountOf("Reset"), 1u);
    EXPECT_EQ(fw->SavedPlacement, saved);
    window->SetWindowPos(40, 30, 320, 240, true);
    Drain();
    window->Send(win::kMsgSize, win::kSizeRestored, 0);
    EXPECT_FALSE(fw->Maximized);
    EXPECT_EQ(fw->Recording()->CountOf("Reset"), 2u);
    EXPECT_EQ(fw->SavedPlacement, window->WindowRect());
}

TEST_F(FrameworkWindowTest, SystemDisplayModesComeFromTheXServer) {
    SetDisplayModeSource(nullptr);
    const CDisplayMode desktop = GetSystemDisplayMode(-1);
    const win::Rect screen = win::Window::DesktopRect();
    EXPECT_EQ(desktop.Width, screen.Width());
    EXPECT_EQ(desktop.Height, screen.Height());
    EXPECT_EQ(desktop.BitsPerPixel, 32);  // a 24-bit screen keeps its pixels in 32 bits
    EXPECT_TRUE(IsDisplayModeSupported(CDisplayMode{desktop.Width, desktop.Height, 0, false, 0, false}));
    // The game's policy: the desktop mode, whatever the ini asked for.
    CDisplay display;
    display.DefaultMode = CDisplayMode{1280, 720, 32, false, 60, false};
    display.AddCompatibleMode({1280, 720, 32, false, 60, false});
    display.AddCompatibleMode({1920, 1080, 32, false, 60, false});
    display.RequirementKind = DISPLAY_REQUIREMENT_Desktop;
    display.FallbackPolicy = DISPLAY_FALLBACK_LargestCompatible;
    display.MatchPolicy = DISPLAY_MATCH_Equal;
    display.CheckRequiredMode();
    EXPECT_TRUE(display.IsModeAccepted);
    EXPECT_EQ(display.SelectedMode.Width, screen.Width());
    EXPECT_EQ(display.SelectedMode.Height, screen.Height());
}

// The platform mouse over the window's system mouse.
class PlatformMouseWindowTest : public FrameworkWindowTest {
protected:
    void SetUp() override {
        FrameworkWindowTest::SetUp();
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Drain();
        mouse = CPlatformMouse::Get();
        mouse->Window = window.get();
        mouse->Exclusive = false;
        ASSERT_EQ(mouse->Initialize(), kOk);
        ASSERT_NE(mouse->Device(), nullptr);
        ASSERT_TRUE(mouse->Device()->IsAcquired());
        // The pointer over the window, where the pushed motion below is exact.
        win::SetCursorPos(window->ClientToScreen({160, 120}));
        Drain();
    }
    void TearDown() override {
        mouse->Uninitialize();
        FrameworkWindowTest::TearDown();
    }
    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->NativeId();
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    // Device motion that leaves the system pointer where it is (the motion of a warp already
    // made taken first, so that this one is not mistaken for it).
    void PushMotion(int dx, int dy) {
        SDL_PumpEvents();
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = window->NativeId();
        const win::Point at = window->ScreenToClient(win::GetCursorPos());
        e.motion.x = at.x;
        e.motion.y = at.y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        SDL_PushEvent(&e);
    }
    void PushButton(bool down, uint8_t button) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = window->NativeId();
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        SDL_PushEvent(&e);
    }
    CPlatformMouse* mouse = nullptr;
};

TEST_F(PlatformMouseWindowTest, ButtonsFollowTheEventsAndTheSwapSetting) {
    PushButton(true, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_TRUE(mouse->Buttons[0]);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->Buttons[0]);
    mouse->SwapButtons = true;
    PushButton(true, SDL_BUTTON_LEFT);  // the physical primary button reads as button 1
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->Buttons[0]);
    EXPECT_TRUE(mouse->Buttons[1]);
    PushButton(true, SDL_BUTTON_MIDDLE);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_TRUE(mouse->Buttons[2]);
}

// A press and release read together leave the button up but pressed in that read only; a read
// that fails (input lost) presses nothing, so such a click never stays down.
TEST_F(PlatformMouseWindowTest, AClickWithinOneReadIsPressedInThatReadOnly) {
    PushButton(true, SDL_BUTTON_LEFT);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->Buttons[0]);
    EXPECT_TRUE(mouse->PressedInLastRead[0]);
    EXPECT_FALSE(mouse->PressedInLastRead[1]);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->PressedInLastRead[0]);

    PushButton(true, SDL_BUTTON_LEFT);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    ASSERT_TRUE(mouse->PressedInLastRead[0]);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(mouse->Update(0.016f), kGenericFailure);
    EXPECT_FALSE(mouse->PressedInLastRead[0]);
}

TEST_F(PlatformMouseWindowTest, DragCaptureGetsMotionBySequenceAndTheRelease) {
    mouse->SetPosition(50, 60);
    std::vector<std::string> log;
    mouse->BeginDragCapture(
        [&](int button) {
            log.push_back("up " + std::to_string(button));
            mouse->EndDragCapture();
        },
        [&](int32_t dx, int32_t dy, int32_t dz) {
            log.push_back("move " + std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(dz));
        });
    ASSERT_TRUE(win::CursorClip().has_value());
    PushMotion(3, -2);  // both axes carry one sequence number
    PushMotion(1, 0);
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    // Each new sequence first flushes what the previous one gathered.
    EXPECT_EQ(log, (std::vector<std::string>{"move 0,0,0", "move 3,-2,0", "move 1,0,0", "up 0"}));
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_FALSE(win::CursorClip().has_value());
    EXPECT_EQ(mouse->PositionX, 50);  // held during the drag
    EXPECT_EQ(mouse->TotalMotionX, 4);
    EXPECT_EQ(mouse->TotalMotionY, 2);
    EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({50, 60}));
}

// A drag ends in a read that goes on with motion after the release: the position the drag's
// handlers left moves on by that motion only (within the clamp), and the system cursor is put
// there, whether the handlers moved the position with the drag or held it at the press.
TEST_F(PlatformMouseWindowTest, MotionReadAfterTheReleaseMovesOnFromWhereTheDragLeftThePosition) {
    const struct {
        const char* name;
        bool follows;
        int afterX, afterY;
        win::Rect clamp;
        int endX, endY;
    } cases[] = {{"moved with the drag", true, 4, 5, {}, 57, 63},
                 {"held at the press", false, 4, 5, {}, 54, 65},
                 {"held at the press, past the clamp", false, 80, -70, {0, 0, 100, 100}, 100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mouse->ClampRect = c.clamp;
        mouse->SetPosition(50, 60);
        const bool follows = c.follows;
        mouse->BeginDragCapture([&](int) { mouse->EndDragCapture(); },
                                [&, follows](int32_t dx, int32_t dy, int32_t) {
                                    if (follows) mouse->MoveBy(dx, dy);
                                });
        PushMotion(3, -2);
        PushButton(false, SDL_BUTTON_LEFT);
        PushMotion(c.afterX, c.afterY);
        EXPECT_EQ(mouse->Update(0.016f), kOk);
        EXPECT_FALSE(mouse->IsCaptured());
        EXPECT_EQ(mouse->PositionX, c.endX);
        EXPECT_EQ(mouse->PositionY, c.endY);
        EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({c.endX, c.endY}));
        Drain();
    }
    mouse->ClampRect = {};
}

// The system cursor is placed only where it is not already: a warp onto its own place, reaching
// the display server after the pointer has moved on, would put the pointer back.
TEST_F(PlatformMouseWindowTest, TheCursorIsWarpedOnlyWhereItIsNot) {
    win::SetCursorPos(window->ClientToScreen({50, 60}));
    Drain();
    mouse->SetPosition(50, 60);
    mouse->BeginDragCapture([&](int) { mouse->EndDragCapture(); }, [](int32_t, int32_t, int32_t) {});
    g_cursorWarps = 0;
    mouse->SetPosition(50, 60);   // held where the cursor is
    mouse->MoveBy(0, 0);
    EXPECT_EQ(g_cursorWarps, 0);
    mouse->SetPosition(70, 80);
    EXPECT_EQ(g_cursorWarps, 1);
    EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({70, 80}));
    PushButton(false, SDL_BUTTON_LEFT);   // the drag ends with the cursor at the position
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_EQ(g_cursorWarps, 1);
}

// The pointer moves on just before the drag's handlers place the position, its motion not yet
// taken by the program (right after the release that ends the drag, or between the drag's last
// move and its end): that motion stays the pointer's, from where the drag puts it, whether the
// pointer moved during the drag or not and however often the position is placed meanwhile. A warp
// to the drag's place alone put it back.
TEST_F(PlatformMouseWindowTest, MotionNotYetTakenWhenADragEndsStaysThePointers) {
    const struct {
        const char* name;
        int duringX, duringY;   // where the pointer was moved during the drag (0: not moved)
        int placeX, placeY;     // where the last move puts the position (0: held at the press)
        bool inMove;            // moved on in that move, before it places the position
        int afterX, afterY;     // where the pointer is moved on
        int endX, endY;
    } cases[] = {{"not moved during the drag", 0, 0, 0, 0, false, 90, 70, 90, 70},
                 {"moved during the drag", 70, 60, 0, 0, false, 75, 66, 55, 66},
                 {"placed away from the pointer, then the drag ends", 0, 0, 40, 60, true, 80, 70, 70, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win::SetCursorPos(window->ClientToScreen({50, 60}));
        Drain();
        mouse->SetPosition(50, 60);
        const win::Point after = window->ClientToScreen({c.afterX, c.afterY});
        SDL_Window* native = window->Native();
        bool moved = false;   // the handlers are called through copies
        mouse->BeginDragCapture(
            [&, native, after](int) {
                if (!c.inMove) {
                    ASSERT_TRUE(win::test::FakeMotion(native, after.x, after.y));
                }
                mouse->EndDragCapture();
            },
            [&, native, after](int32_t dx, int32_t, int32_t) {
                if (dx == 0 || c.placeX == 0) return;
                if (c.inMove && !moved) {
                    ASSERT_TRUE(win::test::FakeMotion(native, after.x, after.y));
                    moved = true;
                }
                mouse->SetPosition(c.placeX, c.placeY);
            });
        if (c.duringX != 0) {
            const win::Point during = window->ClientToScreen({c.duringX, c.duringY});
            ASSERT_TRUE(win::test::FakeMotion(native, during.x, during.y));
            EXPECT_EQ(mouse->Update(0.016f), kOk);
            EXPECT_TRUE(mouse->IsCaptured());
        }
        if (c.placeX != 0) PushMotion(5, 0);   // device motion the last move reports
        PushButton(false, SDL_BUTTON_LEFT);
        EXPECT_EQ(mouse->Update(0.016f), kOk);
        EXPECT_FALSE(mouse->IsCaptured());
        Drain();
        EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({c.endX, c.endY}));
    }
}

// Several motion events read at once during a drag whose position follows the pointer: each move
// places the cursor, and each warp's motion, when it comes, is the program's own, not the
// device's (only the last one was known: the others moved the drag back).
TEST_F(PlatformMouseWindowTest, SeveralMovesInOneReadLeaveTheDragWhereThePointerWent) {
    win::SetCursorPos(window->ClientToScreen({50, 60}));
    Drain();
    mouse->SetPosition(50, 60);
    mouse->BeginDragCapture([&](int) { mouse->EndDragCapture(); },
                            [&](int32_t dx, int32_t dy, int32_t) { mouse->MoveBy(dx, dy); });
    for (int x : {60, 75, 95}) {
        const win::Point to = window->ClientToScreen({x, 64});
        ASSERT_TRUE(win::test::FakeMotion(window->Native(), to.x, to.y));
    }
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    Drain();
    EXPECT_EQ(mouse->Update(0.016f), kOk);   // the warps' motion
    EXPECT_EQ(mouse->PositionX, 95);
    EXPECT_EQ(mouse->PositionY, 64);
    EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({95, 64}));
    PushButton(false, SDL_BUTTON_LEFT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_EQ(win::GetCursorPos(), window->ClientToScreen({95, 64}));
}

// A motion read by the frame before a capture begins (its sequence still open) is counted as
// motion outside the drag, not handed to the drag at the next read.
TEST_F(PlatformMouseWindowTest, MotionReadBeforeTheCaptureIsNotTheDrags) {
    PushMotion(-131, -288);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    int32_t dragX = 0, dragY = 0;
    bool released = false;
    mouse->BeginDragCapture(
        [&](int) {
            released = true;
            mouse->EndDragCapture();
        },
        [&](int32_t dx, int32_t dy, int32_t) {
            dragX += dx;
            dragY += dy;
        });
    EXPECT_EQ(mouse->TotalMotionX, 131);
    EXPECT_EQ(mouse->TotalMotionY, 288);
    PushButton(true, SDL_BUTTON_RIGHT);
    PushMotion(2, 1);
    PushButton(false, SDL_BUTTON_RIGHT);
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_TRUE(released);
    EXPECT_EQ(dragX, 2);
    EXPECT_EQ(dragY, 1);
}

TEST_F(PlatformMouseWindowTest, LostInputIsReacquiredAndItsEventsDropped) {
    PushMotion(5, 5);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(mouse->Update(0.016f), kGenericFailure);
    EXPECT_FALSE(mouse->Device()->IsAcquired());  // no focus: acquiring waits
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Drain();
    EXPECT_EQ(mouse->Update(0.016f), kGenericFailure);  // not acquired yet: this read acquires
    EXPECT_TRUE(mouse->Device()->IsAcquired());
    EXPECT_EQ(mouse->Update(0.016f), kOk);
    EXPECT_EQ(mouse->TotalMotionX, 0);
}

}  // namespace
}  // namespace brisko
