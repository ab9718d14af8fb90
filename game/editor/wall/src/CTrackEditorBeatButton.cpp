/*
 * Represents one beat of the timeline and the single item it can hold, and creates or deletes that
 * item's record in the level. The wall track and the gem and bumper managers are found through the
 * global Id table on every edit, so no pointer to them is kept. SetWall and PlaceRecord follow the
 * same path: find the destination, remove the old item, create the record, attach it, then add it
 * and sort. Item and item type have to change together, which AttachItem, RemoveItem and the
 * reference listener take care of.
 */
#include "editorwall/CTrackEditorBeatButton.h"

#include "TrackItems.h"

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

const CSerializerEnum& ItemTypeSerializer() {
    // Built on the first call, as is the converter it uses, so neither depends on the order in
    // which static objects of different source files are constructed.
    static const CSerializerEnum s(TrackEditorItemTypeConverter());
    return s;
}

CBaseClass* FindById(const char* id) {
    CObjectIdEntry* entry = CObjectIdTable::Global().FindEntry(id);
    return entry ? entry->GetObject() : nullptr;
}

// An object of another class under the Id counts as not found, which is what makes the static_cast
// valid. Callers therefore need one null check for both cases.
template <typename T>
T* FindKindById(const char* id) {
    CBaseClass* o = FindById(id);
    return o && o->IsKindOf(T::kClassName) ? static_cast<T*>(o) : nullptr;
}

// The text promises an unchanged beat, so call this only before anything has been removed or
// attached.
void WarnMissing(const char* id, const char* what) {
    const std::string text = std::string("Track editor: no ") + what + " with the Id \"" + id +
                             "\" is loaded; the beat is left unchanged.";
    Warn(text.c_str());
}

// The manager's entry for the record taken out, the others keeping their order.
template <typename M, typename Count, typename At, typename RemoveAt>
void RemoveEntry(M* manager, const CBaseClass* record, Count count, At at, RemoveAt removeAt) {
    // Compares addresses, not contents, so two records with equal values are not confused. It
    // returns right after the removal, because the indexes behind the entry have shifted by then.
    // A record that is not in the list leaves the manager untouched. The member pointers let one
    // loop serve three managers whose methods have different names.
    for (int32_t i = 0; i < (manager->*count)(); ++i)
        if ((manager->*at)(i) == record) {
            (manager->*removeAt)(i);
            return;
        }
}

}  // namespace

const CStringConverterEnum& TrackEditorItemTypeConverter() {
    static const CStringConverterEnum c("TRACK_EDITOR_ITEM_TYPE_",
                                        {{"TRACK_EDITOR_ITEM_TYPE_None", TRACK_EDITOR_ITEM_TYPE_None},
                                         {"TRACK_EDITOR_ITEM_TYPE_Wall", TRACK_EDITOR_ITEM_TYPE_Wall},
                                         {"TRACK_EDITOR_ITEM_TYPE_Gem", TRACK_EDITOR_ITEM_TYPE_Gem},
                                         {"TRACK_EDITOR_ITEM_TYPE_Spline_Gem", TRACK_EDITOR_ITEM_TYPE_Spline_Gem},
                                         {"TRACK_EDITOR_ITEM_TYPE_Bumper", TRACK_EDITOR_ITEM_TYPE_Bumper}});
    return c;
}

// One listener serves all buttons, as it has no state of its own and receives the button as owner.
CTrackEditorBeatButton::ItemListener CTrackEditorBeatButton::s_itemListener;

// Puts the type back to None when the reference to the record is cleared from elsewhere, so the
// button does not claim an item it no longer has.
void CTrackEditorBeatButton::ItemListener::OnReferenceCleared(CBaseClass* owner, int32_t) {
    static_cast<CTrackEditorBeatButton*>(owner)->m_itemType = TRACK_EDITOR_ITEM_TYPE_None;
}

BRISKO_IMPLEMENT_CLASS(CTrackEditorBeatButton, CBaseClass, false)

void CTrackEditorBeatButton::RegisterProperties(CClassInfo* ci) {
    using C = CTrackEditorBeatButton;
    RegisterValueProperty<int32_t, C>(ci, "BeatVectorIndex", &C::GetBeatVectorIndex, &C::SetBeatVectorIndex,
                                      &C::SetBeatVectorIndex, 0);
    RegisterValueProperty<float, C>(ci, "BeatPeriod", &C::GetBeatPeriod, &C::SetBeatPeriod, &C::SetBeatPeriod,
                                    1.0f / 60.0f);
    RegisterValueProperty<float, C>(ci, "LevelStartTimeOffset", &C::GetLevelStartTimeOffset,
                                    &C::SetLevelStartTimeOffset, &C::SetLevelStartTimeOffset, 0.0f);
    RegisterValueProperty<CColor, C>(ci, "BackgroundColor", &C::GetBackgroundColor, &C::SetBackgroundColor,
                                     &C::SetBackgroundColor, CColor(1.0f, 1.0f, 1.0f, 1.0f));
    RegisterValueProperty<bool, C>(ci, "Selected", &C::GetSelected, &C::SetSelected, &C::SetSelected, false);
    RegisterEnumProperty<ETrackEditorItemType, C>(ci, "ItemType", "ETrackEditorItemType",
                                                  TrackEditorItemTypeConverter(), ItemTypeSerializer(),
                                                  &C::GetItemType, &C::SetItemType, &C::SetItemType,
                                                  TRACK_EDITOR_ITEM_TYPE_None);
}

CTrackEditorBeatButton::CTrackEditorBeatButton() {
    BRISKO_CONSTRUCT_CLASS();
    m_item.Bind(this, &s_itemListener);
}

CTrackEditorBeatButton::~CTrackEditorBeatButton() = default;

// An item may sit off the beat: a start of 12.0 and an item offset of 0.25 give 12.25. An empty
// beat gives its plain start time.
float CTrackEditorBeatButton::GetTime() const {
    const float t = GetBeatStartTime();
    return m_itemType == TRACK_EDITOR_ITEM_TYPE_None ? t : t + ItemTimeOffset(m_item.Get());
}

// Neither releases nor unlists an earlier item, so RemoveItem has to run first. A null item always
// yields the type None.
void CTrackEditorBeatButton::AttachItem(ETrackEditorItemType type, CBaseClass* item) {
    m_item.Set(item);
    m_itemType = item ? type : TRACK_EDITOR_ITEM_TYPE_None;
}

// Returns true if the beat is empty afterwards, which includes a beat that was empty before. It
// returns false if the track or manager listing the record cannot be found; the beat then keeps
// its item, because deleting the record alone would leave its entry behind in a list that could
// not be reached.
bool CTrackEditorBeatButton::RemoveItem() {
    CBaseClass* item = m_item.Get();
    switch (m_itemType) {
    case TRACK_EDITOR_ITEM_TYPE_None:
        return true;
    case TRACK_EDITOR_ITEM_TYPE_Wall: {
        auto* track = FindKindById<CWallTrackData>(kWallTrackId);
        if (!track) {
            WarnMissing(kWallTrackId, "wall track");
            return false;
        }
        if (item && item->IsKindOf(CWallData::kClassName)) track->RemoveWallData(static_cast<CWallData*>(item));
        break;
    }
    case TRACK_EDITOR_ITEM_TYPE_Gem: {
        auto* manager = FindKindById<CPickupManager>(kPickupManagerId);
        if (!manager) {
            WarnMissing(kPickupManagerId, "pickup manager");
            return false;
        }
        RemoveEntry(manager, item, &CPickupManager::GetPickupsDataCount, &CPickupManager::GetPickupsDataAt,
                    &CPickupManager::RemovePickupsDataAt);
        break;
    }
    case TRACK_EDITOR_ITEM_TYPE_Spline_Gem: {
        auto* manager = FindKindById<CSplineGemManager>(kSplineGemManagerId);
        if (!manager) {
            WarnMissing(kSplineGemManagerId, "spline gem manager");
            return false;
        }
        RemoveEntry(manager, item, &CSplineGemManager::GetSplineGemsDataCount,
                    &CSplineGemManager::GetSplineGemsDataAt, &CSplineGemManager::RemoveSplineGemsDataAt);
        break;
    }
    case TRACK_EDITOR_ITEM_TYPE_Bumper: {
        auto* manager = FindKindById<CBumperManager>(kBumperManagerId);
        if (!manager) {
            WarnMissing(kBumperManagerId, "bumper manager");
            return false;
        }
        RemoveEntry(manager, item, &CBumperManager::GetBumpersDataCount, &CBumperManager::GetBumpersDataAt,
                    &CBumperManager::RemoveBumpersDataAt);
        break;
    }
    }
    // The order matters: the record has already left its list, now the button lets go of it, and
    // only then is it shut down. The local pointer is still needed for that last step, after
    // m_item has been reset.
    m_item.Reset();
    if (item) item->Uninitialize();
    m_itemType = TRACK_EDITOR_ITEM_TYPE_None;
    return true;
}

// Creates the record and puts it into the package of its holder, the track or manager, or into the
// default package if the holder has none. Returns null if the registry cannot create the class.
// Callers cast the result without a check, so className must name the type they cast to.
CBaseClass* CTrackEditorBeatButton::CreateRecord(const char* className, CBaseClass* holder) {
    CBaseClass* record = CObjectRegistry::Get()->CreateObject(className);
    if (!record) return nullptr;
    record->Initialize();
    CBaseClass* package = holder->GetPackage();
    if (!package) {
        CPackageManager* packages = CPackageManager::Get();
        package = packages ? packages->GetDefaultPackage() : nullptr;
    }
    if (record->GetPackage() != package) record->SetPackage(package);
    return record;
}

// The track is looked up before RemoveItem, so that a missing track does not cost the beat its
// present item. RemoveItem may still refuse when the old item belongs to another manager. If
// creating the record fails after that, the beat is left empty.
bool CTrackEditorBeatButton::SetWall(const std::string& category, const std::string& shapeName) {
    auto* track = FindKindById<CWallTrackData>(kWallTrackId);
    if (!track) {
        WarnMissing(kWallTrackId, "wall track");
        return false;
    }
    if (!RemoveItem()) return false;
    auto* wall = static_cast<CShortWallTrackData*>(CreateRecord(CShortWallTrackData::kClassName, track));
    if (!wall) return false;
    // Time, shape and category are set before the wall is added, so the track sorts it with its
    // final time.
    wall->SetTime(GetBeatStartTime());
    wall->SetShapeName(shapeName);
    wall->SetCategory(category);
    AttachItem(TRACK_EDITOR_ITEM_TYPE_Wall, wall);
    track->AddWallData(wall);
    track->SortWalls();
    return true;
}

// Does for gems, spline gems and bumpers what SetWall does for walls. Any type other than the
// first two is treated as a bumper, so a wall must not be passed in, and managerId must belong to
// the type.
bool CTrackEditorBeatButton::PlaceRecord(ETrackEditorItemType type, const char* managerId) {
    const char* what = type == TRACK_EDITOR_ITEM_TYPE_Gem          ? "pickup manager"
                       : type == TRACK_EDITOR_ITEM_TYPE_Spline_Gem ? "spline gem manager"
                                                                   : "bumper manager";
    // The class to test for is known only at run time, from the type, so the object is fetched by
    // Id alone and checked by hand.
    CBaseClass* found = FindById(managerId);
    const char* managerClass = type == TRACK_EDITOR_ITEM_TYPE_Gem          ? CPickupManager::kClassName
                               : type == TRACK_EDITOR_ITEM_TYPE_Spline_Gem ? CSplineGemManager::kClassName
                                                                           : CBumperManager::kClassName;
    if (!found || !found->IsKindOf(managerClass)) {
        WarnMissing(managerId, what);
        return false;
    }
    if (!RemoveItem()) return false;
    const float start = GetBeatStartTime();
    // The branches take the same steps and differ in record class and method names. The start time
    // is set before sorting, and the record is attached, so that PasteItem can fetch it through
    // GetItem after a successful return.
    if (type == TRACK_EDITOR_ITEM_TYPE_Gem) {
        auto* manager = static_cast<CPickupManager*>(found);
        auto* record = static_cast<CPickupData*>(CreateRecord(CPickupData::kClassName, manager));
        if (!record) return false;
        record->SetStartTime(start);
        AttachItem(type, record);
        manager->AddPickupsData(record);
        manager->SortPickupsData();
    } else if (type == TRACK_EDITOR_ITEM_TYPE_Spline_Gem) {
        auto* manager = static_cast<CSplineGemManager*>(found);
        auto* record = static_cast<CSplineGemData*>(CreateRecord(CSplineGemData::kClassName, manager));
        if (!record) return false;
        record->SetStartTime(start);
        AttachItem(type, record);
        manager->AddSplineGemsData(record);
        manager->SortSplineGemsData();
    } else {
        auto* manager = static_cast<CBumperManager*>(found);
        auto* record = static_cast<CBumperData*>(CreateRecord(CBumperData::kClassName, manager));
        if (!record) return false;
        record->SetStartTime(start);
        AttachItem(type, record);
        manager->AddBumpersData(record);
        manager->SortBumperData();
    }
    return true;
}

// These three wrappers fix the pairing of type and manager Id that PlaceRecord relies on.
bool CTrackEditorBeatButton::SetPickup() { return PlaceRecord(TRACK_EDITOR_ITEM_TYPE_Gem, kPickupManagerId); }
bool CTrackEditorBeatButton::SetSplineGem() {
    return PlaceRecord(TRACK_EDITOR_ITEM_TYPE_Spline_Gem, kSplineGemManagerId);
}
bool CTrackEditorBeatButton::SetBumper() { return PlaceRecord(TRACK_EDITOR_ITEM_TYPE_Bumper, kBumperManagerId); }

}  // namespace brisko
