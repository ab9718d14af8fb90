/*
 * Holds the single HUD manager, which shares the cursor, shaders and root nodes and keeps the
 * lists of items and pointing devices. A device raises an event through the handler bound in
 * AddPointingDevice; the manager searches the tree below the hover root for the nearest item,
 * forwards the event to it and then informs the listeners. Cursor notifications run
 * UpdateHoveredItem, which moves HoveredItem and reports leave before enter. SetContextFrame also
 * sets the hover root, so it decides which part of the scene can be pointed at. Callbacks may
 * change the lists, so loops that call out work through ForEachListed.
 */
#include "hud/CHudManager.h"

#include <algorithm>

#include "shell/CGame.h"
#include "core/CClassInfo.h"
#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "hud/CHudCursor.h"
#include "hud/CHudItem.h"
#include "hud/CHudPointingDevice.h"
#include "hud/CSceneFrame2d.h"
#include "render/CShaderEffect.h"

namespace brisko {

namespace {
CHudManager* g_hudManager = nullptr;
}  // namespace

// The factory is the singleton's getter: creating "CHudManager" by name answers the one manager.
BRISKO_IMPLEMENT_CLASS_COMMON(CHudManager, CBaseClass, true, &CHudManager::CreateInstance)
CBaseClass* CHudManager::CreateInstance() { return Get(); }

// Creates the manager on first use. The pointer is set before the registry is called, so a nested
// Get from there finds this manager instead of creating a second one.
CHudManager* CHudManager::Get() {
    if (!g_hudManager) {
        g_hudManager = new CHudManager();
        CObjectRegistry::Get()->AddLiveObject(g_hudManager);
    }
    return g_hudManager;
}

// Null before the first Get and again after the destructor. Queries and teardown code use this so
// that they never create a manager.
CHudManager* CHudManager::Instance() { return g_hudManager; }

void CHudManager::RegisterProperties(CClassInfo* ci) {
    using C = CHudManager;
    RegisterPointerProperty<CHudCursor, C>(ci, "Cursor", "CHudCursor", &C::m_cursor, &C::GetCursor, nullptr,
                                           &C::SetCursor);
    RegisterValueProperty<bool, C>(ci, "HudEdition", &C::GetHudEdition, &C::StoreHudEdition, &C::SetHudEdition, false);
    RegisterPointerProperty<CSceneNode, C>(ci, "HudNode", "CSceneNode", &C::m_hudNode, &C::GetHudNode, nullptr,
                                           &C::SetHudNode);
    RegisterPointerProperty<CSceneFrame2d, C>(ci, "SceneRoot2d", "CSceneFrame2d", &C::m_sceneRoot2d,
                                              &C::GetSceneRoot2d, nullptr, &C::SetSceneRoot2d);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudShader", "CShaderEffect", &C::m_hudShader, &C::GetHudShader,
                                              nullptr, &C::SetHudShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "HudGaugeShader", "CShaderEffect", &C::m_hudGaugeShader,
                                              &C::GetHudGaugeShader, nullptr, &C::SetHudGaugeShader);
    RegisterPointerProperty<CShaderEffect, C>(ci, "TextShader", "CShaderEffect", &C::m_textShader, &C::GetTextShader,
                                              nullptr, &C::SetTextShader);
    RegisterPointerProperty<CGame, C>(ci, "Game", "CGame", &C::m_game, &C::GetGame, nullptr, &C::SetGame);
    RegisterPointerProperty<CSceneFrame2d, C>(ci, "ContextFrame", "CSceneFrame2d", &C::m_contextFrame,
                                              &C::GetContextFrame, nullptr, &C::SetContextFrame)
        ->SetSaved(false);
}

CHudManager::CHudManager() { BRISKO_CONSTRUCT_CLASS(); }

CHudManager::~CHudManager() {
    for (CObjectRef* r : {&m_cursor, &m_hudNode, &m_sceneRoot2d, &m_hudShader, &m_hudGaugeShader, &m_textShader,
                          &m_game, &m_contextFrame, &m_hoverRoot})
        r->Reset();
    // Compared first, so that destroying some other instance would not clear the pointer to the
    // current one.
    if (g_hudManager == this) g_hudManager = nullptr;
}

CHudCursor* CHudManager::GetCursor() const { return static_cast<CHudCursor*>(m_cursor.Get()); }
CSceneNode* CHudManager::GetHudNode() const { return static_cast<CSceneNode*>(m_hudNode.Get()); }
void CHudManager::SetHudNode(CSceneNode* node) { m_hudNode.Set(node); }
CSceneFrame2d* CHudManager::GetSceneRoot2d() const { return static_cast<CSceneFrame2d*>(m_sceneRoot2d.Get()); }
void CHudManager::SetSceneRoot2d(CSceneFrame2d* frame) { m_sceneRoot2d.Set(frame); }
CShaderEffect* CHudManager::GetHudShader() const { return static_cast<CShaderEffect*>(m_hudShader.Get()); }
void CHudManager::SetHudShader(CShaderEffect* e) { m_hudShader.Set(e); }
CShaderEffect* CHudManager::GetHudGaugeShader() const { return static_cast<CShaderEffect*>(m_hudGaugeShader.Get()); }
void CHudManager::SetHudGaugeShader(CShaderEffect* e) { m_hudGaugeShader.Set(e); }
CShaderEffect* CHudManager::GetTextShader() const { return static_cast<CShaderEffect*>(m_textShader.Get()); }
void CHudManager::SetTextShader(CShaderEffect* e) { m_textShader.Set(e); }
CGame* CHudManager::GetGame() const { return static_cast<CGame*>(m_game.Get()); }
void CHudManager::SetGame(CGame* game) { m_game.Set(game); }
CSceneFrame2d* CHudManager::GetContextFrame() const { return static_cast<CSceneFrame2d*>(m_contextFrame.Get()); }
CSceneFrame2d* CHudManager::GetHoverRoot() const { return static_cast<CSceneFrame2d*>(m_hoverRoot.Get()); }

// Ties six properties to entries of the global id table. The strings given to FindProperty must
// match the names in RegisterProperties, so a renamed property has to be changed in both places.
// Cursor and ContextFrame are not tied to an id and arrive through their setters.
Result CHudManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_SCENEGRAPH_HUD")->AddReference(this, FindProperty("HudNode"));
    ids.GetEntry("ID_SCENE_ROOT_2D")->AddReference(this, FindProperty("SceneRoot2d"));
    ids.GetEntry("ID_SHADER_STANDARD_HUD")->AddReference(this, FindProperty("HudShader"));
    ids.GetEntry("ID_SHADER_STANDARD_HUD_GAUGE")->AddReference(this, FindProperty("HudGaugeShader"));
    ids.GetEntry("ID_SHADER_STANDARD_TEXT_HUD")->AddReference(this, FindProperty("TextShader"));
    ids.GetEntry("ID_GAME")->AddReference(this, FindProperty("Game"));
    return kOk;
}

// Lets go of two shaders early; the remaining references are held until the destructor resets
// them.
Result CHudManager::Uninitialize() {
    m_hudShader.Reset();
    m_hudGaugeShader.Reset();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// Walks a copy but checks each entry against the live list before the call, because a callback may
// remove and destroy others. With A, B and C listed, if A's call removes B, then only A and C are
// visited. Entries added during the walk wait for the next one. Pass the member list itself, not a
// copy, or the check proves nothing.
template <typename T, typename F>
void CHudManager::ForEachListed(const std::vector<T*>& list, F&& f) {
    const std::vector<T*> snapshot = list;
    for (T* entry : snapshot) {
        if (std::find(list.begin(), list.end(), entry) == list.end()) continue;
        f(entry);
    }
}

void CHudManager::SetCursor(CHudCursor* cursor) {
    m_cursor.Set(cursor);
    // Clearing the cursor ends here, so the devices keep the cursor they already hold.
    if (!cursor) return;
    for (CHudPointingDevice* device : PointingDevices) {
        // StoreCursor only records the reference; placing the cursor in the scene is the separate
        // step below.
        device->StoreCursor(cursor);
        AttachCursorTo(cursor, device->GetContextFrame());
    }
    cursor->HudManagerNotifier.Bind(this, &CHudManager::UpdateHoveredItem);
    CSceneFrame2d* context = GetContextFrame();
    // The last attach decides. The loop may have put the cursor under a device's frame; this moves
    // it beside the context frame, under the same parent, or detaches it when there is no frame or
    // parent.
    AttachCursorTo(cursor, context ? context->GetParent() : nullptr);
}

void CHudManager::SetContextFrame(CSceneFrame2d* frame) {
    m_hoverRoot.Set(frame);
    m_contextFrame.Set(frame);
    // The old item may lie outside the new frame, so the hover ends at once. HoveredItem is
    // cleared before the call so that the leave callback already sees no hovered item.
    if (CHudItem* hovered = HoveredItem) {
        HoveredItem = nullptr;
        hovered->OnPointerLeave(nullptr);
    }
    if (CHudCursor* cursor = GetCursor()) AttachCursorTo(cursor, frame ? frame->GetParent() : nullptr);
    // Comes after the cursor has its new parent, because each device may then move the cursor to
    // the centre of the frame.
    ForEachListed(PointingDevices, [frame](CHudPointingDevice* d) { d->SetContextFrame(frame); });
}

// In editor play mode only the flag changes. Otherwise every listed item is shown or hidden at
// once, without delays or fades. Switching off hides them all, whatever IsInitiallyVisible says;
// ResetAllItems is the call that honours it.
void CHudManager::SetHudEdition(bool on) {
    m_hudEdition = on;
    if (EditorPlayMode) return;
    if (on) {
        // Items below a HUD node that skips its children could not appear for editing. Switching
        // edition off does not undo this.
        if (CSceneNode* node = GetHudNode()) node->SetProcessChildren(true);
    }
    ForEachListed(Items, [on](CHudItem* item) {
        if (on) item->Show(true);
        else item->Hide(true);
    });
}

// Does not look for duplicates: a device added twice has two entries and is visited twice by the
// loops. It is listed last, once its cursor, frame and event handler are set.
void CHudManager::AddPointingDevice(CHudPointingDevice* device) {
    if (!device) return;
    device->StoreCursor(GetCursor());
    AttachCursorTo(device->GetCursor(), device->GetContextFrame());
    device->SetContextFrame(GetContextFrame());
    device->EventHandler.Bind(this, &CHudManager::OnPointingDeviceEvent);
    PointingDevices.push_back(device);
}

// Removes one entry per call, so a device registered twice needs two calls, but its cursor
// reference is dropped on the first.
void CHudManager::RemovePointingDevice(CHudPointingDevice* device) {
    if (!device) return;
    device->StoreCursor(nullptr);
    auto it = std::find(PointingDevices.begin(), PointingDevices.end(), device);
    if (it != PointingDevices.end()) PointingDevices.erase(it);
}

bool CHudManager::HasPointingDevice(const CHudPointingDevice* device) const {
    return std::find(PointingDevices.begin(), PointingDevices.end(), device) != PointingDevices.end();
}

// Only empties the list; the devices keep their cursor and their event binding.
void CHudManager::ClearPointingDevices() { PointingDevices.clear(); }

// Clears HoveredItem as well, without a leave callback, so that the pointer cannot outlive the
// item. UpdateHoveredItem depends on this.
void CHudManager::RemoveItem(CHudItem* item) {
    auto it = std::find(Items.begin(), Items.end(), item);
    if (it != Items.end()) Items.erase(it);
    if (HoveredItem == item) HoveredItem = nullptr;
}

// Types 4 and 5 concern the device itself and need no item. Any other type triggers a fresh search
// instead of using HoveredItem, so the event goes to what lies under this device now.
void CHudManager::OnPointingDeviceEvent(int32_t type, CHudPointingDevice* device) {
    if (type == 4) {
        OnDeviceActivated(device);
    } else if (type == 5) {
        OnDeviceDeactivated(device);
    } else if (CHudItem* item = FindItemUnderPointer(device)) {
        item->OnPointerEvent(type, device);
    }
    // Iterates over a copy so that a listener may add or remove listeners during its call; one
    // removed that way still receives the current event. Listeners are told even when no item was
    // hit.
    const std::vector<EventListener> listeners = PointerEventListeners;
    for (const EventListener& listener : listeners)
        if (!listener.IsEmpty()) listener(type, device);
}

namespace {

// The class tests go through the class descriptors, remembered for the last class met: the
// nodes of a HUD are mostly of a few classes.
struct KindCache {
    enum Kind { kOther, kItem, kCursor };
    const CClassInfo* info = nullptr;
    Kind kind = kOther;
    const CClassInfo* itemInfo = CHudItem::GetClassInfo();
    const CClassInfo* cursorInfo = CHudCursor::GetClassInfo();

    Kind Of(const CSceneNode* node) {
        const CClassInfo* c = node->GetObjectClassInfo();
        // Neighbouring nodes often share a class, and then the two IsDerivedFrom tests are
        // skipped. The initial null info paired with kOther already gives the right answer for a
        // node without a class.
        if (c != info) {
            info = c;
            // The cursor test comes before the item test, so a class derived from both counts as a
            // cursor and is skipped by Search.
            kind = !c                             ? kOther
                   : c->IsDerivedFrom(cursorInfo) ? kCursor
                   : c->IsDerivedFrom(itemInfo)   ? kItem
                                                  : kOther;
        }
        return kind;
    }
};

// Depth first from the node: cursors and their subtrees are skipped; an item in state 4 or 5,
// not hidden and under the pointer is a candidate; the strictly nearest wins, the first met on
// a tie.
void Search(CSceneNode* node, CHudPointingDevice* device, KindCache& kinds, CHudItem*& best, float& bestDistance) {
    const KindCache::Kind kind = kinds.Of(node);
    // Without this the cursor, which always lies under its own centre, could be found as a target
    // itself.
    if (kind == KindCache::kCursor) return;
    if (kind == KindCache::kItem) {
        auto* item = static_cast<CHudItem*>(node);
        if (item->IsPointable() && !item->IsHidden() && item->IsUnderPointer(device)) {
            const float d = item->GetPointerDistance(device);
            if (d < bestDistance) {
                bestDistance = d;
                best = item;
            }
        }
    }
    // Children are searched whether or not the item itself qualified, so a child can be hit
    // outside its parent's area or below a hidden parent.
    const int32_t count = node->GetChildCount();
    for (int32_t i = 0; i < count; ++i)
        if (CSceneNode* child = node->GetChildAt(i)) Search(child, device, kinds, best, bestDistance);
}

}  // namespace

// Returns null when there is no hover root or nothing was hit. The starting distance is the
// largest finite float, so the first item at any smaller distance replaces it.
CHudItem* CHudManager::FindItemUnderPointer(CHudPointingDevice* device) {
    CHudItem* best = nullptr;
    float bestDistance = 3.4028235e38f;
    KindCache kinds;
    if (CSceneNode* root = GetHoverRoot()) Search(root, device, kinds, best, bestDistance);
    return best;
}

// HoveredItem is one value shared by all devices. When the pointer goes from item A to B,
// HoveredItem becomes B, A gets its leave and B its enter; staying on B calls nothing. The value
// changes before the callbacks, so that they see the new state.
void CHudManager::UpdateHoveredItem(CHudCursor*) {
    ForEachListed(PointingDevices, [this](CHudPointingDevice* device) {
        CHudItem* item = FindItemUnderPointer(device);
        if (item == HoveredItem) return;
        CHudItem* old = HoveredItem;
        HoveredItem = item;
        if (old) old->OnPointerLeave(device);
        // The leave callback may have removed the new item.
        if (item && HoveredItem == item) item->OnPointerEnter(device);
    });
}

void CHudManager::ResetAllItems() {
    ForEachListed(Items, [](CHudItem* item) { item->ResetVisibility(); });
}

// Loops over Items directly, without a snapshot, so it relies on SetTransformDirty not adding or
// removing items.
void CHudManager::InvalidateItemLayouts() {
    for (CHudItem* item : Items) item->SetTransformDirty(true);
    if (CSceneFrame2d* root = GetSceneRoot2d()) root->InvalidateTransform();
}

}  // namespace brisko
