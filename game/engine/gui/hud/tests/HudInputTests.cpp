// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse and the toolkit's cursor feed the mouse device, which drives the HUD
// cursor, and the HUD manager routes enter, leave, click and press to the items.
#include "WindowInputFixture.h"
#include "hud/CHudGauge.h"

namespace brisko::test {
namespace {

class HudInputTest : public WindowInputTest {
protected:
    void SetUp() override {
        OpenWindow("Hud");
        BuildHud();
        RaiseWindow();
    }
    void TearDown() override {
        ReleaseMade();
        CloseWindow();
    }

    template <typename T>
    T* Item(const char* name, int32_t x, int32_t y, int32_t w, int32_t h) {
        auto* item = Make<T>();
        m_context->AddChild(item);
        item->SetPositionX(x);
        item->SetPositionY(y);
        item->SetWidth(w);
        item->SetHeight(h);
        item->SetAlignHover(true);
        item->SetInteractsWithCursor(true);
        item->Show(true);
        item->EnterCallback.BindFunction([this, name] { log.push_back(std::string("enter ") + name); });
        item->LeaveCallback.BindFunction([this, name] { log.push_back(std::string("leave ") + name); });
        item->ClickCallback.BindFunction([this, name] { log.push_back(std::string("click ") + name); });
        item->PressCallback.BindFunction([this, name] { log.push_back(std::string("press ") + name); });
        return item;
    }
    void BuildHud() {
        BuildContextAndCursor();
        CHudManager::Get()->SetCursor(m_cursor);
        m_cursor->SetActive(true);
        Item<CHudItem>("left", 10, 10, 100, 100);
        Item<CHudItem>("right", 130, 10, 100, 100);
        m_gauge = Item<CHudGauge>("gauge", 10, 150, 100, 40);
        m_gauge->SetMovingSpeed(2.0f);
        m_gauge->FullCallback.BindFunction([this] { log.push_back("gauge full"); });
    }
    void RunFrame() override {
        m_device->Update(0.1f);
        m_gauge->Update(0.1f);
    }

    CHudGauge* m_gauge = nullptr;
};

TEST_F(HudInputTest, PointerCrossingAndClickReachTheItems) {
    // Each move is searched where the cursor frame stood at the move before: two moves per place.
    MoveTo(50, 50);
    MoveTo(52, 50);
    EXPECT_EQ(m_device->Position.x, 52);
    MoveTo(170, 50);
    MoveTo(172, 50);
    EXPECT_EQ(CHudManager::Get()->HoveredItem->GetPositionX(), 130);
    Button(true);
    Button(false);
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "leave left", "enter right", "click right",
                                             "press right"}));
}

TEST_F(HudInputTest, GaugeUnderThePointerFillsAndFiresFull) {
    MoveTo(50, 170);
    MoveTo(52, 170);
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(log.back(), "enter gauge") << "the pointer may start over another item";
    for (int frame = 0; frame < 8 && m_gauge->currentGaugePercentage < 1.0f; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    Pump(5);
    EXPECT_EQ(log.back(), "gauge full");
}

}  // namespace
}  // namespace brisko::test
