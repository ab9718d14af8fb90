#include "MainViewServices.h"

#include "shell/CGame.h"
#include "shell/ShellServices.h"
#include "core/CObjectIdTable.h"
#include "core/ReportingHooks.h"
#include "pipeline/CViewport.h"
#include "render/CRenderer.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CWindow.h"

namespace brisko {

namespace {

CViewport* AsViewport(CBaseClass* o) { return o && o->IsKindOf("CViewport") ? static_cast<CViewport*>(o) : nullptr; }

class MainViewServices final : public IMainViewServices {
public:
    CBaseClass* CreateMainView(CGame* game, CBaseClass* desktopWindow, int32_t width, int32_t height) override {
        DebugOutput("Warning: CViewportWindow is missing; the program draws the game's main view itself.");
        auto* view = static_cast<CViewport*>(CViewport::CreateInstance());
        view->SetOwnerGame(game);
        if (Failed(view->Initialize())) {
            view->Uninitialize();
            return nullptr;
        }
        Resize(view, width, height);
        // The view clears and fills the client area; the desktop's own clear would hide it.
        if (desktopWindow && desktopWindow->IsKindOf("CWindow")) static_cast<CWindow*>(desktopWindow)->SetFillBackground(false);
        return view;
    }

    void Update(CBaseClass* object, CGame* game, float elapsed) override {
        CViewport* view = AsViewport(object);
        if (!view) return;
        EnterGameModeOnce(view, game);
        // Standing in for the editor, the view gives the playing game each frame's time.
        if (game && game->IsRunning()) game->GameModeUpdate(elapsed);
        // No editor interface runs the scene's per-frame node update.
        CBaseClass* graph = game ? game->GetActiveSceneGraph() : nullptr;
        if (graph && graph->IsKindOf("CSceneGraph"))
            CSceneGraph::UpdateNodes(static_cast<CSceneGraph*>(graph)->GetRoot(), elapsed);
        CBaseClass* camera = CObjectIdTable::Global().FindObject("ID_GAME_CAMERA");
        if (camera && camera->IsKindOf("CSceneCamera")) view->CopySceneCamera(static_cast<CSceneCamera*>(camera));
    }

    void Render(CBaseClass* object, int32_t width, int32_t height) override {
        CViewport* view = AsViewport(object);
        if (!view) return;
        Resize(view, width, height);
        CRenderer* renderer = CRenderer::Get();
        CGame* game = view->GetOwnerGame();
        // Without the data set's pipeline the flexible path would draw nothing.
        if (renderer && renderer->GetPipeline() == RENDER_PIPELINE_Flexible && game && !game->GetRenderPipeline()) {
            DebugOutput("Warning: ID_RENDER_PIPELINE is missing from the data; the main view draws with the default path.");
            renderer->SetPipeline(RENDER_PIPELINE_Default);
        }
        view->Render();
    }

private:
    // Without an editor nothing starts play: the game enters game mode at its view's first frame.
    // The shell's sample scenes stay in edition mode, as they are drawn and checked.
    void EnterGameModeOnce(CViewport* view, CGame* game) {
        if (m_startedView.Get() == view) return;
        m_startedView.Set(view);
        if (!game || game->IsRunning() || game->IsKindOf("CMyGame") || game->IsKindOf("CMyCheckSceneGame")) return;
        game->Start();
    }

    CObjectRef m_startedView;

    static void Resize(CViewport* view, int32_t width, int32_t height) {
        if (width <= 0 || height <= 0) return;
        const CIntRect wanted(0, 0, width, height);
        if (view->PixelRect() == wanted) return;
        view->PixelRect() = view->VisibleRect() = view->LayoutRect() = wanted;
        view->SetSize(width, height);
        view->SetViewportRect();
    }
};

}  // namespace

void InstallMainViewServices() {
    static MainViewServices services;
    GetShellServices().mainView = &services;
}

}  // namespace brisko
