/*
 * Lets the user drag the selected objects onto another node to make it their parent. A press
 * changes the selection, a move with the button held starts the drag, and the release picks the
 * node under the pointer and hands the selection to the context's LinkToParent. Until then
 * DrawOverlay draws a dotted line from each selected frame it can project to the pointer.
 */
#include "editorcore/CActionModeLinkToParent.h"

#include "app/CPlatformMouse.h"
#include "core/CVector2.h"
#include "editorcore/CEditionContext.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

namespace {
// Bits tested in the flags that come with the mouse events.
constexpr uint32_t kControl = 1;
constexpr uint32_t kLeftHeld = 4;
}  // namespace

BRISKO_IMPLEMENT_CLASS(CActionModeLinkToParent, CActionMode, false)
void CActionModeLinkToParent::RegisterProperties(CClassInfo*) {}

CActionModeLinkToParent::CActionModeLinkToParent() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionModeLinkToParent::Initialize() {
    if (Failed(CActionMode::Initialize())) return kGenericFailure;
    if (CEditionContext* context = GetEditionContext()) SceneGraph.Set(context->GetSceneGraph());
    return kOk;
}

void CActionModeLinkToParent::OnEnter() { SetHint("Drag objects to link them to a new parent."); }

bool CActionModeLinkToParent::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    if (button != 0) return false;
    CEditionContext* context = GetEditionContext();
    if (!context) return true;
    CSceneNode* hit = context->PickNode(x, y);
    if (!(flags & kControl)) context->ClearSelection();
    // The flag is read after the optional clearing, so a plain press selects the node, while a
    // press with control toggles it and keeps the others.
    if (hit) context->SetSelected(hit, !hit->IsSelected(), false);
    return true;
}

bool CActionModeLinkToParent::OnMouseMove(int32_t, int32_t, uint32_t flags) {
    if (!(flags & kLeftHeld)) return false;
    // Dragging starts with the first move, so a press and release on the spot links nothing.
    Dragging = true;
    return true;
}

bool CActionModeLinkToParent::OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t) {
    if (button != 0 || !Dragging) return false;
    CEditionContext* context = GetEditionContext();
    CSceneNode* hit = context ? context->PickNode(x, y) : nullptr;
    // A release over a selected node is ignored, as it would make the node its own parent.
    // LinkToParent may still refuse, and then no highlight appears.
    if (hit && !hit->IsSelected() && context->LinkToParent(hit, context->Selection())) {
        context->HighlightNode = hit;
        // The context's UpdateActionMode counts this time down and then drops the highlighted
        // node.
        context->HighlightTime = 0.5f;
    }
    Dragging = false;
    return true;
}

bool CActionModeLinkToParent::DrawOverlay() {
    // True is returned even when idle, which stops the context from drawing its own rubber band.
    if (!Dragging) return true;
    CDrawPrimitives* draw = CDrawPrimitives::Get();
    CEditionContext* context = GetEditionContext();
    CViewportWindow* window = context ? context->CurrentViewportWindow() : nullptr;
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    if (!draw || !window || !mouse) return true;
    draw->SetCurrentColor(CColor::Green());
    const CVector2 pointer(static_cast<float>(mouse->PositionX), static_cast<float>(mouse->PositionY));
    for (CSceneNode* node : context->Selection()) {
        auto* frame = dynamic_cast<CSceneFrame*>(node);
        float sx = 0.0f, sy = 0.0f;
        // Nodes without a transform, or whose position cannot be projected, get no line.
        if (!frame || !window->WorldToScreen(frame->GetWorldMatrix().GetTranslation(), sx, sy)) continue;
        draw->DrawDottedLine2d(CVector2(sx, sy), pointer);
    }
    // The colour is shared drawing state; without the reset, later primitives would come out
    // green.
    draw->ResetColor();
    return true;
}

}  // namespace brisko
