// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse feeds the mouse pointing device, which drives the HUD cursor, and the
// menu manager moves the focus over three cool buttons with the focus sound (OpenAL's null
// output), fills the hover gauge on a focused button only and routes the click.
#include "WindowInputFixture.h"
#include "app/CGame.h"
#include "app/CSoundAsset.h"
#include "app/CSoundEngine.h"
#include "app/SoundClasses.h"
#include "hud/CHudGauge.h"
#include "platform/sound.h"
#include "widgets/CCoolButton.h"
#include "widgets/CMenuManager.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

class MenuInputTest : public WindowInputTest {
protected:
    void SetUp() override {
        OpenWindow("Menu");
        RegisterSoundClasses();
        RegisterScreenWidgetClasses();
        GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
            *out = CIntRect(0, 0, g_inputClient.Width(), g_inputClient.Height());
            return true;
        };
        sound::SetBackend(nullptr);
        m_sounds = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
        m_sounds->Initialize();
        BuildMenu();
        RaiseWindow();
    }
    void TearDown() override {
        m_menu->Uninitialize();
        CMenuManager::HoverGaugeProvider() = nullptr;
        ReleaseMade();
        m_sounds->Uninitialize();
        CloseWindow();
    }

    CCoolButton* CoolButton(const char* name, int32_t x) {
        auto* b = Make<CCoolButton>();
        m_context->AddChild(b);
        b->SetPositionX(x);
        b->SetPositionY(100);
        b->SetWidth(80);
        b->SetHeight(80);
        b->SetInteractsWithCursor(true);
        b->Show(true);
        b->EnterCallback.BindFunction([this, name] { log.push_back(std::string("enter ") + name); });
        b->LeaveCallback.BindFunction([this, name] { log.push_back(std::string("leave ") + name); });
        b->ClickCallback.BindFunction([this, name] { log.push_back(std::string("click ") + name); });
        return b;
    }
    // The level-selection manager's part: the cursor, the mouse device, the gauge, and the
    // cursor's movement reaching the menu manager.
    void BuildMenu() {
        BuildContextAndCursor();
        m_cursor->SetSmoothingDuration(0.0f);
        m_cursor->SetNotifyHudManager(false);
        CHudManager::Get()->SetCursor(m_cursor);
        m_buttons = {CoolButton("one", 20), CoolButton("two", 160), CoolButton("three", 300)};
        m_gauge = Make<CHudGauge>();
        m_gauge->SetMovingSpeed(4.0f);
        CMenuManager::HoverGaugeProvider() = [this] { return m_gauge; };
        m_focusSound = Make<CSoundAsset>();
        const std::string ogg = std::string(BRISKO_SOURCE_DATA_DIR) + "Quillmoor/Games/ZovoVize/Quillmoor/Sounds/MenuFocus.ogg";
        m_focusSound->LoadConvertedFile(CFilename(ogg, "MenuFocus.ogg", false));
        ASSERT_NE(m_focusSound->GetSound(), nullptr);
        m_menu = static_cast<CMenuManager*>(CMenuManager::CreateInstance());
        m_menu->AddPointingDevice(m_device);
        ASSERT_EQ(m_menu->Initialize(), kOk);
        m_menu->SetGame(Make<CGame>());
        m_menu->SetFocusEffect(m_focusSound);
        m_menu->SetHudCursor(m_cursor);
        m_menu->SetContextFrame(m_context);
        m_cursor->MoveListeners.push_back({});
        m_cursor->MoveListeners.back().callback.Bind(m_menu, &CMenuManager::OnCursorMoved);
        m_menu->SuspendFocus(true, true);
    }

    // The frame's updates as the game runs them.
    void RunFrame() override {
        m_menu->Update(0.1f);
        m_cursor->Update(0.1f);
        m_gauge->Update(0.1f);
        for (CCoolButton* b : m_buttons) b->Update(0.1f);
    }
    void Click() {
        Button(true);
        Button(false);
    }
    bool FocusSoundPlaying() { return m_focusSound->GetSound()->GetInstance().IsPlaying(); }

    CSoundEngine* m_sounds = nullptr;
    CHudGauge* m_gauge = nullptr;
    CSoundAsset* m_focusSound = nullptr;
    CMenuManager* m_menu = nullptr;
    std::vector<CCoolButton*> m_buttons;
};

TEST_F(MenuInputTest, FocusFollowsThePointerWithTheSoundTheGaugeAndTheClick) {
    // Between the buttons: nothing focused, the gauge stays empty.
    MoveTo(130, 20);
    MoveTo(132, 20);
    MoveTo(134, 20);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
    EXPECT_FALSE(FocusSoundPlaying());

    MoveTo(60, 140);
    MoveTo(62, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[0]);
    EXPECT_TRUE(FocusSoundPlaying());
    for (int frame = 0; frame < 4; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    EXPECT_GT(m_buttons[0]->HoverProgress, 0.0f);

    SDL_Delay(300);   // the focus sound has ended
    EXPECT_FALSE(FocusSoundPlaying());
    MoveTo(200, 140);
    MoveTo(202, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[1]);
    EXPECT_TRUE(FocusSoundPlaying()) << "played again for the new focus";
    EXPECT_LT(m_gauge->currentGaugePercentage, 1.0f) << "emptied when the focus moved";

    Click();
    EXPECT_EQ(log, (std::vector<std::string>{"enter one", "leave one", "enter two", "click two"}));

    // Off every button the focus and the gauge go.
    MoveTo(200, 280);
    MoveTo(202, 280);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
}

}  // namespace
}  // namespace brisko::test
