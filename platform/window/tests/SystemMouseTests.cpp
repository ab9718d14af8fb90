/*
 * Checks the system mouse device against synthetic SDL events, without real input. The fixture
 * gives the device its window and buffer, reports the window as focused and acquires it, so a test
 * starts with a device that is recording. Tests push events and read them back either as buffered
 * records or as a summed state. The rest covers when access is refused or lost: focus gone, device
 * not acquired, window destroyed. Two tests look past the events, at SDL's relative mode and the
 * server's button map.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform_window_testing/XServer.h"
#include "WindowFixture.h"
#include "platform/window/SystemMouse.h"

namespace win {
namespace {

class SystemMouseTest : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Level and buffer size come first because both are refused once the device is acquired.
        ASSERT_EQ(mouse.SetCooperativeLevel(window.get(), false), InputResult::Ok);
        ASSERT_EQ(mouse.SetBufferSize(32), InputResult::Ok);
        // Acquiring is refused with OtherAppHasPriority while the window is not in the foreground,
        // so a focus event is pushed and taken before it.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        Drain();
        ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    }

    std::vector<MouseEventRecord> Read(InputResult expected = InputResult::Ok) {
        std::vector<MouseEventRecord> records(64);
        // In: the room for 64 records. Out: the number delivered, to which the vector is then cut.
        uint32_t count = static_cast<uint32_t>(records.size());
        EXPECT_EQ(mouse.GetBufferedData(records.data(), count), expected);
        records.resize(count);
        return records;
    }

    // TearDown destroys the window before this member goes, so the device outlives its window in
    // each test here.
    SystemMouse mouse;
};

// Eight events make nine records: the first motion changes both axes and gives two, while the last
// has no vertical part and gives one.
TEST_F(SystemMouseTest, BuffersMotionWheelAndButtonsWithSequenceNumbers) {
    PushMotion(10, 10, 3, -2);
    PushWheel(1);
    PushWheel(-1);
    PushButton(true, SDL_BUTTON_LEFT, 0, 0);
    PushButton(false, SDL_BUTTON_LEFT, 0, 0);
    PushButton(true, SDL_BUTTON_RIGHT, 0, 0);
    PushButton(true, SDL_BUTTON_MIDDLE, 0, 0);
    PushMotion(11, 10, 1, 0);
    // The device sees the events without the message loop taking them.
    const auto r = Read();
    const struct { uint32_t offset; int32_t data; } expected[] = {
        {SystemMouse::kOffsetX, 3}, {SystemMouse::kOffsetY, -2},
        {SystemMouse::kOffsetZ, 120}, {SystemMouse::kOffsetZ, -120},
        {SystemMouse::kOffsetButton0, 0x80}, {SystemMouse::kOffsetButton0, 0},
        {SystemMouse::kOffsetButton0 + 1, 0x80}, {SystemMouse::kOffsetButton0 + 2, 0x80},
        {SystemMouse::kOffsetX, 1},
    };
    ASSERT_EQ(r.size(), std::size(expected));
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].offset, expected[i].offset) << i;
        EXPECT_EQ(static_cast<int32_t>(r[i].data), expected[i].data) << i;
    }
    // The two axes of one motion share a sequence number; every other event has its own.
    EXPECT_EQ(r[0].sequence, r[1].sequence);
    // Starts at 2 because records 0 and 1 share their number.
    for (size_t i = 2; i < r.size(); ++i) EXPECT_GT(r[i].sequence, r[i - 1].sequence) << i;
    // The first read took the records out of the buffer.
    EXPECT_TRUE(Read().empty());
}

TEST_F(SystemMouseTest, StateReportsMotionSinceTheLastReadAndHeldButtons) {
    PushMotion(0, 0, 5, 7);
    PushMotion(0, 0, -2, 1);
    PushWheel(2);
    PushButton(true, SDL_BUTTON_RIGHT, 0, 0);
    MouseState s{};
    ASSERT_EQ(mouse.GetState(s), InputResult::Ok);
    // Motion adds up between reads: 5 - 2 = 3 across, 7 + 1 = 8 down, and two wheel notches of 120
    // make 240.
    EXPECT_EQ(s.x, 3);
    EXPECT_EQ(s.y, 8);
    EXPECT_EQ(s.z, 240);
    EXPECT_EQ(s.buttons[0], 0);
    EXPECT_EQ(s.buttons[1], 0x80);
    // Reading the state resets the motion but not the buttons: the right one is still held.
    ASSERT_EQ(mouse.GetState(s), InputResult::Ok);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(s.buttons[1], 0x80);
}

// Forty button events meet a buffer of 32. The first read takes 10 and reports the overflow, the
// second takes the remaining 22 and reports Ok.
TEST_F(SystemMouseTest, AFullBufferKeepsTheOldestAndReportsOverflowOnce) {
    for (int i = 0; i < 20; ++i) {
        PushButton(true, SDL_BUTTON_LEFT, 0, 0);
        PushButton(false, SDL_BUTTON_LEFT, 0, 0);
    }
    std::vector<MouseEventRecord> r(64);
    uint32_t count = 10;
    EXPECT_EQ(mouse.GetBufferedData(r.data(), count), InputResult::BufferOverflow);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(r[0].data, 0x80u);
    count = 64;
    EXPECT_EQ(mouse.GetBufferedData(r.data(), count), InputResult::Ok);
    EXPECT_EQ(count, 22u);   // 32 kept in all
    // Record 21 of this read is the 32nd kept. Presses and releases alternate from a press, so an
    // even-numbered one is a release.
    EXPECT_EQ(r[21].data, 0u);
}

// Once the focus is gone both ways of reading give InputLost, and acquiring again fails until the
// focus is back.
TEST_F(SystemMouseTest, LosingTheForegroundLosesTheDeviceUntilReacquired) {
    PushMotion(0, 0, 4, 4);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PumpEvents();
    Read(InputResult::InputLost);
    MouseState s{};
    EXPECT_EQ(mouse.GetState(s), InputResult::InputLost);
    EXPECT_EQ(mouse.Acquire(), InputResult::OtherAppHasPriority);
    PushMotion(0, 0, 9, 9);   // not acquired: not recorded
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PumpEvents();
    ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    EXPECT_TRUE(Read().empty());   // events from before the loss are dropped
    PushMotion(0, 0, 1, 0);
    EXPECT_EQ(Read().size(), 1u);
}

TEST_F(SystemMouseTest, PropertiesAndLevelAreRefusedWhileAcquired) {
    // SetUp left the device acquired, which is what makes these two calls fail.
    EXPECT_EQ(mouse.SetBufferSize(8), InputResult::InvalidParam);
    EXPECT_EQ(mouse.SetCooperativeLevel(window.get(), true), InputResult::InvalidParam);
    mouse.Unacquire();
    EXPECT_FALSE(mouse.IsAcquired());
    MouseState s{};
    EXPECT_EQ(mouse.GetState(s), InputResult::NotAcquired);
    Read(InputResult::NotAcquired);

    SystemMouse fresh;
    // A device without a window cannot be acquired, and a null window is no way to give it one.
    EXPECT_EQ(fresh.Acquire(), InputResult::InvalidParam);   // no window yet
    EXPECT_EQ(fresh.SetCooperativeLevel(nullptr, false), InputResult::InvalidParam);
    ASSERT_EQ(fresh.SetCooperativeLevel(window.get(), false), InputResult::Ok);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PumpEvents();
    ASSERT_EQ(fresh.Acquire(), InputResult::Ok);
    uint32_t count = 4;
    // Being acquired is not enough for buffered reading: this device never had a buffer size set.
    EXPECT_EQ(fresh.GetBufferedData(nullptr, count), InputResult::InvalidParam);   // no buffer set
}

TEST_F(SystemMouseTest, OutlivesItsWindow) {
    mouse.Unacquire();
    window.reset();
    // The device notices that its window is gone and treats it like one that was never set.
    EXPECT_EQ(mouse.Acquire(), InputResult::InvalidParam);
    EXPECT_FALSE(mouse.ButtonsSwapped());
    MouseState s{};
    EXPECT_EQ(mouse.GetState(s), InputResult::NotAcquired);
}

TEST_F(SystemMouseTest, ExclusiveAccessHidesAndHoldsThePointer) {
    // The level cannot be changed while acquired, so the device is released first.
    mouse.Unacquire();
    ASSERT_EQ(mouse.SetCooperativeLevel(window.get(), true), InputResult::Ok);
    ASSERT_EQ(mouse.Acquire(), InputResult::Ok);
    // SDL's relative mode hides the pointer and keeps it in the window; it must end with the
    // acquisition.
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    mouse.Unacquire();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST_F(SystemMouseTest, ButtonSwapComesFromTheServersPointerMapping) {
    EXPECT_FALSE(mouse.ButtonsSwapped());
    std::vector<unsigned char> original;
    ASSERT_TRUE(test::SwapPrimaryButtons(window->Native(), original));
    // The device stays acquired throughout, so the answer has to follow the server's map as it
    // changes, not a value kept from the acquisition.
    EXPECT_TRUE(mouse.ButtonsSwapped());
    ASSERT_TRUE(test::SetPointerMapping(window->Native(), original));
    EXPECT_FALSE(mouse.ButtonsSwapped());
}

}  // namespace
}  // namespace win
