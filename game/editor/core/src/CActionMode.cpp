/*
 * Supplies the steps shared by the click-to-place tools and the contextual popup: a ray under the
 * pointer, a point on the viewport's grid, optional snapping, creation of the object and its
 * insertion in the scene. The ray, point and creation steps report failure through a null or an
 * EPlacement value, so a caller can stop before the scene is touched. AttachAt alone is enough for
 * a preview, while PlaceAndSelect wraps it with package ownership, the modified mark and the
 * selection.
 */
#include "editorcore/CActionMode.h"

#include <cmath>

#include "animation/CFreeObject.h"
#include "shell/CGame.h"
#include "app/CPlatformMouse.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "editorcore/CBuildingBlock.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IBuildingBlockAsset.h"
#include "editorcore/CEditorStatusPanel.h"
#include "editorcore/IEditorDesktop.h"
#include "editortools/CSnapContext.h"
#include "meshloading/CMeshAsset.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "scene/RayIntersection.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionMode, CBaseClass, false)

void CActionMode::RegisterProperties(CClassInfo* ci) {
    RegisterPointerProperty<CEditionContext, CActionMode>(ci, "EditionContext", "CEditionContext", nullptr,
                                                          &CActionMode::GetEditionContext,
                                                          &CActionMode::SetEditionContext,
                                                          &CActionMode::SetEditionContext);
}

CActionMode::CActionMode() { BRISKO_CONSTRUCT_CLASS(); }

CEditionContext* CActionMode::GetEditionContext() const { return static_cast<CEditionContext*>(m_context.Get()); }
void CActionMode::SetEditionContext(CEditionContext* context) { m_context.Set(context); }

// The text is dropped when the context, its edition interface, the status panel or the label is
// absent.
void CActionMode::SetHint(const char* text) {
    CEditionContext* context = GetEditionContext();
    CEditionInterface* edition = context ? context->GetEditionInterface() : nullptr;
    if (CEditorStatusPanel* panel = edition ? edition->GetStatusPanel() : nullptr)
        if (panel->HintLabel) panel->HintLabel->SetText(text);
}

// The point is written on PLACEMENT_Accepted alone. The two failures are kept apart because the
// popup falls back to the origin when the plane is missed but creates nothing when the placement
// is refused.
CActionMode::EPlacement CActionMode::PlaceOnGrid(const CRay& ray, CViewportWindow* window, CVector3& point) {
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CBaseClass* slot = viewport ? viewport->GetEditorGrid() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!slot || !slot->IsKindOf("CSceneFrame") || !camera) return PLACEMENT_Refused;
    auto* grid = static_cast<CSceneFrame*>(slot);
    const CMatrix& world = grid->GetWorldMatrix();
    // The second matrix row is the grid's own Y axis in world space, so a tilted grid is hit on
    // its tilted plane; an unrotated grid gives (0, 1, 0).
    const CVector3 normal(world.m[1][0], world.m[1][1], world.m[1][2]);
    CVector3 hit;
    if (!IntersectRayPlane(CPlane::FromNormalAndPoint(normal, world.GetTranslation()), ray, hit))
        return PLACEMENT_MissesPlane;
    const float distance = (hit - camera->GetPosition()).Length();
    // With a near plane of 1 and a far plane of 1000, distances strictly between 1.1 and 900 pass.
    // Negating the whole test also refuses a distance that is not a number, as both comparisons
    // are then false.
    if (!(distance < 0.9f * camera->GetFarPlane() && distance > 1.1f * camera->GetNearPlane()))
        return PLACEMENT_Refused;
    point = hit;
    return PLACEMENT_Accepted;
}

// Snapping is forced on for this one call and the user's setting is put back afterwards, so blocks
// land on the snap grid even when snapping is off. Without a snap context the point stays as it
// was.
void CActionMode::SnapForBlock(CEditionContext* context, CVector3& point) {
    CSnapContext* snap = context ? context->GetSnapContext() : nullptr;
    if (!snap) return;
    const bool saved = snap->GetIsTranslationSnapped();
    snap->SetIsTranslationSnapped(true);
    snap->SnapPosition(point);
    snap->SetIsTranslationSnapped(saved);
}

CSceneNode* CActionMode::CreateSceneFrame(const std::string& className) {
    CBaseClass* object = CObjectRegistry::Get()->CreateObject(className);
    if (!object) return nullptr;
    // The class name can stand for any registered class, and the cast below holds for scene frames
    // alone. An object of another kind is given up before it is initialized.
    if (!object->IsKindOf("CSceneFrame")) {
        object->Uninitialize();
        return nullptr;
    }
    object->Initialize();
    return static_cast<CSceneNode*>(object);
}

// The object comes back initialized but unattached; parent tells the caller where to attach it. On
// each failure path both the result and parent are null.
CSceneNode* CActionMode::CreateObjectForAsset(CAsset* asset, CSceneNode* root, CGame* game, CSceneNode*& parent) {
    parent = nullptr;
    if (!asset || !asset->IsKindOf("CMeshAsset")) return nullptr;
    auto* mesh = static_cast<CMeshAsset*>(asset);
    // Whether the mesh asset also implements the block interface decides between a CBuildingBlock
    // under the given root and a CFreeObject in the game's graph.
    if (dynamic_cast<IBuildingBlockAsset*>(asset)) {
        if (!root) return nullptr;
        auto* block = static_cast<CBuildingBlock*>(CBuildingBlock::CreateInstance());
        block->Initialize();
        block->SetMeshAsset(mesh);
        parent = root;
        return block;
    }
    // A free object under the game's second top node, as the game places its own objects.
    CBaseClass* graph = game ? game->GetActiveSceneGraph() : nullptr;
    CSceneNode* top = graph && graph->IsKindOf("CSceneGraph") ? static_cast<CSceneGraph*>(graph)->GetRoot() : nullptr;
    // Index 1 is read below, so two children are required. Testing this before the object is made
    // leaves nothing to clean up on failure.
    if (!top || top->GetChildCount() < 2) return nullptr;
    auto* object = new CFreeObject();
    // An object made with plain new has to be entered in the registry by hand, and this is done
    // before Initialize runs.
    CObjectRegistry::Get()->AddLiveObject(object);
    object->Initialize();
    object->SetMeshAsset(mesh);
    parent = top->GetChildAt(1);
    return object;
}

namespace {
IEditorDesktop* DesktopOf(CEditionContext* context) {
    CEditionInterface* edition = context ? context->GetEditionInterface() : nullptr;
    // A dynamic_cast of a null pointer yields null, so a missing context, edition interface or
    // desktop all end in the same result.
    return dynamic_cast<IEditorDesktop*>(edition ? edition->GetDesktop() : nullptr);
}
}  // namespace

bool CActionMode::HasAssetBrowser(CEditionContext* context) {
    IEditorDesktop* desktop = DesktopOf(context);
    return desktop && desktop->HasAssetBrowser();
}

CAsset* CActionMode::SelectedAsset(CEditionContext* context) {
    IEditorDesktop* desktop = DesktopOf(context);
    CBaseClass* asset = desktop ? desktop->GetSelectedAsset() : nullptr;
    return asset && asset->IsKindOf("CAsset") ? static_cast<CAsset*>(asset) : nullptr;
}

// Returns null while one of the first three buttons is held, which hides the previews during a
// drag. The ray is written only when a window is returned.
CViewportWindow* CActionMode::PointerRay(CRay& ray) {
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    if (!mouse || mouse->Buttons[0] || mouse->Buttons[1] || mouse->Buttons[2]) return nullptr;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* under = manager ? manager->FindWindowAt(mouse->PositionX, mouse->PositionY) : nullptr;
    if (!under || !under->IsKindOf("CViewportWindow")) return nullptr;
    auto* window = static_cast<CViewportWindow*>(under);
    CIntRect client;
    window->GetClientRect(client);
    if (!client.Contains(mouse->PositionX, mouse->PositionY)) return nullptr;
    // The mouse position and the client rectangle share root coordinates, while ScreenRay takes
    // client ones: a pointer at 500 over a client area starting at 200 gives 300.
    ray = window->ScreenRay(mouse->PositionX - client.left, mouse->PositionY - client.top);
    return window;
}

// The point becomes the local translation, so it is read in the parent's space, and rotation and
// scale start as identity. A node that is no scene frame is attached without a position.
void CActionMode::AttachAt(CSceneNode* node, CSceneNode* parent, const CVector3& point) {
    if (parent) parent->AddChild(node);
    if (auto* frame = dynamic_cast<CSceneFrame*>(node)) {
        frame->InvalidateTransform();
        CMatrix matrix = CMatrix::Identity();
        matrix.SetTranslation(point);
        frame->SetLocalMatrix(matrix);
    }
}

void CActionMode::DestroyNode(CSceneNode*& node) {
    CSceneNode* doomed = node;
    // The caller's pointer is cleared before the node goes, so it is not left pointing at a dead
    // node and a second call does nothing.
    node = nullptr;
    if (!doomed) return;
    if (CSceneNode* parent = doomed->GetParent()) parent->RemoveChild(doomed);
    doomed->Uninitialize();
}

void CActionMode::PlaceAndSelect(CEditionContext* context, CSceneNode* object, CSceneNode* parent,
                                 const CVector3& point) {
    CPackageManager* packages = CPackageManager::Instance();
    CPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    // Without a current package new objects join the default one.
    if (!package && packages) package = packages->GetDefaultPackage();
    if (package) package->AddObject(object);
    AttachAt(object, parent, point);
    // The new object is an edit of its package, to be saved.
    MarkPackageModified(package);
    if (context) {
        // Clearing first leaves the new object as the sole selection; the final false lets
        // SetSelected announce the change.
        context->ClearSelection();
        context->SetSelected(object, true, false);
    }
}

}  // namespace brisko
