#pragma once
// One beat of the track editor's timeline: where it sits on the track, how it is drawn, and the
// one track item placed on it. Placing and removing items creates and destroys the item records
// in the level's wall track and item managers, which is how the edited track is stored.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"

namespace brisko {

enum ETrackEditorItemType : int32_t {
    TRACK_EDITOR_ITEM_TYPE_None = 0,
    TRACK_EDITOR_ITEM_TYPE_Wall = 1,
    TRACK_EDITOR_ITEM_TYPE_Gem = 2,
    TRACK_EDITOR_ITEM_TYPE_Spline_Gem = 3,
    TRACK_EDITOR_ITEM_TYPE_Bumper = 4,
};
const CStringConverterEnum& TrackEditorItemTypeConverter();

class CTrackEditorBeatButton : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CTrackEditorBeatButton, CBaseClass)
public:
    static constexpr const char* kWallTrackId = "ID_WALL_TRACK_DATA";
    static constexpr const char* kPickupManagerId = "ID_PICKUP_MANAGER";
    static constexpr const char* kSplineGemManagerId = "ID_SPLINE_GEM_MANAGER";
    static constexpr const char* kBumperManagerId = "ID_BUMPER_MANAGER";

    CTrackEditorBeatButton();
    ~CTrackEditorBeatButton() override;

    // Start of the beat on the track, plus the item's time offset when the beat holds one.
    float GetTime() const;
    // Takes the item off the beat and destroys it; false (with a warning, nothing changed) when
    // the track or manager that keeps the item is missing.
    bool RemoveItem();
    // Each replaces the beat's item with a new record; without the wall track or manager nothing
    // changes and a warning is given.
    bool SetWall(const std::string& category, const std::string& shapeName);
    bool SetPickup();
    bool SetSplineGem();
    bool SetBumper();

    // The item record on the beat (empty when it died elsewhere).
    CBaseClass* GetItem() const { return m_item.Get(); }
    // Points the beat at an existing record of the track (no record is created or moved).
    void AttachItem(ETrackEditorItemType type, CBaseClass* item);

    int32_t GetBeatVectorIndex() const { return m_beatVectorIndex; }
    void SetBeatVectorIndex(int32_t v) { m_beatVectorIndex = v; }
    float GetBeatPeriod() const { return m_beatPeriod; }
    void SetBeatPeriod(float v) { m_beatPeriod = v; }
    float GetLevelStartTimeOffset() const { return m_levelStartTimeOffset; }
    void SetLevelStartTimeOffset(float v) { m_levelStartTimeOffset = v; }
    CColor GetBackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(CColor c) { m_backgroundColor = c; }
    bool GetSelected() const { return m_selected; }
    void SetSelected(bool v) { m_selected = v; }
    ETrackEditorItemType GetItemType() const { return m_itemType; }
    void SetItemType(ETrackEditorItemType t) { m_itemType = t; }

    // Time of the beat's start on the track.
    float GetBeatStartTime() const { return static_cast<float>(m_beatVectorIndex) * m_beatPeriod + m_levelStartTimeOffset; }

private:
    struct ItemListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t) override;
    };
    static ItemListener s_itemListener;

    // A new initialised record of the class, filed into the package of `holder`.
    static CBaseClass* CreateRecord(const char* className, CBaseClass* holder);
    bool PlaceRecord(ETrackEditorItemType type, const char* managerId);

    int32_t m_beatVectorIndex = 0;
    float m_beatPeriod = 1.0f / 60.0f;
    float m_levelStartTimeOffset = 0.0f;
    CColor m_backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_selected = false;
    ETrackEditorItemType m_itemType = TRACK_EDITOR_ITEM_TYPE_None;
    CObjectRef m_item;
};

}  // namespace brisko
