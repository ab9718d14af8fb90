#pragma once
// The staging a group of boards shares: entered when a board of the group becomes current and left
// when a board of another group does, following the game's mode while it is entered.
#include <cstdint>

#include "animation/CFreeObject.h"
#include "sound/CSoundAsset.h"
#include "boards/IBoardManagerAccess.h"
#include "core/CLevelSelector.h"
#include "hud/CHudBitmap.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneNode.h"
#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "wall/WallFields.h"

namespace brisko {

class CBoardManager;
class CLevel;
class CLevelEdition;

enum EBoardSceneState : int32_t {
    BOARD_SCENE_STATE_None = 0,
    BOARD_SCENE_STATE_EditionMode = 1,
    BOARD_SCENE_STATE_GameMode = 2,
};
const CStringConverterEnum& BoardSceneStateConverter();
const CSerializerEnum& BoardSceneStateSerializer();

class CBoardScene : public CBaseClass, public IBoardSceneUpdate {
    BRISKO_REFLECTED_CLASS(CBoardScene, CBaseClass)
public:
    CBoardScene() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;

    virtual void Update(float) {}
    virtual void ReservedSceneHook1() {}
    virtual void ReservedSceneHook2() {}
    virtual void ReservedSceneHook3() {}
    virtual void ReservedSceneHook4() {}
    virtual void OnEnter() {}
    virtual void OnEnterEditionMode() {}
    virtual void OnEnterGameMode() {}
    virtual void OnLeaveGameMode() {}
    virtual void OnLeaveEditionMode() {}
    virtual void OnLeave() {}

    void Enter();
    void Leave();
    void SwitchMode();

    EBoardSceneState GetState() const { return m_state; }
    void SetInitialState(EBoardSceneState s) { m_state = s; }

    void UpdateBoardScene(float elapsedSeconds) override { Update(elapsedSeconds); }

protected:
    bool GameModeFlag() const;
    // Registers a reference property against its default Id.
    void LinkToId(const char* property, const char* id);

private:
    EBoardSceneState m_state = BOARD_SCENE_STATE_None;
    CBoardManager* m_boardManager = nullptr;
};

// A scene with a level selector: entering loads the selected level's packages, leaving releases them.
class CLevelBoardScene : public CBoardScene {
    BRISKO_REFLECTED_CLASS(CLevelBoardScene, CBoardScene)
public:
    CLevelBoardScene() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLevelBoardScene() override { m_LevelSelector.Reset(); }

    Result Initialize() override;
    void OnEnter() override;
    void OnLeave() override;

    BRISKO_WALL_LINK(CLevelSelector, LevelSelector)
};

// The level board's staging: keeps an editor-side level while entered and a running level while
// in game mode.
class CQuillmoorLevelBoardScene : public CLevelBoardScene {
    BRISKO_REFLECTED_CLASS(CQuillmoorLevelBoardScene, CLevelBoardScene)
public:
    CQuillmoorLevelBoardScene() { BRISKO_CONSTRUCT_CLASS(); }
    ~CQuillmoorLevelBoardScene() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnEnter() override;
    void OnEnterGameMode() override;
    void OnLeaveGameMode() override;
    void OnLeave() override;

    CLevel* GetRunningLevel() const { return m_level; }
    CLevelEdition* GetLevelEdition() const { return m_levelEdition; }

    BRISKO_WALL_LINK(CSceneNode, LevelBoardScene)
    BRISKO_WALL_LINK(CSoundAsset, ScoreMusic)

private:
    CLevelEdition* m_levelEdition = nullptr;
    CLevel* m_level = nullptr;
};

// The menu boards' staging: regroups the root so only the menu layer is processed, places the menu
// circles at the camera and plays the menu music in game mode.
class CQuillmoorMenuBoardScene : public CLevelBoardScene {
    BRISKO_REFLECTED_CLASS(CQuillmoorMenuBoardScene, CLevelBoardScene)
public:
    CQuillmoorMenuBoardScene();
    ~CQuillmoorMenuBoardScene() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void OnEnter() override;
    void OnEnterGameMode() override;
    void OnLeaveGameMode() override;
    void OnLeave() override;
    virtual void ReservedMenuSceneHook(void*) {}

    CSceneNode* GetMenuLayer() const { return m_menuLayer; }
    CSceneNode* GetGameLayer() const { return m_gameLayer; }

    BRISKO_WALL_LINK(CFreeObject, Circles)
    BRISKO_WALL_LINK(CSceneNode, ParentNode2d)
    BRISKO_WALL_LINK(CSceneNode, ParentNode3d)
    BRISKO_WALL_LINK(CSceneNode, SceneGraphRoot)
    BRISKO_WALL_LINK(CSceneCamera, GameCamera)
    BRISKO_WALL_LINK(CSoundAsset, MenuMusic)
    BRISKO_WALL_LINK(CHudBitmap, Background)

private:
    CSceneNode* m_menuLayer = nullptr;
    CSceneNode* m_gameLayer = nullptr;
};

}  // namespace brisko
