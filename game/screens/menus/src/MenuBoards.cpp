#include "menus/MenuBoards.h"

#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/GameStateProbe.h"
#include "widgets/CMenuManager.h"

namespace brisko {

namespace {

// The root frame renamed after the base initialisation.
Result RenameRoot(CBoard* board, Result base, const char* name, const char* id) {
    if (Failed(base)) return kGenericFailure;
    if (CSceneFrame2d* root = board->GetBoardRootFrame2d()) {
        root->SetName(name);
        root->SetId(id);
    }
    return kOk;
}

// The probe's line while a help board is shown: its page count and the page on show.
std::string DescribeHelp() {
    const CBoardManager* boards = CBoardManager::Get();
    CBaseClass* board = boards ? boards->GetCurrentBoard() : nullptr;
    if (!board || !board->IsKindOf("CHelpQXLBoard")) return {};
    const auto* help = static_cast<const CHelpQXLBoard*>(board);
    return "help.pages=" + std::to_string(help->GetPageCount()) + " page=" + std::to_string(help->PageIndex) + "\n";
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CMainMenuQXLBoard, CBoardQXL, false)
void CMainMenuQXLBoard::RegisterProperties(CClassInfo*) {}

Result CMainMenuQXLBoard::Initialize() {
    return RenameRoot(this, CBoardQXL::Initialize(), "MainMenuQXLBoardFrame2d", "ID_MAIN_MENU_QXL_BOARD_SCENE_FRAME_2D");
}

void CMainMenuQXLBoard::ActivateControls() {
    BindEntry(1, this, &CMainMenuQXLBoard::OnPlay);
    BindEntry(2, this, &CMainMenuQXLBoard::OnSetup);
    BindEntry(3, this, &CMainMenuQXLBoard::OnTutorial);
    BindEntry(4, this, &CMainMenuQXLBoard::OnCredits);
    BindEntry(5, this, &CMainMenuQXLBoard::OnQuit);
    CBoardQXL::ActivateControls();
    Result = 5;
}

void CMainMenuQXLBoard::Choose(int32_t entry, int32_t result) {
    MoveValidationEffectOver(GetMenuEntry(entry));
    Result = result;
    SetMenuState(MENU_STATE_Validating);
}

BRISKO_IMPLEMENT_CLASS(CGameTypeSelectionQXLBoard, CBoardQXL, false)
void CGameTypeSelectionQXLBoard::RegisterProperties(CClassInfo*) {}

Result CGameTypeSelectionQXLBoard::Initialize() {
    return RenameRoot(this, CBoardQXL::Initialize(), "GameTypeSelectionQXLBoardFrame2d",
                      "ID_GAME_TYPE_SELECTION_QXL_BOARD_SCENE_FRAME_2D");
}

void CGameTypeSelectionQXLBoard::ActivateControls() {
    BindEntry(1, this, &CGameTypeSelectionQXLBoard::OnSingle);
    BindEntry(2, this, &CGameTypeSelectionQXLBoard::OnCoop);
    BindEntry(3, this, &CGameTypeSelectionQXLBoard::OnVersus);
    BindEntry(4, this, &CGameTypeSelectionQXLBoard::OnBack);
    if (CLevelSelectionManager* selection = CLevelSelectionManager::Get())
        selection->SetCurrentGameType(LEVEL_GAME_TYPE_None);
    CBoardQXL::ActivateControls();
    Chosen = false;
}

void CGameTypeSelectionQXLBoard::ChooseType(int32_t entry, int32_t gameType) {
    if (CLevelSelectionManager* selection = CLevelSelectionManager::Get()) selection->SetCurrentGameType(gameType);
    MoveValidationEffectOver(GetMenuEntry(entry));
    SetMenuState(MENU_STATE_Validating);
}

void CGameTypeSelectionQXLBoard::OnBack() {
    if (Chosen) return;
    BackRequested = true;
    MoveValidationEffectOver(GetMenuEntry(4));
    SetMenuState(MENU_STATE_Validating);
    Chosen = true;
}

BRISKO_IMPLEMENT_CLASS(CSetupQXLBoard, CBoardQXL, false)
void CSetupQXLBoard::RegisterProperties(CClassInfo*) {}

Result CSetupQXLBoard::Initialize() {
    return RenameRoot(this, CBoardQXL::Initialize(), "SetupQXLBoardFrame2d", "ID_SETUP_QXL_BOARD_SCENE_FRAME_2D");
}

void CSetupQXLBoard::ActivateControls() {
    BindEntry(1, this, &CSetupQXLBoard::OnCalibration);
    BindEntry(2, this, &CSetupQXLBoard::OnLanguage);
    BindEntry(3, this, &CSetupQXLBoard::OnCredits);
    BindEntry(4, this, &CSetupQXLBoard::OnBack);
    CBoardQXL::ActivateControls();
    Result = 4;
}

void CSetupQXLBoard::Choose(int32_t entry, int32_t result) {
    MoveValidationEffectOver(GetMenuEntry(entry));
    Result = result;
    SetMenuState(MENU_STATE_Validating);
}

BRISKO_IMPLEMENT_CLASS(CHelpQXLBoard, CBoardQXL, false)
void CHelpQXLBoard::RegisterProperties(CClassInfo* ci) {
    using C = CHelpQXLBoard;
    {
        ArrayOperations<C, CHudBitmap*> ops;
        ops.add = &C::AddMenuHelpPage;
        ops.clear = &C::ClearMenuHelpPage;
        ops.getCount = &C::GetMenuHelpPageCount;
        ops.getAt = &C::GetMenuHelpPageAt;
        ops.insert = &C::InsertMenuHelpPage;
        ops.removeAt = &C::RemoveMenuHelpPageAt;
        ops.reserve = &C::ReserveMenuHelpPage;
        ops.setAt = &C::SetMenuHelpPageAt;
        RegisterArrayProperty<CHudBitmap*>(ci, "MenuHelpPage", ops, "CHudBitmap");
    }
    ArrayOperations<C, CHudBitmap*> ops;
    ops.add = &C::AddGameHelpPage;
    ops.clear = &C::ClearGameHelpPage;
    ops.getCount = &C::GetGameHelpPageCount;
    ops.getAt = &C::GetGameHelpPageAt;
    ops.insert = &C::InsertGameHelpPage;
    ops.removeAt = &C::RemoveGameHelpPageAt;
    ops.reserve = &C::ReserveGameHelpPage;
    ops.setAt = &C::SetGameHelpPageAt;
    RegisterArrayProperty<CHudBitmap*>(ci, "GameHelpPage", ops, "CHudBitmap");
}

CHelpQXLBoard::CHelpQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }

Result CHelpQXLBoard::Initialize() {
    const Result result = CBoardQXL::Initialize();
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeHelp);
        probeAdded = true;
    }
    return result;
}

CHelpQXLBoard::~CHelpQXLBoard() {
    m_menuHelpPage.Clear();
    m_gameHelpPage.Clear();
}

int32_t CHelpQXLBoard::GetPageCount() const {
    if (HelpMode == 0) return GetMenuHelpPageCount();
    if (HelpMode == 1) return GetGameHelpPageCount();
    return 0;
}

CHudBitmap* CHelpQXLBoard::GetPage(int32_t index) const {
    if (HelpMode == 0) return GetMenuHelpPageAt(index);
    if (HelpMode == 1) return GetGameHelpPageAt(index);
    return nullptr;
}

void CHelpQXLBoard::ActivateControls() {
    BindEntry(1, this, &CHelpQXLBoard::OnPrevious);
    BindEntry(2, this, &CHelpQXLBoard::OnNext);
    BindEntry(3, this, &CHelpQXLBoard::OnBack);
    CBoardQXL::ActivateControls();
    PageIndex = 0;
    if (HelpMode == 1)
        if (CSceneNode* parent = GetParentNode2d()) parent->SetProcessChildren(false);
}

void CHelpQXLBoard::DeactivateControls() {
    CBoardQXL::DeactivateControls();
    if (HelpMode == 1)
        if (CSceneNode* parent = GetParentNode2d()) parent->SetProcessChildren(true);
}

void CHelpQXLBoard::Rearm() {
    if (CMenuManager* menus = CMenuManager::Get()) {
        menus->ResetFocus();
        menus->FocusState = CMenuManager::kFocusSuspended;
        menus->WaitingForPointer = true;
        menus->PointerReturned = true;
    }
}

void CHelpQXLBoard::OnPrevious() {
    MoveValidationEffectOver(GetMenuEntry(1));
    Rearm();
    if (PageIndex == 0) PageIndex = GetPageCount();
    --PageIndex;
}

void CHelpQXLBoard::OnNext() {
    MoveValidationEffectOver(GetMenuEntry(2));
    Rearm();
    ++PageIndex;
    if (PageIndex == GetPageCount()) PageIndex = 0;
}

void CHelpQXLBoard::OnBack() {
    BackRequested = false;
    MoveValidationEffectOver(GetMenuEntry(3));
    SetMenuState(MENU_STATE_Validating);
}

void CHelpQXLBoard::RenderUnderMenu() {
    if (HelpMode != 0 && HelpMode != 1) return;
    if (PageIndex < 0 || PageIndex >= GetPageCount()) return;
    if (CHudBitmap* page = GetPage(PageIndex)) page->Render2d();
}

void CHelpQXLBoard::SetMenuState(int32_t state) {
    if (state != MenuState) CBoardQXL::SetMenuState(state);
}

}  // namespace brisko
