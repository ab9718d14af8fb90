#pragma once
// What a viewport window reaches of the in-game editor, through one interface the editor
// installs: its game-mode switch and preferences, the transform read-out panel, the edition
// context (selection, snap steps, manipulator, viewport event handler) and the selection
// listener. Without it every viewport window takes editor input with no context.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CVector3.h"

namespace brisko {

class CManipulator;
class CSceneNode;
class CViewportWindow;

// The edition context's current handler of viewport input.
class IViewportEventHandler {
public:
    virtual ~IViewportEventHandler() = default;
    virtual void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) = 0;
    virtual void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) = 0;
    virtual void OnKeyDown(uint32_t key, uint32_t modifiers) = 0;
    virtual void OnKeyRepeat(uint32_t key, uint32_t modifiers) = 0;
    virtual void OnKeyUp(uint32_t key, uint32_t modifiers) = 0;
    // Pointer moves over the viewport outside game input.
    virtual void OnMouseMove(int32_t, int32_t, uint32_t) {}
};

struct CSnapSteps {
    CVector3 translation{0.5f, 1.0f, 0.5f};
    float rotation = 1.5707964f;
};

// Which display the read-out panel shows.
enum EReadoutView : int32_t { READOUT_Select = 0, READOUT_Position = 1, READOUT_Rotation = 2, READOUT_Scale = 3 };

class IViewportEditorLink {
public:
    virtual ~IViewportEditorLink() = default;

    // Editor interface.
    virtual bool IsInGameMode() = 0;
    // The current preferences, else the default ones; false when neither exists.
    virtual bool GetPreferences(int32_t& contextualDisplayTolerance, bool& displayContextualMenuOnCameraMove) = 0;
    // 0 identity, 1 local matrix, 2 world matrix.
    virtual int32_t GetReadoutSpace() = 0;
    virtual void SetReadoutView(int32_t view) = 0;
    virtual int32_t GetReadoutView() = 0;
    // The three boxes of the transform read-out panel.
    virtual void SetReadoutTexts(const std::string& x, const std::string& y, const std::string& z) = 0;
    virtual CViewportWindow* GetMainViewportWindow() = 0;

    // Edition context; false when there is none.
    virtual bool HasEditionContext() = 0;
    virtual std::vector<CSceneNode*>& Selection() = 0;
    // Null without a snap context.
    virtual const CSnapSteps* GetSnapSteps() = 0;
    virtual CManipulator* GetManipulator() = 0;
    virtual IViewportEventHandler* GetViewportEventHandler() = 0;
    // 0 select, 1 translate, 2 rotate, 3 scale.
    virtual void SetActionMode(int32_t mode) = 0;

    // Selection listener.
    virtual void OnNodeSelectionChanged(CSceneNode* node, bool selected) = 0;
};

void SetViewportEditorLink(IViewportEditorLink* link);
IViewportEditorLink* GetViewportEditorLink();

}  // namespace brisko
