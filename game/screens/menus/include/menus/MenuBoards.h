/*
 * Turns a held entry into a small code that can be read after the board is done. In the main,
 * game-type and setup menus, parameterless handlers feed one private method with the entry's
 * number and the code for it. The main and setup menus expose that code through GetSelectedEntry.
 * The help board instead pages through one of two bitmap lists, and its mode also serves as the
 * return target. Classes with a member named Result must write the return type as
 * ::brisko::Result, since the member hides the type.
 */
#pragma once
// The main, game-type, setup and help menus: each binds its entries, records the chosen one and
// lets the base close the board; the game flow reads the record.
#include <cstdint>

#include "core/CObjectRef.h"
#include "menus/CBoardQXL.h"

namespace brisko {

class CMainMenuQXLBoard : public CBoardQXL {
    BRISKO_REFLECTED_CLASS(CMainMenuQXLBoard, CBoardQXL)
public:
    CMainMenuQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ::brisko::Result Initialize() override;
    void ActivateControls() override;
    // Returns the code listed for Result, not the entry's number on the board; 5 means nothing was
    // chosen, although 5 is also the number of the quit entry.
    int32_t GetSelectedEntry() const override { return Result; }

    // 0 play, 1 credits, 2 setup, 3 tutorial, 4 quit, 5 nothing chosen.
    int32_t Result = 5;

private:
    // The entry counts from 1 by place on the board, while the result is the code kept in Result,
    // and the two orders differ: credits is entry 4 with result 1, setup is entry 2 with result 2.
    // Moving an entry changes the first number only.
    void Choose(int32_t entry, int32_t result);
    // BindEntry takes members without parameters, so each entry needs its own forwarder to carry
    // its two numbers.
    void OnPlay() { Choose(1, 0); }
    void OnSetup() { Choose(2, 2); }
    void OnTutorial() { Choose(3, 3); }
    void OnCredits() { Choose(4, 1); }
    void OnQuit() { Choose(5, 4); }
};

class CGameTypeSelectionQXLBoard : public CBoardQXL {
    BRISKO_REFLECTED_CLASS(CGameTypeSelectionQXLBoard, CBoardQXL)
public:
    CGameTypeSelectionQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ::brisko::Result Initialize() override;
    void ActivateControls() override;

    // This board does not override GetSelectedEntry, which stays at the base's -1, so a choice has
    // to be recognised by this flag.
    bool Chosen = false;

private:
    // The game type is 0 single, 1 coop, 2 versus, one less than the entry's number.
    void ChooseType(int32_t entry, int32_t gameType);
    void OnSingle() { ChooseType(1, 0); }
    void OnCoop() { ChooseType(2, 1); }
    void OnVersus() { ChooseType(3, 2); }
    void OnBack();
};

class CSetupQXLBoard : public CBoardQXL {
    BRISKO_REFLECTED_CLASS(CSetupQXLBoard, CBoardQXL)
public:
    CSetupQXLBoard() { BRISKO_CONSTRUCT_CLASS(); }
    ::brisko::Result Initialize() override;
    void ActivateControls() override;
    int32_t GetSelectedEntry() const override { return Result; }

    // 0 calibration, 1 language, 2 credits, 3 back; 4 nothing chosen.
    int32_t Result = 4;

private:
    // Here the result is one less than the entry: back is entry 4 with result 3.
    void Choose(int32_t entry, int32_t result);
    void OnCalibration() { Choose(1, 0); }
    void OnLanguage() { Choose(2, 1); }
    void OnCredits() { Choose(3, 2); }
    void OnBack() { Choose(4, 3); }
};

class CHelpQXLBoard : public CBoardQXL, public IHelpReturn {
    BRISKO_REFLECTED_CLASS(CHelpQXLBoard, CBoardQXL)
public:
    CHelpQXLBoard();
    ~CHelpQXLBoard() override;
    Result Initialize() override;
    void ActivateControls() override;
    void DeactivateControls() override;
    void RenderUnderMenu() override;
    void SetMenuState(int32_t state) override;

    int32_t GetReturnTarget() const override { return HelpMode; }
    // Mode 1 is also the game help, so this call selects the page list together with the return
    // target.
    void SetReturnToPause() override { HelpMode = 1; }

    int32_t GetPageCount() const;
    CHudBitmap* GetPage(int32_t index) const;
// Generates the list accessors for one page array. Indices count from 0, and one out of range
// gives null or leaves the list unchanged. Insert alone accepts the count itself, which appends:
// with three pages, Insert at 3 adds a fourth while Set at 3 does nothing. Reserve turns a
// negative size into 0, as the cast to size_t would make it enormous. The downcast is unchecked,
// so the arrays may hold only CHudBitmap objects.
#define BRISKO_HELP_PAGE_ARRAY(Name, member)                                                          \
    int32_t Get##Name##Count() const { return static_cast<int32_t>(member.Count()); }                \
    CHudBitmap* Get##Name##At(int32_t i) const {                                                      \
        return i >= 0 && static_cast<size_t>(i) < member.Count() ? static_cast<CHudBitmap*>(member[static_cast<size_t>(i)]) : nullptr; \
    }                                                                                                  \
    void Add##Name(CHudBitmap* page) { member.Add(page); }                                            \
    void Clear##Name() { member.Clear(); }                                                            \
    void Insert##Name(int32_t i, CHudBitmap* page) {                                                  \
        if (i >= 0 && static_cast<size_t>(i) <= member.Count()) member.Insert(static_cast<size_t>(i), page); \
    }                                                                                                  \
    void Remove##Name##At(int32_t i) {                                                                \
        if (i >= 0 && static_cast<size_t>(i) < member.Count()) member.RemoveAt(static_cast<size_t>(i)); \
    }                                                                                                  \
    void Reserve##Name(int32_t n) { member.Reserve(static_cast<size_t>(n < 0 ? 0 : n)); }             \
    void Set##Name##At(int32_t i, CHudBitmap* page) {                                                 \
        if (i >= 0 && static_cast<size_t>(i) < member.Count()) member.SetAt(static_cast<size_t>(i), page); \
    }
    BRISKO_HELP_PAGE_ARRAY(MenuHelpPage, m_menuHelpPage)
    BRISKO_HELP_PAGE_ARRAY(GameHelpPage, m_gameHelpPage)
#undef BRISKO_HELP_PAGE_ARRAY

    int32_t PageIndex = -1;
    // 0 menu help, 1 game help, 2 no pages.
    int32_t HelpMode = 2;

    void OnPrevious();
    void OnNext();
    void OnBack();

private:
    void Rearm();

    CObjectRefArray m_menuHelpPage{this, nullptr};
    CObjectRefArray m_gameHelpPage{this, nullptr};
};

}  // namespace brisko
