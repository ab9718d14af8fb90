/*
 * Thin wrappers that turn a rectangle and a colour, frame, skin part or texture into one draw
 * call, plus a helper that sets the cursor. The primitives, window manager and shared skin data
 * are looked up at call time, and a helper returns without effect when one it needs is absent. A
 * part found by SharedIcon can go straight to DrawPart, which accepts its null result.
 */
#include "ToolkitDrawing.h"

#include "app/CCursor.h"
#include "render/CTexture.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CSkinPart.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

void SetCursorShapeIfPresent(int32_t shape) {
    CWindowManager* manager = CWindowManager::Instance();
    CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr;
    if (cursor && static_cast<int32_t>(cursor->Shapes.size()) > shape) cursor->SetShape(shape);
}

void FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom, const CColor& color) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives) return;
    primitives->SetCurrentColor(color);
    primitives->DrawRect2d(left, top, right, bottom, 0);
    // The current colour is state of the shared primitives object, so it is put back for the draws
    // that follow.
    primitives->ResetColor();
}

void DrawFrame(CBitmapFrame* frame, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!frame) return;
    frame->rect = CIntRect(left, top, right, bottom);
    frame->Draw(CColor(1, 1, 1, 1), nullptr);
}

void DrawPart(const CSkinPart* part, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t flags) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives || !part || !part->texture) return;
    const CTextureRegion region{part->texLeft, part->texTop, part->texRight, part->texBottom, part->texture};
    // A colour left by an earlier draw would otherwise carry into this part.
    primitives->ResetColor();
    primitives->DrawTexturedRect2d(left, top, right, bottom, region, 0.0f, flags);
}

void DrawTexture(CTexture* texture, int32_t left, int32_t top, int32_t right, int32_t bottom, float u1, float v1) {
    CDrawPrimitives* primitives = CDrawPrimitives::Get();
    if (!primitives || !texture) return;
    const CTextureRegion region{0.0f, 0.0f, u1, v1, texture};
    primitives->DrawTexturedRect2d(left, top, right, bottom, region, 0.0f, 0);
}

const CSkinPart* SharedIcon(int32_t strip, int32_t index) {
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared || strip < 0 || strip >= static_cast<int32_t>(shared->iconStrips.size())) return nullptr;
    const auto& parts = shared->iconStrips[static_cast<size_t>(strip)].parts;
    if (index < 0 || index >= static_cast<int32_t>(parts.size())) return nullptr;
    // The strip keeps ownership: the caller gets a borrowed pointer that lasts no longer than the
    // strip's entry.
    return parts[static_cast<size_t>(index)].get();
}

}  // namespace brisko
