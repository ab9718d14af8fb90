// The scene graph browser over 10,000 nodes: a rebuild of the tree plus a filter pass (hidden
// nodes filtered, their ancestors greyed) - target: under 100 ms on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/CObjectRegistry.h"
#include "core/CPackageManager.h"
#include "core/ClassRegistration.h"
#include "core/ObjectSerialization.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/CSceneGraphFilterBar.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/EditorServices.h"
#include "hud/HudClasses.h"
#include "pipeline/PipelineClasses.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "render/RenderClasses.h"
#include "render/RenderDevice.h"
#include "scene/CSceneCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko {
namespace {

// Times a rebuild of the scene graph browser's tree followed by the hidden-node filter.
// BrowserScene registers the classes, brings up a renderer on a recording device, the window
// manager and the editor services, fills a scene graph and attaches a browser to it; its
// destructor takes all of this down again. Setup and teardown stay outside the timed loop. The
// order of the steps in the constructor matters, since later objects are given the earlier ones.
constexpr int kGroups = 100;
constexpr int kPerGroup = 99;   // with the group frames: 10,000 nodes

gfx::D3DPRESENT_PARAMETERS Params() {
    gfx::D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 64;
    pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
    return pp;
}

struct BrowserScene {
    BrowserScene() : device(Params()) {
        // Registration comes before everything else because Add creates its nodes by class name
        // through the object registry.
        RegisterCoreClasses();
        RegisterRenderClasses();
        InstallObjectSerialization();
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterEditorCoreClasses();
        RegisterEditorBrowserClasses();
        SetD3DDevice(&device);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        CDrawPrimitives::SetBasicShadersEnabled(false);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
        CPackageManager::Get()->Initialize();
        manager = CWindowManager::Get();
        manager->Initialize();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(1280, 1024);
        root->Initialize();
        manager->SetRootWindow(root);
        actions = static_cast<CActionsManager*>(CActionsManager::CreateInstance());
        actions->Initialize();
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        edition = static_cast<CEditionInterface*>(CEditionInterface::CreateInstance());
        edition->SetSceneGraph(graph);
        edition->Initialize();
        // Groups of frames and cameras; every seventh node hidden.
        int n = 0;
        // n runs on across groups, so group g is Node(g * 100) and its children follow: group 2 is
        // Node200, its first child Node201.
        for (int g = 0; g < kGroups; ++g) {
            CSceneNode* group = Add("CSceneFrame", graph->GetRoot(), n++);
            // Indices 0, 10 and so on up to 90 become cameras, 10 of the 99 children, which makes
            // 1,000 cameras and 9,000 frames with the group frames.
            for (int i = 0; i < kPerGroup; ++i) Add(i % 10 == 0 ? "CSceneCamera" : "CSceneFrame", group, n++);
        }
        browser = static_cast<CSceneGraphBrowser*>(CSceneGraphBrowser::CreateInstance());
        browser->Initialize();
        browser->SetSize(300, 400);
        root->AddChild(browser, false);
        // The browser gets the graph only after all nodes are in it.
        browser->SetSceneGraph(graph);
    }
    CSceneNode* Add(const char* className, CSceneNode* parent, int n) {
        auto* node = static_cast<CSceneNode*>(CObjectRegistry::Get()->CreateObject(className));
        node->SetName("Node" + std::to_string(n));
        node->Initialize();
        // Hides 3, 10, 17 and so on up to 9999, 1,429 nodes in all. Group frames can be hit too:
        // 500 % 7 is 3, so Node500 is hidden while most of its children are not.
        node->SetHidden(n % 7 == 3);
        parent->AddChild(node);
        return node;
    }
    ~BrowserScene() {
        // Runs in reverse order of creation, so the browser goes before the graph and the root
        // window it is attached to. The package manager is the exception and goes after the
        // renderer.
        browser->Uninitialize();
        edition->Uninitialize();
        graph->Uninitialize();
        actions->Uninitialize();
        root->Uninitialize();
        manager->Uninitialize();
        draw->Uninitialize();
        renderer->Uninitialize();
        CPackageManager::DestroyInstance();
        SetD3DDevice(nullptr);
    }
    // Held by value, so it is destroyed only after the destructor body has shut down the renderer
    // and cleared the global device pointer.
    gfx::RecordingDevice device;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CActionsManager* actions = nullptr;
    CSceneGraph* graph = nullptr;
    CEditionInterface* edition = nullptr;
    CSceneGraphBrowser* browser = nullptr;
};

void BM_RebuildAndFilter10000Nodes(benchmark::State& state) {
    BrowserScene scene;
    // The toggle's state is written directly, and the loop calls its handler by hand in place of a
    // click.
    scene.browser->FilterBar->FilterHiddenToggle->down = true;
    for (auto _ : state) {
        scene.browser->RebuildTree();
        scene.browser->FilterBar->OnFilterHiddenToggled();
    }
    // Counts 100 * (99 + 1) = 10,000 nodes per iteration, so the report gives nodes per second.
    state.SetItemsProcessed(state.iterations() * kGroups * (kPerGroup + 1));
}
BENCHMARK(BM_RebuildAndFilter10000Nodes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace brisko
// Defines main, so it has to stay outside the namespaces.
BENCHMARK_MAIN();
