#pragma once
// Drag the selection onto an unselected node to make it their parent; a click picks and selects.
#include "core/CObjectRef.h"
#include "editorcore/CActionMode.h"

namespace brisko {

class CActionModeLinkToParent : public CActionMode {
    BRISKO_REFLECTED_CLASS(CActionModeLinkToParent, CActionMode)
public:
    CActionModeLinkToParent();
    Result Initialize() override;
    void OnEnter() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    bool OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    bool OnMouseMove(int32_t x, int32_t y, uint32_t flags) override;
    bool DrawOverlay() override;

    bool Dragging = false;
    CObjectRef SceneGraph;
};

}  // namespace brisko
