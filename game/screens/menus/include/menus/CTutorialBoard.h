#pragma once
// The tutorial pages with Previous, Next, Play, Back and Done: from a menu it starts at the first
// page and remembers nothing; before a level it starts at the remembered step and stores the
// progress when the player goes on to play.
#include <cstdint>

#include "menus/CBoardQXL.h"
#include "render/CTextureAsset.h"
#include "widgets/CTutorialItem.h"

namespace brisko {

class CFlashManager;

class CTutorialBoard : public CBoardQXL, public ITutorialMode {
    BRISKO_REFLECTED_CLASS(CTutorialBoard, CBoardQXL)
public:
    CTutorialBoard();
    ~CTutorialBoard() override;

    ::brisko::Result Initialize() override;
    void OnUpdate(float dt) override;
    void ActivateControls() override;
    void DeactivateControls() override;
    ::brisko::Result Render() override;
    void SetEntriesOpacity(float opacity) override;

    // ITutorialMode
    void SetOpenedFromMenu(bool fromMenu) override { OpenedFromMenu = fromMenu; }

    void OnPreviousClicked();
    void OnNextClicked();
    void OnPlayClicked();
    void OnBackClicked();

    int32_t GetTutorialCount() const { return static_cast<int32_t>(m_tutorials.Count()); }
    CTutorialItem* GetTutorialAt(int32_t i) const;
    void AddTutorial(CTutorialItem* item) { m_tutorials.Add(item); }
    void ClearTutorials() { m_tutorials.Clear(); }
    void InsertTutorial(int32_t i, CTutorialItem* item);
    void RemoveTutorialAt(int32_t i);
    void ReserveTutorials(int32_t n) { m_tutorials.Reserve(static_cast<size_t>(n < 0 ? 0 : n)); }
    void SetTutorialAt(int32_t i, CTutorialItem* item);

    BRISKO_WALL_VALUE(int32_t, TutorialStep, 0)
    BRISKO_WALL_LINK(CHudBitmap, Background)
    BRISKO_WALL_LINK(CHudBitmap, Foreground)
    BRISKO_WALL_LINK(CHudBitmap, HandIcon)
    BRISKO_WALL_VALUE(float, BackButtonsUpperPosition, 51.0f)
    BRISKO_WALL_VALUE(float, BackButtonsLowerPosition, 81.0f)

public:
    CObjectRef PendingForegroundTexture;
    int32_t StartStep = 0;
    bool OpenedFromMenu = false;

private:
    // The running level's flash manager when the board runs on the level board scene.
    CFlashManager* LevelFlash() const;
    void ResetPointer();
    // The game's viewport looks through the game camera (with a viewport, a level board and a camera).
    static void FollowGameCamera(CGame* game);
    // The index of the last page: the pages' own last one.
    int32_t LastStep() const;
    // Next hidden; Done (and Back hidden) from a menu, Play before a level.
    void ShowLastPageEntries();
    static void ShowEntry(CCoolButton* entry, bool shown);

    CObjectRefArray m_tutorials{this, nullptr};
};

}  // namespace brisko
