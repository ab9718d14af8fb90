#pragma once
// A viewport tool: sees the viewport's mouse events before the edition context (true: handled),
// may draw over the viewport and is updated once per frame. The plain class is no tool at all.
#include <cstdint>
#include <string>

#include "core/CAxisAlignedBox.h"
#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CAsset;
class CEditionContext;
class CGame;
class CSceneGraph;
class CSceneNode;
class CViewportWindow;

class CActionMode : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CActionMode, CBaseClass)
public:
    CActionMode();

    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual bool Update(int32_t) { return false; }
    virtual bool LateUpdate(int32_t) { return false; }
    virtual bool OnMouseDown(int32_t, int32_t, int32_t, uint32_t) { return false; }
    virtual bool OnMouseUp(int32_t, int32_t, int32_t, uint32_t) { return false; }
    virtual bool OnMouseMove(int32_t, int32_t, uint32_t) { return false; }
    virtual bool OnKeyDown(uint32_t, uint32_t) { return false; }
    virtual bool OnKeyUp(uint32_t, uint32_t) { return false; }
    virtual bool DrawOverlay() { return false; }
    virtual std::string GetTypeName() const { return "ActionMode"; }

    CEditionContext* GetEditionContext() const;
    void SetEditionContext(CEditionContext* context);

    enum EPlacement { PLACEMENT_Accepted, PLACEMENT_MissesPlane, PLACEMENT_Refused };
    // Where a ray meets the plane of the viewport's grid (through its world position, normal its
    // world Y axis): accepted when the point lies between 1.1 x near and 0.9 x far from the camera.
    // A viewport without grid or camera refuses.
    static EPlacement PlaceOnGrid(const CRay& ray, CViewportWindow* window, CVector3& point);
    static bool FindPlacementPoint(const CRay& ray, CViewportWindow* window, CVector3& point) {
        return PlaceOnGrid(ray, window, point) == PLACEMENT_Accepted;
    }
    // Building blocks go on the translation grid whatever the snap switch says.
    static void SnapForBlock(CEditionContext* context, CVector3& point);
    // The object showing a mesh asset and its parent: a building block under the root for a
    // building-block asset, else a free object under the second child of the game's active scene
    // graph root; none for another asset.
    static CSceneNode* CreateObjectForAsset(CAsset* asset, CSceneNode* root, CGame* game, CSceneNode*& parent);
    // A new initialised object of the class; none when the registry does not know the class or it
    // is not a scene frame (only a frame takes a parent and a local matrix).
    static CSceneNode* CreateSceneFrame(const std::string& className);
    // The workspace's asset browser selection; none without a workspace.
    static bool HasAssetBrowser(CEditionContext* context);
    static CAsset* SelectedAsset(CEditionContext* context);
    // The viewport window under the pointer, with no button held, and the pick ray at the pointer;
    // none when the pointer is elsewhere.
    static CViewportWindow* PointerRay(CRay& ray);
    // Attaches the node as last child of the parent with a pure translation to the point.
    static void AttachAt(CSceneNode* node, CSceneNode* parent, const CVector3& point);
    // Uninitialises (destroys) the node and clears the pointer.
    static void DestroyNode(CSceneNode*& node);
    // Joins the current (else the default) package, becomes the last child of the parent with a
    // pure translation to the point, and the only selected object.
    static void PlaceAndSelect(CEditionContext* context, CSceneNode* object, CSceneNode* parent,
                               const CVector3& point);

protected:
    // Replaces the whole hint text of the status panel.
    void SetHint(const char* text);

private:
    CObjectRef m_context;
};

}  // namespace brisko
