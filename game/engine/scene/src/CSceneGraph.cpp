/*
 * Holds a scene's root node and lighting context and walks the node tree for updates, rendering,
 * editor overlays and render item collection. Each walk handles a node before its children. A flag
 * such as hidden stops only the node's own work, while a node whose GetProcessChildren is false
 * cuts off everything below it. The Render methods are thin wrappers that pick a pass number and
 * send it through RenderNode from the root. Initialize must run first, because it supplies the
 * lighting context and, if none was given, the root; without a root the passes return kOk and draw
 * nothing.
 */
#include "scene/CSceneGraph.h"

#include "core/PropertyRegistration.h"
#include "SceneRenderLink.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CSceneGraph, CBaseClass, false)

void CSceneGraph::RegisterProperties(CClassInfo* ci) {
    using RootGetter = CSceneNode* (CSceneGraph::*)() const;
    using RootSetter = void (CSceneGraph::*)(CSceneNode*);
    using ContextGetter = CLightingContext* (CSceneGraph::*)() const;
    // Root has a setter in the first slot only, SetRootBeforeInitialize, because Initialize does
    // the linking of the root to this graph and its lighting context.
    CPropertyInfo* p = RegisterPointerProperty<CSceneNode, CSceneGraph>(
        ci, "Root", "CSceneNode", nullptr, RootGetter(&CSceneGraph::GetRoot),
        RootSetter(&CSceneGraph::SetRootBeforeInitialize), nullptr);
    p->SetSaved(false);
    p = RegisterPointerProperty<CLightingContext, CSceneGraph>(ci, "LightingContext", "CLightingContext", nullptr,
                                                               ContextGetter(&CSceneGraph::GetLightingContext),
                                                               nullptr, nullptr);
    p->SetSaved(false);
}

CSceneGraph::~CSceneGraph() {
    m_root.Reset();
    m_lightingContext.Reset();
}

Result CSceneGraph::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // The lighting context must be in place before the root joins the graph. SetSceneGraph below
    // calls OnEnterSceneGraph through the whole subtree, and a light that finds no context there
    // does not register itself.
    auto* context = static_cast<CLightingContext*>(CLightingContext::CreateInstance());
    context->Initialize();
    m_lightingContext.Set(context);
    CSceneNode* root = GetRoot();
    // A root set beforehand is kept with its children; a new one is made only when there is none.
    if (!root) {
        root = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        root->Initialize();
        m_root.Set(root);
    }
    root->SetSceneGraph(this);
    root->SetName("Root");
    root->SetIsARoot(true);
    return kOk;
}

Result CSceneGraph::Uninitialize() {
    bool failed = false;
    if (CSceneNode* root = GetRoot()) {
        // The root goes before the lighting context: its Uninitialize detaches the children, and
        // lights among them then remove themselves from the context, which must still be reachable
        // through this graph. Failures are gathered in a flag so that a failed step does not keep
        // the later ones from running.
        m_root.Reset();
        failed |= Failed(root->Uninitialize());
    }
    if (CLightingContext* context = GetLightingContext()) {
        m_lightingContext.Reset();
        failed |= Failed(context->Uninitialize());
    }
    failed |= Failed(CBaseClass::Uninitialize());
    return failed ? kGenericFailure : kOk;
}

void CSceneGraph::UpdateNodes(CSceneNode* node, float elapsedSeconds) {
    if (!node) return;
    if (node->GetFlagsOwner()->IsUpdated()) node->Update(elapsedSeconds);
    if (!node->GetProcessChildren()) return;
    // The count is read once, so children appended by an update wait until the next walk.
    const int32_t count = node->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        // GetChildAt answers null past the end when an update removed children.
        if (CSceneNode* child = node->GetChildAt(i)) UpdateNodes(child, elapsedSeconds);
    }
}

// Expects a non-null node; RunPass and the loop below check before calling. The hidden and shadow
// flags come from the node's flags owner, but the drawing call goes to the node itself. The first
// failure stored in r ends the whole pass, so later siblings are not drawn.
Result CSceneGraph::RenderNode(CSceneNode* node, int32_t pass) {
    CSceneNode* owner = node->GetFlagsOwner();
    if (!owner->IsHidden()) {
        Result r = kOk;
        switch (pass) {
        case RENDER_PASS_Prepare:
            if (node->NeedsPrepareRender()) node->PrepareRender();
            break;
        case RENDER_PASS_Scene: r = node->Render(); break;
        case RENDER_PASS_Transparent: r = node->RenderTransparent(); break;
        case RENDER_PASS_Gizmos: r = node->RenderGizmos(); break;
        case RENDER_PASS_Frames2d: r = node->Render2d(); break;
        case RENDER_PASS_HudViewports: r = node->RenderHudViewport(); break;
        case RENDER_PASS_ShadowCasters:
            if (owner->OccludesShadows()) r = node->RenderShadowCaster();
            break;
        case RENDER_PASS_DepthAndWorldPos: r = node->RenderDepthAndWorldPos(); break;
        default: break;
        }
        if (Failed(r)) return kGenericFailure;
    }
    if (!node->GetProcessChildren()) return kOk;
    const int32_t count = node->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CSceneNode* child = node->GetChildAt(i);
        if (child && Failed(RenderNode(child, pass))) return kGenericFailure;
    }
    return kOk;
}

Result CSceneGraph::RunPass(int32_t pass) {
    CSceneNode* root = GetRoot();
    return root ? RenderNode(root, pass) : kOk;
}

Result CSceneGraph::Run2dPass(int32_t pass) {
    CSceneNode* root = GetRoot();
    if (!root) return kOk;
    if (SceneFrame2dRenderModeIsHide()) return kOk;
    // Marks the transforms of all 2D frames dirty before drawing, so positions kept from an
    // earlier pass are not taken as current.
    root->InvalidateFrames2dLayout();
    return RenderNode(root, pass);
}

Result CSceneGraph::PrepareRender() { return RunPass(RENDER_PASS_Prepare); }
Result CSceneGraph::RenderScene() { return RunPass(RENDER_PASS_Scene); }
Result CSceneGraph::RenderSceneTransparent() { return RunPass(RENDER_PASS_Transparent); }
Result CSceneGraph::RenderFrames2d() { return Run2dPass(RENDER_PASS_Frames2d); }
Result CSceneGraph::RenderHudViewports() { return Run2dPass(RENDER_PASS_HudViewports); }
Result CSceneGraph::RenderShadowCasters() { return RunPass(RENDER_PASS_ShadowCasters); }
Result CSceneGraph::RenderDepthAndWorldPos() { return RunPass(RENDER_PASS_DepthAndWorldPos); }

Result CSceneGraph::RenderEditorOverlay(CSceneNode* node) {
    if (!node) return kOk;
    // Unlike the render passes, the overlay takes the hidden flag from the end of the pick master
    // chain, not from the flags owner.
    if (!node->GetTopPickMaster()->IsHidden()) {
        if (Failed(node->RenderEditorOverlay())) return kGenericFailure;
    }
    if (!node->GetProcessChildren()) return kOk;
    const int32_t count = node->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CSceneNode* child = node->GetChildAt(i);
        if (child && Failed(RenderEditorOverlay(child))) return kGenericFailure;
    }
    return kOk;
}

// Queues items parent first, then children in list order. A null node counts as an empty subtree
// and succeeds.
Result CSceneGraph::CollectRenderItems(CSceneNode* node) {
    if (!node) return kOk;
    if (!node->GetFlagsOwner()->IsHidden()) {
        if (Failed(node->AddToRenderQueue())) return kGenericFailure;
    }
    if (!node->GetProcessChildren()) return kOk;
    const int32_t count = node->GetChildCount();
    for (int32_t i = 0; i < count; ++i) {
        CSceneNode* child = node->GetChildAt(i);
        if (child && Failed(CollectRenderItems(child))) return kGenericFailure;
    }
    return kOk;
}

}  // namespace brisko
