#include "menus/ConfirmationBoards.h"

#include "shell/CApplication.h"
#include "hud/CSceneFrame2d.h"

namespace brisko {

namespace {

struct KindFrame {
    const char* name;
    const char* id;
};
constexpr KindFrame kKindFrames[] = {
    {"MainQuitConfirmationBoardFrame2d", "ID_MAIN_QUIT_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
    {"PauseQuitConfirmationBoardFrame2d", "ID_PAUSE_QUIT_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
    {"PauseBackConfirmationBoardFrame2d", "ID_PAUSE_BACK_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
    {"LanguageConfirmationBoardFrame2d", "ID_LANGUAGE_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
    {"UpdateConfirmationBoardFrame2d", "ID_UPDATE_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
    {"UnknownConfirmationBoardFrame2d", "ID_UNKNOWN_CONFIRMATION_BOARD_SCENE_FRAME_2D"},
};

void MoveUnder(CSceneNode* item, CSceneNode* frame) {
    if (!item || !frame || item->GetParent() == frame) return;
    if (CSceneNode* old = item->GetParent()) old->RemoveChild(item);
    frame->AddChild(item);
}

}  // namespace

const char* ConfirmationFrameName(int32_t kind) { return kind >= 0 && kind <= 5 ? kKindFrames[kind].name : nullptr; }
const char* ConfirmationFrameId(int32_t kind) { return kind >= 0 && kind <= 5 ? kKindFrames[kind].id : nullptr; }

BRISKO_IMPLEMENT_CLASS(CConfirmationBoard, CBoardQXL, false)
void CConfirmationBoard::RegisterProperties(CClassInfo*) {}

void CConfirmationBoard::ApplyKindToFrame() {
    CSceneFrame2d* root = GetBoardRootFrame2d();
    if (!root || !ConfirmationFrameName(ConfirmationKind)) return;
    root->SetName(ConfirmationFrameName(ConfirmationKind));
    root->SetId(ConfirmationFrameId(ConfirmationKind));
}

void CConfirmationBoard::ActivateControls() {
    BindEntry(1, this, &CConfirmationBoard::OnYes);
    BindEntry(2, this, &CConfirmationBoard::OnNo);
    MoveUnder(GetMenuEntry1(), GetBoardRootFrame2d());
    MoveUnder(GetMenuEntry2(), GetBoardRootFrame2d());
    Result = 2;
    CBoardQXL::ActivateControls();
}

void CConfirmationBoard::DeactivateControls() {
    if (CHudBitmap* title = GetTitleItem()) {
        title->Hide(false);
        title->Update(0.0f);
    }
}

void CConfirmationBoard::OnYes() {
    MoveValidationEffectOver(GetMenuEntry1());
    Result = 0;
    SetMenuState(MENU_STATE_Validating);
}

void CConfirmationBoard::OnNo() {
    MoveValidationEffectOver(GetMenuEntry2());
    Result = 1;
    SetMenuState(MENU_STATE_Validating);
}

BRISKO_IMPLEMENT_CLASS(CExitBoard, CBoardQXL, false)
void CExitBoard::RegisterProperties(CClassInfo*) {}

void CExitBoard::ActivateControls() {
    ExitCountdown = 7.0f;
    SetUIHelper(nullptr);
    CBoardQXL::ActivateControls();
}

void CExitBoard::OnUpdate(float dt) {
    ExitCountdown -= dt;
    if (ExitCountdown >= 0.0f) return;
    CGame* game = GetGame();
    if (CApplication* app = game ? game->GetApplication() : nullptr) app->RequestExit();
    else ++QuitRequests;
}

}  // namespace brisko
