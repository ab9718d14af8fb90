// Input made by the X server itself (XTest), through SDL and the message queue to the window
// procedure and the system mouse.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>

#include "WindowFixture.h"
#include "platform_window_testing/XServer.h"
#include "platform/window/Cursor.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/SystemMouse.h"
#include "platform/window/VirtualKeys.h"

namespace win {
namespace {

// Fixture for input that travels the whole way from the X server. Tests fake events at the server,
// PumpUntil runs the message loop until they have come through, and the checks read `received`,
// which the window procedure fills.
class RealInputTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // The server sends key events to the window with the focus, so a test that fakes keys
        // needs the focus first. It arrives asynchronously, hence the wait and then the check.
        window->RaiseAndFocus();
        PumpUntil([this] { return window->HasInputFocus(); });
        ASSERT_TRUE(window->HasInputFocus());
        // A place the pointer has not been before, so that the move is reported.
        static int visit = 0;
        // The counter is static and outlives each fixture object, so within one process the first
        // test moves to screen 141, 130 and the second to 142, 130.
        ++visit;
        ASSERT_TRUE(test::FakeMotion(window->Native(), 40 + 100 + visit, 30 + 100));
        PumpUntil([this] { return !Only(received, {kMsgMouseMove}).empty(); });
        // Drops the set-up's own move. Left in, it would be the first recorded motion, at client
        // 101, 100 in the first test, and a check on the front of the list would read it.
        received.clear();
    }

    // Runs the active loop until the condition holds or two seconds have passed.
    void PumpUntil(const std::function<bool()>& done) {
        MessageLoop loop(*window, AcceleratorTable::Application());
        // SDL ticks are milliseconds. Running out of time is not reported here, so callers must
        // check the outcome themselves.
        const Uint32 end = SDL_GetTicks() + 2000;
        while (!done() && SDL_GetTicks() < end) {
            while (loop.Take(true)) loop.Process();
            SDL_Delay(5);
        }
        while (loop.Take(true)) loop.Process();
    }

    // Counts what the window procedure has been given so far, not what still waits in the queue.
    size_t Count(std::initializer_list<uint32_t> ids) const { return Only(received, ids).size(); }

    // Reads the mouse's buffered records until `wanted` came or two seconds have passed.
    static std::vector<MouseEventRecord> ReadRecords(SystemMouse& mouse, size_t wanted) {
        std::vector<MouseEventRecord> all;
        const Uint32 end = SDL_GetTicks() + 2000;
        while (all.size() < wanted && SDL_GetTicks() < end) {
            MouseEventRecord r[32];
            // The count goes in as the room in `r` and comes back as the number of records read,
            // so it is set anew on each round.
            uint32_t count = 32;
            EXPECT_EQ(mouse.GetBufferedData(r, count), InputResult::Ok);
            all.insert(all.end(), r, r + count);
            SDL_Delay(5);
        }
        // A timeout leaves fewer records than wanted and the last read can bring more, so callers
        // check the exact size.
        return all;
    }
};

// Shift+A gives the key code 'A' and the character 'A'. Alt+Return becomes a command: the
// accelerator uses up the key press, so no system key-down for Return is expected, but its release
// still comes through.
TEST_F(RealInputTest, KeysArriveWithVirtualKeysCharactersAndAccelerators) {
    SDL_Window* w = window->Native();
    ASSERT_TRUE(test::FakeKey(w, "Shift_L", true));
    ASSERT_TRUE(test::FakeKey(w, "a", true));
    ASSERT_TRUE(test::FakeKey(w, "a", false));
    ASSERT_TRUE(test::FakeKey(w, "Shift_L", false));
    ASSERT_TRUE(test::FakeKey(w, "Alt_L", true));
    ASSERT_TRUE(test::FakeKey(w, "Return", true));
    ASSERT_TRUE(test::FakeKey(w, "Return", false));
    ASSERT_TRUE(test::FakeKey(w, "Alt_L", false));
    PumpUntil([this] { return Count({kMsgSysKeyUp}) >= 1 && Count({kMsgCommand}) >= 1; });

    const auto got = Only(received, {kMsgKeyDown, kMsgKeyUp, kMsgSysKeyDown, kMsgSysKeyUp, kMsgChar, kMsgCommand});
    const std::pair<uint32_t, WParam> expected[] = {
        {kMsgKeyDown, kVkShift}, {kMsgKeyDown, 'A'}, {kMsgChar, 'A'}, {kMsgKeyUp, 'A'}, {kMsgKeyUp, kVkShift},
        {kMsgSysKeyDown, kVkMenu}, {kMsgCommand, 40003}, {kMsgSysKeyUp, kVkReturn}, {kMsgSysKeyUp, kVkMenu},
    };
    // Must be fatal: the loop below indexes `expected` by the positions of `got`.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, expected[i].first) << i;
        // A command is compared by its low word, which holds the command id; other messages by
        // their whole wParam.
        EXPECT_EQ(got[i].id == kMsgCommand ? LowWord(got[i].wParam) : got[i].wParam, expected[i].second) << i;
    }
    // Bits 16 to 23 of a key message's lParam hold the scan code. Index 1 is the press of A, after
    // the press of Shift.
    EXPECT_EQ((static_cast<uint32_t>(got[1].lParam) >> 16) & 0xFF, 0x1Eu);   // scan code of A
}

// Faked motion is in screen pixels, and the fixture puts the window at 40, 30. Screen 65, 65 must
// therefore arrive as client 25, 35.
TEST_F(RealInputTest, PointerMovesClicksAndWheelArriveInClientPixels) {
    SDL_Window* w = window->Native();
    ASSERT_TRUE(test::FakeMotion(w, 40 + 25, 30 + 35));
    ASSERT_TRUE(test::FakeKey(w, "Control_L", true));
    // Two quick clicks at one spot: the second press must arrive as a double click.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(test::FakeButton(w, 1, true));
        ASSERT_TRUE(test::FakeButton(w, 1, false));
    }
    ASSERT_TRUE(test::FakeKey(w, "Control_L", false));
    // X has no wheel event in the core protocol: buttons 4 and 5 stand for a notch up and a notch
    // down.
    ASSERT_TRUE(test::FakeButton(w, 4, true));
    ASSERT_TRUE(test::FakeButton(w, 4, false));
    ASSERT_TRUE(test::FakeButton(w, 5, true));
    ASSERT_TRUE(test::FakeButton(w, 5, false));
    // The wheel was faked last, so once both notches are here the earlier motion and clicks have
    // been delivered too.
    PumpUntil([this] { return Count({kMsgMouseWheel}) >= 2; });

    const auto moves = Only(received, {kMsgMouseMove});
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(XFromLParam(moves.front().lParam), 25);
    EXPECT_EQ(YFromLParam(moves.front().lParam), 35);
    const auto clicks = Only(received, {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk});
    ASSERT_EQ(clicks.size(), 4u);
    const uint32_t ids[] = {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDblClk, kMsgLButtonUp};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(clicks[i].id, ids[i]) << i;
        EXPECT_NE(clicks[i].wParam & kMouseKeyControl, 0u) << i;
        // The button flag tells the state after the event: set on the presses at index 0 and 2,
        // clear on the releases at 1 and 3.
        EXPECT_EQ((clicks[i].wParam & kMouseKeyLButton) != 0, i % 2 == 0) << i;
    }
    const auto wheels = Only(received, {kMsgMouseWheel});
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(WheelDeltaFromWParam(wheels[0].wParam), 120);
    EXPECT_EQ(WheelDeltaFromWParam(wheels[1].wParam), -120);
    EXPECT_EQ(XFromLParam(wheels[0].lParam), 40 + 25);   // screen pixels
}

TEST_F(RealInputTest, SystemMouseReadsRealRelativeMotionAndButtons) {
    SystemMouse mouse;
    // The order matters: the device needs its window before it can be acquired, and the buffer
    // size cannot be changed afterwards.
    ASSERT_EQ(mouse.SetCooperativeLevel(window.get(), false), InputResult::Ok);
    ASSERT_EQ(mouse.SetBufferSize(32), InputResult::Ok);
    ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    // Faked motion takes an absolute place, while the device reports differences. Starting from
    // the current place makes the expected records exactly 10 and -5.
    const Point from = GetCursorPos();
    ASSERT_TRUE(test::FakeMotion(window->Native(), from.x + 10, from.y - 5));
    ASSERT_TRUE(test::FakeButton(window->Native(), 3, true));
    ASSERT_TRUE(test::FakeButton(window->Native(), 3, false));

    // Four records: the X and Y parts of the one motion, then the press and the release.
    const std::vector<MouseEventRecord> all = ReadRecords(mouse, 4);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].offset, SystemMouse::kOffsetX);
    EXPECT_EQ(static_cast<int32_t>(all[0].data), 10);
    EXPECT_EQ(all[1].offset, SystemMouse::kOffsetY);
    EXPECT_EQ(static_cast<int32_t>(all[1].data), -5);
    EXPECT_EQ(all[0].sequence, all[1].sequence);
    EXPECT_EQ(all[2].offset, SystemMouse::kOffsetButton0 + 1);   // right button
    EXPECT_EQ(all[2].data, 0x80u);
    EXPECT_EQ(all[3].data, 0u);
}

// With the buttons swapped by the server, a press of the physical left button is still button 0
// of the system mouse: the application swaps them itself (the server's swap is undone).
TEST_F(RealInputTest, SystemMouseReportsPhysicalButtonsUnderASwappedPointerMap) {
    // Receives the map as it was before the swap, for putting it back below.
    std::vector<unsigned char> original;
    ASSERT_TRUE(test::SwapPrimaryButtons(window->Native(), original));
    SystemMouse mouse;
    ASSERT_EQ(mouse.SetCooperativeLevel(window.get(), false), InputResult::Ok);
    ASSERT_EQ(mouse.SetBufferSize(32), InputResult::Ok);
    ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    EXPECT_TRUE(mouse.ButtonsSwapped());
    // X numbers the buttons left 1, middle 2, right 3, while the device numbers them left 0, right
    // 1, middle 2. Physical 3 is thus expected at kOffsetButton0 + 1.
    const struct {
        unsigned physical;
        uint32_t offset;
    } cases[] = {{1, SystemMouse::kOffsetButton0}, {3, SystemMouse::kOffsetButton0 + 1}, {2, SystemMouse::kOffsetButton0 + 2}};
    for (const auto& c : cases) {
        // A non-fatal check, so that a failure here still reaches the line that restores the map.
        EXPECT_TRUE(test::FakeButton(window->Native(), c.physical, true));
        EXPECT_TRUE(test::FakeButton(window->Native(), c.physical, false));
    }
    const std::vector<MouseEventRecord> all = ReadRecords(mouse, 6);
    // Restored before the checks that can end the test: the map belongs to the server, and a swap
    // left behind would reach later tests.
    ASSERT_TRUE(test::SetPointerMapping(window->Native(), original));
    ASSERT_EQ(all.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        // Records come in pairs, press then release: for i = 1 they are records 2 and 3, from
        // physical button 3.
        EXPECT_EQ(all[2 * i].offset, cases[i].offset) << "physical button " << cases[i].physical;
        EXPECT_EQ(all[2 * i].data, 0x80u);
        EXPECT_EQ(all[2 * i + 1].offset, cases[i].offset);
        EXPECT_EQ(all[2 * i + 1].data, 0u);
    }
}

}  // namespace
}  // namespace win
