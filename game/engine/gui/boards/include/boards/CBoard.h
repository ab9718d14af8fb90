#pragma once
// Base of every screen: two scene roots of its own (3D node, 2D frame) hung under the global roots
// while the board is open, an open/close cycle with entry and exit transitions, and a shared
// fill-colour pipeline step fed while the board is current.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko {

class CBoardTransition;
class CLevelSelector;
class CRenderPipelineStep;
class CSceneFrame2d;
class CSceneNode;
class CShaderEffect;
class IBoardManagerAccess;

enum EBoardTransitionState : int32_t {
    BOARD_TRANSITION_STATE_Stop = 0,
    BOARD_TRANSITION_STATE_PlayEntryTransition = 1,
    BOARD_TRANSITION_STATE_EntryTransitionDone = 2,
    BOARD_TRANSITION_STATE_PlayExitTransition = 3,
    BOARD_TRANSITION_STATE_ExitTransitionDone = 4,
};
const CStringConverterEnum& BoardTransitionStateConverter();
const CSerializerEnum& BoardTransitionStateSerializer();

class CBoard : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CBoard, CBaseClass)
public:
    CBoard();
    ~CBoard() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Hooks for the screens, in slot order.
    virtual void OnUpdate(float elapsedSeconds);
    virtual void OnEntryTransitionDone();
    virtual void OnExitTransitionDone();
    virtual void OnOpen();
    virtual void OnClose();
    virtual void ActivateControls();
    virtual void DeactivateControls();
    virtual void OnPause();
    virtual void OnResume();
    virtual Result Render();
    virtual void ReservedBoardHook(int32_t, int32_t);

    void Open(bool immediately);
    void Close(bool immediately);
    void Update(float elapsedSeconds);

    bool IsOpen() const { return m_open; }
    IBoardManagerAccess* GetBoardManager() const { return m_manager; }

    // Properties.
    CBoardTransition* GetEntryTransition() const;
    void SetEntryTransition(CBoardTransition* t);
    CBoardTransition* GetExitTransition() const;
    void SetExitTransition(CBoardTransition* t);
    CBaseClass* GetBoardScene() const { return m_boardScene.Get(); }
    void SetBoardScene(CBaseClass* scene) { m_boardScene.Set(scene); }
    CSceneNode* GetParentNode3d() const;
    void SetParentNode3d(CSceneNode* node);
    CSceneNode* GetParentNode2d() const;
    void SetParentNode2d(CSceneNode* node);
    CLevelSelector* GetLevelSelector() const;
    void SetLevelSelector(CLevelSelector* selector);
    CSceneNode* GetBoardRootNode3d() const;
    void SetBoardRootNode3d(CSceneNode* node);
    CSceneFrame2d* GetBoardRootFrame2d() const;
    void SetBoardRootFrame2d(CSceneFrame2d* frame);
    bool GetUseFillColor() const { return m_useFillColor; }
    void SetUseFillColor(bool v) { m_useFillColor = v; }
    CColor GetFillColor() const { return m_fillColor; }
    void SetFillColor(CColor v) { m_fillColor = v; }
    CBaseClass* GetGameCameraController() const { return m_gameCameraController.Get(); }
    void SetGameCameraController(CBaseClass* controller) { m_gameCameraController.Set(controller); }
    CRenderPipelineStep* GetFillColorStep() const;
    void SetFillColorStep(CRenderPipelineStep* step);
    CShaderEffect* GetFillColorEffect() const;
    void SetFillColorEffect(CShaderEffect* effect);
    EBoardTransitionState GetTransitionState() const { return m_transitionState; }
    void SetTransitionState(EBoardTransitionState v) { m_transitionState = v; }
    bool GetFreezeTransitionState() const { return m_freezeTransitionState; }
    void SetFreezeTransitionState(bool v) { m_freezeTransitionState = v; }

private:
    void BindToId(const char* property, const char* id);
    void WriteFillColor();
    // Advances a running transition; true when it is complete this frame.
    bool AdvanceTransition(CBoardTransition* transition, float dt);
    void StartTransition(CBoardTransition* transition);

    CObjectRef m_entryTransition;
    CObjectRef m_exitTransition;
    CObjectRef m_boardScene;
    CObjectRef m_parentNode3d;
    CObjectRef m_parentNode2d;
    CObjectRef m_levelSelector;
    CObjectRef m_boardRootNode3d;
    CObjectRef m_boardRootFrame2d;
    bool m_useFillColor = false;
    CColor m_fillColor{1.0f, 1.0f, 1.0f, 1.0f};
    CObjectRef m_gameCameraController;
    CObjectRef m_fillColorStep;
    CObjectRef m_fillColorEffect;
    EBoardTransitionState m_transitionState = BOARD_TRANSITION_STATE_Stop;
    bool m_freezeTransitionState = false;

    bool m_open = false;
    IBoardManagerAccess* m_manager = nullptr;
};

}  // namespace brisko
