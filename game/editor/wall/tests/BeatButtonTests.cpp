// The beat record: its time, the items it places on and takes off the level's track, its item
// type's text form, and what it does when the item or the track's holders are gone.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "core/CPropertyInfo.h"
#include "editorwall/CTrackEditorBeatButton.h"

namespace brisko::test {
namespace {

// Beats are checked from both sides here: what the beat reports, and what the wall track or the
// item managers hold.
class BeatButtonTest : public TrackFixture {
protected:
    // A beat's own time is index times period plus offset: Beat(4, 1.0f, 1.0f) gives 4 * 1.0 + 1.0
    // = 5.0. It starts without an item.
    CTrackEditorBeatButton* Beat(int32_t index, float period, float offset) {
        auto* beat = static_cast<CTrackEditorBeatButton*>(CTrackEditorBeatButton::CreateInstance());
        beat->Initialize();
        beat->SetBeatVectorIndex(index);
        beat->SetBeatPeriod(period);
        beat->SetLevelStartTimeOffset(offset);
        beats.emplace_back(beat);
        owned.emplace_back(beat);
        return beat;
    }
    std::vector<CObjectRef> beats;
};

TEST_F(BeatButtonTest, PickupTakesTheBeatTimeAndTimeOffsetCounts) {
    CTrackEditorBeatButton* beat = Beat(7, 0.5f, 1.5f);
    EXPECT_FLOAT_EQ(beat->GetTime(), 5.0f);
    ASSERT_TRUE(beat->SetPickup());
    ASSERT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    auto* gem = static_cast<CPickupData*>(beat->GetItem());
    ASSERT_NE(gem, nullptr);
    // The record takes the beat's time as its start and a zero offset, so placing an item doesn't
    // shift the beat.
    EXPECT_FLOAT_EQ(gem->GetStartTime(), 5.0f);
    EXPECT_FLOAT_EQ(gem->GetTimeOffset(), 0.0f);
    EXPECT_EQ(gem->GetPackage(), level);
    ASSERT_EQ(pickups->GetPickupsDataCount(), 1);
    EXPECT_EQ(pickups->GetPickupsDataAt(0), gem);
    // An offset edited on the record shows through the beat, 5.0 + 0.25, with no call to the
    // beat's setters.
    gem->SetTimeOffset(0.25f);
    EXPECT_FLOAT_EQ(beat->GetTime(), 5.25f);

    // The same holds for a wall, whose offset is read from another record class: 5.0 + 0.2.
    CTrackEditorBeatButton* wallBeat = Beat(7, 0.5f, 1.5f);
    ASSERT_TRUE(wallBeat->SetWall("Cat", "Shape"));
    static_cast<CShortWallTrackData*>(wallBeat->GetItem())->SetTimeOffset(0.2f);
    EXPECT_FLOAT_EQ(wallBeat->GetTime(), 5.2f);
}

TEST_F(BeatButtonTest, WallIsFiledInTimeOrderWithItsShape) {
    AddWall(1.0f);
    AddWall(9.0f);
    // Time 4 * 1.0 + 1.0 = 5.0 falls between the walls at 1.0 and 9.0, so the new one must be at
    // index 1; simply appending would put it at 2.
    CTrackEditorBeatButton* beat = Beat(4, 1.0f, 1.0f);
    ASSERT_TRUE(beat->SetWall("Circles", "Ring2"));
    auto* wall = static_cast<CShortWallTrackData*>(beat->GetItem());
    ASSERT_NE(wall, nullptr);
    // The static_cast above checks nothing at run time, so the record's class is confirmed by
    // name.
    EXPECT_EQ(wall->GetClassName(), "CShortWallTrackData");
    EXPECT_FLOAT_EQ(wall->GetTime(), 5.0f);
    EXPECT_FLOAT_EQ(wall->GetTimeOffset(), 0.0f);
    EXPECT_EQ(wall->GetCategory(), "Circles");
    EXPECT_EQ(wall->GetShapeName(), "Ring2");
    EXPECT_EQ(wall->GetPackage(), level);
    ASSERT_EQ(track->GetWallDataCount(), 3);
    EXPECT_EQ(track->GetWallDataAt(1), wall);
}

TEST_F(BeatButtonTest, ReplacingAnItemDestroysTheOldRecordAndKeepsTheOthersInOrder) {
    CShortWallTrackData* before = AddWall(0.5f);
    CShortWallTrackData* after = AddWall(8.0f);
    // At 2.0 the beat's wall sits between the neighbours at 0.5 and 8.0, so taking it out would
    // show up a disturbance of their order.
    CTrackEditorBeatButton* beat = Beat(2, 1.0f, 0.0f);
    ASSERT_TRUE(beat->SetWall("C", "S"));
    // The reference clears when its object is destroyed, which lets the test prove the old record
    // is gone without touching a dangling pointer.
    CObjectRef wall(beat->GetItem());
    ASSERT_EQ(track->GetWallDataCount(), 3);

    ASSERT_TRUE(beat->SetBumper());
    EXPECT_EQ(wall.Get(), nullptr);
    ASSERT_EQ(track->GetWallDataCount(), 2);
    EXPECT_EQ(track->GetWallDataAt(0), before);
    EXPECT_EQ(track->GetWallDataAt(1), after);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
    ASSERT_EQ(bumpers->GetBumpersDataCount(), 1);
    EXPECT_FLOAT_EQ(bumpers->GetBumpersDataAt(0)->GetStartTime(), 2.0f);

    ASSERT_TRUE(beat->SetSplineGem());
    EXPECT_EQ(bumpers->GetBumpersDataCount(), 0);
    ASSERT_EQ(splines->GetSplineGemsDataCount(), 1);
    EXPECT_EQ(splines->GetSplineGemsDataAt(0), beat->GetItem());

    CObjectRef spline(beat->GetItem());
    ASSERT_TRUE(beat->RemoveItem());
    EXPECT_EQ(spline.Get(), nullptr);
    EXPECT_EQ(splines->GetSplineGemsDataCount(), 0);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_None);
    EXPECT_EQ(beat->GetItem(), nullptr);
}

TEST_F(BeatButtonTest, RemovingFromAnEmptyBeatChangesNothing) {
    AddWall(1.0f);
    AddGem(2.0f);
    // The beat's time, 1.0, equals the wall's, yet the wall is not the beat's item: removal goes
    // by the beat's link, not by matching times.
    CTrackEditorBeatButton* beat = Beat(1, 1.0f, 0.0f);
    EXPECT_TRUE(beat->RemoveItem());
    EXPECT_EQ(track->GetWallDataCount(), 1);
    EXPECT_EQ(pickups->GetPickupsDataCount(), 1);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_None);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(BeatButtonTest, ItemTypeTextUsesTheShortNames) {
    CTrackEditorBeatButton* beat = Beat(0, 1.0f, 0.0f);
    CPropertyInfo* p = beat->FindProperty("ItemType");
    ASSERT_NE(p, nullptr);
    const struct {
        ETrackEditorItemType value;
        const char* text;
    } table[] = {{TRACK_EDITOR_ITEM_TYPE_None, "None"},
                 {TRACK_EDITOR_ITEM_TYPE_Wall, "Wall"},
                 {TRACK_EDITOR_ITEM_TYPE_Gem, "Gem"},
                 {TRACK_EDITOR_ITEM_TYPE_Spline_Gem, "Spline_Gem"},
                 {TRACK_EDITOR_ITEM_TYPE_Bumper, "Bumper"}};
    for (const auto& row : table) {
        std::string text;
        TrackEditorItemTypeConverter().ToString(&row.value, text, 0);
        EXPECT_EQ(text, row.text);
        // Starts at a value outside the table, so a conversion that writes nothing is caught.
        int32_t back = -1;
        TrackEditorItemTypeConverter().FromString(&back, row.text, 0);
        EXPECT_EQ(back, row.value) << row.text;
    }
}

// The beat holds its item by a self-clearing link.
TEST_F(BeatButtonTest, ItemDestroyedElsewhereEmptiesTheBeat) {
    CTrackEditorBeatButton* beat = Beat(3, 1.0f, 0.5f);
    ASSERT_TRUE(beat->SetPickup());
    auto* gem = static_cast<CPickupData*>(beat->GetItem());
    gem->SetTimeOffset(0.3f);
    // With the gem alive the time would be 3 * 1.0 + 0.5 + 0.3 = 3.8; once it is destroyed the
    // beat falls back to its own 3.5.
    Kill(gem);
    EXPECT_EQ(beat->GetItem(), nullptr);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_None);
    EXPECT_FLOAT_EQ(beat->GetTime(), 3.5f);
    EXPECT_TRUE(beat->SetBumper());
}

// Without the wall track or the manager that keeps the item, nothing changes and a warning names the Id.
TEST_F(BeatButtonTest, MissingHoldersLeaveTheBeatAndTrackUnchanged) {
    CTrackEditorBeatButton* beat = Beat(2, 1.0f, 0.0f);
    ASSERT_TRUE(beat->SetPickup());
    CObjectRef gem(beat->GetItem());
    CTrackEditorBeatButton* wallBeat = Beat(4, 1.0f, 0.0f);
    ASSERT_TRUE(wallBeat->SetWall("C", "S"));
    CObjectRef wall(wallBeat->GetItem());

    // The items were placed while their holders existed; now the holders go one at a time.
    // Warnings are cleared before each step so that the counts cover just the calls that follow.
    Kill(track);
    Warnings().clear();
    // The new item's holder has to be found before the old item is given up, so the gem is still
    // there after the failure.
    EXPECT_FALSE(beat->SetWall("C", "S"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("ID_WALL_TRACK_DATA"), std::string::npos);
    EXPECT_EQ(beat->GetItem(), gem.Get());
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    // A wall whose track is gone is neither removed nor replaced.
    Warnings().clear();
    EXPECT_FALSE(wallBeat->RemoveItem());
    EXPECT_FALSE(wallBeat->SetPickup());
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_NE(wall.Get(), nullptr);
    EXPECT_EQ(wallBeat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Wall);
    // The one gem is the first beat's: the refused SetPickup added none.
    EXPECT_EQ(pickups->GetPickupsDataCount(), 1);

    Kill(bumpers);
    Warnings().clear();
    EXPECT_FALSE(beat->SetBumper());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("ID_BUMPER_MANAGER"), std::string::npos);
    EXPECT_EQ(beat->GetItem(), gem.Get());

    // The gem's own manager gone: it can be neither removed nor replaced.
    Kill(pickups);
    Warnings().clear();
    EXPECT_FALSE(beat->RemoveItem());
    // The spline gem manager still exists, so what stops this is the old gem, which can't be
    // removed; no spline gem may be left behind.
    EXPECT_FALSE(beat->SetSplineGem());
    EXPECT_EQ(Warnings().size(), 2u);
    EXPECT_NE(gem.Get(), nullptr);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    EXPECT_EQ(splines->GetSplineGemsDataCount(), 0);
}

}  // namespace
}  // namespace brisko::test
