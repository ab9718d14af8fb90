#include "menus/CTutorialBoard.h"

#include "shell/EngineSingletons.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudGauge.h"
#include "pipeline/CViewport.h"
#include "scene/CSceneCamera.h"
#include "toolkit/CViewportWindow.h"
#include "wall/CFirstRunManager.h"
#include "wall/CFlashManager.h"
#include "wallgame/CBoardManager.h"
#include "wallgame/CBoardScene.h"
#include "wallgame/GameStateProbe.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/CQuillmoorGame.h"
#include "walllevel/CLevel.h"

namespace brisko {

namespace {

CFirstRunManager* FirstRun() { return static_cast<CFirstRunManager*>(FindSingleton("CFirstRunManager")); }

bool SelectedLevelIsVersus(CFirstRunManager* firstRun) {
    CBaseClass* selector = firstRun ? firstRun->GetLevelSelector() : nullptr;
    CLevelSelectorEntry* entry = selector && selector->IsKindOf("CLevelSelector")
                                     ? static_cast<CLevelSelector*>(selector)->GetSelectedLevelEntry()
                                     : nullptr;
    const CPropertyInfo* p = entry ? entry->FindProperty("GameType") : nullptr;
    int32_t type = -1;
    if (p && p->GetValueAccessor()) p->GetValueAccessor()->GetValue(entry, &type);
    return type == LEVEL_GAME_TYPE_Versus;
}

// The probe's line while a tutorial board is shown: its page count and the page on show.
std::string DescribeTutorial() {
    const CBoardManager* boards = CBoardManager::Get();
    CBaseClass* board = boards ? boards->GetCurrentBoard() : nullptr;
    if (!board || !board->IsKindOf("CTutorialBoard")) return {};
    const auto* tutorial = static_cast<const CTutorialBoard*>(board);
    return "tutorial.pages=" + std::to_string(tutorial->GetTutorialCount()) +
           " step=" + std::to_string(tutorial->GetTutorialStep()) + "\n";
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CTutorialBoard, CBoardQXL, false)
void CTutorialBoard::RegisterProperties(CClassInfo* ci) {
    using C = CTutorialBoard;
    BRISKO_WALL_REGISTER_VALUE(int32_t, TutorialStep, 0)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Background);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, Foreground);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, HandIcon);
    BRISKO_WALL_REGISTER_VALUE(float, BackButtonsUpperPosition, 51.0f);
    BRISKO_WALL_REGISTER_VALUE(float, BackButtonsLowerPosition, 81.0f);
    ArrayOperations<C, CTutorialItem*> ops;
    ops.add = &C::AddTutorial;
    ops.clear = &C::ClearTutorials;
    ops.getCount = &C::GetTutorialCount;
    ops.getAt = &C::GetTutorialAt;
    ops.insert = &C::InsertTutorial;
    ops.removeAt = &C::RemoveTutorialAt;
    ops.reserve = &C::ReserveTutorials;
    ops.setAt = &C::SetTutorialAt;
    RegisterArrayProperty<CTutorialItem*>(ci, "Tutorials", ops, "CTutorialItem");
}

CTutorialBoard::CTutorialBoard() { BRISKO_CONSTRUCT_CLASS(); }

CTutorialBoard::~CTutorialBoard() {
    m_tutorials.Clear();
    PendingForegroundTexture.Reset();
    for (CObjectRef* r : {&m_Background, &m_Foreground, &m_HandIcon}) r->Reset();
}

CTutorialItem* CTutorialBoard::GetTutorialAt(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < m_tutorials.Count()
               ? static_cast<CTutorialItem*>(m_tutorials[static_cast<size_t>(i)])
               : nullptr;
}
void CTutorialBoard::InsertTutorial(int32_t i, CTutorialItem* item) {
    if (i >= 0 && static_cast<size_t>(i) <= m_tutorials.Count()) m_tutorials.Insert(static_cast<size_t>(i), item);
}
void CTutorialBoard::RemoveTutorialAt(int32_t i) {
    if (i >= 0 && static_cast<size_t>(i) < m_tutorials.Count()) m_tutorials.RemoveAt(static_cast<size_t>(i));
}
void CTutorialBoard::SetTutorialAt(int32_t i, CTutorialItem* item) {
    if (i >= 0 && static_cast<size_t>(i) < m_tutorials.Count()) m_tutorials.SetAt(static_cast<size_t>(i), item);
}

Result CTutorialBoard::Initialize() {
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_GAME")->AddReference(this, FindProperty("Game"));
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeTutorial);
        probeAdded = true;
    }
    return kOk;
}

CFlashManager* CTutorialBoard::LevelFlash() const {
    CBaseClass* scene = GetBoardScene();
    if (!scene || !scene->IsKindOf("CQuillmoorLevelBoardScene")) return nullptr;
    CLevel* level = static_cast<CQuillmoorLevelBoardScene*>(scene)->GetRunningLevel();
    return level ? level->GetFlashManager() : nullptr;
}

void CTutorialBoard::FollowGameCamera(CGame* game) {
    CBaseClass* window = game->GetViewportWindow();
    CViewport* viewport = window && window->IsKindOf("CViewportWindow")
                              ? static_cast<CViewportWindow*>(window)->GetViewport()
                              : nullptr;
    CBaseClass* camera = game->GetGameCamera();
    const bool levelBoard = game->IsKindOf("CQuillmoorGame") && static_cast<CQuillmoorGame*>(game)->GetLevelBoard();
    if (viewport && levelBoard && camera && camera->IsKindOf("CSceneCamera"))
        viewport->CopySceneCamera(static_cast<CSceneCamera*>(camera));
}

void CTutorialBoard::ShowEntry(CCoolButton* entry, bool shown) {
    if (entry) entry->SetHidden(!shown);
}

void CTutorialBoard::OnUpdate(float dt) {
    if (CFlashManager* flash = LevelFlash()) flash->Update(dt);
    CBoardQXL::OnUpdate(dt);
}

void CTutorialBoard::ActivateControls() {
    if (CHudBitmap* foreground = GetForeground())
        foreground->SetTexture(static_cast<CTextureAsset*>(PendingForegroundTexture.Get()));
    if (CFlashManager* flash = LevelFlash()) {
        flash->StartFlash(2, 0.5f, 0.0f, 0.0f);
        flash->SetPausedFlashIntensity(0.5f);
        flash->SetPausedFlashColor(CColor(0.0f, 0.0f, 0.5f, 1.0f));
        if (CGame* game = GetGame()) {
            FollowGameCamera(game);
            game->ResetSceneFrames();
        }
    }
    ShowEntry(GetMenuEntry1(), false);
    ShowEntry(GetMenuEntry3(), false);
    ShowEntry(GetMenuEntry5(), false);
    ShowEntry(GetMenuEntry2(), true);
    ShowEntry(GetMenuEntry4(), true);
    BindEntry(1, this, &CTutorialBoard::OnPreviousClicked);
    BindEntry(2, this, &CTutorialBoard::OnNextClicked);
    BindEntry(3, this, &CTutorialBoard::OnPlayClicked);
    BindEntry(4, this, &CTutorialBoard::OnBackClicked);
    BindEntry(5, this, &CTutorialBoard::OnPlayClicked);
    CFirstRunManager* firstRun = FirstRun();
    SetTutorialStep(OpenedFromMenu || !firstRun ? 0 : firstRun->TutorialIndex);
    StartStep = GetTutorialStep();
    // Opened on the last page (a remembered step), the page offers what a last page offers.
    if (GetTutorialStep() >= LastStep()) ShowLastPageEntries();
    CBoardQXL::ActivateControls();
}

void CTutorialBoard::DeactivateControls() {
    if (CFlashManager* flash = LevelFlash()) flash->StartFlash(3, 0.0f, 0.0f, 0.0f);
    CBoardQXL::DeactivateControls();
}

Result CTutorialBoard::Render() {
    if (MenuState != MENU_STATE_Validating && MenuState != MENU_STATE_Closing)
        if (CTutorialItem* page = GetTutorialAt(GetTutorialStep())) page->Render();
    return CBoardQXL::Render();
}

void CTutorialBoard::SetEntriesOpacity(float opacity) {
    for (int32_t i = 0; i < GetTutorialCount(); ++i)
        if (CTutorialItem* page = GetTutorialAt(i))
            for (CHudItem* part : {page->GetTitle(), page->GetImage(), page->GetDescription()})
                if (part) part->SetOpacity(opacity);
    CBoardQXL::SetEntriesOpacity(opacity);
}

void CTutorialBoard::ResetPointer() {
    CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    if (!selection) return;
    if (CHudGauge* gauge = selection->GetHudCursorGauge()) {
        gauge->SetTargetGaugePercentage(0.0f);
        gauge->SnapToTarget(true);
    }
    selection->PrepareBoardInput(nullptr);
}

void CTutorialBoard::OnNextClicked() {
    ResetPointer();
    if (GetMenuEntry1() && GetMenuEntry4()) ShowEntry(GetMenuEntry1(), true);
    FastGauge = false;
    SetTutorialStep(GetTutorialStep() + 1);
    if (OpenedFromMenu) {
        if (GetTutorialStep() >= LastStep()) ShowLastPageEntries();
        return;
    }
    CFirstRunManager* firstRun = FirstRun();
    if (firstRun) firstRun->TutorialIndex = GetTutorialStep();
    if (SelectedLevelIsVersus(firstRun) && GetTutorialStep() < LastStep()) return;
    ShowLastPageEntries();
}

int32_t CTutorialBoard::LastStep() const {
    // A board without pages keeps four steps.
    return GetTutorialCount() > 0 ? GetTutorialCount() - 1 : 3;
}

void CTutorialBoard::ShowLastPageEntries() {
    ShowEntry(GetMenuEntry2(), false);
    if (OpenedFromMenu) {
        ShowEntry(GetMenuEntry4(), false);
        ShowEntry(GetMenuEntry5(), true);
    } else {
        ShowEntry(GetMenuEntry3(), true);
    }
}

void CTutorialBoard::OnPreviousClicked() {
    ResetPointer();
    if (GetTutorialStep() == StartStep) {
        BackRequested = true;
        Close(false);
        return;
    }
    if (GetTutorialStep() == StartStep + 1 && GetMenuEntry1() && GetMenuEntry4()) ShowEntry(GetMenuEntry1(), false);
    ShowEntry(GetMenuEntry2(), true);
    ShowEntry(GetMenuEntry3(), false);
    ShowEntry(GetMenuEntry4(), true);
    ShowEntry(GetMenuEntry5(), false);
    SetTutorialStep(GetTutorialStep() - 1);
    FastGauge = false;
    if (!OpenedFromMenu)
        if (CFirstRunManager* firstRun = FirstRun()) firstRun->TutorialIndex = GetTutorialStep();
}

void CTutorialBoard::OnPlayClicked() {
    SetTutorialStep(GetTutorialStep() + 1);
    if (!OpenedFromMenu)
        if (CFirstRunManager* firstRun = FirstRun()) {
            firstRun->TutorialIndex = GetTutorialStep();
            firstRun->SaveTutorialIndex();
        }
    Close(false);
}

void CTutorialBoard::OnBackClicked() {
    if (!OpenedFromMenu)
        if (CFirstRunManager* firstRun = FirstRun()) firstRun->TutorialIndex = StartStep;
    BackRequested = true;
    Close(false);
}

}  // namespace brisko
