/*
 * Draws a skeleton as coloured lines from a bone to its child bones, and tests those same lines
 * against a pick ray. RenderGizmos and GetPickDistance3d share DrawBoneLines, so what can be
 * picked matches what is drawn. Both reset the renderer's world matrix to identity first, because
 * the line ends are taken from the bones' world matrices.
 */
#include "sceneobjects/CBone.h"

#include <cstdint>

#include "render/CRenderer.h"
#include "scene/IScenePrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CBone, CSceneFrame, false)

void CBone::RegisterProperties(CClassInfo*) {}

Result CBone::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    SetHidden(true);
    return kOk;
}

namespace {

const CColor kBoneColors[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};

// Draws (or pick-tests) the line from the bone to each child bone.
void DrawBoneLines(CBone* bone, uint32_t flags) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return;
    draw->SetWorldMatrix(CMatrix::Identity());
    const CVector3 from = bone->GetWorldMatrix().GetTranslation();
    for (int32_t i = 0; i < bone->GetChildCount(); ++i) {
        CSceneNode* node = bone->GetChildAt(i);
        // Children of other kinds are skipped, which also makes the cast below valid.
        if (!node || !node->IsKindOf("CBone")) continue;
        auto* child = static_cast<CBone*>(node);
        const CVector3 to = child->GetWorldMatrix().GetTranslation();
        if (!(flags & kDrawPick)) {
            // The child's address is stable for its lifetime, so its colour is too.
            const auto key = static_cast<size_t>(reinterpret_cast<uintptr_t>(child) >> 4);
            draw->SetColor(bone->IsSelected() ? CColor(1, 1, 1, 1) : kBoneColors[key % 6]);
        }
        draw->DrawLine(from, to, flags);
        if (!(flags & kDrawPick)) draw->ResetColor();
    }
}

}  // namespace

Result CBone::RenderGizmos() {
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetWorldMatrix(CMatrix::Identity());
    DrawBoneLines(this, 0);
    return kOk;
}

float CBone::GetPickDistance3d(const CRay& ray, float bestDistance) {
    IScenePrimitives* draw = GetScenePrimitives();
    if (!draw) return bestDistance;
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetWorldMatrix(CMatrix::Identity());
    // The search starts at bestDistance, so a line farther away than an earlier hit does not
    // count, and a miss hands bestDistance back unchanged.
    draw->BeginPickTest(ray, bestDistance);
    DrawBoneLines(this, kDrawPick);
    return draw->GetPickDistance();
}

}  // namespace brisko
