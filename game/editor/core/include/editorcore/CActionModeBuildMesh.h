#pragma once
// Places the asset selected in the asset browser where a click meets the viewport's grid plane.
#include "core/CObjectRef.h"
#include "editorcore/CActionMode.h"

namespace brisko {

class CActionModeBuildMesh : public CActionMode {
    BRISKO_REFLECTED_CLASS(CActionModeBuildMesh, CActionMode)
public:
    CActionModeBuildMesh();
    Result Initialize() override;
    void OnEnter() override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    CObjectRef SceneGraph;
};

}  // namespace brisko
