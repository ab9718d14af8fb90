#pragma once
// A free-standing 3D object: a scene frame that shows a mesh asset through a mesh instance
// child of its own, with an optional shader group, an animation controller it updates every
// frame and a physical controller; and the base of that physical controller.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CAnimationControllerBase;
class CMeshAsset;
class CMeshInstance;
class CPhysicalControllerBase;
class CShaderGroup;

class CFreeObject : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CFreeObject, CSceneFrame)
public:
    static const char* GetStaticClassName() { return kClassName; }

    CFreeObject();
    ~CFreeObject() override;

    Result Uninitialize() override;
    void Update(float dt) override;
    void SetRenderTransparent(bool transparent) override;
    void OnScaleChanged() override;
    // Called after a new mesh instance is in place.
    virtual void OnMeshChanged() {}

    CShaderGroup* GetShaderGroup() const;
    void SetShaderGroup(CShaderGroup* group);
    CMeshAsset* GetMeshAsset() const;
    void SetMeshAsset(CMeshAsset* asset);
    CMeshInstance* GetMeshInstance() const;
    CAnimationControllerBase* GetAnimationController() const;
    void SetAnimationController(CAnimationControllerBase* controller);
    CPhysicalControllerBase* GetPhysicalController() const;
    void SetPhysicalController(CPhysicalControllerBase* controller);
    // The link itself, for the controller's side of the pairing.
    CObjectRef& PhysicalControllerLink() { return m_physicalController; }

private:
    void DropMeshInstance();

    CObjectRef m_shaderGroup;
    CObjectRef m_meshAsset;
    CObjectRef m_meshInstance;
    CObjectRef m_animationController;
    CObjectRef m_physicalController;
};

class CPhysicalControllerBase : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPhysicalControllerBase, CBaseClass)
public:
    CPhysicalControllerBase();
    ~CPhysicalControllerBase() override;

    virtual void SetFreeObject(CFreeObject* object);
    CFreeObject* GetFreeObject() const;

private:
    CObjectRef m_freeObject;
};

}  // namespace brisko
