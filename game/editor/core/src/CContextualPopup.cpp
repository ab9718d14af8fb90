/*
 * Runs the viewport's context menu: commands on the selection, creation from the selected asset,
 * and one item for each registered action. Open remembers the click and its window, and the ray is
 * cast from them later, when an item is chosen. The fixed items carry their own callbacks, while
 * the action items are recognised by their index in OnMenuItemChosen. A change in the actions
 * manager rebuilds the menu, which keeps those indices in step with the action list.
 */
#include "editorcore/CContextualPopup.h"

#include "app/CPlatformMouse.h"
#include "core/CAsset.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "editorcore/CActionMode.h"
#include "editorcore/CActionModeBuildMesh.h"
#include "editorcore/CActionsManager.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IBuildingBlockAsset.h"
#include "editortools/CPopupMenu.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

namespace {
CContextualPopup* g_popup = nullptr;
constexpr const char* kSceneRootId = "ID_SCENE_ROOT_3D";

// Null when there is no edition interface; the commands then do nothing.
CEditionContext* PopupContext() {
    CEditionInterface* edition = CEditionInterface::Instance();
    return edition ? edition->GetEditionContext() : nullptr;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CContextualPopup, CBaseClass, true, &CContextualPopup::CreateInstance)

CBaseClass* CContextualPopup::CreateInstance() {
    // The constructor records the popup, so a second request returns the one that exists.
    if (g_popup) return g_popup;
    return CreateRegisteredObject<CContextualPopup>();
}

void CContextualPopup::RegisterProperties(CClassInfo* ci) {
    using C = CContextualPopup;
    RegisterPointerProperty<CSceneNode, C>(ci, "SceneRoot3D", "CSceneNode", &C::m_sceneRoot3D, &C::GetSceneRoot3D,
                                           &C::SetSceneRoot3D, &C::SetSceneRoot3D)
        ->SetEditorFlag(0);
    RegisterValueProperty<float, C>(ci, "ObjectCreationDistance", &C::GetObjectCreationDistance,
                                    &C::SetObjectCreationDistance, &C::SetObjectCreationDistance, 5.0f)
        ->SetEditorFlag(0);
    RegisterPointerProperty<CViewportWindow, C>(ci, "ViewportWindowCreatedFrom", "CViewportWindow", &C::m_createdFrom,
                                                &C::GetViewportWindowCreatedFrom, &C::SetViewportWindowCreatedFrom,
                                                &C::SetViewportWindowCreatedFrom)
        ->SetEditorFlag(0);
}

CContextualPopup::CContextualPopup() {
    BRISKO_CONSTRUCT_CLASS();
    g_popup = this;
}

CContextualPopup::~CContextualPopup() {
    // The test keeps the record intact if a different popup has replaced this one.
    if (g_popup == this) g_popup = nullptr;
}

CContextualPopup* CContextualPopup::Instance() { return g_popup; }

CSceneNode* CContextualPopup::GetSceneRoot3D() const { return static_cast<CSceneNode*>(m_sceneRoot3D.Get()); }
void CContextualPopup::SetSceneRoot3D(CSceneNode* node) { m_sceneRoot3D.Set(node); }
CViewportWindow* CContextualPopup::GetViewportWindowCreatedFrom() const {
    return static_cast<CViewportWindow*>(m_createdFrom.Get());
}
void CContextualPopup::SetViewportWindowCreatedFrom(CViewportWindow* window) { m_createdFrom.Set(window); }

Result CContextualPopup::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Ties the property to the scene root's id in the global table. Uninitialize removes the
    // reference with the same object and property, so the two calls must stay matched.
    if (CPropertyInfo* p = FindProperty("SceneRoot3D"))
        CObjectIdTable::Global().GetEntry(kSceneRootId)->AddReference(this, p);
    m_menu = new CPopupMenu();
    m_menu->ShowIcons = true;
    m_menu->Create();
    m_menu->onChosen.Bind(this, &CContextualPopup::OnMenuItemChosen);
    if (CActionsManager* actions = CActionsManager::Instance()) {
        ActionsListener listener;
        listener.object = this;
        // The address of a variable private to this file serves as the key, so it cannot collide
        // with one chosen elsewhere, and registering twice is ignored.
        listener.callbackKey = reinterpret_cast<const void*>(&g_popup);
        listener.callback.Bind(this, &CContextualPopup::BuildMenu);
        actions->AddChangeCallback(listener);
    }
    // The entries must be filled before BuildMenu, which makes one item from each.
    m_entries = {{"Hide Selection", &CContextualPopup::HideSelection},
                 {"Toggle Update in Selection", &CContextualPopup::ToggleUpdateInSelection}};
    BuildMenu();
    return kOk;
}

Result CContextualPopup::Uninitialize() {
    if (CPopupMenu* menu = m_menu) {
        // The member is cleared before Destroy, so a BuildMenu or Open arriving meanwhile finds no
        // menu.
        m_menu = nullptr;
        menu->Destroy();
    }
    // Without this the manager would keep calling BuildMenu on a popup that is gone.
    if (CActionsManager* actions = CActionsManager::Instance()) actions->RemoveChangeCallbacks(this);
    if (CPropertyInfo* p = FindProperty("SceneRoot3D"))
        if (CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry(kSceneRootId)) entry->RemoveReference(this, p);
    m_entries.clear();
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void CContextualPopup::BuildMenu() {
    if (!m_menu) return;
    m_menu->Clear();
    for (const Entry& entry : m_entries) {
        const int32_t index = m_menu->AddItem(entry.text, 0);
        m_menu->ItemCallbacks()[static_cast<size_t>(index)].Bind(this, entry.command);
    }
    m_menu->AddSeparator();
    const int32_t create = m_menu->AddItem("Create Object", kCreateObjectIcon);
    m_menu->ItemCallbacks()[static_cast<size_t>(create)].Bind(this, &CContextualPopup::CreateAssetObject);
    // Action items follow directly after this one, so the index difference is the position in the
    // action list. If Create Object has index 3, the first action item is 4 and a choice of 6
    // means action 2.
    m_firstClassItem = create + 1;
    if (CActionsManager* actions = CActionsManager::Instance())
        for (const ActionEntry& entry : actions->GetActions()) m_menu->AddItem(entry.DisplayName, entry.IconValue);
}

void CContextualPopup::Open(int32_t x, int32_t y, CViewportWindow* window) {
    if (!window) return;
    CIntRect client;
    window->GetClientRect(client);
    // The position already is in root coordinates: the menu opens at the click.
    if (m_menu) m_menu->Popup(x, y);
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    // The click is kept relative to the client area, as ScreenRay expects. A click at 500 in a
    // window whose client area starts at 200 is stored as 300. The mouse position is preferred
    // over the arguments when there is a mouse.
    m_clickX = (mouse ? mouse->PositionX : x) - client.left;
    m_clickY = (mouse ? mouse->PositionY : y) - client.top;
    SetViewportWindowCreatedFrom(window);
}

void CContextualPopup::HideSelection() {
    if (CEditionContext* context = PopupContext())
        for (CSceneNode* node : context->Selection()) node->SetHidden(true);
}

void CContextualPopup::ToggleUpdateInSelection() {
    // Each node is flipped by itself, so a mixed selection stays mixed with the roles exchanged.
    if (CEditionContext* context = PopupContext())
        for (CSceneNode* node : context->Selection()) node->SetUpdated(!node->IsUpdated());
}

// Indices below the first action item skip the creation, as those items act through their own
// callbacks, but the focus step at the end runs for them too.
void CContextualPopup::OnMenuItemChosen(int32_t index) {
    CViewportWindow* window = GetViewportWindowCreatedFrom();
    // A window destroyed since the opening has cleared the reference: nothing to cast the ray from.
    if (index >= m_firstClassItem && m_firstClassItem >= 0 && window) {
        CVector3 point;
        const CActionMode::EPlacement placement = CActionMode::PlaceOnGrid(window->ScreenRay(m_clickX, m_clickY),
                                                                            window, point);
        // A ray that misses the grid, such as one towards the sky, still creates the object, at
        // the origin.
        if (placement == CActionMode::PLACEMENT_MissesPlane) point = CVector3(0, 0, 0);
        CActionsManager* actions = CActionsManager::Instance();
        const size_t entry = static_cast<size_t>(index - m_firstClassItem);
        // The size is tested because the index comes from the menu and the actions come from the
        // manager; an index beyond the list creates nothing.
        if (placement != CActionMode::PLACEMENT_Refused && actions && entry < actions->GetActions().size()) {
            if (CSceneNode* object = CActionMode::CreateSceneFrame(actions->GetActions()[entry].ClassName))
                CActionMode::PlaceAndSelect(PopupContext(), object, GetSceneRoot3D(), point);
        }
    }
    // The window is read again, as the reference may have been cleared during the creation.
    // Keyboard focus then returns to the viewport the menu was opened from.
    if (CViewportWindow* focus = GetViewportWindowCreatedFrom())
        if (CWindowManager* manager = CWindowManager::Instance()) manager->SetFocusWindow(focus);
}

// Follows the same steps as a click of the mesh tool, but casts the ray from the remembered click
// and accepts a missed grid.
void CContextualPopup::CreateAssetObject() {
    CEditionContext* context = PopupContext();
    CViewportWindow* window = GetViewportWindowCreatedFrom();
    // A null context has no asset browser, so this test covers it as well.
    if (!window || !CActionMode::HasAssetBrowser(context)) return;
    CAsset* asset = CActionMode::SelectedAsset(context);
    if (!asset) return;
    CVector3 point;
    const CActionMode::EPlacement placement =
        CActionMode::PlaceOnGrid(window->ScreenRay(m_clickX, m_clickY), window, point);
    if (placement == CActionMode::PLACEMENT_Refused) return;
    if (placement == CActionMode::PLACEMENT_MissesPlane) point = CVector3(0, 0, 0);
    // Snapping comes after the fallback, so a block placed at the origin is snapped too.
    if (asset->IsKindOf("CMeshAsset") && dynamic_cast<IBuildingBlockAsset*>(asset))
        CActionMode::SnapForBlock(context, point);
    CSceneGraph* graph = context ? context->GetSceneGraph() : nullptr;
    CEditionInterface* edition = CEditionInterface::Instance();
    CSceneNode* parent = nullptr;
    CSceneNode* object = CActionMode::CreateObjectForAsset(asset, graph ? graph->GetRoot() : nullptr,
                                                           edition ? edition->GetGame() : nullptr, parent);
    // An asset that is no mesh, or a scene without a suitable parent, gives a null object and
    // leaves the scene unchanged.
    if (object) CActionMode::PlaceAndSelect(context, object, parent, point);
}

}  // namespace brisko
