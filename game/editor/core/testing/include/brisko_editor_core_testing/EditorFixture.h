/*
 * Builds a complete editor before each test and takes it down afterwards, so tests can drive it
 * with mouse pixels and read the outcome from the selection, the scene and the status panel. SetUp
 * makes each part before the parts that use it and ends with a viewport window and its camera;
 * TearDown empties the scene before it uninitialises the objects around it. NewFrame fills the
 * scene and PixelOf turns world points into the client pixels that the mouse handlers take. A
 * fixture with other drawing needs overrides ChooseDevice and InitializeDrawing, which SetUp calls
 * at fixed points.
 */
#pragma once
// The real editor over a scene graph on the recording device: the edition interface with its
// context, the mode toolbar and status panel on a root window, and a viewport window whose camera
// looks down +Z from (0, 0, -10).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brisko_editor_core_testing/PickTestFrame.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "brisko_toolkit_testing/ToolkitTestUtil.h"
#include "shell/CGame.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/CModeToolbar.h"
#include "editorcore/EditorServices.h"
#include "editortools/CSnapContext.h"
#include "hud/HudClasses.h"
#include "meshloading/MeshLoadingClasses.h"
#include "pipeline/PipelineClasses.h"
#include "render/CRenderer.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/RenderMeshClasses.h"
#include "pipeline/CViewport.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/ToolkitClasses.h"

namespace brisko::test {

// Records what the edition interface gives the game.
class CRecordingGame : public CGame {
public:
    // Records only: unlike Start, this does not call the base version.
    void GameModeUpdate(float elapsed) override { gameModeUpdates.push_back(elapsed); }
    void Start() override {
        ++starts;
        CGame::Start();
    }
    // Keeps the window the game holds at the moment of each call, so the list shows the order of
    // the changes and not just the last one.
    void OnViewportChanged() override { viewportsSeen.push_back(GetViewportWindow()); }
    std::vector<float> gameModeUpdates;
    std::vector<CBaseClass*> viewportsSeen;
    int starts = 0;
};

// Records the elapsed times of the scene's node update.
class CTimedFrame : public CSceneFrame {
public:
    void Update(float dt) override {
        updates.push_back(dt);
        CSceneFrame::Update(dt);
    }
    std::vector<float> updates;
};

// Skins and fonts read from `sourceData`; the test's own data folder stays the data directory, so
// files the test writes stay in it.
inline Result InitializeWindowShared(const char* sourceData) {
    // A copy, because it has to outlast the next call, which replaces the directory. It is put
    // back whether or not the load succeeds, and the caller gets the load's own result.
    const std::string dataDirectory = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(sourceData);
    const Result result = CWindowShared::Get()->Initialize();
    CFilename::SetDataDirectory(dataDirectory);
    return result;
}

// Compares axis by axis and not by distance: with eps 0.05, points 0.04 apart on each axis match
// although they are about 0.07 apart. A NaN on any axis makes the result false.
inline bool Near(const CVector3& a, const CVector3& b, float eps = 1e-4f) {
    return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps;
}

class EditorFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // Classes are registered before the first CreateInstance; tests also create objects by
        // class name through the registry.
        RegisterSceneClasses();
        RegisterRenderMeshClasses();
        RegisterMeshLoadingClasses();
        RegisterPipelineClasses();
        RegisterToolkitClasses();
        RegisterHudClasses();
        RegisterEditorCoreClasses();
        ChooseDevice();
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        renderer->SetIsFrame2dPickingActivated(false);
        InitializeDrawing();
        packages = CPackageManager::Get();
        packages->Initialize();
        keyboard = CPlatformKeyboard::Get();
        manager = CWindowManager::Get();
        manager->Initialize();
        root = static_cast<CWindow*>(CWindow::CreateInstance());
        root->SetSize(800, 600);
        root->Initialize();
        manager->SetRootWindow(root);
        InstallEditorServices();
        actions = static_cast<CActionsManager*>(CActionsManager::CreateInstance());
        actions->Initialize();
        graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
        graph->Initialize();
        edition = static_cast<CEditionInterface*>(CEditionInterface::CreateInstance());
        edition->SetSceneGraph(graph);
        ASSERT_EQ(edition->Initialize(), kOk);
        context = edition->GetEditionContext();
        edition->CreateWorkspaceWindows();
        CEditorStatusPanel* p = edition->GetStatusPanel();
        // The controls get only the address of the fixture's font, so the font must live until
        // TearDown has uninitialised the edition.
        for (CWindow* w : std::initializer_list<CWindow*>{p->HintLabel, p->FrameRateLabel, p->XField, p->YField, p->ZField})
            w->Text().SetFont(&font);
        window = edition->CreateViewportWindow();
        window->SetPosition(0, 0);
        window->SetSize(400, 300);
        camera()->SetPosition(CVector3(0, 0, -10));
        camera()->SetTarget(CVector3(0, 0, 0));
        package = packages->GetDefaultPackage();
    }
    void TearDown() override {
        // The selection is emptied while its nodes still exist, before the loop below destroys
        // them.
        context->ClearSelection();
        if (CSceneNode* r = graph->GetRoot())
            while (r->GetChildCount() > 0) {
                // The count is read afresh on each pass because DeleteTree takes the child out of
                // the root. An empty slot has no node to delete, so it is removed by index;
                // otherwise the loop would not end.
                CSceneNode* child = r->GetChildAt(r->GetChildCount() - 1);
                if (!child) {
                    r->RemoveChildAt(r->GetChildCount() - 1);
                    continue;
                }
                DeleteTree(child);
            }
        edition->Uninitialize();
        graph->Uninitialize();
        actions->Uninitialize();
        root->Uninitialize();
        manager->Uninitialize();
        // Instance can give null, and then there is no mouse object to uninitialise.
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->Uninitialize();
        // The keyboard object is not uninitialised here, so a key left down by Hold would still be
        // down in the next test.
        keyboard->KeyState.fill(0);
        draw->Uninitialize();
        // This is a static switch that InitializeDrawing turned off, so it outlives the fixture
        // unless it is turned on again.
        CDrawPrimitives::SetBasicShadersEnabled(true);
        renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    // Goes depth first, from the last child to the first. The loop ends because each call detaches
    // its own node from the parent before uninitialising it, which lowers the parent's count by
    // one.
    static void DeleteTree(CSceneNode* node) {
        while (node->GetChildCount() > 0) {
            CSceneNode* child = node->GetChildAt(node->GetChildCount() - 1);
            if (child) DeleteTree(child);
            else node->RemoveChildAt(node->GetChildCount() - 1);
        }
        if (CSceneNode* parent = node->GetParent()) parent->RemoveChild(node);
        node->Uninitialize();
    }
    // Makes a pickable frame under the given parent, or under the graph's root if there is none.
    // The position goes into the local matrix: under an unrotated, unscaled parent at (1, 0, 0), a
    // position of (2, 0, 0) means (3, 0, 0) in the world. TearDown destroys the frame through the
    // scene tree.
    template <typename F = CPickTestFrame>
    F* NewFrame(const CVector3& position, CSceneNode* parent = nullptr, const std::string& name = "Frame") {
        auto* f = new F();
        // The frame is made with plain new, so it is entered among the live objects by hand.
        CObjectRegistry::Get()->AddLiveObject(f);
        f->SetName(name);
        f->Initialize();
        f->SetPickable(true);
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(position);
        f->SetLocalMatrix(m);
        (parent ? parent : graph->GetRoot())->AddChild(f);
        package->AddObject(f);
        return f;
    }
    // The recording device without shaders; pixel tests draw on a real device with the line shaders.
    virtual void ChooseDevice() { UseRecordingDevice(); }
    // The shader switch is set before the drawing object is initialised. An override has to set
    // draw as well, since TearDown uses it.
    virtual void InitializeDrawing() {
        CDrawPrimitives::SetBasicShadersEnabled(false);
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        draw->Initialize();
    }
    CCamera* camera() { return window->GetViewport()->GetCamera(); }
    // The client pixel that shows a world point.
    void PixelOf(const CVector3& p, int32_t& x, int32_t& y) {
        float sx = 0, sy = 0;
        // A failed assertion returns from this helper only: the caller continues with x and y as
        // they were, which is why callers start them at 0.
        ASSERT_TRUE(window->WorldToScreen(p, sx, sy));
        CIntRect client;
        window->GetClientRect(client);
        // The projection is in root coordinates, so it is rounded first and then moved by the
        // client corner: sx = 130.6 with client.left = 120 gives 131 - 120 = 11.
        x = static_cast<int32_t>(std::lround(sx)) - client.left;
        y = static_cast<int32_t>(std::lround(sy)) - client.top;
    }
    // The key keeps this state until the next Hold for it or until TearDown clears the whole
    // array.
    void Hold(uint8_t key, bool down) { keyboard->KeyState[key] = down ? 0x80 : 0; }
    CVector3 WorldPosition(CSceneFrame* f) { return f->GetWorldMatrix().GetTranslation(); }
    // Returns a copy, which stays as it was when the selection changes later.
    std::vector<CSceneNode*> Selected() { return context->Selection(); }
    CEditorStatusPanel* panel() { return edition->GetStatusPanel(); }

    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    CPackageManager* packages = nullptr;
    CPackage* package = nullptr;
    CPlatformKeyboard* keyboard = nullptr;
    CWindowManager* manager = nullptr;
    CWindow* root = nullptr;
    CActionsManager* actions = nullptr;
    CSceneGraph* graph = nullptr;
    CEditionInterface* edition = nullptr;
    CEditionContext* context = nullptr;
    CViewportWindow* window = nullptr;
    FixedWidthFont font;
};

}  // namespace brisko::test
