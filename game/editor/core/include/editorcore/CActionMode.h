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

class CEditionContext;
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

    // Where a ray meets the plane of the viewport's grid (through its world position, normal its
    // world Y axis), when the point lies between 1.1 x near and 0.9 x far from the camera.
    static bool FindPlacementPoint(const CRay& ray, CViewportWindow* window, CVector3& point);
    // Joins the current (else the default) package, becomes the last child of the parent with a
    // pure translation to the point, and the only selected object.
    void PlaceAndSelect(CSceneNode* object, CSceneNode* parent, const CVector3& point);

protected:
    // Replaces the whole hint text of the status panel.
    void SetHint(const char* text);

private:
    CObjectRef m_context;
};

}  // namespace brisko
