/*
 * Supplies the track editor's small windows: a panel that hands mouse moves and key presses to the
 * editor window, a label that acts as a list row, and a viewport that previews one mesh. The
 * preview builds its own scene graph when it initialises, and SetMesh swaps the instance hanging
 * in it, so initialisation has to come first for a mesh to appear. Teardown runs the other way:
 * instance, then graph, then base window.
 */
#include "editorwall/TrackEditorWindows.h"

#include "core/PropertyRegistration.h"
#include "meshloading/CMeshAsset.h"
#include "meshloading/MeshLoading.h"
#include "pipeline/CViewport.h"
#include "render/CShaderGroup.h"
#include "scene/CCamera.h"
#include "scene/CSceneGraph.h"
#include "sceneobjects/CMeshInstance.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// ---- Panel base

BRISKO_IMPLEMENT_CLASS(CTrackEditorWindow, CWindow, false)
void CTrackEditorWindow::RegisterProperties(CClassInfo*) {}
CTrackEditorWindow::CTrackEditorWindow() { BRISKO_CONSTRUCT_CLASS(); }

Result CTrackEditorWindow::Initialize() { return CBaseClass::Initialize() & kGenericFailure; }

void CTrackEditorWindow::OnMouseMove(int32_t x, int32_t y, uint32_t flags) {
    if (CWindow* editor = GetEditor()) editor->OnMouseMove(x, y, flags);
}

void CTrackEditorWindow::OnKeyDown(uint32_t key, uint32_t flags) {
    if (CWindow* editor = GetEditor()) editor->OnKeyDown(key, flags);
}

// ---- Row label

BRISKO_IMPLEMENT_CLASS(CTrackEditorLabel, CLabel, false)
void CTrackEditorLabel::RegisterProperties(CClassInfo*) {}
CTrackEditorLabel::CTrackEditorLabel() { BRISKO_CONSTRUCT_CLASS(); }

Result CTrackEditorLabel::Initialize() {
    if (Failed(CLabel::Initialize())) return kGenericFailure;
    // A clicked row takes the focus so that it gets the arrow keys.
    SetFocusable(true);
    return kOk;
}

void CTrackEditorLabel::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
    if (!m_click.IsEmpty()) m_click(m_index);
}

// The row moves nothing itself; it asks the bound handlers to step. Other keys, and arrows without
// a handler, end here.
void CTrackEditorLabel::OnKeyDown(uint32_t key, uint32_t) {
    if (key == kKeyUp && !m_previous.IsEmpty()) m_previous();
    else if (key == kKeyDown && !m_next.IsEmpty()) m_next();
}

// ---- Mesh preview

BRISKO_IMPLEMENT_CLASS(CTrackEditorMesh, CViewportWindow, false)

void CTrackEditorMesh::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorMesh;
    // Initialize links this property by the same name string, so a rename has to be made in both
    // places.
    RegisterPointerProperty<CShaderGroup, C>(ci, "PreviewShaderGroup", "CShaderGroup", &C::m_previewShaderGroup,
                                             &C::GetPreviewShaderGroup, &C::SetPreviewShaderGroup,
                                             &C::SetPreviewShaderGroup);
}

CTrackEditorMesh::CTrackEditorMesh() { BRISKO_CONSTRUCT_CLASS(); }

CShaderGroup* CTrackEditorMesh::GetPreviewShaderGroup() const {
    return static_cast<CShaderGroup*>(m_previewShaderGroup.Get());
}
// Stores the group only: SetMesh reads it, so a change reaches the next mesh and not the one on
// show.
void CTrackEditorMesh::SetPreviewShaderGroup(CShaderGroup* group) { m_previewShaderGroup.Set(group); }

Result CTrackEditorMesh::Initialize() {
    m_graph = static_cast<CSceneGraph*>(CSceneGraph::CreateInstance());
    m_graph->Initialize();
    SetSceneGraph(m_graph);
    if (Failed(CViewportWindow::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "PreviewShaderGroup", kShaderGroupId);
    return kOk;
}

Result CTrackEditorMesh::Uninitialize() {
    // The member is cleared before the teardown, so a repeated call finds nothing left to release.
    if (CMeshInstance* shown = m_instance) {
        m_instance = nullptr;
        if (CSceneNode* parent = shown->GetParent()) parent->RemoveChild(shown);
        shown->Uninitialize();
    }
    if (CSceneGraph* graph = m_graph) {
        m_graph = nullptr;
        SetSceneGraph(nullptr);
        graph->Uninitialize();
    }
    return CViewportWindow::Uninitialize() & kGenericFailure;
}

void CTrackEditorMesh::SetMesh(CMeshAsset* asset) {
    if (CMeshInstance* shown = m_instance) {
        m_instance = nullptr;
        if (CSceneNode* parent = shown->GetParent()) parent->RemoveChild(shown);
        shown->Uninitialize();
    }
    // Null just empties the preview; the camera stays where it was.
    if (!asset) return;
    CMesh* mesh = asset->GetMesh();
    m_instance = mesh ? CreateMeshInstance(mesh, nullptr) : nullptr;
    // Without a root the instance stays unparented, which is why its release checks GetParent
    // first.
    if (m_instance && m_graph && m_graph->GetRoot()) {
        m_graph->GetRoot()->AddChild(m_instance);
        m_instance->SetHidden(false);
        // Only the translation is replaced; rotation and scale in the local matrix are kept.
        CMatrix m = m_instance->GetLocalMatrix();
        m.SetTranslation(CVector3(0.0f, 0.0f, 0.0f));
        m_instance->SetLocalMatrix(m);
        m_instance->InvalidateTransform();
        if (CShaderGroup* group = GetPreviewShaderGroup()) m_instance->SetShaderGroup(group);
    }
    if (CViewport* viewport = GetViewport())
        if (CCamera* camera = viewport->GetCamera()) {
            // Level view along +Z from 3.5 units away, centred 1.5 above the mesh's origin, and
            // set again for each asset, even one without a mesh.
            camera->SetPosition(CVector3(0.0f, 1.5f, -3.5f));
            camera->SetTarget(CVector3(0.0f, 1.5f, 0.0f));
        }
}

}  // namespace brisko
