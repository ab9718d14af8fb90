#pragma once
// Base of the hand-operated menu screens: up to six entries chosen by holding the pointer over
// them until the cursor gauge is full, a title that slides in, a hand helper shown while no
// pointer is seen, a shared menu opacity and a validation effect played over the chosen entry
// before the board closes itself.
#include <array>
#include <cstdint>

#include "shell/CGame.h"
#include "boards/CBoard.h"
#include "hud/CHudBitmap.h"
#include "scene/CSceneNode.h"
#include "wall/CGameAvatar.h"
#include "widgets/CCoolButton.h"
#include "widgets/CHudCustomShaderBitmap.h"
#include "widgets/CHudHandHelper.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "wall/WallFields.h"
#include "wallgame/GameBoards.h"

namespace brisko {

class CCoolButton;
class CGame;
class CGameAvatar;
class CHudBitmap;
class CHudCustomShaderBitmap;
class CHudGauge;
class CHudHandHelper;
class CHudPointingDevice;
class CSceneFrame2d;
class CSceneNode;

enum EMenuState : int32_t {
    MENU_STATE_Idle = 0,
    MENU_STATE_TitleIntro = 1,
    MENU_STATE_HandLost = 2,
    MENU_STATE_WaitingForHand = 3,
    MENU_STATE_HandFound = 4,
    MENU_STATE_Active = 5,
    MENU_STATE_Validating = 6,
    MENU_STATE_Closing = 7,
};

class CBoardQXL : public CBoard, public IMenuBoardChoice {
    BRISKO_REFLECTED_CLASS(CBoardQXL, CBoard)
public:
    static constexpr int32_t kEntryCount = 6;
    using EntryCallback = CDelegate<void()>;

    CBoardQXL();
    ~CBoardQXL() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnUpdate(float dt) override;
    void ActivateControls() override;
    void DeactivateControls() override;
    Result Render() override;

    virtual void RenderUnderMenu() {}
    virtual void RenderOverMenu() {}
    virtual void SetMenuState(int32_t state);
    virtual void OnHandPointerFound() {}
    virtual void OnHandPointerLost() {}
    virtual void SetEntriesOpacity(float opacity);
    virtual void UpdateEntries(float dt);

    // The mouse device's event callback.
    void OnPointerEvent(int32_t event, CHudPointingDevice* device);
    // The depth bridge's "UM.UserActivated" callback with the user number.
    void OnUserActivated(int32_t user);

    // The entry (1..6) or null.
    CCoolButton* GetMenuEntry(int32_t number) const;
    void SetMenuEntry(int32_t number, CCoolButton* entry);
    // Binds entry 1..6 to a member of a derived board; unbound entries do nothing.
    template <typename T>
    void BindEntry(int32_t number, T* board, void (T::*member)()) {
        if (number >= 1 && number <= kEntryCount) EntryCallbacks[static_cast<size_t>(number - 1)].Bind(board, member);
    }
    // Base contract of an entry callback: the validation effect moves over the entry, then the
    // menu validates.
    void MoveValidationEffectOver(CCoolButton* entry);
    void ValidateEntry(int32_t number);

    float UpdateValidationEffect(float time);
    void ResetValidationEffect();
    bool FadeMenuTowards(float target, float dt);
    void DimMenu(float dt);
    void RestoreMenu(float dt);
    void HideAllEntries();
    void SetMenuMusicPlaying(bool play);

    // IMenuBoardChoice: derived boards with a result override the first.
    int32_t GetSelectedEntry() const override { return -1; }
    bool GetBackFlag() const override { return BackRequested; }

    BRISKO_WALL_LINK(CHudHandHelper, UIHelper)
    BRISKO_WALL_LINK(CSceneNode, SceneGraphRoot)
    BRISKO_WALL_VALUE(int32_t, TopAndBottomMargins, 10)
    BRISKO_WALL_VALUE(int32_t, PercentageVerticalSpacing, 10)
    BRISKO_WALL_VALUE(int32_t, PercentageRightAlign, 75)
    BRISKO_WALL_VALUE(int32_t, PercentageLeftAlign, 50)
    BRISKO_WALL_LINK(CGame, Game)
    BRISKO_WALL_LINK(CGameAvatar, PlayerOne)
    BRISKO_WALL_LINK(CGameAvatar, PlayerTwo)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry1)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry2)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry3)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry4)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry5)
    BRISKO_WALL_LINK(CCoolButton, MenuEntry6)
    BRISKO_WALL_LINK(CHudCustomShaderBitmap, ValidationEffect)
    BRISKO_WALL_VALUE(float, ValidationEffectTime, 0.5f)
    BRISKO_WALL_LINK(CHudBitmap, TitleItem)

public:
    static uint32_t ShowMenuCursorBit;
    bool GetShowMenuCursor() const { return HasFlag(ShowMenuCursorBit); }

    std::array<EntryCallback, kEntryCount> EntryCallbacks;
    float TitleTargetPercentageX = 0.0f;
    float ValidationTime = 0.0f;
    bool BackRequested = false;
    bool MenuWasActive = false;
    bool FastGauge = false;
    int32_t MenuState = MENU_STATE_Idle;

protected:
    void StepState(float dt);
    void UpdateTitleIntro(float dt);
    bool DepthPointerActive() const;
};

// Moves an item under a frame with its visibility and pointer interaction set; a gauge is
// emptied first.
void AttachMenuItem(CSceneFrame2d* item, CSceneFrame2d* frame, bool show, bool immediate, bool interactive);
// current moved towards target by |speed| x dt, landing on it when within the step.
float MoveTowardsFloat(float current, float target, float speed, float dt);

}  // namespace brisko
