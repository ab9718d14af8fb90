// The pointing-device base and the mouse device: event order, the position computed from the
// toolkit's cursor, activity, context frames, and registration with the HUD manager.
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudTestSupport.h"
#include "app/CCursor.h"
#include "app/CPlatformMouse.h"
#include "hud/CMousePointingDevice.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko::test {
namespace {

// Drives a mouse pointing device through a real window manager, root window and toolkit cursor,
// but with positions and button states written by hand. Each call of Frame stands for one frame:
// it stores the input, empties the event list and updates the device, whose handler Record notes
// the events together with the device state at that moment. The tests at the end use the base
// device alone, for its cursor, context frame, event handler and registration with the HUD
// manager.
class MouseDeviceTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        m_windows = CWindowManager::Get();
        m_windows->Initialize();
        m_window = static_cast<CWindow*>(CWindow::CreateInstance());
        // The odd width makes the halving visible in the clamping and scaling test.
        m_window->SetSize(801, 600);
        m_window->Initialize();
        m_windows->SetRootWindow(m_window);
        m_windows->SetFocusWindow(m_window);
        m_cursor = static_cast<CCursor*>(CCursor::CreateInstance());
        m_cursor->Initialize();
        m_windows->SetMouseCursor(m_cursor);
        m_device = Make<CMousePointingDevice>();
        m_device->EventHandler.Bind(this, &MouseDeviceTest::Record);
    }
    void TearDown() override {
        // The HUD objects go first, newest to oldest, while the windows and the cursor they use
        // still exist. Clearing the list keeps the base TearDown from meeting them again. The
        // window and the toolkit cursor were not made with Make, so they are uninitialised by hand
        // below.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it) (*it)->Uninitialize();
        m_objects.clear();
        m_windows->SetMouseCursor(nullptr);
        m_cursor->Uninitialize();
        m_window->Uninitialize();
        m_windows->Uninitialize();
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        HudTest::TearDown();
    }
    void Record(int32_t type, CHudPointingDevice* d) {
        m_events.push_back(type);
        // Both values are read inside the handler because the tests check what a listener sees
        // during the event, which can differ from the state after Update.
        if (type == HUD_POINTER_EVENT_Press) m_pressedAtPress = d->IsPressed();
        if (type == HUD_POINTER_EVENT_Move) m_positionAtMove = d->GetPosition().x;
    }
    void Frame(int32_t x, int32_t y, bool button, float dt = 0.1f) {
        m_cursor->SetPosition(x, y);
        CPlatformMouse::Get()->Buttons[0] = button;
        // Emptied just before the update, so the list holds the events of this frame only.
        m_events.clear();
        m_device->Update(dt);
    }

    CWindowManager* m_windows = nullptr;
    CWindow* m_window = nullptr;
    CCursor* m_cursor = nullptr;
    CMousePointingDevice* m_device = nullptr;
    std::vector<int32_t> m_events;
    bool m_pressedAtPress = false;
    // Positions are clamped to 0 or more, so -1 means that no move has been recorded yet.
    float m_positionAtMove = -1.0f;
};

TEST_F(MouseDeviceTest, ButtonGivesClickThenPressAndReleaseAlone) {
    // Brings the pointer to its place first, so that the next frame has no move among its events.
    // In the lists below 0 is click, 6 press, 1 move and 7 release.
    Frame(100, 100, false);
    Frame(100, 100, true);
    EXPECT_EQ(m_events, (std::vector<int32_t>{0, 6}));
    EXPECT_TRUE(m_pressedAtPress);
    Frame(100, 100, true);
    EXPECT_TRUE(m_events.empty()) << "a held button raises nothing more";
    Frame(120, 100, true);
    EXPECT_EQ(m_events, (std::vector<int32_t>{1}));
    Frame(120, 100, false);
    EXPECT_EQ(m_events, (std::vector<int32_t>{7}));
    EXPECT_FALSE(m_device->IsPressed());
}

// A click pressed and released between two frames (a slow frame) is still a click: down for one
// frame, up for the next.
TEST_F(MouseDeviceTest, AClickWithinOneFrameIsPressedThenReleased) {
    Frame(100, 100, false);
    // The button is up again by the time of the frame, so this flag is the only trace of the
    // click. The test reads no real input and has to clear the flag itself before the next frame.
    CPlatformMouse::Get()->PressedInLastRead[0] = true;
    Frame(100, 100, false);
    EXPECT_EQ(m_events, (std::vector<int32_t>{0, 6}));
    CPlatformMouse::Get()->PressedInLastRead[0] = false;
    Frame(100, 100, false);
    EXPECT_EQ(m_events, (std::vector<int32_t>{7}));
    EXPECT_FALSE(m_device->IsPressed());
}

TEST_F(MouseDeviceTest, MoveIsRaisedBeforeThePositionChanges) {
    Frame(100, 100, false);
    Frame(300, 100, false);
    // A listener that asks the device for its position during a move gets the old one, 100, and
    // not the new 300.
    EXPECT_EQ(m_positionAtMove, 100.0f);
    EXPECT_EQ(m_device->GetPosition().x, 300.0f);
}

TEST_F(MouseDeviceTest, PositionIsClampedAndScaledAboutTheCentre) {
    const struct {
        int32_t pointer;
        float multiplier;
        int32_t expected;
    } cases[] = {{600, 1.5f, 700}, {-20, 1.0f, 0}, {900, 1.0f, 801}, {410, 2.0f, 420}, {400, 1.0f, 400}};
    int32_t y = 1;
    for (const auto& c : cases) {
        m_device->SetPositionMultiplier(c.multiplier);
        Frame(c.pointer, ++y, false);
        EXPECT_EQ(m_device->Position.x, c.expected) << c.pointer << " x" << c.multiplier;
    }
}

TEST_F(MouseDeviceTest, IdleForExactlyTheTimerIsInactive) {
    Frame(10, 10, false);
    // Three idle frames add up to 1.5 s and leave the device active. The fourth reaches 2.0 s, and
    // reaching the limit is enough.
    for (int i = 0; i < 3; ++i) Frame(10, 10, false, 0.5f);
    EXPECT_TRUE(m_device->IsActive());
    Frame(10, 10, false, 0.5f);
    EXPECT_FALSE(m_device->IsActive()) << "2 s of accumulated frames";
    Frame(11, 10, false, 0.5f);
    EXPECT_TRUE(m_device->IsActive());
    m_device->ForceDeactivation();
    Frame(11, 10, false, 0.5f);
    EXPECT_FALSE(m_device->IsActive());
    // The forced deactivation counts as the full 2 s of idling, and the idle frame after it adds
    // 0.5.
    EXPECT_FLOAT_EQ(m_device->IdleTime, 2.5f);
}

TEST_F(MouseDeviceTest, WithoutFocusWindowOnlyTheCursorAdvances) {
    auto* cursor = Make<CHudCursor>();
    m_device->StoreCursor(cursor);
    // Gives the cursor something to glide to, so its progress shows that it is updated although
    // the move and the button are ignored.
    cursor->SetTargetPosition(100, 0);
    m_windows->SetFocusWindow(nullptr);
    Frame(500, 500, true);
    EXPECT_TRUE(m_events.empty());
    EXPECT_GT(cursor->GetCurrentPositionX(), 0.0f);
}

TEST_F(MouseDeviceTest, PlacesItsCursorWithoutGlide) {
    auto* cursor = Make<CHudCursor>();
    m_device->StoreCursor(cursor);
    Frame(250, 120, false);
    // One frame of 0.1 s is enough to arrive, so the device sets the current position itself and
    // not just a target.
    EXPECT_EQ(cursor->GetCurrentPositionX(), 250.0f);
    EXPECT_EQ(cursor->GetPositionX(), 250);
    EXPECT_EQ(cursor->GetPositionY(), 120);
}

class DeviceTest : public HudTest {};

TEST_F(DeviceTest, ContextFrameCentresTheCursorOnlyWhileAViewportIsCurrent) {
    auto* device = Make<CHudPointingDevice>();
    auto* cursor = Make<CHudCursor>();
    device->StoreCursor(cursor);
    auto* frame = Make<CSceneFrame2d>();
    frame->SetWidth(100);
    frame->SetHeight(50);
    SetRenderingViewport(nullptr);
    // Without a viewport the frame is stored but the cursor stays at 0. Setting the same frame
    // again later does centre it, so an unchanged frame is not skipped. The centre is half of the
    // frame, 100 / 2 and 50 / 2, not half of the 640 by 480 viewport.
    device->SetContextFrame(frame);
    EXPECT_EQ(device->GetContextFrame(), frame);
    EXPECT_EQ(cursor->GetCurrentPositionX(), 0.0f);
    const CIntRect focused(0, 0, 640, 480);
    SetFocusedViewport(&focused);
    device->SetContextFrame(frame);
    EXPECT_EQ(cursor->GetCurrentPositionX(), 50.0f);
    EXPECT_EQ(cursor->GetCurrentPositionY(), 25.0f);
}

TEST_F(DeviceTest, CursorFollowsTheContextFrameOrLeavesItsParent) {
    auto* device = Make<CHudPointingDevice>();
    auto* other = Make<CSceneFrame2d>();
    auto* cursor = Make<CHudCursor>();
    other->AddChild(cursor);
    // Unlike StoreCursor, SetCursor also changes the parent: the cursor leaves its old frame even
    // when there is no context frame to take it.
    device->SetCursor(cursor);
    EXPECT_EQ(cursor->GetParent(), nullptr) << "no context frame";
    auto* frame = Make<CSceneFrame2d>();
    device->SetContextFrame(frame);
    device->SetCursor(cursor);
    EXPECT_EQ(cursor->GetParent(), frame);
}

TEST_F(DeviceTest, BaseEventsAndDeactivationTimer) {
    struct Recorder : CHudPointingDevice {
        void SetDeactivationTime(float s) override { seen.push_back(s); }
        std::vector<float> seen;
    };
    // Created with new because CreateInstance would not give a Recorder, so the registration in
    // m_objects and the initialisation are done by hand.
    auto* device = new Recorder();
    m_objects.push_back(device);
    device->Initialize();
    EXPECT_TRUE(device->seen.empty()) << "the default does not reach SetDeactivationTime";
    device->SetDeactivationTimer(3.0f);
    EXPECT_EQ(device->seen, std::vector<float>{3.0f});
    EXPECT_TRUE(device->IsActive());
    std::vector<int32_t> events;
    device->EventHandler.BindFunction([&](int32_t t, CHudPointingDevice*) { events.push_back(t); });
    device->OnClick();   // a handler without target object swallows events
    EXPECT_TRUE(events.empty());
    struct Sink {
        void On(int32_t t, CHudPointingDevice*) { events->push_back(t); }
        std::vector<int32_t>* events;
    } sink{&events};
    // Binding to an object and a method makes the same handler deliver. The sink writes to the
    // vector that stayed empty above.
    device->EventHandler.Bind(&sink, &Sink::On);
    device->OnClick();
    device->OnPress();
    device->OnMove();
    device->OnRelease();
    device->RaiseEvent(HUD_POINTER_EVENT_Activated);
    EXPECT_EQ(events, (std::vector<int32_t>{0, 6, 1, 7, 4}));
}

TEST_F(DeviceTest, UninitialiseRemovesEveryRegistration) {
    CHudManager* hud = CHudManager::Get();
    auto* device = static_cast<CHudPointingDevice*>(CHudPointingDevice::CreateInstance());
    device->Initialize();
    // Initialize has already registered the device, so this adds a second entry, and the other
    // device makes three.
    hud->AddPointingDevice(device);
    auto* other = Make<CHudPointingDevice>();
    ASSERT_EQ(hud->PointingDevices.size(), 3u);
    hud->RemovePointingDevice(device);
    EXPECT_EQ(hud->PointingDevices.size(), 2u) << "a direct removal takes one entry";
    hud->AddPointingDevice(device);
    // The device is in the list twice again at this point, and both entries must go, or the
    // manager would keep a pointer to an uninitialised device.
    device->Uninitialize();
    EXPECT_EQ(hud->PointingDevices, std::vector<CHudPointingDevice*>{other});
}

}  // namespace
}  // namespace brisko::test
