/*
 * Offers a choice of language and then a yes/no question about it, both on the entry handling of
 * CBoardQXL. The language handlers pass a number to one shared method, and the outcome is read
 * back through the choice interface as a number and a back flag. The confirmation inherits its
 * answer from CConfirmationBoard and adds a title and a button pair for each language.
 */
#pragma once
// The language choice (English, simplified and traditional Chinese, back) and its confirmation
// asked in the chosen language.
#include <cstdint>

#include "menus/ConfirmationBoards.h"

namespace brisko {

class CLanguageSelectionBoard : public CBoardQXL, public ILanguageSelectionChoice {
    BRISKO_REFLECTED_CLASS(CLanguageSelectionBoard, CBoardQXL)
public:
    CLanguageSelectionBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLanguageSelectionBoard() override { m_BackButton.Reset(); }
    ::brisko::Result Initialize() override;
    void ActivateControls() override;
    int32_t GetSelectedEntry() const override { return Result; }
    bool GetBackFlag() const override { return BackChosen; }
    // The back button has a link of its own; this also puts it into slot 6, the last slot of the
    // base.
    void UseBackButtonAsLastEntry() override { SetMenuEntry6(GetBackButton()); }

    void ChooseLanguage(int32_t language);
    void OnEnglish() { ChooseLanguage(0); }
    void OnSimplifiedChinese() { ChooseLanguage(1); }
    void OnTraditionalChinese() { ChooseLanguage(2); }
    void OnBack();

    BRISKO_WALL_LINK(CCoolButton, BackButton)

public:
    // The chosen language 0..2; 3 no choice.
    int32_t Result = 3;
    // Kept beside Result because 0..2 are languages and 3 means no choice, which leaves no number
    // for going back.
    bool BackChosen = false;
};

class CLanguageConfirmationBoard : public CConfirmationBoard {
    BRISKO_REFLECTED_CLASS(CLanguageConfirmationBoard, CConfirmationBoard)
public:
    CLanguageConfirmationBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLanguageConfirmationBoard() override;
    void ActivateControls() override;

    BRISKO_WALL_LINK(CHudBitmap, TitleEnglish)
    BRISKO_WALL_LINK(CHudBitmap, TitleChinese)
    BRISKO_WALL_LINK(CHudBitmap, TitleChineseTraditional)
    BRISKO_WALL_LINK(CCoolButton, YesButtonEnglish)
    BRISKO_WALL_LINK(CCoolButton, YesButtonChinese)
    BRISKO_WALL_LINK(CCoolButton, YesButtonChineseTraditional)
    BRISKO_WALL_LINK(CCoolButton, NoButtonEnglish)
    BRISKO_WALL_LINK(CCoolButton, NoButtonChinese)
    BRISKO_WALL_LINK(CCoolButton, NoButtonChineseTraditional)
};

}  // namespace brisko
