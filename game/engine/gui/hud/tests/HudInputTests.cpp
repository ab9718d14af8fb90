// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse and the toolkit's cursor feed the mouse device, which drives the HUD
// cursor, and the HUD manager routes enter, leave, click and press to the items.
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudInputWindow.h"
#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudEditBitmap.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudClasses.h"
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

// Does not derive from HudTest: the viewport here comes from the real window, so the fixture
// registers the classes and keeps its own list of objects.
class HudInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        // A failure here leaves SetUp before the HUD is built and skips the test body, but
        // TearDown still runs, with an empty list.
        ASSERT_TRUE(m_app.Open("Hud"));
        BuildHud();
        Pump(150);
    }
    void TearDown() override {
        // Objects go newest first, then the manager, and the window last, because the items and
        // the edit control live on top of it.
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        m_app.Close();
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
        // Attached before it is shown, so the item's positions count from the context frame.
        m_context->AddChild(item);
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        item->SetAlignHover(true);
        item->SetInteractsWithCursor(true);
        item->Show(true);
        // The callbacks keep the pointer and not a copy of the text, so the name must outlive the
        // item. The string literals passed here do.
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
        // The fixed size is added to the percentage, so the default 32 must be cleared for the
        // frame to match the viewport exactly.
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
        // Moves of an inactive cursor don't reach the manager, and no item would be entered.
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
        // The argument is how long to wait for events. HUD time moves on by a fixed 0.1 seconds
        // per call, whatever the wait.
        m_app.PumpEvents(ms);
        m_device->Update(0.1f);
        m_gauge->Update(0.1f);
    }
    void MoveTo(int x, int y) {
        // ASSERT leaves just this helper: after a failed move the pump is skipped, but the calling
        // test carries on.
        ASSERT_TRUE(m_app.FakeMotion(x, y));
        Pump();
    }
    void Button(bool down) {
        ASSERT_TRUE(m_app.FakeButton(down));
        Pump();
    }

    HudInputWindow m_app;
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
    // Two pixels further on, so that the second move is a real motion and not a repeat of the
    // first.
    MoveTo(52, 50);
    EXPECT_EQ(m_device->Position.x, 52);
    MoveTo(170, 50);
    MoveTo(172, 50);
    // The item is recognised by its left edge: "right" was placed at 130.
    EXPECT_EQ(CHudManager::Get()->HoveredItem->GetPositionX(), 130);
    Button(true);
    Button(false);
    // The full log is compared, so a repeated enter or a stray event would fail too. The click is
    // logged ahead of the press.
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "leave left", "enter right", "click right",
                                             "press right"}));
}

TEST_F(HudInputTest, GaugeUnderThePointerFillsAndFiresFull) {
    MoveTo(50, 170);
    MoveTo(52, 170);
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.back(), "enter gauge") << "the pointer may start over another item";
    // The limit of 8 frames makes a gauge that does not fill fail at the next check, where an open
    // loop would hang.
    for (int frame = 0; frame < 8 && m_gauge->currentGaugePercentage < 1.0f; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    // One more frame before the log is read, so the callback has an update in which to arrive.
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
    // The control must hang in the window tree to be found by the click below.
    field->SetWindow(m_app.Root());
    SevenPixelFont font;
    CEdit* edit = field->GetEditControl();
    edit->Text().SetFont(&font);
    field->InvalidateTransform();
    // Drawing is what places the control, so it has to come before the click. The result is 10 + 5
    // and 220 + 5 for the corner, then 190 by 20.
    field->Render2d();
    ASSERT_EQ(edit->GetAbsoluteRect(), CIntRect(15, 225, 205, 245));
    MoveTo(40, 235);
    Button(true);
    Button(false);
    // The focus is not set by the test: it comes from the click at (40, 235), which lies inside
    // the control.
    ASSERT_EQ(m_app.Windows()->GetFocusWindow(), edit);
    // Press and release are queued for both keys, and the single Pump below takes them in, in
    // order.
    for (const char* k : {"h", "i"}) {
        ASSERT_TRUE(m_app.FakeKey(k, true));
        ASSERT_TRUE(m_app.FakeKey(k, false));
    }
    Pump();
    EXPECT_EQ(edit->Text().GetText(), "hi");
    // The focus moves to the root before the control is removed, so the manager is not left
    // pointing at it during teardown.
    m_app.Windows()->SetFocusWindow(m_app.Root());
    m_app.Root()->RemoveChild(edit);
}

}  // namespace
}  // namespace brisko::test
