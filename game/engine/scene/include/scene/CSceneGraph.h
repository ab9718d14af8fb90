#pragma once
// One tree of scene nodes with its lighting context, and the passes that walk it: depth
// first, each node before its children, into the children only where ProcessChildren
// is set, stopping at the first node operation that fails.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneNode.h"

namespace brisko {

enum ERenderPass : int32_t {
    RENDER_PASS_Prepare = 0,
    RENDER_PASS_Scene = 1,
    RENDER_PASS_Transparent = 2,
    RENDER_PASS_Gizmos = 3,
    RENDER_PASS_Frames2d = 4,
    RENDER_PASS_HudViewports = 5,
    RENDER_PASS_ShadowCasters = 6,
    RENDER_PASS_DepthAndWorldPos = 7,
};

class CSceneGraph : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CSceneGraph, CBaseClass)
public:
    CSceneGraph() { BRISKO_CONSTRUCT_CLASS(); }
    ~CSceneGraph() override;

    // Creates the lighting context and, unless one was supplied, the root.
    Result Initialize() override;
    Result Uninitialize() override;

    CSceneNode* GetRoot() const { return static_cast<CSceneNode*>(m_root.Get()); }
    CLightingContext* GetLightingContext() const { return static_cast<CLightingContext*>(m_lightingContext.Get()); }
    // Private graphs (previews) clear it before initialisation to stay out of the editor's lists.
    bool IsBrowsable() const { return m_browsable; }
    void SetBrowsable(bool browsable) { m_browsable = browsable; }

    static void UpdateNodes(CSceneNode* node, float elapsedSeconds);
    Result PrepareRender();
    Result RenderScene();
    Result RenderSceneTransparent();
    Result RenderFrames2d();
    Result RenderHudViewports();
    Result RenderShadowCasters();
    Result RenderDepthAndWorldPos();
    static Result RenderNode(CSceneNode* node, int32_t pass);
    static Result RenderEditorOverlay(CSceneNode* node);
    static Result CollectRenderItems(CSceneNode* node);

private:
    // Before initialisation only.
    void SetRootBeforeInitialize(CSceneNode* root) { m_root.Set(root); }
    Result RunPass(int32_t pass);
    Result Run2dPass(int32_t pass);

    CObjectRef m_root;
    CObjectRef m_lightingContext;
    bool m_browsable = true;
};

}  // namespace brisko
