/*
 * Drives the editing view of a level: it collects the track objects under the level objects node
 * and, as a track cursor moves, hides or shows them in Update. A node whose hidden flag it changes
 * gets an entry in m_preview, with the authored flag beside the shown one, so that saving and
 * Uninitialize can bring the authored flag back. RebuildWallList first runs FinishEditing, which
 * shows and lets go of the old objects, and then gathers them anew.
 */
#include "walllevel/CLevelEdition.h"

#include <algorithm>

#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CPropertyInfo.h"
#include "core/ObjectSerialization.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"

namespace brisko {

// The one hook shared by the whole program, returned by reference so that an editor can assign it.
// A hook that returns false leaves the cursor as it is.
std::function<bool(float& cursor)>& EditorTrackCursorHook() {
    static std::function<bool(float&)> hook;
    return hook;
}

BRISKO_IMPLEMENT_CLASS(CLevelEdition, CLevelCommon, false)

void CLevelEdition::RegisterProperties(CClassInfo* ci) {
    using C = CLevelEdition;
    BRISKO_WALL_REGISTER_LINK(CFreeObject, Background);
    RegisterActionProperty<C>(ci, "ConvertBumpersToGems", &C::ConvertBumpersToGems)->SetSaved(false);
}

CLevelEdition::~CLevelEdition() {
    // Uninitialize sets the id to 0, so this acts only if an observer is still registered. Its
    // lambda captures this and must not outlive the object.
    if (m_saveObserver) RemoveSaveObserver(m_saveObserver);
    m_Background.Reset();
}

void* CLevelEdition::QueryInterface(const std::string& interfaceName) {
    if (interfaceName == kLevelEditionInterface) return static_cast<ILevelEditionTracks*>(this);
    return CLevelCommon::QueryInterface(interfaceName);
}

Result CLevelEdition::Initialize() {
    if (Failed(CLevelCommon::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "Background", "ID_FREE_OBJECT_BACKGROUND");
    SetId("ID_LEVEL_EDITION");
    if (CLevelData* data = GetLevelData()) data->SetVisibilityListener([this] { MarkForRefresh(); });
    if (!m_saveObserver) m_saveObserver = AddSaveObserver([this](CBaseClass* o, bool before) { OnSave(o, before); });
    return 0;
}

Result CLevelEdition::Uninitialize() {
    // The preview ends: every node it still holds gets its flag as made back.
    PrunePreview();
    for (auto& [node, flag] : m_preview) {
        auto* held = const_cast<CSceneNode*>(node);
        // A flag that differs from the shown one was changed from outside during the preview, and
        // that newer value stays.
        if (held->IsHidden() == flag.shown) held->SetHidden(flag.authored);
    }
    m_preview.clear();
    if (m_saveObserver) RemoveSaveObserver(m_saveObserver);
    m_saveObserver = 0;
    ClearTrackObjects();
    if (CLevelData* data = GetLevelData()) data->SetVisibilityListener(nullptr);
    return Failed(CLevelCommon::Uninitialize()) ? kGenericFailure : 0;
}

void CLevelEdition::OnRemoved(CBaseClass* owner, CTrackObject* object) {
    static_cast<CLevelEdition*>(owner)->RemoveTrackObject(object);
}

void CLevelEdition::AddTrackObject(CTrackObject* object) {
    if (!object) return;
    PreviewHide(object, true);
    // Without the delegate m_objects would keep pointing at an object that has been removed.
    object->SetRemovalDelegate(this, &CLevelEdition::OnRemoved);
    m_objects.push_back(object);
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<CTrackObject*>(object->GetChildAt(i))) AddTrackObject(child);
}

void CLevelEdition::RemoveTrackObject(CTrackObject* object) {
    if (!object) return;
    auto it = std::find(m_objects.begin(), m_objects.end(), object);
    if (it != m_objects.end()) m_objects.erase(it);
    m_preview.erase(object);
    for (int32_t i = 0; i < object->GetChildCount(); ++i)
        if (auto* child = dynamic_cast<CTrackObject*>(object->GetChildAt(i))) RemoveTrackObject(child);
}

// Leaves m_preview alone, so the authored flags survive until GatherTrackObjects takes the same
// nodes in again.
void CLevelEdition::ClearTrackObjects() {
    for (CTrackObject* o : m_objects) o->SetRemovalDelegate(nullptr, nullptr);
    m_objects.clear();
}

void CLevelEdition::GatherTrackObjects() {
    CSceneNode* root = GetLevelObjectsNode();
    if (!root) return;
    m_objects.clear();
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        if (auto* o = dynamic_cast<CTrackObject*>(root->GetChildAt(i))) AddTrackObject(o);
    std::stable_sort(m_objects.begin(), m_objects.end(), [](const CTrackObject* a, const CTrackObject* b) {
        return a->GetTrackPosition() < b->GetTrackPosition();
    });
    m_cursor = 0.0f;
    // The cursor may equal the one applied last, so this flag is what makes the next Update go
    // through the newly gathered objects.
    m_refresh = true;
    // Runs last, because entries of nodes that were not gathered again can only be told apart once
    // m_objects is filled.
    PrunePreview();
}

void CLevelEdition::ShowAllTrackObjects() {
    if (GetLevelObjectsNode())
        for (CTrackObject* o : m_objects) PreviewHide(o, false);
    m_refresh = true;
}

// Puts the background's translation row back to its initial values and keeps the other rows of its
// matrix. The objects are shown before the list that names them is emptied.
void CLevelEdition::FinishEditing() {
    if (CFreeObject* bg = GetBackground(); bg && bg->GetUseInitialLocalMatrix()) {
        bg->InvalidateTransform();
        CMatrix m = bg->GetLocalMatrix();
        const CMatrix& initial = bg->GetInitialLocalMatrix();
        for (int k = 0; k < 3; ++k) m.m[3][k] = initial.m[3][k];
        bg->SetLocalMatrix(m);
    }
    ShowAllTrackObjects();
    ClearTrackObjects();
    CLevelCommon::RebuildWallList();
}

void CLevelEdition::RebuildWallList() {
    FinishEditing();
    GatherTrackObjects();
}

// Distance from camera to cursor, turned into track time. A cursor at 30, a camera at z 10 and a
// track speed of 5 give 4.
float CLevelEdition::CameraTimeOffset() const {
    const CLevelData* data = GetLevelData();
    CSceneCamera* camera = GetGameCamera();
    // A track speed of 0 leaves the two coordinates untied: no offset from the camera.
    if (!data || !camera || data->GetTrackSpeed() == 0.0f) return 0.0f;
    camera->InvalidateTransform();
    return (m_cursor - camera->GetLocalMatrix().m[3][2]) / data->GetTrackSpeed();
}

void CLevelEdition::UpdateEditionOffset(CTrackObject* object) {
    if (!object || !GetLevelData() || !GetGameCamera()) return;
    // With an offset of 4, an object at track time 6 stores 2, and one at 3 stores 0 instead of a
    // negative time.
    object->StoreTrackTimeEditionOffset(std::max(object->GetTrackTimePosition() - CameraTimeOffset(), 0.0f));
}

void CLevelEdition::Update(float) {
    if (auto& hook = EditorTrackCursorHook()) {
        float cursor = 0.0f;
        if (hook(cursor)) m_cursor = cursor;
    }
    if (CFreeObject* bg = GetBackground(); bg && bg->GetUseInitialLocalMatrix()) {
        bg->InvalidateTransform();
        CMatrix m = bg->GetLocalMatrix();
        // Counted from the initial matrix, since adding the cursor to the current z would pile up
        // from one update to the next.
        m.m[3][2] = m_cursor + bg->GetInitialLocalMatrix().m[3][2];
        bg->SetLocalMatrix(m);
    }
    const CLevelData* data = GetLevelData();
    // ShowAllTrackObjects leaves m_refresh set, so turning the option on takes effect at the next
    // Update even if the cursor stands still.
    if (!data || !data->GetUseVisibilityForEdition()) {
        ShowAllTrackObjects();
        return;
    }
    if (m_cursor == m_appliedCursor && !m_refresh) return;
    m_refresh = false;
    const float a = CameraTimeOffset();
    for (CTrackObject* o : m_objects) {
        o->UpdateWorldTransform();
        const float zw = o->GetWorldMatrix().GetTranslation().z;
        float far = 0.0f;
        switch (o->GetVisibilityType()) {
            case VISIBILITY_TYPE_Close: far = data->GetCloseVisibilityFarPlane(); break;
            case VISIBILITY_TYPE_Medium: far = data->GetMediumVisibilityFarPlane(); break;
            case VISIBILITY_TYPE_Far: far = data->GetFarVisibilityFarPlane(); break;
            default: break;
        }
        // Both tests must pass. With the cursor at 20 and a far plane of 50, an object in the
        // wedge at z 65 is shown and one at 75 is hidden.
        PreviewHide(o, !(IsInViewWedge(o) && zw <= m_cursor + far));
        o->StoreTrackTimeEditionOffset(std::max(o->GetTrackTimePosition() - a, 0.0f));
    }
    // Preview nodes directly under the root are shown only while the cursor is negative; at 0 they
    // are hidden.
    if (CSceneNode* root = GetLevelObjectsNode())
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (CSceneNode* child = root->GetChildAt(i); dynamic_cast<ILevelEditionPreviewNode*>(child))
                PreviewHide(child, !(m_cursor < 0.0f));
    PrunePreview();
    m_appliedCursor = m_cursor;
}

void CLevelEdition::PreviewHide(CSceneNode* node, bool hidden) {
    auto [it, fresh] = m_preview.try_emplace(node, PreviewFlag{node->IsHidden(), hidden});
    // A flag that is not the one set here last was changed from outside, so it becomes the new
    // authored value.
    if (!fresh && node->IsHidden() != it->second.shown) it->second.authored = node->IsHidden();
    it->second.shown = hidden;
    node->SetHidden(hidden);
}

bool CLevelEdition::InPreview(const CSceneNode* node) const {
    if (std::find(m_objects.begin(), m_objects.end(), node) != m_objects.end()) return true;
    CSceneNode* root = GetLevelObjectsNode();
    return root && node->GetParent() == root && dynamic_cast<const ILevelEditionPreviewNode*>(node);
}

void CLevelEdition::PrunePreview() {
    // Nodes that left the preview are no longer looked at (nor touched, they may be gone).
    std::erase_if(m_preview, [this](const auto& entry) {
        // The key is only compared as an address until the node turns up among the root's
        // children; the cast reads the node and has to wait for that.
        const CSceneNode* node = entry.first;
        if (std::find(m_objects.begin(), m_objects.end(), node) != m_objects.end()) return false;
        CSceneNode* root = GetLevelObjectsNode();
        for (int32_t i = 0; root && i < root->GetChildCount(); ++i)
            if (root->GetChildAt(i) == node) return !dynamic_cast<const ILevelEditionPreviewNode*>(node);
        return true;
    });
}

// Swaps the authored flag in before a node is written and the shown flag back in afterwards, so
// the preview's hiding is not saved. A node with authored false and shown true is visible during
// the write and hidden again after it.
void CLevelEdition::OnSave(CBaseClass* object, bool before) {
    auto* node = dynamic_cast<CSceneNode*>(object);
    const auto it = node ? m_preview.find(node) : m_preview.end();
    if (it == m_preview.end() || !InPreview(node)) return;
    PreviewFlag& flag = it->second;
    if (before) {
        // A change made since the last preview step counts as authored and shown alike; otherwise
        // the call after the save would undo it.
        if (node->IsHidden() != flag.shown) flag.authored = flag.shown = node->IsHidden();
        node->SetHidden(flag.authored);
    } else {
        node->SetHidden(flag.shown);
    }
}

void CLevelEdition::ConvertBumpersToGems() {
    const CLevelData* data = GetLevelData();
    CBaseClass* bumpers = GetBumperManager();
    auto* pickups = dynamic_cast<ILevelBumperConversion*>(GetPickupManager());
    // A beat needs a positive tempo.
    if (!data || !bumpers || !pickups || !(data->GetTrackBPM() > 0.0f)) return;
    bool converted = false;
    // The first argument is the length of a beat in seconds: 120 beats per minute give 0.5.
    const auto convert = [&] { converted = pickups->ConvertBumpersFrom(60.0f / data->GetTrackBPM(), bumpers); };
    // A running level drops the bumpers it shows and shows the new gems at once.
    CBaseClass* found = CObjectIdTable::Global().FindObject("ID_LEVEL");
    auto* level = found && found->IsKindOf(CLevel::kClassName) ? static_cast<CLevel*>(found) : nullptr;
    if (level && level->IsRunning())
        level->RebuildTrackObjectsOf({GetPickupManager(), bumpers}, convert);
    else
        convert();
    if (!converted) {
        Warn("ConvertBumpersToGems: the level's BumperManager is no CBumperManager");
        return;
    }
    if (const auto& changed = GetLevelHooks().recordsChanged) changed();
}

}  // namespace brisko
