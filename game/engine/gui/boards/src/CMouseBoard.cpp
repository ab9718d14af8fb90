/*
 * Runs a board that is operated with a HUD cursor. Activating the controls creates the cursor and,
 * where its class is installed, a remote pointing device, hands both to the HUD manager and binds
 * the click callbacks of the highlighted bitmaps directly under the board's 2D root. A click then
 * searches those bitmaps for the one nearest the cursor rectangle that Render last copied, and
 * passes it, or null, to OnItemSelected. Deactivating undoes these links and uninitialises both
 * objects.
 */
#include "boards/CMouseBoard.h"

#include <limits>
#include <string>
#include <utility>

#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "hud/CHighlightedBitmap.h"
#include "hud/CHudCursor.h"
#include "hud/CHudManager.h"
#include "hud/CHudPointingDevice.h"
#include "hud/CSceneFrame2d.h"

namespace brisko {

namespace {

// The local static is built on first use, so the name can be set at any point of program start,
// whatever the order of static initialisation.
std::string& RemoteDeviceClassName() {
    static std::string name;
    return name;
}

// The class is picked by name at run time. An object of another kind is uninitialised again and
// null is returned, which the caller accepts as a board without a device; the warning is given
// once per process.
CHudPointingDevice* CreateRemoteDevice() {
    CObjectRegistry* registry = CObjectRegistry::Get();
    CBaseClass* object = registry->CreateObject(RemoteDeviceClassName());
    if (object && object->IsKindOf("CHudPointingDevice")) return static_cast<CHudPointingDevice*>(object);
    static bool warned = false;
    if (!warned) {
        warned = true;
        const std::string& name = RemoteDeviceClassName();
        Warn(((name.empty() ? std::string("No remote pointing device is installed") : name + " is missing") +
              ": the mouse board has no pointing device of its own")
                 .c_str());
    }
    if (object) object->Uninitialize();
    return nullptr;
}

// Centre of a rectangle, each coordinate halved with integer division toward zero.
void Centre(const CIntRect& r, float& x, float& y) {
    // Adding in 64 bits keeps large coordinates from overflowing. Edges 10 and 15 give 12, and -3
    // and 0 give -1.
    x = static_cast<float>(static_cast<int32_t>((int64_t{r.left} + r.right) / 2));
    y = static_cast<float>(static_cast<int32_t>((int64_t{r.top} + r.bottom) / 2));
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CMouseBoard, CBoard, false)

void CMouseBoard::RegisterProperties(CClassInfo* ci) {
    using C = CMouseBoard;
    RegisterValueProperty<bool, C>(ci, "CenterMouseCursor", &C::GetCenterMouseCursor, nullptr,
                                   &C::SetCenterMouseCursor, false);
}

CMouseBoard::~CMouseBoard() = default;

void CMouseBoard::SetRemoteDeviceClass(std::string className) { RemoteDeviceClassName() = std::move(className); }

const std::string& CMouseBoard::RemoteDeviceClass() { return RemoteDeviceClassName(); }

// Visits direct children only; a highlighted bitmap nested deeper is not found.
template <typename F>
void CMouseBoard::ForEachHighlightedChild(F&& f) {
    CSceneFrame2d* root = GetBoardRootFrame2d();
    if (!root) return;
    for (int32_t i = 0; i < root->GetChildCount(); ++i) {
        CSceneNode* child = root->GetChildAt(i);
        if (child && child->IsKindOf("CHighlightedBitmap")) f(static_cast<CHighlightedBitmap*>(child));
    }
}

void CMouseBoard::ActivateControls() {
    CHudManager* hud = CHudManager::Get();
    hud->SetContextFrame(GetBoardRootFrame2d());

    auto* cursor = new CHudCursor();
    CObjectRegistry::Get()->AddLiveObject(cursor);
    cursor->Initialize();
    cursor->SetId("ID_HUD_CURSOR");
    cursor->SetAppearDuration(0.25f);
    cursor->SetDisappearDuration(1.5f);
    cursor->SetRadius(28.0f);
    m_cursor = cursor;

    m_device = CreateRemoteDevice();
    if (m_device) {
        m_device->Initialize();
        m_device->SetId("ID_ULVO_REMOTE_POINTING_DEVICE");
        m_device->SetCursor(cursor);
    }
    if (m_centerMouseCursor) {
        cursor->SetHorizontalAlignment(FRAME_2D_HORIZONTAL_ALIGNMENT_Center);
        cursor->SetVerticalAlignment(FRAME_2D_VERTICAL_ALIGNMENT_Center);
    }
    hud->SetCursor(cursor);
    if (m_device) hud->AddPointingDevice(m_device);
    // Binds the bitmaps present at this moment; one added later gets no callback until the
    // controls are activated again.
    ForEachHighlightedChild(
        [this](CHighlightedBitmap* item) { item->ClickCallback.Bind(this, &CMouseBoard::SelectItemUnderCursor); });
}

void CMouseBoard::DeactivateControls() {
    // Unlike activation, this accepts that there is no manager. If there is one, it drops its
    // pointers before the device and the cursor are uninitialised below.
    if (CHudManager* hud = CHudManager::Instance()) {
        hud->ClearPointingDevices();
        hud->SetCursor(nullptr);
        hud->SetContextFrame(nullptr);
    }
    if (m_device) {
        m_device->Uninitialize();
        m_device = nullptr;
    }
    if (m_cursor) {
        m_cursor->Uninitialize();
        m_cursor = nullptr;
    }
    // The callbacks refer to this board, so they are cleared to keep later clicks from reaching
    // it.
    ForEachHighlightedChild([](CHighlightedBitmap* item) { item->ClickCallback.Reset(); });
}

Result CMouseBoard::Render() {
    // Clicks are tested against this copy, so a selection follows the cursor as it was last drawn.
    // Without a cursor the previous rectangle stays.
    if (m_cursor) CursorRect = m_cursor->DrawnRect;
    return kOk;
}

void CMouseBoard::OnItemSelected(CHighlightedBitmap*) {}

void CMouseBoard::SelectItemUnderCursor() { OnItemSelected(FindItemUnderCursor()); }

CHighlightedBitmap* CMouseBoard::FindItemUnderCursor() {
    CHighlightedBitmap* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    float cx = 0.0f, cy = 0.0f;
    Centre(CursorRect, cx, cy);
    ForEachHighlightedChild([&](CHighlightedBitmap* item) {
        // Both calls are made for each bitmap, even when the first already rules it out.
        const bool selectable = item->CanBeSelected();
        const bool touches = item->IntersectsRect(CursorRect);
        if (!selectable || !touches) return;
        float ix = 0.0f, iy = 0.0f;
        Centre(item->GetScreenRect(), ix, iy);
        // Squared distances order the items just as well without a root. With the cursor centre at
        // (50, 50), an item centred at (53, 54) scores 25 and beats one at (60, 50) with 100; on a
        // tie the earlier child wins.
        const float d = (ix - cx) * (ix - cx) + (iy - cy) * (iy - cy);
        if (d < bestDistance) {
            best = item;
            bestDistance = d;
        }
    });
    return best;
}

}  // namespace brisko
