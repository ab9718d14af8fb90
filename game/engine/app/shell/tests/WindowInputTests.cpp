// The application window's procedure under a private X server: real key and pointer input
// through the X server reaches the keyboard object and the GUI window manager with the right
// codes and masks; closing, the system menu and the exit accelerator.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "brisko_shell_testing/InputTestWindow.h"
#include "ShellDoubles.h"
#include "shell/CApplicationWindow.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "shell/EngineSingletons.h"
#include "shell/IApplicationHost.h"
#include "shell/ProcessState.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Window.h"
#include "platform/os/Settings.h"

namespace brisko::test {
namespace {

class Host final : public IApplicationHost {
public:
    Result FrameMove(float) override { return kOk; }
    Result Render() override { return kOk; }
    Result EndFrame() override { return kOk; }
    Result OneTimeSceneInit() override { return kOk; }
    Result FinalCleanup() override {
        Log().push_back("host FinalCleanup");
        return kOk;
    }
    Result InitDeviceObjects() override { return kOk; }
    Result InvalidateDeviceObjects(bool) override { return kOk; }
    Result RestoreDeviceObjects(bool) override { return kOk; }
    Result DeleteDeviceObjects() override {
        Log().push_back("host DeleteDeviceObjects");
        return kOk;
    }
    CBaseClass* GetEditionInterface() override { return nullptr; }
    CApplicationSettings* GetSettings() override { return nullptr; }
};

class FocusTarget final : public IKeyboardInputTarget {
public:
    bool IsEnabled() const override { return true; }
    void OnKeyDown(uint32_t vk, uint32_t m) override { Log().push_back("key down " + Hex(vk) + " " + std::to_string(m)); }
    void OnKeyRepeat(uint32_t vk, uint32_t m) override { Log().push_back("key repeat " + Hex(vk) + " " + std::to_string(m)); }
    void OnKeyUp(uint32_t vk, uint32_t m) override { Log().push_back("key up " + Hex(vk) + " " + std::to_string(m)); }
    void OnChar(uint32_t c) override { Log().push_back(std::string("char ") + static_cast<char>(c)); }
    static std::string Hex(uint32_t v) {
        char t[8];
        std::snprintf(t, sizeof t, "%02X", v);
        return t;
    }
};

FocusTarget g_focus;
IKeyboardInputTarget* Focus() { return &g_focus; }

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_input.UseTemporarySettings("brisko-input"));
        RegisterFakeSingletons();
        m_services.Install();
        m_manager = CreateAndInitializeSingleton("CWindowManager");
        m_services.cursor = NewObject("cursor");
        m_services.focus = NewObject("focus");
        CPlatformKeyboard::SetFocusGetter(&Focus);
        ASSERT_TRUE(m_input.Open("Input", {}, &m_host));
        m_input.Raise();
        Pump(150);
        Log().clear();
    }

    void TearDown() override {
        m_input.Close();
        ReleaseSingleton("CWindowManager");
        CPlatformKeyboard::SetFocusGetter(nullptr);
        RecordingServices::Uninstall();
    }

    // Lets the X server's events arrive, then takes and dispatches every message as the loop does.
    void Pump(int ms = 80) {
        if (m_input.Dispatch(ms)) m_quit = true;
    }
    void Key(const char* keysym, bool down) { ASSERT_TRUE(m_input.FakeKey(keysym, down)); }
    void Tap(const char* keysym) {
        Key(keysym, true);
        Key(keysym, false);
    }
    void MoveTo(int x, int y) {
        ASSERT_TRUE(m_input.FakeMotion(x, y));
    }
    void Button(unsigned b, bool down) { ASSERT_TRUE(m_input.FakeButton(b, down)); }

    RecordingServices m_services;
    Host m_host;
    InputTestWindow m_input;
    CBaseClass* m_manager = nullptr;
    std::unique_ptr<CApplicationWindow>& m_window = m_input.window;
    SDL_Window*& m_native = m_input.native;
    bool m_quit = false;
};

TEST_F(WindowInputTest, KeysReachTheKeyboardWithVirtualKeysModifiersAndCharacters) {
    Tap("a");
    Key("Shift_L", true);
    Tap("b");
    Key("Shift_L", false);
    Key("Control_L", true);
    Tap("c");
    Key("Control_L", false);
    Tap("Left");
    Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "key down 41 0", "char a", "key up 41 0",
                         "key down 10 4", "key down 42 4", "char B", "key up 42 4", "key up 10 0",
                         "key down 11 1", "key down 43 1", "char \x03", "key up 43 1", "key up 11 0",
                         "key down 25 0", "key up 25 0"}));
}

TEST_F(WindowInputTest, AHeldKeyRepeats) {
    // Held past the server's auto-repeat delay (660 ms).
    Key("d", true);
    Pump(900);
    Key("d", false);
    Pump();
    const std::vector<std::string> keys = LogOf("key");
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(keys.front(), "key down 44 0");
    for (size_t i = 1; i + 1 < keys.size(); ++i) EXPECT_EQ(keys[i], "key repeat 44 0");
    EXPECT_EQ(keys.back(), "key up 44 0");
}

TEST_F(WindowInputTest, PointerMessagesReachTheWindowManagerWithTheirMasks) {
    MoveTo(30, 40);
    Pump();
    Button(1, true);
    Pump();
    Button(1, false);
    Pump();
    Key("Control_L", true);
    Pump();
    Button(3, true);
    Pump();
    Button(3, false);
    Pump();
    Key("Control_L", false);
    Button(4, true);   // one notch up
    Button(4, false);
    Pump();
    Button(5, true);   // one notch down
    Button(5, false);
    Pump();
    std::vector<std::string> mouse = LogOf("mouse");
    const std::vector<std::string> wheel = LogOf("wheel");
    EXPECT_EQ(mouse, (std::vector<std::string>{"mouse move 30 40 0", "mouse down 0 30 40 4", "mouse up 0 30 40 0",
                                               "mouse down 1 30 40 9", "mouse up 1 30 40 1"}));
    EXPECT_EQ(wheel, (std::vector<std::string>{"wheel 1 0", "wheel -1 0"}));
    EXPECT_EQ(m_window->Mouse->PositionX, 30);
    EXPECT_EQ(m_window->Mouse->PositionY, 40);
}

// While a control drags, the window's pointer messages are not the window manager's, and the drag
// holds the system cursor at the position; the drag ends at the input update that reads its
// release. Moved on before that update, the pointer stays where it was moved and the window
// manager gets a move there, whether the window took the move's message before the update or
// takes it after. A release that leaves the drag on makes the move part of the drag. A drag that
// leaves the position at the press (a camera turned by the motion) ends with the pointer at the
// press moved on by the motion after the release only.
TEST_F(WindowInputTest, AMoveBeforeTheUpdateThatEndsADragLeavesThePointerThereForTheWindowManager) {
    const struct {
        const char* name;
        bool releaseEnds, messagesFirst, pointerFollows;
        std::vector<std::string> afterUpdate;
        int endX, endY;
    } cases[] = {{"messages taken, then the update", true, true, true, {"mouse move 60 70 0"}, 60, 70},
                 {"the update, then the messages", true, false, true, {"mouse move 60 70 0"}, 60, 70},
                 {"the release leaves the drag on", false, true, true, {}, 0, 0},
                 {"the pointer held at the press, messages first", true, true, false, {"mouse move 50 65 0"}, 50, 65},
                 {"the pointer held at the press, update first", true, false, false, {"mouse move 50 65 0"}, 50, 65}};
    CPlatformMouse* mouse = m_window->Mouse;
    ASSERT_NE(mouse, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MoveTo(30, 40);
        Pump();
        Button(1, true);
        Pump();
        m_window->UpdateInput(0.0f);
        // As a control does on the press: the pointer moves with the drag, or stays at the press.
        int releases = 0;
        const bool ends = c.releaseEnds, follows = c.pointerFollows;
        mouse->BeginDragCapture([&releases, ends](int) {
            ++releases;
            if (ends) CPlatformMouse::Instance()->EndDragCapture();
        }, [follows](int32_t dx, int32_t dy, int32_t) {
            if (follows) CPlatformMouse::Instance()->MoveBy(dx, dy);
        });
        Log().clear();
        MoveTo(40, 45);   // the drag's own motion
        Pump();
        m_window->UpdateInput(0.0f);
        // Released and moved on by (20, 25) from where the system cursor is, as a mouse moves,
        // before the next update reads the release.
        Button(1, false);
        const win::Point at = m_window->WindowHandle->ScreenToClient(win::GetCursorPos());
        MoveTo(at.x + 20, at.y + 25);
        if (c.messagesFirst) {
            Pump();
            EXPECT_TRUE(LogOf("mouse").empty());
        } else {
            SDL_Delay(80);
        }
        m_window->UpdateInput(0.0f);
        EXPECT_EQ(releases, 1);
        EXPECT_EQ(mouse->IsCaptured(), !c.releaseEnds);
        EXPECT_EQ(LogOf("mouse"), c.afterUpdate);
        Pump();
        m_window->UpdateInput(0.0f);
        if (!c.releaseEnds) {
            EXPECT_TRUE(LogOf("mouse").empty());
            mouse->EndDragCapture();
            continue;
        }
        // Whatever the messages of the cursor's placing bring, the pointer ends where it was moved.
        const std::vector<std::string> moves = LogOf("mouse");
        ASSERT_FALSE(moves.empty());
        EXPECT_EQ(moves.back(), "mouse move " + std::to_string(c.endX) + " " + std::to_string(c.endY) + " 0");
        EXPECT_EQ(m_window->MouseX, c.endX);
        EXPECT_EQ(m_window->MouseY, c.endY);
        EXPECT_EQ(win::GetCursorPos(), m_window->WindowHandle->ClientToScreen({c.endX, c.endY}));
    }
}

TEST_F(WindowInputTest, PointerMessagesWaitForTheToolkitCursor) {
    m_services.cursor = nullptr;   // a window manager without its cursor takes no pointer input
    MoveTo(10, 12);
    Pump();
    Button(1, true);
    Button(1, false);
    Pump();
    EXPECT_TRUE(LogOf("mouse").empty());
    // A disabled focus window gets no wheel.
    m_services.cursor = NewObject("cursor");
    m_services.focusEnabled = false;
    Button(4, true);
    Button(4, false);
    Pump();
    EXPECT_TRUE(LogOf("wheel").empty());
}

TEST_F(WindowInputTest, AModalWindowRefusesTheCloseAndAltXClosesOtherwise) {
    win::Window& w = *m_window->WindowHandle;
    // Alt alone opens no system menu.
    EXPECT_EQ(w.Send(win::kMsgSysCommand, win::kSysCommandKeyMenu, 0), 1);

    m_services.modal = NewObject("modal");
    EXPECT_EQ(w.Send(win::kMsgClose), 1);
    Pump();
    EXPECT_FALSE(m_quit);
    EXPECT_TRUE(Log().empty());

    m_services.modal = nullptr;
    Key("Alt_L", true);
    Tap("x");
    Key("Alt_L", false);
    Pump();
    EXPECT_TRUE(m_quit);
    const std::vector<std::string> host = LogOf("host");
    ASSERT_GE(host.size(), 2u);
    EXPECT_EQ(host[0], "host DeleteDeviceObjects");
    EXPECT_EQ(host[1], "host FinalCleanup");
    EXPECT_EQ(m_window->Keyboard, nullptr);   // input released by the shutdown
}

}  // namespace
}  // namespace brisko::test

namespace brisko::test {
namespace {

class WindowPlacementTest : public WindowInputTest {
protected:
    void SetUp() override {}   // each case builds its own window
    void TearDown() override {}
};

TEST_F(WindowPlacementTest, StylesAndAPlacementSavedOffTheDesktop) {
    struct Case {
        const char* name;
        int32_t style;
        int32_t left, top;
        bool offDesktop;
    };
    const Case cases[] = {
        {"windowed", 1, 70, 60, false},
        {"invisible style is shown all the same", 0, 70, 60, false},
        {"full desktop", 3, 0, 0, false},
        {"saved on a display that is gone", 1, 5000, 4000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowInputTest::SetUp();
        os::SettingsStore store;
        for (auto [name, value] : {std::pair{"Left", c.left}, {"Top", c.top}, {"Width", 320}, {"Height", 240}})
            store.WriteDword("HKEY_CURRENT_USER", kWindowPlacementKey, name, static_cast<uint32_t>(value));
        // A fresh window reads the placement as it is constructed.
        SetProcessWindow(nullptr);
        m_window->ReleaseInput();
        m_window->DestroyMainWindow();
        m_window = std::make_unique<CApplicationWindow>(&m_host);
        EXPECT_EQ(m_window->WindowX, c.left);
        EXPECT_EQ(m_window->WindowY, c.top);
        m_window->WindowStyle = c.style;
        m_window->FullDesktop = c.style == 3;
        ASSERT_EQ(m_window->CreateMainWindow(), kOk);
        SetProcessWindow(m_window.get());
        m_window->InitDirectInput();
        Pump(100);
        win::Window& w = *m_window->WindowHandle;
        EXPECT_NE(w.Style() & win::kStyleVisible, 0u);
        EXPECT_EQ((w.Style() & win::kStyleCaption) != 0, c.style == 1);
        EXPECT_EQ(m_window->WindowStyleBits, w.Style());
        if (!c.offDesktop) {
            EXPECT_EQ(w.WindowRect().left, c.left);
            EXPECT_EQ(w.WindowRect().top, c.top);
        }
        m_window->SaveWindowPlacement();
        uint32_t left = 1, top = 1, width = 0, height = 0;
        store.ReadDword("HKEY_CURRENT_USER", kWindowPlacementKey, "Left", left);
        store.ReadDword("HKEY_CURRENT_USER", kWindowPlacementKey, "Top", top);
        store.ReadDword("HKEY_CURRENT_USER", kWindowPlacementKey, "Width", width);
        store.ReadDword("HKEY_CURRENT_USER", kWindowPlacementKey, "Height", height);
        if (c.offDesktop) {
            // Closed without being moved: the client rectangle, from 0, 0.
            EXPECT_EQ(left, 0u);
            EXPECT_EQ(top, 0u);
            EXPECT_EQ(width, static_cast<uint32_t>(w.ClientRect().Width()));
            EXPECT_EQ(height, static_cast<uint32_t>(w.ClientRect().Height()));
        } else {
            EXPECT_EQ(left, static_cast<uint32_t>(c.left));
            EXPECT_EQ(width, 320u);
        }
        WindowInputTest::TearDown();
    }
}

TEST_F(WindowInputTest, SizeAndPaintMessagesReachTheToolkitAndTheRenderer) {
    CBaseClass* root = NewObject("root");
    m_services.root = root;
    win::Window& w = *m_window->WindowHandle;
    m_window->ClientRect = w.ClientRect();
    Log().clear();
    w.Send(win::kMsgSize, win::kSizeRestored, win::MakeLParam(400, 300));
    EXPECT_EQ(LogOf("size"), (std::vector<std::string>{"size root 400x300"}));
    // Without a renderer singleton the viewport is not touched.
    EXPECT_TRUE(LogOf("viewport").empty());
    // Power events the loop would not survive are refused; paint waits for the device objects.
    EXPECT_EQ(w.Send(win::kMsgPowerBroadcast, win::kPowerQuerySuspend, 0), 1);
    EXPECT_EQ(w.Send(win::kMsgPowerBroadcast, win::kPowerResumeSuspend, 0), 1);
    EXPECT_EQ(w.Send(win::kMsgEraseBackground), 1);
    EXPECT_TRUE(m_window->SkipPaint);
    Log().clear();
    w.Send(win::kMsgPaint);
    EXPECT_TRUE(Log().empty());
    root->Uninitialize();
}

}  // namespace
}  // namespace brisko::test

#include "core/ReportingHooks.h"
#include "platform/gfx/RecordingDevice.h"

namespace brisko::test {
namespace {

gfx::RecordingDevice* g_device = nullptr;

gfx::Direct3D* RecordingDirect3D() {
    gfx::Direct3D* d3d = gfx::Direct3D::CreateFromSystem();
    d3d->SetDeviceFactory([](uint32_t adapter, gfx::D3DDEVTYPE type, uint32_t, gfx::D3DPRESENT_PARAMETERS* params,
                             std::unique_ptr<gfx::Device>* out) -> gfx::HRESULT {
        auto device = std::make_unique<gfx::RecordingDevice>(*params);
        device->SetCaps(gfx::StandardCaps(type, adapter));
        g_device = device.get();
        *out = std::move(device);
        return 0;
    });
    return d3d;
}

// Counts frames; at given frames it loses the device, fails FrameMove or asks to close.
class LoopHost final : public IApplicationHost {
public:
    Result FrameMove(float) override {
        ++frames;
        if (frames == warnAt) WarnAndCount();
        if (frames == warnOnThreadAt) std::thread([this] { WarnAndCount(); }).join();
        if (frames == loseAt && g_device) g_device->SetLost(true);
        if (frames == paintAt && window && window->WindowHandle) {
            const int before = renders;
            window->WindowHandle->Send(win::kMsgPaint);
            rendersByPaint = renders - before;
        }
        if (frames == closeAt && window) window->PostClose();
        return frames == failAt ? kGenericFailure : kOk;
    }
    Result Render() override {
        ++renders;
        return kOk;
    }
    Result EndFrame() override { return kOk; }
    Result OneTimeSceneInit() override { return kOk; }
    Result FinalCleanup() override { return kOk; }
    Result InitDeviceObjects() override {
        if (!picture.GetFullPath().empty() && window) {
            if (lostAtPicture && g_device) g_device->SetLost(true);
            pictureShown = window->ShowStartupPicture(picture);
            presentsAtPicture = g_device ? g_device->CountOf("Present") : 0;
        }
        if (warnOnInit) WarnAndCount();
        return kOk;
    }
    // A warning box (answered at once); counts the presents and clears the device saw, before and
    // after it.
    void WarnAndCount() {
        const size_t presents = g_device ? g_device->CountOf("Present") : 0, clears = g_device ? g_device->CountOf("Clear") : 0,
                     copies = g_device ? g_device->CountOf("StretchRect") : 0;
        Warn("a warning");
        presentsByBox = g_device ? g_device->CountOf("Present") - presents : 0;
        clearsByBox = g_device ? g_device->CountOf("Clear") - clears : 0;
        picturesByBox = g_device ? g_device->CountOf("StretchRect") - copies : 0;
    }
    Result InvalidateDeviceObjects(bool reset) override {
        if (reset) ++resetsBegun;
        return kOk;
    }
    Result RestoreDeviceObjects(bool reset) override {
        if (reset) ++resetsDone;
        return kOk;
    }
    Result DeleteDeviceObjects() override { return kOk; }
    CBaseClass* GetEditionInterface() override { return nullptr; }
    CApplicationSettings* GetSettings() override { return nullptr; }
    CApplicationWindow* window = nullptr;
    int frames = 0, loseAt = -1, closeAt = -1, failAt = -1, resetsBegun = 0, resetsDone = 0, warnAt = -1,
        warnOnThreadAt = -1, renders = 0, paintAt = -1, rendersByPaint = 0;
    bool warnOnInit = false;
    CFilename picture;   // shown at InitDeviceObjects
    bool lostAtPicture = false;   // the device is lost as the picture is shown
    bool pictureShown = false;
    size_t presentsAtPicture = 0, picturesByBox = 0;
    size_t presentsByBox = 0, clearsByBox = 0;
};

// A settings file of its own and the recording device for every window the test opens.
class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(mkdtemp(m_folder), nullptr);
        setenv("BRISKO_SETTINGS_FILE", (std::string(m_folder) + "/settings.ini").c_str(), 1);
        CApplicationWindow::SetDirect3DFactory(&RecordingDirect3D);
    }
    void TearDown() override {
        CApplicationWindow::SetDirect3DFactory(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    // The process's window for `host`, not yet created.
    static std::unique_ptr<CApplicationWindow> Open(LoopHost& host, const char* title) {
        win::MessageQueue::Instance().Clear();
        auto window = std::make_unique<CApplicationWindow>(&host);
        host.window = window.get();
        window->WindowTitle = title;
        SetProcessWindow(window.get());
        return window;
    }
    static void Close(std::unique_ptr<CApplicationWindow>& window) {
        window->DestroyMainWindow();
        SetProcessWindow(nullptr);
        window.reset();
        g_device = nullptr;
        CD3DAppFramework::ResetProcessState();
    }

private:
    char m_folder[32] = "/tmp/brisko-loop-XXXXXX";
};

TEST_F(RunLoopTest, ALostDeviceIsResetAndTheLoopEndsWithTheQuitCode) {
    struct Case {
        const char* name;
        int loseAt, closeAt, failAt;
        int minFrames, resets;
    };
    const Case cases[] = {
        {"closed", -1, 4, -1, 4, 0},
        {"lost, reset, then closed", 3, 8, -1, 8, 1},
        {"a failing frame closes the window", -1, -1, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopHost host;
        host.loseAt = c.loseAt;
        host.closeAt = c.closeAt;
        host.failAt = c.failAt;
        auto window = Open(host, "Loop");
        ASSERT_EQ(window->Create(), kOk);
        EXPECT_TRUE(window->IsActive());
        EXPECT_FALSE(window->SkipPaint);
        ASSERT_NE(g_device, nullptr);
        EXPECT_EQ(window->Run(), 0);
        EXPECT_GE(host.frames, c.minFrames);
        EXPECT_LE(host.frames, c.minFrames + 1);   // the close arrives before the next frame
        EXPECT_EQ(host.resetsBegun, c.resets);
        EXPECT_EQ(host.resetsDone, c.resets);
        Close(window);
    }
}

// When a message box closes, the window presents its frame again where the box was, also while
// loading holds the next frame back: black before the first frame, the last frame after it. A box
// of another thread leaves the drawing to the window's thread.
TEST_F(RunLoopTest, AClosedMessageBoxLeavesTheFramePresentedAgain) {
    SetMessageBoxFunction(+[](const char*, const char*, bool) { return true; });
    const struct {
        const char* name;
        bool onInit;
        int atFrame, onThreadAt;
        size_t presents, clears;
    } cases[] = {{"while the device objects load", true, -1, -1, 1, 1},
                 {"after some frames", false, 3, -1, 1, 0},
                 {"on another thread", false, -1, 3, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopHost host;
        host.warnOnInit = c.onInit;
        host.warnAt = c.atFrame;
        host.warnOnThreadAt = c.onThreadAt;
        host.closeAt = 5;
        auto window = Open(host, "Box");
        ASSERT_EQ(window->Create(), kOk);
        EXPECT_EQ(window->Run(), 0);
        EXPECT_EQ(host.presentsByBox, c.presents);
        EXPECT_EQ(host.clearsByBox, c.clears);
        Close(window);
    }
    SetMessageBoxFunction(nullptr);
}

// The window's first paint comes before the loop's first frame, which draws at once: that paint
// draws nothing (a whole frame would be made, and its shaders compiled, for no one). Later paints draw.
TEST_F(RunLoopTest, APaintDrawsOnceTheLoopHasPresentedAFrame) {
    LoopHost host;
    host.paintAt = 2;
    host.closeAt = 3;
    auto window = Open(host, "Paint");
    ASSERT_EQ(window->Create(), kOk);
    ASSERT_FALSE(window->SkipPaint);
    window->WindowHandle->Send(win::kMsgPaint);
    EXPECT_EQ(host.renders, 0);
    EXPECT_EQ(window->Run(), 0);
    EXPECT_EQ(host.rendersByPaint, 1);
    EXPECT_EQ(host.renders, host.frames + 1);
    Close(window);
}

// A start-up picture is presented at once as the first frame (the first-frame probe then), and
// again where a box closes or the window is painted until the loop draws its own frame; a file
// that is missing or no picture presents nothing. On a device that is lost the picture is no first
// frame: that is the loop's, once the device is reset.
TEST_F(RunLoopTest, TheStartupPictureIsTheFirstFrameUntilTheLoopDrawsItsOwn) {
    SetMessageBoxFunction(+[](const char*, const char*, bool) { return true; });
    const std::filesystem::path folder = std::filesystem::path(std::getenv("BRISKO_SETTINGS_FILE")).parent_path();
    const std::filesystem::path picture = folder / "first.tga", text = folder / "text.tga", probe = folder / "probe";
    {
        // 2 x 2 pixels of 32 bits, top row first.
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
        std::ofstream out(picture, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        for (int i = 0; i < 4; ++i) out.write("\x20\x40\x60\xff", 4);
    }
    std::ofstream(text) << "no picture";
    setenv("BRISKO_FIRST_FRAME_PROBE", probe.c_str(), 1);
    const struct {
        const char* name;
        std::filesystem::path file;
        bool shown, lost;
    } cases[] = {{"a picture", picture, true, false},
                 {"a missing file", folder / "none.tga", false, false},
                 {"not a picture", text, false, false},
                 {"a picture on a lost device", picture, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(probe);
        LoopHost host;
        host.picture = CFilename(c.file.string(), c.file.string(), false);
        host.lostAtPicture = c.lost;
        host.warnOnInit = true;   // a box closes over the window before the loop's first frame
        host.warnAt = 2;          // and after it
        host.closeAt = 3;
        auto window = Open(host, "Picture");
        ASSERT_EQ(window->Create(), kOk);
        const bool seen = c.shown && !c.lost;
        EXPECT_EQ(host.pictureShown, c.shown);
        EXPECT_EQ(host.presentsAtPicture, c.shown ? 1u : 0u);
        EXPECT_EQ(std::filesystem::exists(probe), seen);
        // Where the first box was: the picture again, or black without one; nothing on a lost device.
        EXPECT_EQ(host.presentsByBox, c.lost ? 0u : 1u);
        EXPECT_EQ(host.picturesByBox, seen ? 1u : 0u);
        // A paint before the loop's first frame: the picture again, or nothing without one.
        const size_t presents = g_device->CountOf("Present"), copies = g_device->CountOf("StretchRect");
        window->WindowHandle->Send(win::kMsgPaint);
        EXPECT_EQ(g_device->CountOf("Present") - presents, seen ? 1u : 0u);
        EXPECT_EQ(g_device->CountOf("StretchRect") - copies, seen ? 1u : 0u);
        EXPECT_EQ(host.renders, 0);
        EXPECT_EQ(window->Run(), 0);
        EXPECT_EQ(host.resetsDone, c.lost ? 1 : 0);
        // The second box came after the loop's first frame: that frame is presented again.
        EXPECT_EQ(host.picturesByBox, 0u);
        EXPECT_EQ(host.clearsByBox, 0u);
        EXPECT_TRUE(std::filesystem::exists(probe));
        Close(window);
    }
    unsetenv("BRISKO_FIRST_FRAME_PROBE");
    SetMessageBoxFunction(nullptr);
}

}  // namespace
}  // namespace brisko::test
