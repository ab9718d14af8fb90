#pragma once
// A picture-in-picture 3D view laid out as a HUD item: it owns a viewport whose rectangle follows
// the item's screen rectangle, clipped to the viewport drawing it, and renders it in the scene
// graph's HUD-viewport pass.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CSceneGraph;
class CViewport;

class CHudViewport : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudViewport, CHudItem)
public:
    CHudViewport() { BRISKO_CONSTRUCT_CLASS(); }
    ~CHudViewport() override;

    Result Initialize() override;
    Result Uninitialize() override;
    // The visibility machine and the components do not advance for a HUD viewport.
    void Update(float) override {}
    Result RenderHudViewport() override;

    CSceneGraph* GetViewportSceneGraph() const;
    void SetViewportSceneGraph(CSceneGraph* graph);
    CViewport* GetViewport() const { return m_viewport; }
    CSceneFrame2d* GetContentFrame() const { return m_contentFrame; }

    CIntRect PlacedRect;

private:
    // The drawing viewport's visible rectangle; false when no viewport is rendering.
    static bool DrawingClipRect(CIntRect& out);

    CObjectRef m_viewportSceneGraph;
    CViewport* m_viewport = nullptr;
    CSceneFrame2d* m_contentFrame = nullptr;
};

}  // namespace brisko
