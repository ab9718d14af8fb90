#include "menus/LanguageBoards.h"

#include "core/PropertyRegistration.h"
#include "hud/CSceneFrame2d.h"
#include "wallgame/CLanguageManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CLanguageSelectionBoard, CBoardQXL, false)
void CLanguageSelectionBoard::RegisterProperties(CClassInfo* ci) {
    using C = CLanguageSelectionBoard;
    BRISKO_WALL_REGISTER_LINK(CCoolButton, BackButton);
}

Result CLanguageSelectionBoard::Initialize() {
    if (Failed(CBoardQXL::Initialize())) return kGenericFailure;
    if (CSceneFrame2d* root = GetBoardRootFrame2d()) {
        root->SetName("LanguageQXLBoardFrame2d");
        root->SetId("ID_LANGUAGE_QXL_BOARD_SCENE_FRAME_2D");
    }
    return kOk;
}

void CLanguageSelectionBoard::ActivateControls() {
    BindEntry(1, this, &CLanguageSelectionBoard::OnEnglish);
    BindEntry(2, this, &CLanguageSelectionBoard::OnSimplifiedChinese);
    BindEntry(3, this, &CLanguageSelectionBoard::OnTraditionalChinese);
    BindEntry(6, this, &CLanguageSelectionBoard::OnBack);
    CBoardQXL::ActivateControls();
    BackChosen = false;
    Result = 3;
}

void CLanguageSelectionBoard::ChooseLanguage(int32_t language) {
    MoveValidationEffectOver(GetMenuEntry(language + 1));
    // The choice the confirmation asks about; applied by the flow on yes.
    if (CLanguageManager* languages = CLanguageManager::Get()) languages->SetPendingLanguage(language);
    Result = language;
    BackChosen = false;
    SetMenuState(MENU_STATE_Validating);
}

void CLanguageSelectionBoard::OnBack() {
    BackChosen = true;
    SetMenuState(MENU_STATE_Validating);
}

BRISKO_IMPLEMENT_CLASS(CLanguageConfirmationBoard, CConfirmationBoard, false)
void CLanguageConfirmationBoard::RegisterProperties(CClassInfo* ci) {
    using C = CLanguageConfirmationBoard;
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, TitleEnglish);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, TitleChinese);
    BRISKO_WALL_REGISTER_LINK(CHudBitmap, TitleChineseTraditional);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, YesButtonEnglish);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, YesButtonChinese);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, YesButtonChineseTraditional);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, NoButtonEnglish);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, NoButtonChinese);
    BRISKO_WALL_REGISTER_LINK(CCoolButton, NoButtonChineseTraditional);
}

CLanguageConfirmationBoard::~CLanguageConfirmationBoard() {
    for (CObjectRef* r : {&m_TitleEnglish, &m_TitleChinese, &m_TitleChineseTraditional, &m_YesButtonEnglish,
                          &m_YesButtonChinese, &m_YesButtonChineseTraditional, &m_NoButtonEnglish,
                          &m_NoButtonChinese, &m_NoButtonChineseTraditional})
        r->Reset();
}

void CLanguageConfirmationBoard::ActivateControls() {
    const CLanguageManager* languages = CLanguageManager::Get();
    switch (languages ? languages->GetPendingLanguage() : -1) {
    case 0:
        SetTitleItem(GetTitleEnglish());
        SetMenuEntry1(GetYesButtonEnglish());
        SetMenuEntry2(GetNoButtonEnglish());
        break;
    case 1:
        SetTitleItem(GetTitleChinese());
        SetMenuEntry1(GetYesButtonChinese());
        SetMenuEntry2(GetNoButtonChinese());
        break;
    case 2:
        SetTitleItem(GetTitleChineseTraditional());
        SetMenuEntry1(GetYesButtonChineseTraditional());
        SetMenuEntry2(GetNoButtonChineseTraditional());
        break;
    default: break;
    }
    for (CCoolButton* b : {GetYesButtonEnglish(), GetYesButtonChinese(), GetYesButtonChineseTraditional(),
                           GetNoButtonEnglish(), GetNoButtonChinese(), GetNoButtonChineseTraditional()})
        if (b && b->GetParent()) b->GetParent()->RemoveChild(b);
    CConfirmationBoard::ActivateControls();
}

}  // namespace brisko
