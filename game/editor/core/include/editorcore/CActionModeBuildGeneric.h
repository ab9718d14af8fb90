#pragma once
// Places a new object of a class where a click meets the viewport's grid plane, with a preview
// under the pointer.
#include <string>

#include "core/CObjectRef.h"
#include "editorcore/CActionMode.h"

namespace brisko {

class CActionModeBuildGeneric : public CActionMode {
    BRISKO_REFLECTED_CLASS(CActionModeBuildGeneric, CActionMode)
public:
    CActionModeBuildGeneric();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnEnter() override;
    void OnLeave() override;
    bool Update(int32_t) override;
    bool OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    // A new initialised scene frame of ClassName; none for another class or an unknown one.
    CSceneNode* CreateObject() const;
    CSceneNode* GetPreview() const { return Preview; }

    std::string ClassName;
    CObjectRef SceneGraph;
    CSceneNode* Preview = nullptr;
};

}  // namespace brisko
