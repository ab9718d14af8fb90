/*
 * Lets the shell build and change the scene through CBaseClass pointers without knowing the scene
 * classes. Arguments are checked for their kind before a cast; on a mismatch, changes are dropped
 * and queries return a neutral value such as null, false, an empty list or the identity matrix.
 * The class holds no state of its own, so everything it changes lives in the scene objects or
 * behind the functions it calls.
 */
#include "SceneServices.h"

#include "animation/AnimationKinds.h"
#include "animation/CFreeObject.h"
#include "meshloading/CMeshAsset.h"
#include "shell/ShellServices.h"
#include "hud/CSceneFrame2d.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneNode.h"

namespace brisko {

namespace {

// Null and objects of another kind both give null, so callers need a single test.
CSceneNode* AsNode(CBaseClass* o) { return o && o->IsKindOf("CSceneNode") ? static_cast<CSceneNode*>(o) : nullptr; }
CSceneFrame* AsFrame(CBaseClass* o) {
    return o && o->IsKindOf("CSceneFrame") ? static_cast<CSceneFrame*>(o) : nullptr;
}

class SceneServices final : public ISceneServices {
public:
    // The namespace prefix selects the free function; the bare name would find this member and
    // recurse.
    void RegisterAnimationChannelTypes() override { brisko::RegisterAnimationChannelTypes(); }
    void UnregisterAnimationChannelTypes() override { brisko::UnregisterAnimationChannelTypes(); }

    CBaseClass* CreateSceneGraph() override {
        CBaseClass* graph = CSceneGraph::CreateInstance();
        graph->Initialize();
        return graph;
    }
    CBaseClass* GetRoot(CBaseClass* graph) override {
        return graph && graph->IsKindOf("CSceneGraph") ? static_cast<CSceneGraph*>(graph)->GetRoot() : nullptr;
    }
    CBaseClass* CreateSceneRoot2D() override { return CSceneFrame2d::CreateUserInterfaceRoot(); }
    CBaseClass* CreateSceneRoot3D() override {
        auto* node = static_cast<CSceneNode*>(CSceneNode::CreateInstance());
        node->Initialize();
        // The mark is set here because the node is created as an ordinary CSceneNode, with nothing
        // in its type to show that it is a root.
        node->SetIsARoot(true);
        return node;
    }
    void AddChild(CBaseClass* parent, CBaseClass* child) override {
        // Both ends must be scene nodes. If either is not, the call has no effect and the caller
        // is not told.
        if (CSceneNode* p = AsNode(parent); p && AsNode(child)) p->AddChild(AsNode(child));
    }
    void RemoveChild(CBaseClass* parent, CBaseClass* child) override {
        if (CSceneNode* p = AsNode(parent); p && AsNode(child)) p->RemoveChild(AsNode(child));
    }
    CBaseClass* GetParent(CBaseClass* node) override {
        CSceneNode* n = AsNode(node);
        return n ? n->GetParent() : nullptr;
    }
    std::vector<CBaseClass*> GetChildren(CBaseClass* node) override {
        // The list is a separate vector, so a caller can add or remove children while walking it
        // without upsetting the loop. The entries still point to the scene's own nodes.
        std::vector<CBaseClass*> children;
        if (CSceneNode* n = AsNode(node))
            for (int32_t i = 0; i < n->GetChildCount(); ++i) children.push_back(n->GetChildAt(i));
        return children;
    }
    bool ProcessesChildren(CBaseClass* node) override {
        CSceneNode* n = AsNode(node);
        return n && n->GetProcessChildren();
    }
    void ResetToInitialLocalMatrix(CBaseClass* frame) override {
        // Frames that do not use an initial matrix keep their current one.
        if (CSceneFrame* f = AsFrame(frame); f && f->GetUseInitialLocalMatrix()) f->ReinitializeLocalMatrix();
    }
    void SetCameraFov(CBaseClass* camera, float fov) override {
        if (camera && camera->IsKindOf("CSceneCamera")) static_cast<CSceneCamera*>(camera)->SetFOV(fov);
    }
    CBaseClass* CreateCamera() override {
        CBaseClass* camera = CSceneCamera::CreateInstance();
        camera->Initialize();
        return camera;
    }
    // The context is the mesh asset to show; anything else gives no object.
    CBaseClass* CreateFreeObjectFromAsset(void* assetContext) override {
        // A cast from void* is unchecked, and the kind test after it already relies on the result.
        // The caller must therefore pass a pointer that was a CBaseClass* when it became void*, or
        // null.
        auto* asset = static_cast<CBaseClass*>(assetContext);
        if (!asset || !asset->IsKindOf("CMeshAsset")) return nullptr;
        auto* object = static_cast<CFreeObject*>(CFreeObject::CreateInstance());
        object->Initialize();
        object->SetName(asset->GetName());
        object->SetMeshAsset(static_cast<CMeshAsset*>(asset));
        return object;
    }
    CMatrix GetLocalMatrix(CBaseClass* node) override {
        CSceneFrame* f = AsFrame(node);
        // Identity stands for no transform, so a caller can multiply by the result without testing
        // the kind first.
        return f ? f->GetLocalMatrix() : CMatrix::Identity();
    }
    void SetLocalMatrix(CBaseClass* node, const CMatrix& local) override {
        // On an object that is not a frame the matrix is dropped, and GetLocalMatrix goes on
        // returning identity for it.
        if (CSceneFrame* f = AsFrame(node)) f->SetLocalMatrix(local);
    }
};

}  // namespace

void InstallSceneServices() {
    // The shell keeps only the address, so the object must outlive this call. Being static, it
    // also stays the same object if the function runs again.
    static SceneServices services;
    GetShellServices().scene = &services;
}

}  // namespace brisko
