/*
 * Turns the timed wall records of a track into objects placed along it.
 * CWallTrackManager::CreateTrackObjects has the track sort its records, asks each one for its
 * object through CreateTrackObject, sets time and position, and keeps the object until
 * DestroyTrackObjects. Short and long walls share BuildWall, which gets a shape from
 * CWallShapeManager by category and name, while battle walls need no shape. The record list can
 * hold dead entries, so GetWallDataAt may return null even for an index in range.
 */
#include "wallobjects/WallTracks.h"

#include "wallobjects/CBattleWall.h"

#include <algorithm>

#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {


// Gives the manager's default package, or null when there is no manager, so callers must check the
// result.
CPackage* FirstPackage() {
    CPackageManager* manager = CPackageManager::Get();
    return manager ? manager->GetDefaultPackage() : nullptr;
}

const CSerializerEnum& BaseWallDataSideSerializer() {
    static const CSerializerEnum s(BaseWallDataSideConverter());
    return s;
}

}  // namespace

const CStringConverterEnum& BaseWallDataSideConverter() {
    static const CStringConverterEnum c("BASE_WALL_DATA_SIDE",
                                        {{"BASE_WALL_DATA_SIDE_Left", BASE_WALL_DATA_SIDE_Left},
                                         {"BASE_WALL_DATA_SIDE_Right", BASE_WALL_DATA_SIDE_Right}});
    return c;
}

// ---- Record

BRISKO_IMPLEMENT_CLASS(CWallData, CBaseClass, false)

void CWallData::RegisterProperties(CClassInfo* ci) {
    using C = CWallData;
    BRISKO_WALL_REGISTER_VALUE(float, Time, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(float, TimeOffset, 0.0f);
    BRISKO_WALL_REGISTER_VALUE(bool, Snapshot, false);
}

// ---- Track

CWallTrackData::EntryListener CWallTrackData::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CWallTrackData, CBaseClass, false)

void CWallTrackData::RegisterProperties(CClassInfo* ci) {
    using C = CWallTrackData;
    // Generic property code edits the list through these methods, so their range checks and null
    // checks hold for it too.
    ArrayOperations<C, CWallData*> ops;
    ops.add = &C::AddWallData;
    ops.clear = &C::ClearWallData;
    ops.getCount = &C::GetWallDataCount;
    ops.getAt = &C::GetWallDataAt;
    ops.insert = &C::InsertWallData;
    ops.removeAt = &C::RemoveWallDataAt;
    ops.reserve = &C::ReserveWallData;
    ops.setAt = &C::SetWallDataAt;
    RegisterArrayProperty<CWallData*>(ci, "WallData", ops, "CWallData");
}

CWallTrackData::~CWallTrackData() { m_wallData.Clear(); }

CWallData* CWallTrackData::GetWallDataAt(int32_t index) const {
    if (index < 0 || index >= GetWallDataCount()) return nullptr;
    return static_cast<CWallData*>(m_wallData[static_cast<size_t>(index)]);
}

// Unlike AddWallData and InsertWallData, this doesn't filter out null. An index outside the list
// is ignored and doesn't grow it.
void CWallTrackData::SetWallDataAt(int32_t index, CWallData* record) {
    if (index >= 0 && index < GetWallDataCount()) m_wallData.SetAt(static_cast<size_t>(index), record);
}

void CWallTrackData::AddWallData(CWallData* record) {
    if (record) m_wallData.Add(record);
}

// The index is clamped rather than refused: with 5 entries, -3 inserts at the front and 9 appends
// at position 5.
void CWallTrackData::InsertWallData(int32_t index, CWallData* record) {
    if (record) m_wallData.Insert(static_cast<size_t>(std::clamp(index, 0, GetWallDataCount())), record);
}

void CWallTrackData::RemoveWallDataAt(int32_t index) {
    if (index >= 0 && index < GetWallDataCount()) m_wallData.RemoveAt(static_cast<size_t>(index));
}

void CWallTrackData::RemoveWallData(CWallData* record) {
    const int32_t index = m_wallData.IndexOf(record);
    if (index >= 0) m_wallData.RemoveAt(static_cast<size_t>(index));
}

// Orders the list by track time and moves the records into the track's own package, or into the
// default one when the track has none. The sort is stable, so records with equal times keep their
// order.
void CWallTrackData::SortWalls() {
    // Entries whose records died are dropped.
    std::vector<CWallData*> records;
    for (int32_t i = 0; i < GetWallDataCount(); ++i)
        if (CWallData* r = GetWallDataAt(i)) records.push_back(r);
    std::vector<CWallData*> sorted = records;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CWallData* a, const CWallData* b) { return a->GetTrackTime() < b->GetTrackTime(); });
    // Takes the records out of their packages before the refill. One left in the track's own
    // package would pass the GetPackage test below and not be added again in time order. With the
    // track in a package P that isn't the default and times 5 and 2, both records go to the
    // default package and are then added to P as 2, 5.
    for (CWallData* record : records) {
        auto* package = static_cast<CPackage*>(record->GetPackage());
        if (!package) continue;
        package->RemoveObject(record);
        if (CPackage* first = FirstPackage()) first->AddObject(record);
    }
    auto* own = static_cast<CPackage*>(GetPackage());
    m_wallData.Clear();
    for (CWallData* record : sorted) {
        if (record->GetPackage() != own) {
            if (auto* package = static_cast<CPackage*>(record->GetPackage())) package->RemoveObject(record);
            if (CPackage* target = own ? own : FirstPackage()) target->AddObject(record);
        }
        m_wallData.Add(record);
    }
}

// ---- Track manager

BRISKO_IMPLEMENT_CLASS(CWallTrackManager, CBaseClass, false)

void CWallTrackManager::RegisterProperties(CClassInfo* ci) {
    using C = CWallTrackManager;
    BRISKO_WALL_REGISTER_LINK(CWallTrackData, WallTrackData);
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData);
}

CWallTrackManager::~CWallTrackManager() {
    m_WallTrackData.Reset();
    m_LevelData.Reset();
}

Result CWallTrackManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "WallTrackData", "ID_WALL_TRACK_DATA");
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    return kOk;
}

Result CWallTrackManager::Uninitialize() {
    DestroyTrackObjects();
    return CBaseClass::Uninitialize();
}

// Sorting first means that the delegate is called, and m_trackObjects filled, in time order. New
// objects are appended, so a second call without DestroyTrackObjects adds another set beside the
// first.
void CWallTrackManager::CreateTrackObjects(CBaseClass* owner, Delegate delegate) {
    const CLevelData* data = GetLevelData();
    const float speed = data ? data->GetTrackSpeed() : kFallbackTrackSpeed;
    CWallTrackData* track = GetWallTrackData();
    if (!track) return;
    track->SortWalls();
    for (int32_t i = 0; i < track->GetWallDataCount(); ++i) {
        CWallData* record = track->GetWallDataAt(i);
        if (!record) continue;
        const float t = record->GetTrackTime();
        CTrackObject* object = record->CreateTrackObject();
        // A record may yield no object, for instance a short wall whose category or name FindShape
        // refuses. The rest of the track is still built.
        if (!object) continue;
        // The position is the distance covered at constant speed: time 2.5 at speed 10 gives 25.
        // Both values are set before the delegate runs, so the owner receives an object already
        // placed.
        object->SetTrackTimePosition(t);
        object->SetTrackPosition(t * speed);
        if (owner && delegate) delegate(owner, object);
        m_trackObjects.push_back(object);
    }
}

// The list is swapped out first, so m_trackObjects is already empty while the objects shut down,
// and a repeated call does nothing.
void CWallTrackManager::DestroyTrackObjects() {
    std::vector<CTrackObject*> objects;
    objects.swap(m_trackObjects);
    for (CTrackObject* object : objects)
        if (object) object->Uninitialize();
}

// ---- Short and long walls

BRISKO_IMPLEMENT_CLASS(CShortWallTrackData, CWallData, false)

void CShortWallTrackData::RegisterProperties(CClassInfo* ci) {
    using C = CShortWallTrackData;
    using StringGet = const std::string& (C::*)() const;
    using StringSet = void (C::*)(const std::string&);
    // The pointer isn't saved. Category and ShapeName stand in for it, and BuildWall finds the
    // shape again from them.
    RegisterPointerProperty<CWallShapeData, C>(ci, "WallShape", "CWallShapeData", nullptr, &C::GetWallShape,
                                               &C::StoreWallShape, &C::SetWallShape)
        ->SetSaved(false);
    RegisterValueProperty<std::string, C>(ci, "Category", StringGet(&C::GetCategory), StringSet(&C::SetCategory),
                                          StringSet(&C::SetCategory), std::string());
    RegisterValueProperty<std::string, C>(ci, "ShapeName", StringGet(&C::GetShapeName), StringSet(&C::SetShapeName),
                                          StringSet(&C::SetShapeName), std::string());
}

// Keeps the shape's two names and not the pointer, so the record doesn't depend on how long the
// shape lives. Null clears both names.
void CShortWallTrackData::SetWallShape(CWallShapeData* shape) {
    m_category = shape ? shape->GetCategory() : std::string();
    m_shapeName = shape ? shape->GetName() : std::string();
}

// The lookup runs on each call, so a record named "*" can give a different shape every time the
// track is built. Returns null when FindShape gives no shape.
CWallObject* CShortWallTrackData::BuildWall() const {
    CWallShapeData* shape = CWallShapeManager::GetInstance()->FindShape(m_category, m_shapeName);
    if (!shape) return nullptr;
    // Must come before the mesh asset is passed on, because a new shape has none until it is
    // prepared. For a shape already in use it returns at once.
    shape->PrepareShape();
    auto* wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
    wall->Initialize();
    wall->StoreMeshAsset(shape->GetMeshAsset());
    if (wall->GetMeshAsset()) wall->BuildMeshInstance();
    wall->SetShape(shape);
    return wall;
}

CTrackObject* CShortWallTrackData::CreateTrackObject() {
    CWallObject* wall = BuildWall();
    if (wall) wall->SetSnapshot(GetSnapshot());
    return wall;
}

BRISKO_IMPLEMENT_CLASS(CLongWallTrackData, CShortWallTrackData, false)

void CLongWallTrackData::RegisterProperties(CClassInfo* ci) {
    using C = CLongWallTrackData;
    BRISKO_WALL_REGISTER_VALUE(float, Length, 1.0f);
    CPropertyInfo* p = BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData);
    p->SetSaved(false);
    p->SetEditorFlag(0);
}

CLongWallTrackData::~CLongWallTrackData() { m_LevelData.Reset(); }

Result CLongWallTrackData::Initialize() {
    if (Failed(CShortWallTrackData::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    return kOk;
}

CTrackObject* CLongWallTrackData::CreateTrackObject() {
    CWallObject* wall = BuildWall();
    if (!wall) return nullptr;
    wall->SetLength(m_Length);
    if (const CLevelData* data = GetLevelData()) {
        // Length is a time, not a distance: at track speed 10, a length of 1.5 gives a depth of
        // 15. Without level data the wall keeps its length but isn't stretched.
        const float depth = data->GetTrackSpeed() * m_Length;
        wall->SetAdditionalDepth(depth);
        // The stretch starts from the unstretched mesh, so this repeats the setter's stretch.
        wall->StretchToDepth(depth);
    }
    return wall;
}

// ---- Battle walls

BRISKO_IMPLEMENT_CLASS(CBattleWallData, CWallData, false)

void CBattleWallData::RegisterProperties(CClassInfo* ci) {
    using C = CBattleWallData;
    RegisterEnumProperty<EBaseWallDataSide, C>(ci, "TakingPictureSide", "EBaseWallDataSide",
                                               BaseWallDataSideConverter(), BaseWallDataSideSerializer(),
                                               &C::GetTakingPictureSide, &C::SetTakingPictureSide,
                                               &C::SetTakingPictureSide, BASE_WALL_DATA_SIDE_Left);
}

// Time and position are not set here; CreateTrackObjects sets them for every kind of record.
CTrackObject* CBattleWallData::CreateTrackObject() {
    auto* wall = static_cast<CBattleWall*>(CBattleWall::CreateInstance());
    wall->Initialize();
    return wall;
}

}  // namespace brisko
