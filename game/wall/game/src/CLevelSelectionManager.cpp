/*
 * Owns the menu pointers (one shared HUD cursor, a mouse device and an optional webcam hand
 * device) and the filtered list of level entries the menus pick from. Initialize queues links by
 * id and offers the cursor gauge to the menu manager; CreatePointers later builds the devices and
 * wires them to that manager, so it must run after both. Each drawn frame, DrawCursorAndGauge
 * keeps the gauge's visibility, opacity and target in step with the cursor. Uninitialize first
 * detaches everything from the menu manager and then releases the pointers. A single global
 * instance ties these parts to the state probe.
 */
#include "wallgame/CLevelSelectionManager.h"

#include <string>
#include <utility>

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHudCursor.h"
#include "hud/CHudGauge.h"
#include "hud/CMousePointingDevice.h"
#include "hud/CSceneFrame2d.h"
#include "render/CShaderEffect.h"
#include "wall/WallLinks.h"
#include "wallgame/GameStateProbe.h"
#include "widgets/CCoolButton.h"
#include "widgets/CMenuManager.h"

namespace brisko {

namespace {

// Set by CreateInstance and cleared by the destructor. The gauge provider and the probe read it at
// call time, so neither of them holds a pointer to a particular instance.
CLevelSelectionManager* g_levelSelection = nullptr;
// Class names are supplied from outside through the two setters below, so this file needs no
// header for the webcam pointer or the level entry classes.
std::string g_webcamPointerClass;
std::string g_levelEntryClass;

struct IdLink {
    const char* property;
    const char* id;
};
// Initialize asks the id table to fill each property with the object carrying the paired id. The
// property names must match those given in RegisterProperties, since they are looked up by name.
constexpr IdLink kLinks[] = {
    {"UlvoGestureParameters", "ID_ULVO_UI_GESTURE_PARAMETERS"},
    {"LevelSelector", "ID_LEVEL_SELECTOR"},
    {"CursorShader", "ID_SHADER_STANDARD_HUD"},
    {"VyrPointingDeviceParams", "ID_VYR_UI_POINTING_DEVICE_PARAMS"},
    {"HudCursorGauge", "ID_HUD_CURSOR_GAUGE"},
};

// Takes the node out of its old parent before adding it to the new one, so it is in one child list
// at a time. A null parent just detaches it; a null node or an unchanged parent does nothing.
void MoveUnder(CSceneNode* node, CSceneNode* parent) {
    if (!node || node->GetParent() == parent) return;
    if (CSceneNode* old = node->GetParent()) old->RemoveChild(node);
    if (parent) parent->AddChild(node);
}

template <typename T>
void Release(T*& object) {
    if (!object) return;
    T* o = object;
    // The member is cleared before Uninitialize runs, so code reached from that call already sees
    // null, and a second Release does nothing.
    object = nullptr;
    o->Uninitialize();
}

// The probe's menu lines: the mouse as the device last read it, whether it counts as active, the
// HUD cursor's place, the cursor gauge's target and the centre of the focused entry.
std::string DescribeFocus() {
    const CMenuManager* menus = CMenuManager::Get();
    CCoolButton* focused = menus ? menus->GetFocusedItem() : nullptr;
    if (!focused) return "none";
    const CIntRect& r = focused->GetScreenRect();
    // The sum is made in 64 bits so two large coordinates cannot overflow. Edges 100 and 301 give
    // 401 / 2 = 200, as the halving drops the fraction.
    return std::to_string((int64_t{r.left} + r.right) / 2) + "," + std::to_string((int64_t{r.top} + r.bottom) / 2);
}

std::string DescribeMenuPointer() {
    const CLevelSelectionManager* selection = g_levelSelection;
    const CMousePointingDevice* mouse = selection ? selection->GetMouseDevice() : nullptr;
    // Without a manager or a mouse device this single line replaces the whole menu block, so a
    // reader of the probe must not expect the cursor, gauge and focus lines then.
    if (!mouse) return "menu.mouse=none\n";
    const CHudCursor* cursor = selection->GetHudCursor();
    const CHudGauge* gauge = selection->GetHudCursorGauge();
    // A missing cursor or gauge is written as -1. Values are cut towards zero: a gauge target of
    // 0.5 is written as 50.
    return "menu.mouse=" + std::to_string(static_cast<int32_t>(mouse->MousePosition.x)) + "," +
           std::to_string(static_cast<int32_t>(mouse->MousePosition.y)) + " active=" +
           std::to_string(const_cast<CMousePointingDevice*>(mouse)->IsActive() ? 1 : 0) + "\n" +
           "menu.cursor=" + std::to_string(cursor ? static_cast<int32_t>(cursor->GetCurrentPositionX()) : -1) + "," +
           std::to_string(cursor ? static_cast<int32_t>(cursor->GetCurrentPositionY()) : -1) + "\n" +
           "menu.gauge=" + std::to_string(gauge ? static_cast<int32_t>(gauge->GetTargetGaugePercentage() * 100.0f) : -1) +
           "\n" + "menu.focus=" + DescribeFocus() + "\n";
}

}  // namespace

// The name is read in CreatePointers, so it has to be set before that call; a later change has no
// effect while the pointers exist.
void CLevelSelectionManager::SetWebcamPointerClass(std::string className) {
    g_webcamPointerClass = std::move(className);
}
void CLevelSelectionManager::SetLevelEntryClass(std::string className) { g_levelEntryClass = std::move(className); }

BRISKO_IMPLEMENT_CLASS_COMMON(CLevelSelectionManager, CBaseClass, true, &CLevelSelectionManager::CreateInstance)
CBaseClass* CLevelSelectionManager::CreateInstance() {
    // Creating the class by name a second time hands back the existing object, which keeps the
    // instance single.
    if (g_levelSelection) return g_levelSelection;
    g_levelSelection = new CLevelSelectionManager();
    CObjectRegistry::Get()->AddLiveObject(g_levelSelection);
    return g_levelSelection;
}

// Creates the manager when there is none, whereas Get returns null in that case. Use Get where a
// lookup must not bring the manager to life, as during shutdown.
CLevelSelectionManager* CLevelSelectionManager::GetInstance() {
    return static_cast<CLevelSelectionManager*>(CreateInstance());
}
CLevelSelectionManager* CLevelSelectionManager::Get() { return g_levelSelection; }

void CLevelSelectionManager::RegisterProperties(CClassInfo* ci) {
    using C = CLevelSelectionManager;
    // The object links are marked as not saved because Initialize fills them again from the id
    // table; the plain values below keep the default saving.
    RegisterPointerProperty<CBaseClass, C>(ci, "UlvoGestureParameters", "CUlvoUIGestureParameters",
                                           &C::m_UlvoGestureParameters, &C::GetUlvoGestureParameters, nullptr,
                                           &C::SetUlvoGestureParameters)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CLevelSelector, LevelSelector)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CShaderEffect, CursorShader)->SetSaved(false);
    BRISKO_WALL_REGISTER_VALUE(int32_t, TrackNumber, 0);
    BRISKO_WALL_REGISTER_VALUE(bool, ResetVyrPointerOnEnterBoard, false);
    RegisterPointerProperty<CBaseClass, C>(ci, "VyrPointingDeviceParams", "VyrUIPointingDeviceParams",
                                           &C::m_VyrPointingDeviceParams, &C::GetVyrPointingDeviceParams, nullptr,
                                           &C::SetVyrPointingDeviceParams)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CHudGauge, HudCursorGauge)->SetSaved(false);
}

CLevelSelectionManager::CLevelSelectionManager() { BRISKO_CONSTRUCT_CLASS(); }

CLevelSelectionManager::~CLevelSelectionManager() {
    // The provider slot is shared by the whole program, so it is emptied only if this object is
    // the current instance.
    if (CMenuManager::HoverGaugeProvider() && g_levelSelection == this) CMenuManager::HoverGaugeProvider() = nullptr;
    for (CObjectRef* r : {&m_UlvoGestureParameters, &m_LevelSelector, &m_CursorShader, &m_VyrPointingDeviceParams,
                          &m_HudCursorGauge})
        r->Reset();
    m_entries.Clear();
    if (g_levelSelection == this) g_levelSelection = nullptr;
}

Result CLevelSelectionManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    for (const IdLink& link : kLinks) ids.GetEntry(link.id)->AddReference(this, FindProperty(link.property));
    // The lambda captures nothing and looks the instance up on each call, so it gives null instead
    // of a dead object once the manager is destroyed.
    CMenuManager::HoverGaugeProvider() = [] {
        return g_levelSelection ? g_levelSelection->GetHudCursorGauge() : nullptr;
    };
    // The flag is static, so a manager that is created again does not add the probe section a
    // second time and double its lines.
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeMenuPointer);
        probeAdded = true;
    }
    return kOk;
}

Result CLevelSelectionManager::Uninitialize() {
    // The menu manager lets go of the devices, cursor and frame before they are released below;
    // otherwise it would keep pointers to objects already shut down.
    if (CMenuManager* menus = CMenuManager::Get()) {
        menus->ClearPointingDevices();
        menus->SetHudCursor(nullptr);
        menus->SetContextFrame(nullptr);
    }
    Release(m_mouse);
    Release(m_extra);
    Release(m_cursor);
    Release(m_webcam);
    CMenuManager::HoverGaugeProvider() = nullptr;
    const Result r = CBaseClass::Uninitialize();
    return Failed(r) ? kGenericFailure : kOk;
}

// Gives the device the shared cursor, puts that cursor under the device's own frame, and routes
// the device's events to the menu manager. The frame is read before the device receives the menu
// manager's frame.
void CLevelSelectionManager::Connect(CHudPointingDevice* device) {
    CMenuManager* menus = CMenuManager::Get();
    device->StoreCursor(m_cursor);
    CSceneFrame2d* frame = device->GetContextFrame();
    if (m_cursor && static_cast<CSceneNode*>(frame) != m_cursor->GetParent()) {
        if (CSceneNode* old = m_cursor->GetParent()) old->RemoveChild(m_cursor);
        if (frame) frame->AddChild(m_cursor);
    }
    if (menus) {
        device->SetContextFrame(menus->GetContextFrame());
        menus->AddPointingDevice(device);
        device->EventHandler.Bind(menus, &CMenuManager::OnPointerEvent);
    }
}

void CLevelSelectionManager::CreatePointers() {
    // The cursor doubles as the mark that the pointers exist, so repeated calls do nothing until
    // Uninitialize has released it.
    if (m_cursor) return;
    auto* cursor = static_cast<CHudCursor*>(CHudCursor::CreateInstance());
    cursor->Initialize();
    cursor->SetId("ID_HUD_CURSOR2");
    cursor->SetAppearDuration(0.25f);
    cursor->SetDisappearDuration(1.5f);
    cursor->SetRadius(28.0f);
    cursor->SetHudCustomShader(GetCursorShader());
    // Automatic updating is turned off for the cursor, and for the gauge below; DrawCursorAndGauge
    // renders both explicitly.
    cursor->SetUpdated(false);
    m_cursor = cursor;
    if (CHudGauge* gauge = GetHudCursorGauge()) {
        gauge->SetUpdated(false);
        // As a child of the cursor, the gauge moves along with it from board to board when
        // PrepareBoardInput reparents the cursor.
        MoveUnder(gauge, cursor);
    }
    auto* mouse = static_cast<CMousePointingDevice*>(CMousePointingDevice::CreateInstance());
    mouse->Initialize();
    mouse->SetId("ID_MOUSE_POINTING_DEVICE");
    m_mouse = mouse;
    Connect(mouse);
    if (CMenuManager* menus = CMenuManager::Get()) {
        menus->SetHudCursor(cursor);
        cursor->MoveListeners.push_back({});
        // The listener is added empty and then bound in place, so the binding is made on the
        // element the list keeps.
        cursor->MoveListeners.back().callback.Bind(menus, &CMenuManager::OnCursorMoved);
        CSceneFrame2d* context = menus->GetContextFrame();
        MoveUnder(cursor, context ? context->GetParent() : nullptr);
    }
    CBaseClass* webcam = CObjectRegistry::Get()->CreateObject(g_webcamPointerClass);
    // The kind is checked before the cast further down, because the class comes from a name set at
    // run time. An object of the wrong kind is shut down again, and the menus carry on with the
    // mouse alone.
    if (!webcam || !webcam->IsKindOf("CHudPointingDevice")) {
        if (webcam) webcam->Uninitialize();
        Warn("VyrUIPointingDevice is missing: the menus have no webcam hand pointer");
        return;
    }
    webcam->Initialize();
    // Tuning needs the linked parameter object; without it the device keeps the settings it starts
    // with.
    if (GetVyrPointingDeviceParams()) WebcamPointers().Tune(webcam, GetVyrPointingDeviceParams());
    webcam->SetId("ID_VYR_UI_POINTING_DEVICE");
    m_webcam = static_cast<CHudPointingDevice*>(webcam);
    Connect(m_webcam);
}

// Rebuilds the list from the live objects whose id contains the filter and whose GameType equals
// the current one. The match is a case-sensitive substring: "CAVE" accepts "ID_CAVE_2". An empty
// filter accepts every id.
void CLevelSelectionManager::CollectLevelEntries(const std::string& filter) {
    m_filter = filter;
    m_entries.Clear();
    CObjectRefArray all = CObjectRegistry::Get()->GetObjectsOfClass(g_levelEntryClass);
    for (size_t i = 0; i < all.Count(); ++i) {
        CBaseClass* o = all[i];
        if (!o || o->GetId().find(filter) == std::string::npos) continue;
        const CPropertyInfo* p = o->FindProperty("GameType");
        // An entry without a readable GameType keeps -1, so it is listed only when the current
        // game type is -1 as well.
        int32_t type = -1;
        if (p && p->GetValueAccessor()) p->GetValueAccessor()->GetValue(o, &type);
        if (type == m_gameType) m_entries.Add(o);
    }
    all.Clear();
}

// The index counts within the last collected list, so it is valid only until CollectLevelEntries
// runs again. Returns false, with nothing selected, for an index past the end.
bool CLevelSelectionManager::SelectEntry(uint32_t index) {
    if (index >= m_entries.Count()) return false;
    // Without a level selector nothing is handed over.
    CLevelSelector* selector = GetLevelSelector();
    if (!selector) return false;
    selector->SetSelectedLevelEntry(static_cast<CLevelSelectorEntry*>(m_entries[index]));
    return true;
}

void CLevelSelectionManager::PrepareBoardInput(CSceneNode* boardRoot) {
    if (!m_cursor) return;
    if (m_extra) m_cursor->SetTargetPosition(640.0f, 360.0f);
    if (m_webcam) {
        IWebcamPointers& pointers = WebcamPointers();
        // Old tracking data is dropped on every board change, even when the pointer is not put
        // back to its starting place.
        pointers.ClearTracking(m_webcam);
        if (GetResetVyrPointerOnEnterBoard()) {
            if (CSceneFrame2d* frame = m_webcam->GetContextFrame()) {
                const CIntRect& r = frame->GetScreenRect();
                // The position is a share of the frame's size, not an absolute screen point. A
                // frame from 0,0 to 1280,720 gives x = 0.55 * 1279 = 703.45 and y = 0.57 * 720 =
                // 410.4.
                const float x = 0.55f * static_cast<float>(r.right - r.left - 1);
                const float y = 0.57f * static_cast<float>(r.bottom - r.top);
                pointers.Place(m_webcam, x, y);
                // The cursor's target is set to the same point as the device, so the cursor does
                // not head for the old position.
                if (CHudCursor* own = m_webcam->GetCursor()) own->SetTargetPosition(x, y);
            }
        }
    }
    if (boardRoot) MoveUnder(m_cursor, boardRoot);
}

void CLevelSelectionManager::ShowCursorAndGauge() {
    if (m_cursor) m_cursor->Show(false);
    if (CHudGauge* gauge = GetHudCursorGauge()) gauge->Show(false);
}

void CLevelSelectionManager::DrawCursorAndGauge() {
    if (!m_cursor) return;
    m_cursor->Render2d();
    CHudGauge* gauge = GetHudCursorGauge();
    if (!gauge) return;
    // The cursor's state leads and the gauge follows. The gauge's state is read afresh in the
    // later tests because each Show or Hide above them may have changed it.
    const int32_t c = m_cursor->VisibilityState;
    const int32_t g = gauge->VisibilityState;
    if (c != HUD_STATE_Visible && g == HUD_STATE_Visible) gauge->Hide(c == HUD_STATE_Hidden);
    if (c == HUD_STATE_Appearing && gauge->VisibilityState != HUD_STATE_Appearing) gauge->Show(false);
    if (c != HUD_STATE_Hidden && gauge->VisibilityState == HUD_STATE_Hidden) gauge->Show(c == HUD_STATE_Visible);
    if (c == HUD_STATE_Disappearing && gauge->VisibilityState != HUD_STATE_Disappearing) gauge->Hide(false);
    // While the cursor is not fully visible the gauge is held at zero, so an entry cannot fill up
    // under a fading pointer. A target that was set meanwhile is only noted, and it is driven
    // again once the cursor is visible.
    if (c != HUD_STATE_Visible) {
        if (gauge->GetTargetGaugePercentage() != 0.0f) m_gaugeTargetTaken = true;
        gauge->SetTargetGaugePercentage(0.0f);
        gauge->SnapToTarget(true);
    } else if (m_gaugeTargetTaken) {
        // A pointer held still on an entry while the cursor faded in moves no more: the focus
        // drives the gauge again here, or the entry would never be chosen.
        m_gaugeTargetTaken = false;
        if (CMenuManager* menus = CMenuManager::Get()) menus->DriveHoverGauge();
    }
    // Copied last, after the state changes, so the gauge is drawn with the same opacity as the
    // cursor in this frame.
    gauge->SetOpacity(m_cursor->GetOpacity());
    gauge->Render2d();
}

void CLevelSelectionManager::DeactivateExtraPointer() {
    if (m_extra) m_extra->ForceDeactivation();
}

}  // namespace brisko
