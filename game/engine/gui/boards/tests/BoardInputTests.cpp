// Real input under a private X server: XTest moves the pointer over the application window; the
// shell's mouse feeds a mouse pointing device registered beside the mouse board's own device, the
// HUD manager highlights the gauge button under the pointer, the gauge fills in TimeToAppear and
// its click reaches the board, which selects the button under its cursor.
#include <gtest/gtest.h>

#include "brisko_hud_testing/HudInputWindow.h"
#include "RemotePointerDouble.h"
#include "boards/BoardClasses.h"
#include "boards/CMouseBoard.h"
#include "boards/IBoardManagerAccess.h"
#include "core/ClassRegistration.h"
#include "core/PropertyRegistration.h"
#include "hud/CHighlightedBitmap.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/CMousePointingDevice.h"
#include "hud/HudClasses.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/RenderClasses.h"
#include "scene/SceneClasses.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

class CSelectingMouseBoard : public CMouseBoard {
    BRISKO_REFLECTED_CLASS(CSelectingMouseBoard, CMouseBoard)
public:
    CSelectingMouseBoard() { BRISKO_CONSTRUCT_CLASS(); }
    void OnItemSelected(CHighlightedBitmap* item) override {
        selected.push_back(item);
        if (item && item->IsKindOf("CHighlightedGaugeButton"))
            highlightAtSelection = static_cast<CHighlightedGaugeButton*>(item)->HighlightTime;
    }
    std::vector<CHighlightedBitmap*> selected;
    float highlightAtSelection = -1.0f;
};
BRISKO_IMPLEMENT_CLASS(CSelectingMouseBoard, CMouseBoard, false)
void CSelectingMouseBoard::RegisterProperties(CClassInfo*) {}

namespace {

class ControlsOnManager : public IBoardManagerAccess {
public:
    CBoard* GetCurrentBoard() const override { return current; }
    void SetCurrentBoard(CBoard* board) override { current = board; }
    bool GetControlsActive() const override { return true; }
    std::vector<CBoard*>& Boards() override { return boards; }
    CDelegate<void()>& BoardClosingNotification() override { return closing; }
    CBoard* current = nullptr;
    std::vector<CBoard*> boards;
    CDelegate<void()> closing;
};

constexpr float kFrame = 0.1f;

class BoardInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterCoreClasses();
        RegisterSceneClasses();
        RegisterRenderClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterBoardClasses();
        RegisterRemotePointerDouble();
        SetBoardManagerAccess(&m_manager);
        ASSERT_TRUE(m_app.Open("Board"));
        BuildBoard();
        Pump(150);
    }
    void TearDown() override {
        if (m_board) m_board->Uninitialize();
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
        if (CHudManager* hud = CHudManager::Instance()) hud->Uninitialize();
        SetBoardManagerAccess(nullptr);
        m_app.Close();
    }

    template <typename T>
    T* Make() {
        auto* object = static_cast<T*>(T::CreateInstance());
        object->Initialize();
        m_made.push_back(object);
        return object;
    }
    void BuildBoard() {
        CHudManager::Get()->Initialize();
        // The pointer picture the cursor binds by Id: a 32-pixel cursor square.
        auto* texture = static_cast<CTexture*>(CTexture::CreateInstance());
        texture->StoreWidth(32);
        texture->StoreHeight(32);
        auto* pointer = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
        pointer->SetTexture(texture);
        pointer->SetId("ID_HUD_POINTER");
        m_made.push_back(pointer);
        CSceneFrame2d* root2d = CSceneFrame2d::CreateUserInterfaceRoot();
        m_made.push_back(root2d);
        root2d->SetId("ID_SCENE_ROOT_2D");
        m_board = static_cast<CSelectingMouseBoard*>(CSelectingMouseBoard::CreateInstance());
        m_board->Initialize();
        m_board->SetCenterMouseCursor(true);
        m_gauge = static_cast<CHighlightedGaugeButton*>(CHighlightedGaugeButton::CreateInstance());
        m_gauge->Initialize();
        m_made.push_back(m_gauge);
        m_board->GetBoardRootFrame2d()->AddChild(m_gauge);
        m_gauge->SetPositionX(100);
        m_gauge->SetPositionY(100);
        m_gauge->SetWidth(120);
        m_gauge->SetHeight(80);
        m_gauge->SetAlignHover(true);
        m_gauge->SetInteractsWithCursor(true);
        m_gauge->SetTimeToAppear(8 * kFrame);
        m_gauge->Show(true);
        m_board->Open(true);
        ASSERT_NE(m_board->GetPointingDevice(), nullptr);
        // A mouse registered by other code beside the board's own device.
        m_mouse = Make<CMousePointingDevice>();
        ASSERT_EQ(CHudManager::Get()->PointingDevices.size(), 3u) << "the board's device twice, the mouse once";
        ASSERT_EQ(m_mouse->GetCursor(), m_board->GetCursor());
        m_board->GetCursor()->SetActive(true);
        ASSERT_EQ(m_board->GetCursor()->GetWidth(), 32);
    }

    // The loop's events, the input update, the devices, the frame's HUD updates, then what the 2D
    // pass records: where the cursor and the button were drawn, copied by the board's Render.
    void Pump(int ms = 60) {
        m_app.PumpEvents(ms);
        for (CHudPointingDevice* device : std::vector<CHudPointingDevice*>(CHudManager::Get()->PointingDevices))
            device->Update(kFrame);
        m_gauge->Update(kFrame);
        CHudCursor* cursor = m_board->GetCursor();
        cursor->DrawnRect = cursor->GetScreenRect();
        m_gauge->DrawnRect = m_gauge->GetScreenRect();
        m_board->Render();
    }
    void MoveTo(int x, int y) {
        ASSERT_TRUE(m_app.FakeMotion(x, y));
        Pump();
    }

    HudInputWindow m_app;
    ControlsOnManager m_manager;
    CSelectingMouseBoard* m_board = nullptr;
    CHighlightedGaugeButton* m_gauge = nullptr;
    CMousePointingDevice* m_mouse = nullptr;
    std::vector<CBaseClass*> m_made;
};

TEST_F(BoardInputTest, HoveringFillsTheGaugeAndTheBoardSelectsIt) {
    // Each move is searched where the cursor frame stood at the move before: two moves per place.
    MoveTo(150, 130);
    MoveTo(152, 130);
    ASSERT_TRUE(m_gauge->GetHighlighted());
    ASSERT_GT(m_gauge->GaugeFill, 0.0f);
    for (int frame = 0; frame < 12 && m_board->selected.empty(); ++frame) Pump(5);
    EXPECT_EQ(m_gauge->GaugeFill, 1.0f);
    EXPECT_NEAR(m_board->highlightAtSelection, 8 * kFrame, 1e-5f) << "full and clicked after TimeToAppear";
    for (int frame = 0; frame < 3; ++frame) Pump(5);
    EXPECT_EQ(m_board->selected, std::vector<CHighlightedBitmap*>{m_gauge}) << "one click, one selection";
}

TEST_F(BoardInputTest, LeavingHalfWayResetsTheGauge) {
    MoveTo(150, 130);
    MoveTo(152, 130);
    ASSERT_TRUE(m_gauge->GetHighlighted());
    Pump(5);
    const float halfWay = m_gauge->GaugeFill;
    EXPECT_GT(halfWay, 0.0f);
    EXPECT_LT(halfWay, 1.0f);
    MoveTo(330, 250);
    MoveTo(332, 250);
    EXPECT_FALSE(m_gauge->GetHighlighted());
    EXPECT_EQ(m_gauge->GaugeFill, 0.0f);
    MoveTo(150, 130);
    MoveTo(152, 130);
    EXPECT_LE(m_gauge->GaugeFill, halfWay) << "filling starts over";
    EXPECT_TRUE(m_board->selected.empty());
}

}  // namespace
}  // namespace brisko::test
