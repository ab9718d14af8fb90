/*
 * Draws one view of a scene or game: Render applies the camera, aligns a default light with it,
 * draws by one of three routes (minimal, default or flexible) and writes statistics on top. While
 * drawing, the viewport sits on its own stack and on the pipeline's view stack, where pipeline
 * steps and the 2D layer find its rectangle, background and lights. Initialize creates the camera,
 * lights, fonts and texture holder and then sets m_usable, which the render entry points test. The
 * remaining methods keep camera, textures and editor grid in step with the window, project points
 * and draw an image of node identities.
 */
#include "pipeline/CViewport.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "shell/CApplication.h"
#include "app/CApplicationSettings.h"
#include "shell/CGame.h"
#include "shell/ProcessState.h"
#include "core/CFilename.h"
#include "core/CPropertyInfo.h"
#include "core/FilePaths.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "platform/gfx/Device.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"
#include "scene/CLightingContext.h"
#include "scene/CSceneCamera.h"
#include "scene/SceneEditorLink.h"
#include "scene/CSceneGraph.h"
#include "scene/CSceneLight.h"
#include "scene/CSceneFrame.h"
#include "scene/ViewportSources.h"
#include "sceneobjects/CFont.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

namespace {
std::vector<CViewport*>& ViewportStack() {
    static std::vector<CViewport*> stack;
    return stack;
}

// When set, this takes the place of the process application's settings in Option. It is borrowed
// and not shut down here.
CApplicationSettings* g_settingsSource = nullptr;

constexpr int32_t kMultipleRenderings = 16;
constexpr int32_t kStatisticsLineHeight = 30;
// Text is drawn without clipping.
constexpr CTextClip kNoClip{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

CFont* CreateOverlayFont() {
    auto* font = static_cast<CFont*>(CFont::CreateInstance());
    font->SetFontName("large9");
    font->SetFontSize(18);
    font->SetMetricsFilename(MakeFilename("Common\\Fonts\\Large9.fnt", kFolderData));
    font->SetBitmapFilename(MakeFilename("Common\\Fonts\\Large9.png", kFolderData));
    font->Initialize();
    return font;
}

// Shuts the object down and nulls the caller's pointer, so a second call on the same member does
// nothing.
template <typename T>
void Release(T*& object) {
    if (object) object->Uninitialize();
    object = nullptr;
}

void DrawShadowedText(CFont* font, const char* text, int32_t x, int32_t y) {
    // The black copy goes first, two pixels right and down, so that the white text lies over it.
    font->DrawText(text, x + 2, y + 2, CColor(0.0f, 0.0f, 0.0f, 1.0f), kNoClip);
    font->DrawText(text, x, y, CColor(1.0f, 1.0f, 1.0f, 1.0f), kNoClip);
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CViewport, CBaseClass, false)

void CViewport::RegisterProperties(CClassInfo* ci) {
    using C = CViewport;
    RegisterPointerProperty<CRenderPipeline, C>(ci, "RenderPipeline", "CRenderPipeline", &C::m_renderPipeline,
                                                &C::GetRenderPipeline, nullptr, &C::SetRenderPipeline);
}

CViewport::~CViewport() { m_renderPipeline.Set(nullptr); }

void CViewport::SetSettingsSource(CApplicationSettings* settings) { g_settingsSource = settings; }

CViewport* CViewport::GetCurrent() { return ViewportStack().empty() ? nullptr : ViewportStack().back(); }

CRenderPipeline* CViewport::GetRenderPipeline() const { return static_cast<CRenderPipeline*>(m_renderPipeline.Get()); }

void CViewport::SetRenderPipeline(CRenderPipeline* pipeline) {
    // A new pipeline makes its textures for this viewport before it becomes current. Before
    // Initialize there is no holder to put them in; a later SetSize creates them.
    if (pipeline && pipeline != GetRenderPipeline() && m_pipelineViewport) pipeline->CreateTargets(m_pipelineViewport);
    m_renderPipeline.Set(pipeline);
}

Result CViewport::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_camera = static_cast<CCamera*>(CCamera::CreateInstance());
    m_camera->Initialize();

    m_defaultLight = static_cast<CSceneLight*>(CSceneLight::CreateInstance());
    m_defaultLight->Initialize();
    m_defaultLight->SetName("ViewportDefaultLight");
    m_defaultLight->SetType(LIGHT_DIRECTIONAL);
    m_defaultLight->SetDiffuseColor(CColor(0.82f, 0.82f, 0.82f, 0.0f));

    m_defaultLighting = static_cast<CLightingContext*>(CLightingContext::CreateInstance());
    m_defaultLighting->Initialize();
    m_defaultLighting->AddLight(m_defaultLight);

    m_pipelineViewport = static_cast<CRenderPipelineViewport*>(CRenderPipelineViewport::CreateInstance());
    m_pipelineViewport->Initialize();

    m_frameRateFont = CreateOverlayFont();
    m_statisticsFont = CreateOverlayFont();
    SetViewType(0);
    m_usable = true;
    return kOk;
}

// The grid context is unhooked before the grid and camera go, so a grid change cannot call back
// into a half-released viewport. The lighting context is released before the light it refers to.
void CViewport::ReleaseOwned() {
    Release(m_pipelineViewport);
    if (CGridContext* grids = GetGridContext()) grids->RemoveListener(this);
    m_gridContext.Reset();
    Release(m_frameRateFont);
    Release(m_statisticsFont);
    Release(m_editorGrid);
    Release(m_camera);
    Release(m_defaultLighting);
    Release(m_defaultLight);
    m_usable = false;
}

Result CViewport::Uninitialize() {
    ReleaseOwned();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

void CViewport::SetGridContext(CGridContext* context) {
    // Setting the same context again must not add this viewport as a listener twice.
    if (GetGridContext() == context) return;
    if (CGridContext* previous = GetGridContext()) previous->RemoveListener(this);
    m_gridContext.Set(context);
    if (context) context->AddListener(this);
}

void CViewport::GetPixelRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const {
    left = m_pixelRect.left;
    top = m_pixelRect.top;
    right = m_pixelRect.right;
    bottom = m_pixelRect.bottom;
}

// With no settings from either source an option reads as false, so Render draws nothing: it needs
// "DoRendering" to be on.
bool CViewport::Option(const char* name) const {
    CApplicationSettings* settings = g_settingsSource;
    if (!settings)
        if (CApplication* application = GetProcessApplication()) settings = application->GetSettings();
    return settings && settings->GetOption(name);
}

// The editor interface's game mode; without one the game's view is in game mode while the game runs.
bool CViewport::IsGameShowing() const {
    if (!m_ownerGame) return false;
    bool showing = false;
    // The editor's answer counts only if the link is set and returns true; showing then holds the
    // mode. Otherwise the game's own running or paused state decides.
    if (const auto& gameMode = GetSceneEditorLink().gameMode; gameMode && gameMode(showing)) return showing;
    return m_ownerGame->IsRunning() || m_ownerGame->IsPaused();
}

CSceneGraph* CViewport::ChosenSceneGraph() const {
    // A graph given to the viewport wins over the game's active one.
    if (m_sceneGraph) return m_sceneGraph;
    CBaseClass* graph = m_ownerGame ? m_ownerGame->GetActiveSceneGraph() : nullptr;
    return graph && graph->IsKindOf("CSceneGraph") ? static_cast<CSceneGraph*>(graph) : nullptr;
}

// The projection is rebuilt only when dirty but sent every time, because another viewport may have
// sent its own in between.
void CViewport::ApplyCamera() {
    m_camera->ApplyViewMatrix();
    if (m_camera->IsProjectionDirty()) m_camera->UpdateProjectionMatrix();
    if (CRenderer* renderer = CRenderer::Get()) renderer->SetProjectionMatrix(m_camera->GetProjectionMatrix());
}

Result CViewport::Render() {
    // A viewport whose initialisation failed has nothing to draw with.
    if (!m_usable) return kOk;
    m_background = IsGameShowing() ? CColor(0.0f, 0.0f, 0.0f, 1.0f) : CColor(0.5f, 0.5f, 0.5f, 1.0f);
    ViewportStack().push_back(this);
    IRenderPipelineView::PushCurrent(this);

    ApplyCamera();
    // The default light takes over the camera's matrix, so it turns with the view and lights what
    // the viewer is facing.
    m_defaultLight->SetLocalMatrix(m_camera->GetCameraMatrix());
    m_defaultLight->Update(0.0f);

    const int32_t repetitions = Option("DoMultipleRendering") ? kMultipleRenderings : 1;
    if (m_ownerGame && m_followGamePipeline) {
        CBaseClass* linked = m_ownerGame->GetRenderPipeline();
        CRenderPipeline* gamePipeline =
            linked && linked->IsKindOf("CRenderPipeline") ? static_cast<CRenderPipeline*>(linked) : nullptr;
        if (gamePipeline != GetRenderPipeline()) {
            // The game's link is compared at each render, so a pipeline exchanged or removed there
            // is noticed here. A new one needs textures for this viewport before it can draw; a
            // null one just empties the link.
            m_renderPipeline.Set(gamePipeline);
            if (gamePipeline) gamePipeline->CreateTargets(m_pipelineViewport);
        }
    }

    if (Option("DoRendering")) {
        CRenderer* renderer = CRenderer::Get();
        for (int32_t i = 0; i < repetitions; ++i) {
            // Without a game the default route is taken whatever the renderer says; with a game
            // but no renderer nothing is drawn.
            const ERenderPipeline mode =
                m_ownerGame ? (renderer ? renderer->GetPipeline() : RENDER_PIPELINE_None) : RENDER_PIPELINE_Default;
            switch (mode) {
            case RENDER_PIPELINE_Minimal: RenderMinimal(); break;
            case RENDER_PIPELINE_Default: RenderDefault(); break;
            case RENDER_PIPELINE_Flexible: RenderFlexible(); break;
            default: break;
            }
        }
        // Outside the loop, so 16 repetitions still write the text once.
        DrawStatistics();
    }

    // Undone in the reverse order of the pushes. A return added between push and pop would leave
    // this viewport current after it has finished.
    IRenderPipelineView::PopCurrent();
    ViewportStack().pop_back();
    return kOk;
}

Result CViewport::RenderMinimal() {
    CRenderer* renderer = CRenderer::Get();
    // With m_clearOnlyWhenForced set, the earlier picture stays unless the option "DoForcedClear"
    // is on.
    const bool clear = !m_clearOnlyWhenForced || Option("DoForcedClear");
    if (clear && renderer) renderer->ClearTarget(kClearTarget | kClearDepth, m_background, 1.0f);
    CSceneGraph* graph = ChosenSceneGraph();
    if (graph) {
        graph->PrepareRender();
        graph->RenderScene();
        if (m_afterSceneHook) m_afterSceneHook(graph);
        if (Option("MinimalPipelineRender2d")) graph->RenderFrames2d();
    }
    if (IsGameShowing()) m_ownerGame->RenderOverlay();
    return kOk;
}

// Draws scene, game overlay, HUD viewports and 2D frames in that order. Depth is cleared before
// the HUD viewports and again before the 2D frames while colour stays, so neither can be hidden by
// what was drawn earlier.
Result CViewport::RenderDefault() {
    CRenderer* renderer = CRenderer::Get();
    if (renderer) renderer->ClearTarget(kClearTarget | kClearDepth, m_background, 1.0f);
    SelectLightingContext();
    CSceneGraph* graph = ChosenSceneGraph();
    if (graph) {
        graph->PrepareRender();
        graph->RenderScene();
        if (m_afterSceneHook) m_afterSceneHook(graph);
    }
    // The overlay gets the viewport's default lights whatever lit the scene. Afterwards the
    // context is set to null, so the HUD and 2D layers do not inherit it.
    if (renderer) renderer->SetLightingContext(m_defaultLighting);
    if (IsGameShowing()) m_ownerGame->RenderOverlay();
    if (renderer) {
        renderer->SetLightingContext(nullptr);
        renderer->ClearTarget(kClearDepth, CColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    }
    if (graph) graph->RenderHudViewports();
    if (renderer) renderer->ClearTarget(kClearDepth, CColor(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
    if (graph) graph->RenderFrames2d();
    return kOk;
}

Result CViewport::RenderFlexible() {
    CRenderPipeline* pipeline = GetRenderPipeline();
    if (!pipeline) return kOk;
    // Callback and scene graph are handed over at each render, so they belong to this viewport
    // even if the pipeline is shared with another.
    pipeline->SetCallback(m_ownerGame);
    CSceneGraph* graph = ChosenSceneGraph();
    pipeline->SetSceneGraph(graph);
    pipeline->Render(m_pipelineViewport);
    // Over the pipeline's finished picture.
    if (graph && m_afterSceneHook) m_afterSceneHook(graph);
    return kOk;
}

void CViewport::SelectLightingContext() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return;
    CLightingContext* own = m_sceneGraph ? m_sceneGraph->GetLightingContext() : nullptr;
    renderer->SetLightingContext(own && !own->GetLights().empty() ? own : m_defaultLighting);
}

// Rows are 30 pixels apart: the frame rate stands at the top edge and the six statistics lines at
// offsets 30 to 180. The return value is the offset of the last row, 180 if the statistics were
// written and 30 if not.
int32_t CViewport::DrawStatistics() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer) return kStatisticsLineHeight;
    const int32_t x = m_pixelRect.left, top = m_pixelRect.top;
    if (renderer->GetShowFPS() && m_frameRateFont)
        DrawShadowedText(m_frameRateFont, renderer->GetFpsText().c_str(), x, top);

    int32_t y = kStatisticsLineHeight;
    if (renderer->GetShowSceneStatistics()) {
        int32_t meshes = 0, software = 0, hardware = 0;
        if (CSceneGraph* graph = ChosenSceneGraph()) CountMeshes(graph->GetRoot(), meshes, software, hardware);
        if (m_statisticsFont) {
            char lines[6][96];
            std::snprintf(lines[0], sizeof lines[0], "Viewport size: %d x %d", m_pixelRect.Width(),
                          m_pixelRect.Height());
            std::snprintf(lines[1], sizeof lines[1], "%d meshes", meshes);
            std::snprintf(lines[2], sizeof lines[2], "%d software skinned meshes", software);
            std::snprintf(lines[3], sizeof lines[3], "%d hardware skinned meshes", hardware);
            std::snprintf(lines[4], sizeof lines[4], "%d primitives", renderer->GetPrimitiveCount());
            std::snprintf(lines[5], sizeof lines[5], "%d draw indexed", renderer->GetDrawIndexedCount());
            for (int32_t k = 1; k <= 6; ++k) {
                y = kStatisticsLineHeight * k;
                DrawShadowedText(m_statisticsFont, lines[k - 1], x, top + y);
            }
        }
    }
    // The message goes one row further down, at offset 210 after the statistics and 60 without
    // them. The rectangle's top is not included in that number.
    if (renderer->GetShowUserDefineMessage() && m_userMessageHook)
        m_userMessageHook(m_statisticsFont, m_pixelRect, y + kStatisticsLineHeight);
    return y;
}

void CViewport::CountMeshes(CSceneNode* node, int32_t& meshes, int32_t& software, int32_t& hardware) {
    // A node that does not process its children ends the walk for its whole branch and is not
    // counted itself.
    if (!node || !node->GetProcessChildren()) return;
    // A hidden node is not counted, but the walk still goes on to its children. Software and
    // hardware skinned meshes are also part of the mesh total.
    if (!node->GetFlagsOwner()->IsHidden() && node->IsKindOf("CMeshInstance")) {
        auto* instance = static_cast<CMeshInstance*>(node);
        if (instance->GetMesh()) {
            ++meshes;
            if (instance->NeedsSoftwareSkinning()) ++software;
            if (instance->UseHardwareSkinning()) ++hardware;
        }
    }
    for (int32_t i = 0; i < node->GetChildCount(); ++i) CountMeshes(node->GetChildAt(i), meshes, software, hardware);
}

// The top left corner stays; right and bottom move. Textures are made after the new size has
// reached the holder, and the grid comes last because its extents depend on the camera's aspect.
void CViewport::SetSize(int32_t width, int32_t height) {
    m_pixelRect.right = m_pixelRect.left + width;
    m_pixelRect.bottom = m_pixelRect.top + height;
    if (m_pipelineViewport) {
        m_pipelineViewport->SetWidth(width);
        m_pipelineViewport->SetHeight(height);
        if (CRenderPipeline* pipeline = GetRenderPipeline()) pipeline->CreateTargets(m_pipelineViewport);
    }
    // A zero height (a minimised window) keeps the last aspect rather than an infinite one.
    if (m_camera && height != 0) m_camera->SetAspect(static_cast<float>(width) / static_cast<float>(height));
    UpdateGridExtents();
}

void CViewport::SetViewportRect() {
    if (!m_camera) return;
    const CIntRect& l = m_layoutRect;
    const CIntRect& v = m_visibleRect;
    const CIntRect& p = m_pixelRect;
    const float vw = static_cast<float>(v.right - v.left), vh = static_cast<float>(v.bottom - v.top);
    // An empty visible rectangle would divide by zero: the sub-rectangle stays as it was.
    if (vw == 0.0f || vh == 0.0f) return;
    // Distance between the centres of the layout and visible rectangles, as a fraction of the
    // visible size. If the layout runs from 0 to 800 and 0 to 400 is visible, the centres are 400
    // and 200 and the x offset is 200 / 400 = 0.5. The y offset is negated because pixel rows
    // count downwards and the projection's y axis points up.
    const CVector2 offset{
        (static_cast<float>(l.left + l.right) * 0.5f - static_cast<float>(v.left + v.right) * 0.5f) / vw,
        -((static_cast<float>(l.top + l.bottom) * 0.5f - static_cast<float>(v.top + v.bottom) * 0.5f) / vh)};
    // With 800 pixels across and 400 of them visible, the x scale is 2.
    const CVector2 scale{static_cast<float>(p.right - p.left) / vw, static_cast<float>(p.bottom - p.top) / vh};
    m_camera->SetSubRectOffset(offset);
    m_camera->SetSubRectScale(scale);
    m_camera->SetProjectionDirty();
}

// On false, screen is left untouched. A point beyond the left, right, top or bottom edge still
// succeeds and gets coordinates outside the visible rectangle.
bool CViewport::ProjectToScreen(const CVector3& point, float screen[2]) {
    if (!m_camera) return false;
    if (m_camera->IsProjectionDirty()) m_camera->UpdateProjectionMatrix();
    CMatrix m;
    // Points are row vectors, so view comes before projection and the translation is read from row
    // 3.
    CMatrix::Multiply(m_camera->GetViewMatrix(), m_camera->GetProjectionMatrix(), m);
    const float x = point.x * m.m[0][0] + point.y * m.m[1][0] + point.z * m.m[2][0] + m.m[3][0];
    const float y = point.x * m.m[0][1] + point.y * m.m[1][1] + point.z * m.m[2][1] + m.m[3][1];
    const float z = point.x * m.m[0][2] + point.y * m.m[1][2] + point.z * m.m[2][2] + m.m[3][2];
    const float w = point.x * m.m[0][3] + point.y * m.m[1][3] + point.z * m.m[2][3] + m.m[3][3];
    // Behind the eye (W <= 0) or not a number: no screen point.
    if (!(w > 0.0f) || !std::isfinite(w)) return false;
    const float k = 1.0f / w;
    const float nx = x * k, ny = y * k, nz = z * k;
    // Depth must lie between 0 at the near plane and 1 at the far plane; the negated test also
    // rejects NaN.
    if (!(nz >= 0.0f && nz <= 1.0f) || !std::isfinite(nx) || !std::isfinite(ny)) return false;
    const CIntRect& v = m_visibleRect;
    const float width = static_cast<float>(v.right - v.left), height = static_cast<float>(v.bottom - v.top);
    // For a visible rectangle of 800 by 600 at the origin, nx = 0.5 gives 200 + 0 + 400 = 600, and
    // ny = 0.5 gives 600 - 1.5 * 300 = 150. The subtraction turns the upward axis into downward
    // pixel rows.
    screen[0] = width * nx * 0.5f + static_cast<float>(v.left) + width * 0.5f;
    screen[1] = static_cast<float>(v.bottom) - (ny + 1.0f) * height * 0.5f;
    return true;
}

void CViewport::CopySceneCamera(CSceneCamera* camera) {
    if (!m_camera || !camera) return;
    // The rows of the world matrix hold the axes: row 1 is up, row 2 the viewing direction and row
    // 3 the position. The camera wants a point to look at, so the direction is added to the
    // position.
    const CMatrix& world = camera->GetWorldMatrix();
    m_camera->SetUp(CVector3{world.m[1][0], world.m[1][1], world.m[1][2]});
    const CVector3 position{world.m[3][0], world.m[3][1], world.m[3][2]};
    m_camera->SetPosition(position);
    m_camera->SetTarget(CVector3{position.x + world.m[2][0], position.y + world.m[2][1], position.z + world.m[2][2]});
    m_camera->SetFOV(camera->GetFOV());
    m_camera->SetFarPlane(camera->GetFarPlane());
    m_camera->SetNearPlane(camera->GetNearPlane());
    m_camera->SetProjectionDirty();
}

// The view type decides which two axes are set: Y and Z for 1 and 2, X and Z for 3 and 4, X and Y
// for 5 and 6; other types change nothing. In type 3, a camera at x = 10 with half width 20 gives
// ExtentMinX -10 and ExtentMaxX 30.
void CViewport::UpdateGridExtents() {
    if (!m_camera) return;
    if (m_camera->IsProjectionDirty()) m_camera->UpdateProjectionMatrix();
    const float hw = m_camera->GetHalfWidth(), hh = m_camera->GetHalfHeight();
    const CVector3& p = m_camera->GetPosition();
    GridExtents& e = m_gridExtents;
    std::vector<std::pair<const char*, float>> set;
    switch (m_viewType) {
    case 1:
    case 2:
        e.minY = p.y - hh, e.maxY = p.y + hh, e.minZ = p.z - hh, e.maxZ = p.z + hh;
        set = {{"ExtentMinY", e.minY}, {"ExtentMaxY", e.maxY}, {"ExtentMinZ", e.minZ}, {"ExtentMaxZ", e.maxZ}};
        break;
    case 3:
    case 4:
        e.minX = p.x - hw, e.maxX = p.x + hw, e.minZ = p.z - hh, e.maxZ = p.z + hh;
        set = {{"ExtentMinX", e.minX}, {"ExtentMaxX", e.maxX}, {"ExtentMinZ", e.minZ}, {"ExtentMaxZ", e.maxZ}};
        break;
    case 5:
    case 6:
        e.minX = p.x - hw, e.maxX = p.x + hw, e.minY = p.y - hh, e.maxY = p.y + hh;
        set = {{"ExtentMinX", e.minX}, {"ExtentMaxX", e.maxX}, {"ExtentMinY", e.minY}, {"ExtentMaxY", e.maxY}};
        break;
    default: return;
    }
    if (!m_editorGrid) return;
    // The grid takes its extents through its properties; each setter marks it for rebuilding.
    for (const auto& [name, value] : set)
        if (CPropertyInfo* property = m_editorGrid->FindProperty(name))
            property->FromString(m_editorGrid, std::to_string(value));
}

void CViewport::OnGridContextChanged() {
    CGridContext* grids = GetGridContext();
    if (!grids || !m_showsEditorGrid) return;
    if (!m_editorGrid || !m_editorGrid->IsKindOf("CSceneFrame")) {
        // Static, so the warning appears once for the whole program and not once for each
        // viewport.
        static bool warned = false;
        if (!warned) Warn("CGrid is missing: the viewport has no editor grid to follow its grid context");
        warned = true;
        return;
    }
    auto* grid = static_cast<CSceneFrame*>(m_editorGrid);
    grid->SetHidden(!grids->GetShowGrid());
    if (CPropertyInfo* step = grid->FindProperty("StepSize")) {
        // The step travels as three numbers in one string, such as "1.000000 1.000000 1.000000".
        const CVector3& s = grids->GetGridStep();
        step->FromString(grid, std::to_string(s.x) + " " + std::to_string(s.y) + " " + std::to_string(s.z));
    }
    CMatrix matrix;
    grid->SetLocalMatrix(grids->ComputeGridMatrix(matrix));
}

// Draws the editor layer separately from Render. The camera is applied again because another
// viewport may have set its own matrices since.
Result CViewport::RenderEditorOverlays() {
    if (!m_usable) return kOk;
    ViewportStack().push_back(this);
    IRenderPipelineView::PushCurrent(this);
    ApplyCamera();
    if (m_sceneGraph && m_sceneGraph->GetRoot()) CSceneGraph::RenderEditorOverlay(m_sceneGraph->GetRoot());
    IRenderPipelineView::PopCurrent();
    ViewportStack().pop_back();
    return kOk;
}

namespace {

// Render states of the identity pass: nearest surface wins, every channel written, nothing
// blended, stencilled, scissored or drawn as lines. The previous values come back afterwards.
struct IdentityPassStates {
    static constexpr std::pair<gfx::D3DRENDERSTATETYPE, uint32_t> kStates[] = {
        {gfx::D3DRS_ZENABLE, 1},
        {gfx::D3DRS_ZWRITEENABLE, 1},
        {gfx::D3DRS_ZFUNC, gfx::D3DCMP_LESSEQUAL},
        {gfx::D3DRS_FILLMODE, gfx::D3DFILL_SOLID},
        {gfx::D3DRS_ALPHABLENDENABLE, 0},
        {gfx::D3DRS_ALPHATESTENABLE, 0},
        {gfx::D3DRS_STENCILENABLE, 0},
        {gfx::D3DRS_SCISSORTESTENABLE, 0},
        {gfx::D3DRS_COLORWRITEENABLE, 0xF},
    };
    explicit IdentityPassStates(gfx::Device* device) : m_device(device) {
        for (size_t i = 0; i < std::size(kStates); ++i) {
            // The old value is read before it is overwritten. m_saved shares its index and length
            // with kStates, so a state added to the table is saved and restored without further
            // changes.
            m_device->GetRenderState(kStates[i].first, &m_saved[i]);
            m_device->SetRenderState(kStates[i].first, kStates[i].second);
        }
    }
    ~IdentityPassStates() {
        for (size_t i = 0; i < std::size(kStates); ++i) m_device->SetRenderState(kStates[i].first, m_saved[i]);
    }
    gfx::Device* m_device;
    uint32_t m_saved[std::size(kStates)] = {};
};

}  // namespace

// Draws the scene's editor overlay into target through this viewport's camera. The result depends
// on the setup and the final copy; a node that cannot draw leads to a warning and a partial image,
// but not to a failure.
Result CViewport::RenderIdentityImage(CTexture* target) {
    CRenderer* renderer = CRenderer::Get();
    gfx::Device* device = GetD3DDevice();
    if (!m_usable || !renderer || !device || !target || !target->GetD3DSurface()) return kGenericFailure;
    if (Failed(renderer->BeginRenderToSurface(target))) return kGenericFailure;
    // A depth buffer of the target's own size: the device's may be smaller than the image.
    gfx::Ref<gfx::Surface> depth;
    const bool depthMade = device->CreateDepthStencilSurface(static_cast<uint32_t>(target->GetWidth()),
                                                             static_cast<uint32_t>(target->GetHeight()),
                                                             gfx::D3DFMT_D24S8, depth.put()) >= 0;
    if (!depthMade) {
        // Every exit from here on has to end what BeginRenderToSurface began; null is passed
        // because there is no image to deliver.
        renderer->EndRenderToTexture(nullptr);
        return kGenericFailure;
    }
    device->SetDepthStencilSurface(depth.get());
    // Direct3D does not allow nested scenes, so one is opened only if none is running, and only a
    // scene opened here is closed again.
    const bool ownScene = !renderer->IsInScene();
    if (ownScene) {
        device->BeginScene();
        renderer->SetInScene(true);
    }
    // Pixels that no node covers keep zero in all four channels.
    renderer->Clear(kClearTarget | kClearDepth, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    Result walked = kOk;
    {
        // Lives in a block of its own so that the render states are restored before the scene
        // ends.
        IdentityPassStates states(device);
        ViewportStack().push_back(this);
        IRenderPipelineView::PushCurrent(this);
        // The whole image, not the part of it a clipped window shows: its pixels are client pixels.
        const CVector2 offset = m_camera->GetSubRectOffset(), scale = m_camera->GetSubRectScale();
        m_camera->SetSubRectOffset(CVector2{0.0f, 0.0f});
        m_camera->SetSubRectScale(CVector2{1.0f, 1.0f});
        ApplyCamera();
        CSceneGraph* graph = ChosenSceneGraph();
        if (graph && graph->GetRoot()) walked = CSceneGraph::RenderEditorOverlay(graph->GetRoot());
        m_camera->SetSubRectOffset(offset);
        m_camera->SetSubRectScale(scale);
        ApplyCamera();
        IRenderPipelineView::PopCurrent();
        ViewportStack().pop_back();
    }
    if (ownScene) {
        device->EndScene();
        renderer->SetInScene(false);
    }
    const Result copied = renderer->EndRenderToTexture(target);
    if (Failed(walked)) {
        // The walk stops at the first node that cannot draw itself; what was drawn still names
        // the right nodes.
        static bool warned = false;
        if (!warned) Warn("CViewport identity image: a node could not draw its identity; the image is partial");
        warned = true;
    }
    return Failed(copied) ? kGenericFailure : kOk;
}

void InstallViewportSources() {
    GetViewportSources().renderingViewportRect = [](CIntRect* out) {
        // Without a current viewport the answer is false and the caller's rectangle stays as it
        // was.
        CViewport* viewport = CViewport::GetCurrent();
        if (!viewport) return false;
        // Inside a pipeline step with targets of its own the 2D layer lays out on that target.
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        if (pipeline && pipeline->CurrentStepHasOutputs()) {
            // The rectangle of an output texture starts at 0, 0 wherever the viewport lies: a 512
            // by 256 texture gives 0, 0, 512, 256.
            int32_t w = 0, h = 0;
            pipeline->GetCurrentStep()->GetOutputSize(w, h);
            *out = CIntRect(0, 0, w, h);
            return true;
        }
        *out = viewport->PixelRect();
        return true;
    };
}

}  // namespace brisko
