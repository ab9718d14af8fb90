#pragma once
// A level's walls as records: when each comes and what it builds (short and long walls of a
// catalogued shape, battle walls), the ordered track of records and the manager that turns a
// track into live track objects.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Converters.h"
#include "wall/CLevelData.h"
#include "wallobjects/WallObjects.h"

namespace brisko {

class CWallData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallData, CBaseClass)
public:
    CWallData() { BRISKO_CONSTRUCT_CLASS(); }

    // A new, initialised object of the record; none here.
    virtual CTrackObject* CreateTrackObject() { return nullptr; }
    float GetTrackTime() const { return m_Time + m_TimeOffset; }

    BRISKO_WALL_VALUE(float, Time, 0.0f)
    BRISKO_WALL_VALUE(float, TimeOffset, 0.0f)
    BRISKO_WALL_VALUE(bool, Snapshot, false)
};

class CWallTrackData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallTrackData, CBaseClass)
public:
    CWallTrackData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CWallTrackData() override;

    // Orders the records by track time (stable) and files them into the track's package.
    void SortWalls();

    int32_t GetWallDataCount() const { return static_cast<int32_t>(m_wallData.Count()); }
    CWallData* GetWallDataAt(int32_t index) const;
    void SetWallDataAt(int32_t index, CWallData* record);
    void AddWallData(CWallData* record);
    void InsertWallData(int32_t index, CWallData* record);
    void RemoveWallDataAt(int32_t index);
    void ReserveWallData(int32_t n) { m_wallData.Reserve(n > 0 ? static_cast<size_t>(n) : 0); }
    void ClearWallData() { m_wallData.Clear(); }
    // The first occurrence of the record.
    void RemoveWallData(CWallData* record);

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass*, int32_t) override {}
    };
    static EntryListener s_entryListener;
    CObjectRefArray m_wallData{this, &s_entryListener};
};

class CWallTrackManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CWallTrackManager, CBaseClass)
public:
    using Delegate = void (*)(CBaseClass* owner, CTrackObject* object);
    static constexpr float kFallbackTrackSpeed = 10.0f;

    CWallTrackManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CWallTrackManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void CreateTrackObjects(CBaseClass* owner, Delegate delegate);
    void DestroyTrackObjects();
    const std::vector<CTrackObject*>& GetTrackObjects() const { return m_trackObjects; }

    BRISKO_WALL_LINK(CWallTrackData, WallTrackData)
    BRISKO_WALL_LINK(CLevelData, LevelData)

private:
    std::vector<CTrackObject*> m_trackObjects;
};

class CShortWallTrackData : public CWallData {
    BRISKO_REFLECTED_CLASS(CShortWallTrackData, CWallData)
public:
    CShortWallTrackData() { BRISKO_CONSTRUCT_CLASS(); }

    CTrackObject* CreateTrackObject() override;

    // Picking a shape fills category and name; the reference itself is not kept.
    CWallShapeData* GetWallShape() const { return nullptr; }
    void SetWallShape(CWallShapeData* shape);
    // Loading and defaults leave the names alone.
    void StoreWallShape(CWallShapeData*) {}
    const std::string& GetCategory() const { return m_category; }
    void SetCategory(const std::string& c) { m_category = c; }
    const std::string& GetShapeName() const { return m_shapeName; }
    void SetShapeName(const std::string& n) { m_shapeName = n; }

protected:
    // The catalogue's shape, prepared, as a new initialised wall; none without a shape.
    CWallObject* BuildWall() const;

private:
    std::string m_category;
    std::string m_shapeName;
};

class CLongWallTrackData : public CShortWallTrackData {
    BRISKO_REFLECTED_CLASS(CLongWallTrackData, CShortWallTrackData)
public:
    CLongWallTrackData() { BRISKO_CONSTRUCT_CLASS(); }
    ~CLongWallTrackData() override;

    Result Initialize() override;
    CTrackObject* CreateTrackObject() override;

    BRISKO_WALL_VALUE(float, Length, 1.0f)
    BRISKO_WALL_LINK(CLevelData, LevelData)
};

enum EBaseWallDataSide : int32_t {
    BASE_WALL_DATA_SIDE_Left = 0,
    BASE_WALL_DATA_SIDE_Right = 1,
};
const CStringConverterEnum& BaseWallDataSideConverter();

class CBattleWallData : public CWallData {
    BRISKO_REFLECTED_CLASS(CBattleWallData, CWallData)
public:
    CBattleWallData() { BRISKO_CONSTRUCT_CLASS(); }

    CTrackObject* CreateTrackObject() override;

    BRISKO_WALL_VALUE(EBaseWallDataSide, TakingPictureSide, BASE_WALL_DATA_SIDE_Left)
};

}  // namespace brisko
