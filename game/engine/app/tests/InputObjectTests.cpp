/*
 * Drives the keyboard, cursor and mouse objects by hand, with key states, pending motion and
 * positions set directly instead of coming from a device. Keyboard events pass through a focus
 * getter to a recording target, whose log is compared as text. The keyboard and mouse are
 * singletons that Get creates and Uninitialize drops, so each test has to end with Uninitialize to
 * leave nothing for the next one. The thread's key state is shared as well, and is cleared before
 * and after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CCursor.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "platform/window/KeyboardState.h"

namespace brisko {
namespace {

class RecordingTarget final : public IKeyboardInputTarget {
public:
    bool IsEnabled() const override { return enabled; }
    void OnKeyDown(uint32_t vk, uint32_t m) override { log.push_back("down " + std::to_string(vk) + " " + std::to_string(m)); }
    void OnKeyRepeat(uint32_t vk, uint32_t m) override { log.push_back("repeat " + std::to_string(vk) + " " + std::to_string(m)); }
    void OnKeyUp(uint32_t vk, uint32_t m) override { log.push_back("up " + std::to_string(vk) + " " + std::to_string(m)); }
    void OnChar(uint32_t c) override { log.push_back("char " + std::to_string(c)); }
    bool enabled = true;
    std::vector<std::string> log;
};

// CurrentTarget takes no arguments, so the test passes its target through this pointer. Null plays
// the part of no window having focus.
RecordingTarget* g_target = nullptr;
IKeyboardInputTarget* CurrentTarget() { return g_target; }

TEST(PlatformKeyboardTest, SingletonReadsTheKeyStateAndForwardsToAnEnabledFocusWindow) {
    win::ThreadKeyboardState().Clear();
    win::ThreadKeyboardState().SetKey(0x25, true);  // left arrow held
    EXPECT_EQ(CPlatformKeyboard::Instance(), nullptr);
    CPlatformKeyboard* keyboard = CPlatformKeyboard::Get();
    EXPECT_EQ(CPlatformKeyboard::Get(), keyboard);
    EXPECT_FALSE(keyboard->IsKeyDown(0x25));  // Initialize is the caller's
    keyboard->Initialize();
    EXPECT_TRUE(keyboard->IsKeyDown(0x25));
    EXPECT_FALSE(keyboard->IsKeyDown(0x27));
    win::ThreadKeyboardState().SetKey(0x25, false);
    win::ThreadKeyboardState().SetKey(0x27, true);
    // IsKeyDown answers from a stored snapshot, so changes to the thread's key state show only
    // after this refresh.
    keyboard->RefreshKeyState();
    EXPECT_FALSE(keyboard->IsKeyDown(0x25));
    EXPECT_TRUE(keyboard->IsKeyDown(0x27));

    RecordingTarget target;
    // No focus window: dropped.
    keyboard->OnKeyDown(0x41, 0);
    CPlatformKeyboard::SetFocusGetter(&CurrentTarget);
    keyboard->OnKeyDown(0x41, 0);  // still none
    g_target = &target;
    keyboard->OnKeyDown(0x41, 1);
    keyboard->OnKeyRepeat(0x41, 5);
    keyboard->OnKeyUp(0x41, 4);
    keyboard->OnChar('a');
    target.enabled = false;
    keyboard->OnKeyDown(0x42, 0);
    keyboard->OnChar('b');
    // 0x41 is logged as decimal 65 and 'a' as 97. The 0x42 key and 'b' came while the target was
    // disabled, so they leave no entry.
    EXPECT_EQ(target.log, (std::vector<std::string>{"down 65 1", "repeat 65 5", "up 65 4", "char 97"}));
    // The target is a local of this test, so the pointer must not outlive it.
    g_target = nullptr;
    CPlatformKeyboard::SetFocusGetter(nullptr);

    keyboard->Uninitialize();
    EXPECT_EQ(CPlatformKeyboard::Instance(), nullptr);
    win::ThreadKeyboardState().Clear();
}

TEST(CursorTest, ShapesAndSelection) {
    auto* cursor = static_cast<CCursor*>(CCursor::CreateInstance());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->GetShape(), 1);
    cursor->SetShape(0);
    EXPECT_EQ(cursor->GetShape(), 1);  // no shapes yet
    for (int i = 0; i < 6; ++i) cursor->AddShape(new CCursor());
    // Six shapes make 0 to 5 valid, and 9, 6 and -1 all end at 0. The cases share one cursor and
    // run in order, so each starts from the shape the last one left.
    const struct { int32_t index; int32_t expected; } cases[] = {{5, 5}, {0, 0}, {9, 0}, {6, 0}, {-1, 0}, {3, 3}};
    for (const auto& c : cases) {
        cursor->SetShape(c.index);
        EXPECT_EQ(cursor->GetShape(), c.expected) << c.index;
    }
    cursor->SetPosition(12, 34);
    EXPECT_EQ(cursor->PositionX, 12);
    EXPECT_EQ(cursor->PositionY, 34);
    cursor->Initialize();
    cursor->Uninitialize();
}

class PlatformMouseTest : public ::testing::Test {
protected:
    void SetUp() override { mouse = CPlatformMouse::Get(); }
    void TearDown() override {
        mouse->Initialize();  // no window: no device
        mouse->Uninitialize();
        EXPECT_EQ(CPlatformMouse::Instance(), nullptr);
    }
    CPlatformMouse* mouse = nullptr;
};

TEST_F(PlatformMouseTest, PositionIsClampedOnlyByANonEmptyRectangle) {
    EXPECT_EQ(mouse->GetClassName(), "CPlatformMouse");
    EXPECT_EQ(CPlatformMouse::CreateInstance(), mouse);  // the factory hands out the one instance
    mouse->SetPosition(700, -5);
    EXPECT_EQ(mouse->PositionX, 700);
    EXPECT_EQ(mouse->PositionY, -5);
    mouse->ClampRect = {0, 0, 639, 479};
    mouse->SetPosition(700, -5);
    EXPECT_EQ(mouse->PositionX, 639);
    EXPECT_EQ(mouse->PositionY, 0);
    // From (639, 0) the sums are -361 and 1000, which clamp to 0 and 479. The right and bottom
    // edges are themselves allowed positions.
    mouse->MoveBy(-1000, 1000);
    EXPECT_EQ(mouse->PositionX, 0);
    EXPECT_EQ(mouse->PositionY, 479);
}

TEST_F(PlatformMouseTest, FlushReportsMotionOnlyDuringADragCapture) {
    std::vector<std::string> moves;
    mouse->PendingX = 3;
    mouse->PendingY = -4;
    mouse->PendingZ = 120;
    // Totals add up absolute distances, so a pending -4 counts as 4. The pending values are
    // consumed even with no capture active.
    mouse->Flush();
    EXPECT_EQ(mouse->TotalMotionX, 3);
    EXPECT_EQ(mouse->TotalMotionY, 4);
    EXPECT_EQ(mouse->PendingX, 0);
    EXPECT_EQ(mouse->PendingZ, 0);

    mouse->SetPosition(100, 100);
    // The callback holds a reference to the local moves, so the capture has to end before this
    // test returns.
    mouse->BeginDragCapture([](int) {}, [&](int32_t dx, int32_t dy, int32_t dz) {
        moves.push_back(std::to_string(dx) + "," + std::to_string(dy) + "," + std::to_string(dz));
    });
    EXPECT_TRUE(mouse->IsCaptured());
    mouse->PendingX = 5;
    mouse->PendingY = 6;
    mouse->Flush();
    EXPECT_EQ(mouse->PositionX, 100);  // the position holds unless moveWithDrag
    mouse->MoveWithDrag = true;
    // The previous flush zeroed the Y and Z motion, so only X is reported: "-7,0,0", and 100 - 7
    // gives position 93.
    mouse->PendingX = -7;
    mouse->Flush();
    EXPECT_EQ(mouse->PositionX, 93);
    EXPECT_EQ(moves, (std::vector<std::string>{"5,6,0", "-7,0,0"}));
    // 3 before the capture, then 5 and 7 during it.
    EXPECT_EQ(mouse->TotalMotionX, 15);
    mouse->EndDragCapture();
    EXPECT_FALSE(mouse->IsCaptured());
    EXPECT_FALSE(mouse->MoveWithDrag);
    EXPECT_FALSE(mouse->OnMove);
    mouse->PendingX = 1;
    mouse->Flush();
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(PlatformMouseTest, WithoutADeviceUpdatesFail) {
    mouse->Window = nullptr;
    // A missing window is not an error here; the lack of a device shows up only in Update and
    // ReadState.
    EXPECT_EQ(mouse->Initialize(), kOk);
    EXPECT_EQ(mouse->Update(0.016f), kGenericFailure);
    EXPECT_EQ(mouse->ReadState(), kGenericFailure);
}

}  // namespace
}  // namespace brisko
