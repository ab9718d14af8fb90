// Real input under a private X server: XTest moves and clicks the pointer over the application
// window; the shell's mouse feeds the mouse pointing device, which drives the HUD cursor, and the
// menu manager moves the focus over three cool buttons with the focus sound (OpenAL's null
// output), fills the hover gauge on a focused button only and routes the click; after two idle
// seconds the mouse focuses again as soon as ever, past a webcam hand pointer without a hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildPaths.h"
#include "brisko_screen_widgets_testing/HandlessWebcamPointer.h"
#include "brisko_hud_testing/HudInputWindow.h"
#include "brisko_hud_testing/PointerWithoutAHand.h"
#include "shell/CGame.h"
#include "sound/CSoundAsset.h"
#include "sound/CSoundEngine.h"
#include "sound/SoundClasses.h"
#include "core/CObjectRegistry.h"
#include "core/ClassRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudGauge.h"
#include "hud/CHudManager.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudClasses.h"
#include "hud/HudViewHooks.h"
#include "platform/sound.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "toolkit/ToolkitClasses.h"
#include "wall/WallLinks.h"
#include "widgets/CCoolButton.h"
#include "widgets/CMenuManager.h"
#include "widgets/WidgetClasses.h"

namespace brisko::test {
namespace {

class MenuInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterSoundClasses();
        RegisterScreenWidgetClasses();
        ASSERT_TRUE(m_app.Open("Menu"));
        // The game's viewport window is the whole client area, as the focused viewport is.
        GetViewportSources().gameViewportWindowRect = [](CBaseClass*, CIntRect* out) {
            return GetViewportSources().focusedViewportRect(out);
        };
        sound::SetBackend(nullptr);
        m_sounds = static_cast<CSoundEngine*>(CSoundEngine::CreateInstance());
        m_sounds->Initialize();
        BuildMenu();
        Pump(150);
    }
    void TearDown() override {
        ResetWallTracking();
        if (m_menu) m_menu->Uninitialize();
        CMenuManager::HoverGaugeProvider() = nullptr;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        if (m_sounds) m_sounds->Uninitialize();
        m_app.Close();
    }

    template <typename T>
    T* Make() {
        auto* object = static_cast<T*>(T::CreateInstance());
        object->Initialize();
        m_made.push_back(object);
        return object;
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
        CHudManager::Get()->Initialize();
        m_context = Make<CSceneFrame2d>();
        m_context->SetWidth(0);
        m_context->SetHeight(0);
        m_context->SetPercentageWidth(100.0f);
        m_context->SetPercentageHeight(100.0f);
        CHudManager::Get()->SetContextFrame(m_context);
        m_device = Make<CMousePointingDevice>();
        m_cursor = Make<CHudCursor>();
        auto* data = Make<CHudCursorData>();
        data->SetRadius(4.0f);
        m_cursor->SetHudCursorData(data);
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

    // The server's events arrive and are dispatched as the loop does, the input update reads the
    // mouse into the toolkit's cursor, then the frame's updates run as the game runs them.
    void Pump(int ms = 60) {
        m_app.PumpEvents(ms);
        m_menu->Update(0.1f);
        m_cursor->Update(0.1f);
        m_gauge->Update(0.1f);
        for (CCoolButton* b : m_buttons) b->Update(0.1f);
    }
    void MoveTo(int x, int y) {
        ASSERT_TRUE(m_app.FakeMotion(x, y));
        Pump();
    }
    void Button(bool down) {
        ASSERT_TRUE(m_app.FakeButton(down));
        Pump();
    }
    void Click() {
        Button(true);
        Button(false);
    }
    bool FocusSoundPlaying() { return m_focusSound->GetSound()->GetInstance().IsPlaying(); }

    HudInputWindow m_app;
    CSceneFrame2d* m_context = nullptr;
    CMousePointingDevice* m_device = nullptr;
    CHudCursor* m_cursor = nullptr;
    CSoundEngine* m_sounds = nullptr;
    CHudGauge* m_gauge = nullptr;
    CSoundAsset* m_focusSound = nullptr;
    CMenuManager* m_menu = nullptr;
    std::vector<CCoolButton*> m_buttons;
    std::vector<CBaseClass*> m_made;
    std::vector<std::string> log;
};

TEST_F(MenuInputTest, FocusFollowsThePointerWithTheSoundTheGaugeAndTheClick) {
    // Between the buttons: nothing focused, the gauge stays empty.
    MoveTo(130, 20);
    MoveTo(132, 20);
    MoveTo(134, 20);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
    EXPECT_FALSE(FocusSoundPlaying());

    // One move onto a button focuses it: the search runs where the cursor now is.
    MoveTo(60, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[0]);
    EXPECT_TRUE(FocusSoundPlaying());
    for (int frame = 0; frame < 4; ++frame) Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 1.0f);
    EXPECT_GT(m_buttons[0]->HoverProgress, 0.0f);

    // Wait for the short focus sound to end (slow under load).
    for (Uint32 start = SDL_GetTicks(); FocusSoundPlaying() && SDL_GetTicks() - start < 10000;) SDL_Delay(20);
    ASSERT_FALSE(FocusSoundPlaying());
    MoveTo(200, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[1]);
    EXPECT_TRUE(FocusSoundPlaying()) << "played again for the new focus";
    EXPECT_LT(m_gauge->currentGaugePercentage, 1.0f) << "emptied when the focus moved";

    Click();
    EXPECT_EQ(log, (std::vector<std::string>{"enter one", "leave one", "enter two", "click two"}));

    // Off every button the focus and the gauge go.
    MoveTo(200, 280);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    Pump(5);
    EXPECT_EQ(m_gauge->currentGaugePercentage, 0.0f);
}

TEST_F(MenuInputTest, AfterTwoIdleSecondsTheMouseFocusesAgainAtItsSecondMove) {
    auto* handless = PointerWithoutAHand::Create(m_cursor);
    m_made.push_back(handless);
    m_menu->AddPointingDevice(handless);
    // The handless device is the webcam hand pointer, without a hand.
    InstallHandlessWebcamPointer(handless);

    // The first move wakes the focus and takes it in the same move.
    MoveTo(60, 140);
    MoveTo(62, 140);
    ASSERT_EQ(m_menu->GetFocusedItem(), m_buttons[0]);
    // Still for more than two seconds: the mouse is idle and the hand pointer keeps nothing.
    for (int frame = 0; frame < 25; ++frame) Pump(5);
    EXPECT_FALSE(m_device->IsActive());
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    EXPECT_EQ(m_menu->FocusState, CMenuManager::kFocusSuspended);
    // The first move makes the mouse active; the second one focuses, with the gauge filling.
    MoveTo(200, 140);
    EXPECT_EQ(m_menu->GetFocusedItem(), nullptr);
    MoveTo(202, 140);
    EXPECT_EQ(m_menu->GetFocusedItem(), m_buttons[1]);
    EXPECT_EQ(m_gauge->GetTargetGaugePercentage(), 1.0f);
}

}  // namespace
}  // namespace brisko::test
