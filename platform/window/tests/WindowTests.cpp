/*
 * Tests the window layer against a live X server: creation, styles, full screen, display modes,
 * keyboard layout, cursor and clipboard, and above all the way from SDL events to messages. Most
 * event tests push synthetic events through the fixture and then either drain the queue to look at
 * the messages, or run a MessageLoop so that accelerators, translation and the window procedure
 * take part. Changes at the server are asynchronous, so several tests wait or poll before they
 * check. Those that alter the server's state, such as the keyboard layout or the window manager
 * mark, put it back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#include <thread>

#include "WindowFixture.h"
#include "platform_window_testing/XServer.h"
#include "platform/window/Clipboard.h"
#include "platform/window/Cursor.h"
#include "platform/window/DisplayModes.h"
#include "platform/window/KeyboardLayout.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/VirtualKeys.h"

namespace win {
namespace {

using WindowTest = test::WindowFixture;

// Rectangles hold left, top, right and bottom: a 320 x 240 window at 40, 30 ends at 360, 270.
TEST_F(WindowTest, CreatesAVisibleOpenGlWindowAtItsPlace) {
    EXPECT_TRUE(window->IsAlive());
    EXPECT_EQ(window->ClassName(), "D3DWindow");
    EXPECT_EQ(window->Title(), "Halvern Studio");
    const Uint32 flags = SDL_GetWindowFlags(window->Native());
    EXPECT_NE(flags & SDL_WINDOW_OPENGL, 0u);
    EXPECT_NE(flags & SDL_WINDOW_SHOWN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    // No window manager under the test server: the frame is empty and outer = client.
    EXPECT_EQ(window->WindowRect(), (Rect{40, 30, 360, 270}));
    EXPECT_EQ(window->ClientRect(), (Rect{0, 0, 320, 240}));
    // The client area begins at screen 40, 30, so client 5, 6 is screen 45, 36, and the way back
    // undoes it.
    EXPECT_EQ(window->ClientToScreen({5, 6}), (Point{45, 36}));
    EXPECT_EQ(window->ScreenToClient({45, 36}), (Point{5, 6}));
    EXPECT_EQ(Window::DesktopRect(), (Rect{0, 0, 1280, 1024}));
    EXPECT_EQ(Window::FromNativeId(window->NativeId()), window.get());

    window->SetWindowPos(100, 120, 640, 480, true);
    // Gives the server time to carry out the move. The right and bottom edges are then 100 + 640
    // and 120 + 480.
    SDL_Delay(20);
    EXPECT_EQ(window->WindowRect(), (Rect{100, 120, 740, 600}));
}

// Each SetStyle replaces the whole style, so a flag missing from the new value is taken away from
// the window.
TEST_F(WindowTest, StylesSetFrameSizingAndVisibility) {
    window->SetStyle(kStylePopup | kStyleVisible);
    Uint32 flags = SDL_GetWindowFlags(window->Native());
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
    window->SetStyle(kStyleOverlapped | kStyleVisible);   // caption, fixed size
    flags = SDL_GetWindowFlags(window->Native());
    EXPECT_EQ(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_RESIZABLE, 0u);
    // Without kStyleVisible this style hides the window, though it brings the sizing frame back.
    window->SetStyle(kStyleOverlappedWindow);
    flags = SDL_GetWindowFlags(window->Native());
    EXPECT_NE(flags & SDL_WINDOW_HIDDEN, 0u);
    EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(window->Style(), static_cast<uint32_t>(kStyleOverlappedWindow));
    window->SetMinimumTrackingSize(100, 100);
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window->Native(), &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);
}

TEST_F(WindowTest, IconComesFromABitmapFile) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    // The process id keeps test processes that run at the same time from writing the same file.
    const std::string path = testing::TempDir() + "icon_" + std::to_string(getpid()) + ".bmp";
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    EXPECT_TRUE(window->SetIconFromFile(path));
    EXPECT_FALSE(window->SetIconFromFile(path + ".missing"));
    std::remove(path.c_str());
}

// Without a window manager (none ran, or one died and left its mark on the root window) the
// window itself covers the display on the server.
TEST_F(WindowTest, FullScreenCanBeEnteredAndLeft) {
    // Both cases share one window, so the second also shows that full screen can be entered again
    // after leaving it.
    for (const bool staleMark : {false, true}) {
        SCOPED_TRACE(staleMark ? "a dead manager's mark" : "no manager");
        ASSERT_TRUE(test::SetStaleWindowManagerMark(window->Native(), staleMark));
        // The test server has one mode, the desktop's.
        ASSERT_TRUE(window->EnterFullScreen(0, 0, 0));
        SDL_Delay(20);
        EXPECT_TRUE(window->IsFullScreen());
        EXPECT_EQ(window->ClientRect(), (Rect{0, 0, 1280, 1024}));
        // Start values that cannot match the expected rectangle, so a geometry that was never read
        // fails the check.
        int x = -1, y = -1, w = 0, h = 0;
        // Asks the server itself, since SDL may report the new size before the server has applied
        // it. Gives up after 200 rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200 && !(test::ServerGeometry(window->Native(), x, y, w, h) && w == 1280 && h == 1024); ++i) {
            SDL_Delay(10);
            SDL_PumpEvents();
        }
        EXPECT_EQ((Rect{x, y, x + w, y + h}), (Rect{0, 0, 1280, 1024}));
        window->LeaveFullScreen();
        EXPECT_FALSE(window->IsFullScreen());
        // The server confirms the new size asynchronously.
        for (int i = 0; i < 100 && window->ClientRect().Width() != 320; ++i) {
            SDL_Delay(10);
            SDL_PumpEvents();
        }
        EXPECT_EQ(window->ClientRect(), (Rect{0, 0, 320, 240}));
        // Takes the mark off the root window again so that it does not reach later tests.
        test::SetStaleWindowManagerMark(window->Native(), false);
    }
}

TEST_F(WindowTest, ServerEventsBecomeWindowMessages) {
    // Two exposures in a row, ahead of everything else, to show that paint requests are merged and
    // held back.
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 240);
    PushWindowEvent(SDL_WINDOWEVENT_MOVED, 50, 60);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    MessageQueue::Instance().PostPowerEvent(true);
    MessageQueue::Instance().PostPowerEvent(false);

    // The messages are taken but not dispatched, so the close among them does not destroy the
    // window before the checks.
    const auto all = Drain();
    const auto msgs = Only(all, {kMsgPaint, kMsgActivateApp, kMsgSize, kMsgEnterSizeMove, kMsgExitSizeMove,
                                 kMsgMove, kMsgClose, kMsgPowerBroadcast});
    // A size change and a move each arrive wrapped in an enter and an exit message, so those two
    // events alone make six of the thirteen messages. Minimizing gives a bare size message.
    const struct { uint32_t id; WParam w; } expected[] = {
        {kMsgActivateApp, 0},
        {kMsgActivateApp, 1},
        {kMsgSize, kSizeMinimized},
        {kMsgEnterSizeMove, 0}, {kMsgSize, kSizeRestored}, {kMsgExitSizeMove, 0},
        {kMsgEnterSizeMove, 0}, {kMsgMove, 0}, {kMsgExitSizeMove, 0},
        {kMsgClose, 0},
        {kMsgPowerBroadcast, kPowerQuerySuspend},
        {kMsgPowerBroadcast, kPowerResumeSuspend},
        {kMsgPaint, 0},                       // two exposures, one paint, after the rest
    };
    ASSERT_EQ(msgs.size(), std::size(expected));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].id, expected[i].id) << i;
        EXPECT_EQ(msgs[i].wParam, expected[i].w) << i;
        EXPECT_EQ(msgs[i].window, window.get()) << i;
    }
    // Index 4 is the restored size, with the width in the low word and the height in the high
    // word. Index 7 is the move, with its place packed the same way.
    EXPECT_EQ(LowWord(static_cast<uint64_t>(msgs[4].lParam)), 320);
    EXPECT_EQ(HighWord(static_cast<uint64_t>(msgs[4].lParam)), 240);
    EXPECT_EQ(XFromLParam(msgs[7].lParam), 50);
    EXPECT_EQ(YFromLParam(msgs[7].lParam), 60);
}

// An outside request to end (a termination signal) asks every window to close.
TEST_F(WindowTest, CloseRequestReachesEveryWindow) {
    WindowDesc desc;
    desc.title = "Second";
    std::string error;
    auto second = Window::Create(desc, [](Window& w, uint32_t id, WParam wp, LParam lp) {
        return w.DefaultProc(id, wp, lp);
    }, &error);
    ASSERT_NE(second, nullptr) << error;
    // Drops the messages from creating the second window, so the closes are counted from an empty
    // queue.
    Drain();

    EXPECT_TRUE(MessageQueue::EventsRunning());
    // One request becomes one close message for each window, here two.
    ASSERT_TRUE(MessageQueue::PostCloseRequest());
    const auto closes = Only(Drain(), {kMsgClose});
    ASSERT_EQ(closes.size(), 2u);
    EXPECT_NE(closes[0].window, closes[1].window);
    for (const Message& m : closes) EXPECT_TRUE(m.window == window.get() || m.window == second.get());
}

// While work holds the loop up (loading), a request to end is seen, a termination signal's or the
// close button's, and stays for the loop, which asks the window to close; other events, or a close
// of a window that is gone, are none.
TEST_F(WindowTest, ARequestToEndIsSeenBeforeTheLoopTakesIt) {
    // An id well away from the living window's, for an event that must find no window.
    const uint32_t gone = window->NativeId() + 1000;
    const struct {
        const char* name;
        // Sends the case's event and tells whether the sending itself worked, so a failure there
        // is not taken for a wrong answer.
        std::function<bool()> send;
        bool request;
    } cases[] = {
        {"nothing", [] { return true; }, false},
        {"a termination signal's", [] { return MessageQueue::PostCloseRequest(); }, true},
        {"the close button", [this] { return test::PressCloseButton(window->Native()); }, true},
        {"another window event", [this] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); return true; }, false},
        {"a close of a window that is gone", [gone] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.windowID = gone;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             return SDL_PushEvent(&e) == 1;
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one window and one queue; what the one before left must not count for
        // this one.
        Drain();
        ASSERT_TRUE(c.send());
        // The display server's events come in their own time.
        bool pending = MessageQueue::CloseRequestPending();
        // Polls for up to two seconds, but only where a request is expected. The other cases are
        // judged on the first look.
        for (int i = 0; c.request && !pending && i < 200; ++i) {
            SDL_Delay(10);
            pending = MessageQueue::CloseRequestPending();
        }
        EXPECT_EQ(pending, c.request);
        EXPECT_EQ(MessageQueue::CloseRequestPending(), c.request);   // looking takes nothing
        // The request seen above must still be there for the queue to turn into exactly one close
        // message.
        const auto closes = Only(Drain(), {kMsgClose});
        EXPECT_EQ(closes.size(), c.request ? 1u : 0u);
        for (const Message& m : closes) EXPECT_EQ(m.window, window.get());
    }
}

// The modes of the test server's one 1280 x 1024 screen, 24 bits deep.
TEST_F(WindowTest, DisplayModesComeFromTheServer) {
    DisplayMode desktop;
    // Index -1 asks for the desktop's current mode; indexes from 0 upwards list the available
    // ones.
    ASSERT_TRUE(GetDisplayMode(-1, &desktop));
    EXPECT_EQ(desktop.width, 1280);
    EXPECT_EQ(desktop.height, 1024);
    EXPECT_EQ(desktop.bitsPerPixel, 32);   // a 24-bit screen keeps its pixels in 32 bits

    // A bound that keeps the listing from running on should the end never be reported. Reaching it
    // fails the test.
    constexpr int32_t kMany = 1000;
    int32_t count = 0;
    bool desktopListed = false;
    for (DisplayMode m; count < kMany && GetDisplayMode(count, &m); ++count)
        desktopListed = desktopListed || (m.width == desktop.width && m.height == desktop.height);
    EXPECT_GT(count, 0);
    EXPECT_LT(count, kMany);
    EXPECT_TRUE(desktopListed);
    DisplayMode past;
    // `count` stopped at the first index that was refused, one past the last mode, and that index
    // must be refused again.
    EXPECT_FALSE(GetDisplayMode(count, &past));
}

// Keys through the whole loop: queue, accelerators, translation, dispatch.
struct KeyStep {
    bool down;
    SDL_Scancode sc;
    SDL_Keycode sym;
    // The modifier state SDL would report with this key. For a modifier's own press it already
    // includes that key.
    uint16_t mod;
    // True for a press that the keyboard repeats while the key is held.
    bool repeat;
};

struct LoopKeyCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // spaces.
    const char* name;
    std::vector<KeyStep> steps;
    std::vector<std::pair<uint32_t, WParam>> expected;   // key, char and command messages received
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the struct's
// raw bytes.
void PrintTo(const LoopKeyCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WindowKeys : public test::WindowFixture, public ::testing::WithParamInterface<LoopKeyCase> {};

TEST_P(WindowKeys, ReachTheProcedureWithTheirCodes) {
    const LoopKeyCase& c = GetParam();
    MessageLoop loop(*window, AcceleratorTable::Application());
    // All keys are queued before the loop runs, so the modifiers must come from the events and
    // their order, not from the keyboard's state at the time.
    for (const KeyStep& s : c.steps) PushKey(s.down, s.sc, s.sym, s.mod, s.repeat);
    while (loop.Take(true)) loop.Process();
    const auto got = Only(received, {kMsgKeyDown, kMsgKeyUp, kMsgSysKeyDown, kMsgSysKeyUp, kMsgChar,
                                     kMsgSysChar, kMsgCommand});
    // Must be fatal, since the loop below indexes `expected` by the positions of `got`.
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, c.expected[i].first) << c.name << " #" << i;
        // The low word of a command is its id; the high word is not compared.
        const WParam w = got[i].id == kMsgCommand ? LowWord(got[i].wParam) : got[i].wParam;
        EXPECT_EQ(w, c.expected[i].second) << c.name << " #" << i;
    }
}

constexpr uint16_t kAlt = KMOD_LALT;

// A key that matches an accelerator gives a command in place of its key-down and character, but
// its release still arrives, as with Alt+X. Alt turns other keys into system keys, so Alt+B gives
// a system key-down and a system character. F10 is a system key without Alt. The right Alt
// together with left Ctrl, which is how AltGr appears, stays an ordinary key.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowKeys,
    ::testing::Values(
        LoopKeyCase{"letter",
                    {{true, SDL_SCANCODE_A, SDLK_a, 0, false}, {false, SDL_SCANCODE_A, SDLK_a, 0, false}},
                    {{kMsgKeyDown, 'A'}, {kMsgChar, 'a'}, {kMsgKeyUp, 'A'}}},
        LoopKeyCase{"shifted letter",
                    {{true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false},
                     {true, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, false}},
                    {{kMsgKeyDown, kVkShift}, {kMsgKeyDown, 'A'}, {kMsgChar, 'A'}}},
        LoopKeyCase{"alt enter toggles",
                    {{true, SDL_SCANCODE_LALT, SDLK_LALT, kAlt, false},
                     {true, SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, false}},
                    {{kMsgSysKeyDown, kVkMenu}, {kMsgCommand, 40003}}},
        LoopKeyCase{"alt x exits",
                    {{true, SDL_SCANCODE_LALT, SDLK_LALT, kAlt, false},
                     {true, SDL_SCANCODE_X, SDLK_x, kAlt, false},
                     {false, SDL_SCANCODE_X, SDLK_x, kAlt, false}},
                    {{kMsgSysKeyDown, kVkMenu}, {kMsgCommand, 40006}, {kMsgSysKeyUp, 'X'}}},
        LoopKeyCase{"f2", {{true, SDL_SCANCODE_F2, SDLK_F2, 0, false}}, {{kMsgCommand, 40002}}},
        LoopKeyCase{"plain enter", {{true, SDL_SCANCODE_RETURN, SDLK_RETURN, 0, false}},
                    {{kMsgKeyDown, kVkReturn}, {kMsgChar, '\r'}}},
        LoopKeyCase{"alt letter is a system key",
                    {{true, SDL_SCANCODE_LALT, SDLK_LALT, kAlt, false},
                     {true, SDL_SCANCODE_B, SDLK_b, kAlt, false}},
                    {{kMsgSysKeyDown, kVkMenu}, {kMsgSysKeyDown, 'B'}, {kMsgSysChar, 'b'}}},
        LoopKeyCase{"f10 is a system key", {{true, SDL_SCANCODE_F10, SDLK_F10, 0, false}},
                    {{kMsgSysKeyDown, kVkF10}}},
        LoopKeyCase{"altgr is not",
                    {{true, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT | KMOD_LCTRL, false}},
                    {{kMsgKeyDown, kVkMenu}}},
        LoopKeyCase{"arrows give no character",
                    {{true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, false}, {true, SDL_SCANCODE_LEFT, SDLK_LEFT, 0, true}},
                    {{kMsgKeyDown, kVkLeft}, {kMsgKeyDown, kVkLeft}}}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so "alt x exits"
        // becomes "alt_x_exits".
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// The low 16 bits of a key message's lParam are the repeat count, bits 16 to 23 the scan code, and
// the flags lie above them.
TEST_F(WindowTest, KeyMessagesCarryScanCodeRepeatAndTransitionBits) {
    PushKey(true, SDL_SCANCODE_UP, SDLK_UP);
    PushKey(true, SDL_SCANCODE_UP, SDLK_UP, 0, true);
    PushKey(false, SDL_SCANCODE_UP, SDLK_UP);
    PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT, kAlt);
    const auto keys = Only(Drain(), {kMsgKeyDown, kMsgKeyUp, kMsgSysKeyDown});
    ASSERT_EQ(keys.size(), 4u);
    const auto bits = [](const Message& m) { return static_cast<uint32_t>(m.lParam); };
    // A first press of Up: count 1, scan code 0x48 and the extended flag, which sets the arrow key
    // apart from the number pad's. The previous-state flag is clear because the key was up.
    EXPECT_EQ(bits(keys[0]), 1u | (0x48u << 16) | kKeyExtendedBit);
    EXPECT_EQ(bits(keys[1]), 1u | (0x48u << 16) | kKeyExtendedBit | kKeyPreviousStateBit);
    // A release carries the previous-state flag as well as the transition flag, because the key
    // was down until then.
    EXPECT_EQ(bits(keys[2]), 1u | (0x48u << 16) | kKeyExtendedBit | kKeyPreviousStateBit | kKeyTransitionBit);
    // Pressing Alt sets the context flag on its own message. The left Alt key is not an extended
    // key.
    EXPECT_EQ(bits(keys[3]), 1u | (0x38u << 16) | kKeyContextBit);
    // Taking the messages filled the keyboard state table.
    EXPECT_TRUE(ThreadKeyboardState().IsDown(kVkMenu));
    // One press marks both the general Alt code and the one for the left key.
    EXPECT_TRUE(ThreadKeyboardState().IsDown(kVkLMenu));
    EXPECT_FALSE(ThreadKeyboardState().IsDown(kVkUp));
}

TEST_F(WindowTest, MouseEventsBecomeMouseMessagesWithKeyFlags) {
    PushMotion(12, 34, 1, 1);
    PushKey(true, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    PushButton(true, SDL_BUTTON_LEFT, 12, 34);
    PushButton(false, SDL_BUTTON_LEFT, 12, 34);
    // The last argument is SDL's click count: 2 makes this press a double click, and 3 below makes
    // it a plain press again.
    PushButton(true, SDL_BUTTON_LEFT, 12, 34, 2);
    PushButton(false, SDL_BUTTON_LEFT, 12, 34, 2);
    // This press has no release, so the left button's flag stays in all the messages after it, and
    // the button still counts as down at the end.
    PushButton(true, SDL_BUTTON_LEFT, 12, 34, 3);
    PushKey(false, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT);
    PushButton(true, SDL_BUTTON_RIGHT, 1, 2);
    PushButton(true, SDL_BUTTON_MIDDLE, 3, 4);
    PushButton(false, SDL_BUTTON_RIGHT, 1, 2);
    PushButton(false, SDL_BUTTON_MIDDLE, 3, 4);
    PushButton(true, SDL_BUTTON_MIDDLE, 3, 4, 2);
    PushButton(true, SDL_BUTTON_RIGHT, 1, 2, 2);

    // Dispatched, unlike in the tests that just drain, because the pointer-shape requests counted
    // below are recorded by the procedure.
    for (const Message& m : Drain()) MessageQueue::Instance().Dispatch(m);
    const auto msgs = Only(received, {kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk,
                                      kMsgRButtonDown, kMsgRButtonUp, kMsgRButtonDblClk, kMsgMButtonDown,
                                      kMsgMButtonUp, kMsgMButtonDblClk});
    // The flags include the button just pressed and leave out the one just released. Shift is gone
    // from the right button's press onwards, since its key was let go before that.
    const struct { uint32_t id; WParam keys; int x, y; } expected[] = {
        {kMsgMouseMove, 0, 12, 34},
        {kMsgLButtonDown, kMouseKeyLButton | kMouseKeyShift, 12, 34},
        {kMsgLButtonUp, kMouseKeyShift, 12, 34},
        {kMsgLButtonDblClk, kMouseKeyLButton | kMouseKeyShift, 12, 34},
        {kMsgLButtonUp, kMouseKeyShift, 12, 34},
        {kMsgLButtonDown, kMouseKeyLButton | kMouseKeyShift, 12, 34},   // a third click starts over
        {kMsgRButtonDown, kMouseKeyLButton | kMouseKeyRButton, 1, 2},
        {kMsgMButtonDown, kMouseKeyLButton | kMouseKeyRButton | kMouseKeyMButton, 3, 4},
        {kMsgRButtonUp, kMouseKeyLButton | kMouseKeyMButton, 1, 2},
        {kMsgMButtonUp, kMouseKeyLButton, 3, 4},
        {kMsgMButtonDblClk, kMouseKeyLButton | kMouseKeyMButton, 3, 4},
        {kMsgRButtonDblClk, kMouseKeyLButton | kMouseKeyRButton | kMouseKeyMButton, 1, 2},
    };
    ASSERT_EQ(msgs.size(), std::size(expected));
    for (size_t i = 0; i < msgs.size(); ++i) {
        EXPECT_EQ(msgs[i].id, expected[i].id) << i;
        EXPECT_EQ(msgs[i].wParam, expected[i].keys) << i;
        EXPECT_EQ(XFromLParam(msgs[i].lParam), expected[i].x) << i;
        EXPECT_EQ(YFromLParam(msgs[i].lParam), expected[i].y) << i;
    }
    // Every mouse message is preceded by a pointer-shape request for the client area.
    size_t cursorRequests = 0;
    for (const Message& m : received)
        if (m.id == kMsgSetCursor && LowWord(static_cast<uint64_t>(m.lParam)) == kHitClient) ++cursorRequests;
    // Equal counts mean one request for each mouse message. The low word of the request's lParam
    // is the part of the window that was hit.
    EXPECT_EQ(cursorRequests, msgs.size());
    // The keyboard table holds mouse buttons too, and the left one is still down.
    EXPECT_TRUE(ThreadKeyboardState().IsDown(kVkLButton));
}

TEST_F(WindowTest, WheelNotchesAreMultiplesOf120WithScreenPosition) {
    PushWheel(1);
    PushWheel(-1);
    PushWheel(3);
    // The same notch as the first, but with the direction marked as flipped: the sign turns and
    // +120 becomes -120.
    PushWheel(1, 10, 20, true);
    const auto wheels = Only(Drain(), {kMsgMouseWheel});
    ASSERT_EQ(wheels.size(), 4u);
    const int expected[] = {120, -120, 360, -120};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(WheelDeltaFromWParam(wheels[i].wParam), expected[i]) << i;
        // One notch is one step for the toolkit: the signed delta over 120, toward zero.
        EXPECT_EQ(WheelDeltaFromWParam(wheels[i].wParam) / kWheelDelta, expected[i] / 120) << i;
        // The event gives 10, 20 inside the window; the message carries screen pixels, so the
        // window's origin of 40, 30 is added.
        EXPECT_EQ(XFromLParam(wheels[i].lParam), 40 + 10) << i;
        EXPECT_EQ(YFromLParam(wheels[i].lParam), 30 + 20) << i;
    }
}

TEST_F(WindowTest, LoopPollsWhileActiveAndWaitsWhileInactive) {
    MessageLoop loop(*window, AcceleratorTable::Application());
    EXPECT_FALSE(loop.Take(true));   // nothing waiting: the active loop goes on to its frame

    // Wakes the waiting loop after 100 ms. It has to be another thread, since this one will be
    // blocked in Take.
    std::thread late([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The window id stays 0, so the event names no window, yet the loop must still return with
        // its key message.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_SCANCODE_G;
        e.key.keysym.sym = SDLK_g;
        SDL_PushEvent(&e);
    });
    const auto start = std::chrono::steady_clock::now();
    // With false the loop is inactive and waits for a message instead of returning at once.
    ASSERT_TRUE(loop.Take(false));
    late.join();
    // Ten milliseconds of slack, since the clock is read after the other thread has already begun
    // its sleep.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_EQ(loop.Current().id, kMsgKeyDown);
    EXPECT_EQ(loop.Current().wParam, 'G');

    window->Post(kMsgClose);
    // The number is the exit code that the loop must hand back at the end.
    MessageQueue::Instance().PostQuit(7);
    ASSERT_TRUE(loop.Take(true));
    EXPECT_EQ(loop.Current().id, kMsgClose);   // queued messages come before the quit
    loop.Process();
    EXPECT_FALSE(window->IsAlive());           // the default close destroys the window
    // The quit does not depend on the window: it is still delivered after the window has been
    // destroyed.
    ASSERT_TRUE(loop.Take(true));
    EXPECT_TRUE(loop.QuitReceived());
    EXPECT_EQ(loop.ExitCode(), 7);
}

// A procedure that tears its application down on a posted close and asks the loop to end: the
// input and the exposure that came meanwhile never reach it, since the quit comes as soon as no
// posted message is left.
TEST_F(WindowTest, QuitComesBeforeInputAndPaint) {
    bool tornDown = false;
    answer = [&](Window& w, uint32_t id, WParam wp, LParam lp) -> LParam {
        if (id == kMsgClose) {
            tornDown = true;
            MessageQueue::Instance().PostQuit(3);
            // Returns without the default handling, so the window itself is not destroyed and
            // could still be sent messages.
            return 0;
        }
        // Fails for any message that reaches the procedure once the close has been handled.
        EXPECT_FALSE(tornDown) << "message " << id << " after the teardown";
        return w.DefaultProc(id, wp, lp);
    };
    MessageLoop loop(*window, AcceleratorTable::Application());
    window->Post(kMsgClose);
    // The exposure and the key are in SDL's queue before the quit is posted, so by age alone they
    // would come first.
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    PushKey(true, SDL_SCANCODE_G, SDLK_g);
    ASSERT_TRUE(loop.Take(true));
    EXPECT_EQ(loop.Current().id, kMsgClose);
    loop.Process();
    // The next message taken has to be the quit, with the key and the exposure still waiting
    // behind it.
    ASSERT_TRUE(loop.Take(true));
    EXPECT_TRUE(loop.QuitReceived());
    EXPECT_EQ(loop.ExitCode(), 3);
}

// A window destroyed with a paint request pending is not painted.
TEST_F(WindowTest, DestroyedWindowGetsNoPaint) {
    PushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    Message m;
    // Looks without removing, which proves that the paint request is pending at the moment the
    // window is destroyed.
    ASSERT_TRUE(MessageQueue::Instance().Peek(m, false));
    ASSERT_EQ(m.id, kMsgPaint);
    window->Destroy();
    EXPECT_FALSE(MessageQueue::Instance().Peek(m, true)) << "message " << m.id;
}

TEST_F(WindowTest, ClosingThroughTheProcedureCanBeRefused) {
    answer = [](Window& w, uint32_t id, WParam wp, LParam lp) -> LParam {
        // Answering here keeps the message from the default handling, which is what would destroy
        // the window.
        if (id == kMsgClose) return 1;   // a modal dialog is open
        return w.DefaultProc(id, wp, lp);
    };
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    for (const Message& m : Drain()) MessageQueue::Instance().Dispatch(m);
    EXPECT_EQ(Only(received, {kMsgClose}).size(), 1u);
    EXPECT_TRUE(window->IsAlive());
    // Alt+F4 asks for the close through the system command.
    answer = nullptr;
    // With `answer` cleared, the default handling gets the Alt and F4 messages and must carry them
    // through to the destruction of the window.
    PushKey(true, SDL_SCANCODE_LALT, SDLK_LALT, kAlt);
    PushKey(true, SDL_SCANCODE_F4, SDLK_F4, kAlt);
    for (const Message& m : Drain()) MessageQueue::Instance().Dispatch(m);
    EXPECT_FALSE(window->IsAlive());
}

TEST_F(WindowTest, CharactersFollowTheServerLayout) {
    const KeyboardLayout& layout = CurrentKeyboardLayout();
    // The layout in use must be the one backed by SDL, not a fixed table.
    EXPECT_NE(dynamic_cast<const SdlKeyboardLayout*>(&layout), nullptr);
    const int sc = MapVirtualKeyToScancode('Q', layout);
    EXPECT_EQ(sc, SDL_SCANCODE_Q);
    // One byte for each virtual key; the high bit, 0x80, marks a key as held.
    uint8_t state[256] = {};
    state[kVkShift] = 0x80;
    // With Shift held the letter comes out as a capital.
    EXPECT_EQ(KeyToCharacters('Q', sc, state, layout), "Q");
    // On the US layout this key carries the slash, and Shift makes it a question mark.
    EXPECT_EQ(KeyToCharacters(kVkOem2, MapVirtualKeyToScancode(kVkOem2, layout), state, layout), "?");
}

// Shift characters come from the server's layout: German Shift+2 is '"', Shift+7 '/', Shift+ß
// '?', Shift+3 '§' (a US table would give '@', '&', nothing and '#').
TEST_F(WindowTest, ShiftCharactersFollowAGermanServerLayout) {
    // This changes the layout of the whole server, not just of this process, so it has to be
    // undone below.
    ASSERT_EQ(std::system("setxkbmap de"), 0) << "setxkbmap (x11-xkb-utils) is needed";
    // SDL takes the new keymap with the server's notice of it: German keys swap Y and Z.
    const Uint32 end = SDL_GetTicks() + 2000;
    // The Z position giving a y is the sign that the German keymap is in force.
    while (SDL_GetKeyFromScancode(SDL_SCANCODE_Z) != SDLK_y && SDL_GetTicks() < end) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    // Only noted here. A fatal check at this point would end the test with the German layout still
    // set.
    const bool german = SDL_GetKeyFromScancode(SDL_SCANCODE_Z) == SDLK_y;
    const KeyboardLayout& layout = CurrentKeyboardLayout();
    uint8_t state[256] = {};
    state[kVkShift] = 0x80;
    // Keys are named by position: the minus position is the German ß key, and the Z position types
    // Y. The section sign is expected as the single byte A7, not as its two bytes in UTF-8.
    const struct {
        SDL_Scancode key;
        const char* expected;
    } cases[] = {
        {SDL_SCANCODE_2, "\""}, {SDL_SCANCODE_7, "/"}, {SDL_SCANCODE_MINUS, "?"},
        {SDL_SCANCODE_3, "\xA7"}, {SDL_SCANCODE_COMMA, ";"}, {SDL_SCANCODE_Z, "Y"},
    };
    // Results are collected now and compared after the US layout is back, so a failure cannot
    // leave the German one behind.
    std::vector<std::string> got;
    for (const auto& c : cases) {
        // The virtual key follows from the position and the layout's symbol together, so it is
        // worked out for each key while the German layout is in force.
        const KeyCode code = KeyCodeFromSdl(c.key, SDL_GetKeyFromScancode(c.key));
        got.push_back(KeyToCharacters(code.vk, c.key, state, layout));
    }
    std::system("setxkbmap us");
    // Waits until SDL has the US keymap again, for the sake of later tests. The deadline lies two
    // seconds beyond the first one, so a first wait that ran out still leaves time for this one.
    while (SDL_GetKeyFromScancode(SDL_SCANCODE_Z) != SDLK_z && SDL_GetTicks() < end + 2000) {
        SDL_PumpEvents();
        SDL_Delay(5);
    }
    ASSERT_TRUE(german) << "the server did not take the German layout";
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(got[i], cases[i].expected) << "scancode " << cases[i].key;
}

TEST_F(WindowTest, CursorVisibilityAndConfinement) {
    SetCursorVisible(false);
    EXPECT_FALSE(IsCursorVisible());
    // The default answer to a pointer-shape request over the client area makes a hidden pointer
    // visible again.
    window->DefaultProc(kMsgSetCursor, 0, MakeLParam(kHitClient, kMsgMouseMove));
    EXPECT_TRUE(IsCursorVisible());

    // Screen pixels. This rectangle lies wholly within the client area, 40, 30 to 360, 270, so it
    // is kept as it is.
    const Rect inside{50, 40, 150, 140};
    EXPECT_TRUE(ClipCursor(*window, &inside));
    EXPECT_EQ(CursorClip(), inside);
    const Rect overlapping{0, 0, 100, 100};   // cut to the client area, which starts at 40, 30
    EXPECT_TRUE(ClipCursor(*window, &overlapping));
    EXPECT_EQ(CursorClip(), (Rect{40, 30, 100, 100}));
    // Shares nothing with the client area, so there is nothing to confine the pointer to and the
    // call is refused.
    const Rect away{1000, 900, 1100, 1000};
    EXPECT_FALSE(ClipCursor(*window, &away));
    // A null rectangle lifts the confinement, after which no clip is reported.
    EXPECT_TRUE(ClipCursor(*window, nullptr));
    EXPECT_FALSE(CursorClip().has_value());

    SetCursorPos({200, 150});
    // The pointer is moved by the server, so its new place is known only after a short wait and a
    // pump.
    SDL_Delay(20);
    SDL_PumpEvents();
    EXPECT_EQ(GetCursorPos(), (Point{200, 150}));
}

TEST_F(WindowTest, ClipboardTextRoundTrips) {
    SystemClipboard system;
    MemoryClipboard memory;
    Clipboard* boards[] = {&system, &memory};
    // Checked for the memory clipboard alone, since what the system's holds beforehand is not up
    // to this test.
    EXPECT_FALSE(memory.GetText().has_value());
    for (Clipboard* b : boards) {
        // The bytes C3 A9 are an accented e in UTF-8; they show that text beyond ASCII comes back
        // unchanged.
        ASSERT_TRUE(b->SetText("Brisko \xC3\xA9t\xC3\xA9"));
        EXPECT_EQ(b->GetText().value_or(""), "Brisko \xC3\xA9t\xC3\xA9");
    }
}

}  // namespace
}  // namespace win
