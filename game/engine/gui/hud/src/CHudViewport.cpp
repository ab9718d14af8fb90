/*
 * Renders a scene graph inside a HUD item through a viewport the item owns. Initialize creates the
 * viewport and a content frame that fills the item, and Uninitialize takes both down before the
 * base class. RenderHudViewport compares the item's screen rectangle with PlacedRect, left by the
 * previous call, moves or resizes the viewport on a difference, clips it to the surface being
 * drawn and renders it.
 */
#include "hud/CHudViewport.h"

#include <algorithm>

#include "core/PropertyRegistration.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "render/CRenderer.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CDrawPrimitives.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CHudViewport, CHudItem, false)

void CHudViewport::RegisterProperties(CClassInfo* ci) {
    using C = CHudViewport;
    RegisterPointerProperty<CSceneGraph, C>(ci, "ViewportSceneGraph", "CSceneGraph", &C::m_viewportSceneGraph,
                                            &C::GetViewportSceneGraph, nullptr, &C::SetViewportSceneGraph)
        ->SetSaved(false);
}

CHudViewport::~CHudViewport() { m_viewportSceneGraph.Reset(); }

CSceneGraph* CHudViewport::GetViewportSceneGraph() const {
    return static_cast<CSceneGraph*>(m_viewportSceneGraph.Get());
}

void CHudViewport::SetViewportSceneGraph(CSceneGraph* graph) {
    m_viewportSceneGraph.Set(graph);
    if (m_viewport) m_viewport->SetSceneGraph(graph);
}

Result CHudViewport::Initialize() {
    if (Failed(CHudItem::Initialize())) return kGenericFailure;
    m_viewport = static_cast<CViewport*>(CViewport::CreateInstance());
    m_viewport->Initialize();
    m_viewport->SetName(GetName() + "Viewport");
    m_contentFrame = static_cast<CSceneFrame2d*>(CSceneFrame2d::CreateInstance());
    m_contentFrame->Initialize();
    // Pixel and percentage sizes add up in layout, so the pixel part must be zero: in an item 200
    // wide the frame gets 0 + 200, not 32 + 200 with the registered default.
    m_contentFrame->SetWidth(0);
    m_contentFrame->SetHeight(0);
    m_contentFrame->SetPercentageWidth(100.0f);
    m_contentFrame->SetPercentageHeight(100.0f);
    AddChild(m_contentFrame);
    m_contentFrame->SetPickable(false);
    return kOk;
}

Result CHudViewport::Uninitialize() {
    if (m_viewport) {
        m_viewport->Uninitialize();
        m_viewport = nullptr;
    }
    if (m_contentFrame) {
        m_contentFrame->Uninitialize();
        m_contentFrame = nullptr;
    }
    return CHudItem::Uninitialize();
}

// Returns false and leaves out untouched when no viewport is current; the caller preloads out with
// its own rectangle, so clipping then changes nothing. With target textures the bounds are the
// texture size from the origin.
bool CHudViewport::DrawingClipRect(CIntRect& out) {
    CViewport* drawing = CViewport::GetCurrent();
    if (!drawing) return false;
    out = drawing->VisibleRect();
    CRenderPipeline* pipeline = drawing->GetRenderPipeline();
    CRenderPipelineViewport* targets = pipeline ? pipeline->GetCurrentViewport() : nullptr;
    if (targets && targets->GetTextureCount() > 0) out = CIntRect(0, 0, targets->GetWidth(), targets->GetHeight());
    return true;
}

Result CHudViewport::RenderHudViewport() {
    if (!m_viewport) return kOk;
    const CIntRect r = GetScreenRect();
    CIntRect& pixels = m_viewport->PixelRect();
    // A move keeps the pixel size: 100 x 50 pixels moved to left 30 span 30 to 130. Size changes
    // are handled separately below.
    if (r.left != PlacedRect.left || r.top != PlacedRect.top) {
        const int32_t w = pixels.right - pixels.left, h = pixels.bottom - pixels.top;
        pixels = CIntRect(r.left, r.top, r.left + w, r.top + h);
    }
    const int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width != PlacedRect.right - PlacedRect.left || height != PlacedRect.bottom - PlacedRect.top)
        m_viewport->SetSize(width < 2 ? 1 : width, height < 2 ? 1 : height);
    // Stored before the early return, because the viewport has been moved and sized even when
    // nothing of it shows.
    PlacedRect = r;

    CIntRect clip = r;
    DrawingClipRect(clip);
    // An item spanning 300 to 400 on a target 320 wide keeps 300 to 320.
    const CIntRect c(std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
                     std::min(r.bottom, clip.bottom));
    // Wholly outside, or clipped to nothing: a device viewport of no size has nothing to show.
    if (c.right <= c.left || c.bottom <= c.top) return kOk;
    m_viewport->VisibleRect() = c;
    m_viewport->LayoutRect() = r;
    m_viewport->SetViewportRect();

    CRenderer* renderer = CRenderer::Get();
    if (renderer) {
        // This entry must be matched by PopViewport, which runs whatever Render returned.
        gfx::D3DVIEWPORT9& v = renderer->AllocateViewport();
        v = gfx::D3DVIEWPORT9{static_cast<uint32_t>(c.left), static_cast<uint32_t>(c.top),
                              static_cast<uint32_t>(c.right - c.left), static_cast<uint32_t>(c.bottom - c.top), 0.0f,
                              1.0f};
        renderer->ApplyViewport();
    }
    const Result result = m_viewport->Render();
    if (renderer) renderer->PopViewport();
    // Drawn after the pop, so the outline uses the surrounding viewport and the unclipped item
    // rectangle.
    if (IsSelected())
        if (CDrawPrimitives* draw = CDrawPrimitives::Get()) {
            draw->ResetColor();
            draw->DrawDottedRect2d(r.left, r.top, r.right, r.bottom);
        }
    return result;
}

}  // namespace brisko
