#pragma once
// One view onto a scene graph: a camera, a default directional light that follows it, the
// per-viewport textures of its render pipeline, overlay fonts and the pixel rectangle it covers.
// While it renders it is the current viewport.
#include <cstdint>
#include <functional>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "pipeline/IRenderPipelineView.h"
#include "scene/CGridContext.h"
#include "scene/CIntRect.h"

namespace brisko {

class CApplicationSettings;
class CCamera;
class CFont;
class CGame;
class CLightingContext;
class CRenderPipeline;
class CRenderPipelineViewport;
class CSceneCamera;
class CSceneGraph;
class CSceneLight;
class CSceneNode;
class CTexture;
struct CVector3;

class CViewport : public CBaseClass, public IRenderPipelineView, public IGridContextListener {
    BRISKO_REFLECTED_CLASS(CViewport, CBaseClass)
public:
    // Called after the statistics: the statistics font, the pixel rectangle, the y below the
    // last line.
    using UserMessageHook = std::function<void(CFont*, const CIntRect&, int32_t)>;
    // Runs after the scene pass of the minimal and default pipelines, with the graph drawn.
    using AfterSceneHook = std::function<void(CSceneGraph*)>;
    // The editor grid's extents per axis (min, max), as the fixed views place them.
    struct GridExtents {
        float minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    };

    CViewport() { BRISKO_CONSTRUCT_CLASS(); }
    ~CViewport() override;

    Result Initialize() override;
    Result Uninitialize() override;

    virtual void ReservedViewportHook() {}
    virtual Result Render();
    void OnGridContextChanged() override;

    Result RenderMinimal();
    Result RenderDefault();
    Result RenderFlexible();
    void SelectLightingContext();
    int32_t DrawStatistics();
    static void CountMeshes(CSceneNode* node, int32_t& meshes, int32_t& software, int32_t& hardware);
    void SetSize(int32_t width, int32_t height);
    void SetViewportRect();
    bool ProjectToScreen(const CVector3& point, float screen[2]);
    void CopySceneCamera(CSceneCamera* camera);
    void SetViewType(int32_t type) { m_viewType = type; }
    // Set while its window fills the whole program window.
    bool IsFullWindow() const { return m_fullWindow; }
    void SetFullWindow(bool full) { m_fullWindow = full; }
    int32_t GetViewType() const { return m_viewType; }
    void UpdateGridExtents();
    Result RenderEditorOverlays();
    // The object-identity image: the scene's overlay walk with depth test into an off-screen
    // target of the texture's size, each pixel the overlay identity of the nearest node drawn
    // there (0 where none, CSceneNode::FindByOverlayId maps it back), copied into the
    // system-memory A8R8G8B8 texture.
    Result RenderIdentityImage(CTexture* target);

    CRenderPipeline* GetRenderPipeline() const;
    void SetRenderPipeline(CRenderPipeline* pipeline);
    static CViewport* GetCurrent();

    // IRenderPipelineView.
    void GetPixelRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const override;
    CColor GetBackgroundColor() const override { return m_background; }
    CLightingContext* GetDefaultLightingContext() const override { return m_defaultLighting; }
    CCamera* GetCamera() const override { return m_camera; }

    CIntRect& PixelRect() { return m_pixelRect; }
    CIntRect& VisibleRect() { return m_visibleRect; }
    CIntRect& LayoutRect() { return m_layoutRect; }
    CSceneGraph* GetSceneGraph() const { return m_sceneGraph; }
    void SetSceneGraph(CSceneGraph* graph) { m_sceneGraph = graph; }
    CGridContext* GetGridContext() const { return static_cast<CGridContext*>(m_gridContext.Get()); }
    // Registers this viewport as a listener of the context (and leaves the previous one).
    void SetGridContext(CGridContext* context);
    CGame* GetOwnerGame() const { return m_ownerGame; }
    void SetOwnerGame(CGame* game) { m_ownerGame = game; }
    // The editor's grid object; owned once set.
    CBaseClass* GetEditorGrid() const { return m_editorGrid; }
    void SetEditorGrid(CBaseClass* grid) { m_editorGrid = grid; }
    const GridExtents& GetGridExtents() const { return m_gridExtents; }
    // Off: the viewport shows no editor grid and its grid context only lends it its values.
    bool GetShowsEditorGrid() const { return m_showsEditorGrid; }
    void SetShowsEditorGrid(bool on) { m_showsEditorGrid = on; }
    CSceneLight* GetDefaultLight() const { return m_defaultLight; }
    CFont* GetFrameRateFont() const { return m_frameRateFont; }
    CFont* GetStatisticsFont() const { return m_statisticsFont; }
    CRenderPipelineViewport* GetPipelineViewport() const { return m_pipelineViewport; }
    bool GetClearOnlyWhenForced() const { return m_clearOnlyWhenForced; }
    void SetClearOnlyWhenForced(bool on) { m_clearOnlyWhenForced = on; }
    bool GetFollowGamePipeline() const { return m_followGamePipeline; }
    void SetFollowGamePipeline(bool on) { m_followGamePipeline = on; }
    void SetUserMessageHook(UserMessageHook hook) { m_userMessageHook = std::move(hook); }
    void SetAfterSceneHook(AfterSceneHook hook) { m_afterSceneHook = std::move(hook); }
    const AfterSceneHook& GetAfterSceneHook() const { return m_afterSceneHook; }

    // Where the options come from when no editor interface is there (the process application's
    // settings otherwise); null reads every option as its default.
    static void SetSettingsSource(CApplicationSettings* settings);

private:
    bool Option(const char* name) const;
    bool IsGameShowing() const;
    CSceneGraph* ChosenSceneGraph() const;
    void ApplyCamera();
    void ReleaseOwned();

    CObjectRef m_renderPipeline;
    int32_t m_viewType = 0;
    bool m_fullWindow = false;
    CIntRect m_pixelRect;
    CIntRect m_visibleRect;
    CIntRect m_layoutRect;
    CSceneGraph* m_sceneGraph = nullptr;
    // Shared with other viewports; cleared when the context goes first.
    CObjectRef m_gridContext;
    CGame* m_ownerGame = nullptr;
    CCamera* m_camera = nullptr;
    CBaseClass* m_editorGrid = nullptr;
    CSceneLight* m_defaultLight = nullptr;
    CLightingContext* m_defaultLighting = nullptr;
    CFont* m_frameRateFont = nullptr;
    CFont* m_statisticsFont = nullptr;
    bool m_clearOnlyWhenForced = false;
    bool m_followGamePipeline = true;
    bool m_showsEditorGrid = true;
    CRenderPipelineViewport* m_pipelineViewport = nullptr;
    CColor m_background{0.0f, 0.0f, 0.0f, 1.0f};
    UserMessageHook m_userMessageHook;
    AfterSceneHook m_afterSceneHook;
    GridExtents m_gridExtents;
    bool m_usable = false;
};

// Lets the 2D layer find the viewport being rendered (installed with the pipeline's hooks).
void InstallViewportSources();

}  // namespace brisko
