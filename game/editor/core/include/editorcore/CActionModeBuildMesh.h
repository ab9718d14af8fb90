#pragma once
// Places the asset selected in the asset browser where a click meets the viewport's grid plane,
// with a preview under the pointer; building blocks land on the translation grid.
#include "core/CObjectRef.h"
#include "editorcore/CActionMode.h"

namespace brisko {

class CActionModeBuildMesh : public CActionMode {
    BRISKO_REFLECTED_CLASS(CActionModeBuildMesh, CActionMode)
public:
    CActionModeBuildMesh();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnEnter() override;
    void OnLeave() override;
    bool Update(int32_t) override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    // The placement point of an asset: only mesh assets have one; building blocks are snapped.
    static bool FindAssetPoint(const CRay& ray, CViewportWindow* window, CAsset* asset, CEditionContext* context,
                               CVector3& point);
    CSceneNode* GetPreview() const { return Preview; }

    CObjectRef SceneGraph;
    CSceneNode* Preview = nullptr;
};

}  // namespace brisko
