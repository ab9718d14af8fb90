// The track editor's timeline: beats cut from the tempo, items attached to their nearest beat,
// refused tempos and lengths, selection by the mouse, colour marks, and the keys it passes on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TrackFixture.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/CTrackEditorTimeline.h"

namespace brisko::test {
namespace {

// Stands in for the editor: records what the timeline asks of it.
class EditsRecorder : public CWindow, public ITrackEditorEdits {
public:
    // The result travels as void*, so the cast must happen here: the ITrackEditorEdits base lies
    // at another address than the CWindow base, and returning plain this would hand the caller the
    // wrong one.
    void* QueryInterface(const std::string& name) override {
        return name == kTrackEditorEditsInterface ? static_cast<ITrackEditorEdits*>(this) : CWindow::QueryInterface(name);
    }
    // Keeps the key code in the entry, so a key passed on raw (key46) can be told from one turned
    // into an edit call.
    void OnKeyDown(uint32_t key, uint32_t) override { calls.push_back("key" + std::to_string(key)); }
    void CopySelectedItem() override { calls.push_back("copy"); }
    void DeleteSelectedItem() override { calls.push_back("delete"); }
    void PasteItem() override { calls.push_back("paste"); }
    std::vector<std::string> calls;
};

// Builds a timeline on the base fixture's level objects and records each BeatSelected call. Tests
// fill the level data and item managers first and rebuild afterwards, because beats, attached
// items and colours are worked out during the rebuild.
class TimelineTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        // Made before the timeline initializes; no test hands it over, yet the timeline is
        // expected to have found it.
        colors = Make<CTrackEditorTimelineBeatColors>("ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
        timeline = static_cast<CTrackEditorTimeline*>(CObjectRegistry::Get()->CreateObject("CTrackEditorTimeline"));
        ASSERT_NE(timeline, nullptr);
        timeline->CreateArea();
        ASSERT_EQ(timeline->Initialize(), kOk);
        timeline->SetSize(1090, 55);
        // A null entry means the timeline reported that no beat is selected.
        timeline->BeatSelected.BindFunction([this](CTrackEditorBeatButton* b) { selections.push_back(b); });
    }
    void TearDown() override {
        timeline->Uninitialize();
        TrackFixture::TearDown();
    }
    // BPM 60, length 30, start 1.5: 28 beats of 1 s.
    void UseTestGrid() {
        // At 60 beats a minute a beat lasts 1 s; 30 - 1.5 leaves 28.5 s, cut to 28 whole beats,
        // with beat i at 1.5 + i.
        data->SetTrackBPM(60.0f);
        data->SetTrackLength(30.0f);
        data->SetTrackOffsetStartTime(1.5f);
        // Rebuilds at once, without waiting for an Update.
        timeline->RebuildFromLevelData();
    }
    // Only adds the mark to the list; tests call a rebuild afterwards to see it on the beats.
    CTrackEditorTimelineBeatColor* Mark(int32_t beat, const CColor& c) {
        auto* m = Make<CTrackEditorTimelineBeatColor>();
        m->SetBeatIndex(beat);
        m->SetBeatBackgroundColor(c);
        colors->AddBeatColor(m);
        return m;
    }
    CTrackEditorTimelineBeatColors* colors = nullptr;
    CTrackEditorTimeline* timeline = nullptr;
    std::vector<CTrackEditorBeatButton*> selections;
};

TEST_F(TimelineTest, BindsItsSourcesAndBuildsBeatsAtTheNextUpdate) {
    EXPECT_EQ(timeline->GetLevelData(), data);
    EXPECT_EQ(timeline->GetWallTrackData(), track);
    EXPECT_EQ(timeline->GetPickupManager(), pickups);
    EXPECT_EQ(timeline->GetSplineGemManager(), splines);
    EXPECT_EQ(timeline->GetBumperManager(), bumpers);
    EXPECT_EQ(timeline->GetBeatColors(), colors);
    // Initialize leaves the beats unbuilt and only flags the work, which the next Update carries
    // out.
    ASSERT_TRUE(timeline->IsRebuildPending());
    timeline->Update(0.0f);
    EXPECT_FALSE(timeline->IsRebuildPending());
    // The level data's defaults: 90 s at 90 beats a minute.
    ASSERT_EQ(timeline->GetBeatCount(), 135);
    // 60 / 90 gives a period of 2/3 s, and 90 s of those make the 135 beats.
    EXPECT_NEAR(timeline->GetBeat(0)->GetBeatPeriod(), 2.0f / 3.0f, 1e-6f);
    EXPECT_TRUE(timeline->IsVisible());

    // Replacing the level data asks for a rebuild; losing it hides the timeline.
    auto* other = Make<CLevelData>();
    other->SetTrackBPM(60.0f);
    other->SetTrackLength(10.0f);
    timeline->SetLevelData(other);
    timeline->Update(0.0f);
    EXPECT_EQ(timeline->GetBeatCount(), 10);
    // The timeline has to notice the death of its level data by itself, as no setter is called
    // here.
    Kill(other);
    EXPECT_TRUE(timeline->IsRebuildPending());
    timeline->Update(0.0f);
    EXPECT_EQ(timeline->GetBeatCount(), 0);
    EXPECT_FALSE(timeline->IsVisible());
}

TEST_F(TimelineTest, TestGridGivesTwentyEightBeatsAndItsContentWidth) {
    UseTestGrid();
    ASSERT_EQ(timeline->GetBeatCount(), 28);
    EXPECT_FLOAT_EQ(timeline->GetBeat(0)->GetTime(), 1.5f);
    EXPECT_FLOAT_EQ(timeline->GetBeat(27)->GetTime(), 28.5f);
    // 28 columns of 18 pixels take 504, which leaves 38 for the margins.
    EXPECT_EQ(timeline->GetArea()->contentWidth, 542);
    for (const CTrackEditorBeatButton* b : timeline->GetBeats())
        EXPECT_EQ(b->GetBackgroundColor(), CTrackEditorTimeline::DefaultBeatColor());
}

TEST_F(TimelineTest, ItemsAttachToTheirNearestBeat) {
    // (4.01 - 1.5) / 1 = 2.51 rounds to beat 3; the gem at 3.99 in the next test gives 2.49 and
    // falls to beat 2.
    CPickupData* late = AddGem(4.01f);
    // Half a period ahead of beat 0, so it attaches nowhere and keeps its time.
    CPickupData* before = AddGem(1.0f);
    // Starts on beat 0 with an offset of 2.4 periods. The two whole periods move into the time,
    // giving beat 2 at 3.5 with 0.4 left over; the sum stays 3.9.
    CShortWallTrackData* wall = AddWall(1.5f, 2.4f);
    auto* bumper = Make<CBumperData>();
    bumper->SetStartTime(10.5f);
    bumpers->AddBumpersData(bumper);
    UseTestGrid();
    EXPECT_EQ(timeline->GetBeat(2)->GetItem(), wall);
    EXPECT_EQ(timeline->GetBeat(2)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Wall);
    EXPECT_FLOAT_EQ(wall->GetTime(), 3.5f);
    EXPECT_NEAR(wall->GetTimeOffset(), 0.4f, 1e-5f);
    EXPECT_EQ(timeline->GetBeat(3)->GetItem(), late);
    EXPECT_EQ(timeline->GetBeat(9)->GetItem(), bumper);
    EXPECT_EQ(timeline->GetBeat(9)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
    int attached = 0;
    for (const CTrackEditorBeatButton* b : timeline->GetBeats())
        if (b->GetItem() == before) ++attached;
    EXPECT_EQ(attached, 0);
    EXPECT_FLOAT_EQ(before->GetStartTime(), 1.0f);
}

TEST_F(TimelineTest, GemAtThreePointNineNineTakesBeatTwo) {
    CPickupData* gem = AddGem(3.99f);
    UseTestGrid();
    EXPECT_EQ(timeline->GetBeat(2)->GetItem(), gem);
    EXPECT_EQ(timeline->GetBeat(2)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    // Attaching does not snap a gem to its beat's time of 3.5.
    EXPECT_FLOAT_EQ(gem->GetStartTime(), 3.99f);
}

// An item whose beat falls past the last one is neither attached nor rewritten.
TEST_F(TimelineTest, ItemsBeyondTheLastBeatAreLeftAlone) {
    // Nearest beat 28 of 28.
    CPickupData* nearEnd = AddGem(1.5f + 27.6f);
    // Beat 26.6 -> 27, plus one whole period of offset -> 28.
    CShortWallTrackData* pushed = AddWall(1.5f + 26.6f, 1.3f);
    UseTestGrid();
    for (const CTrackEditorBeatButton* b : timeline->GetBeats()) {
        EXPECT_NE(b->GetItem(), nearEnd);
        EXPECT_NE(b->GetItem(), pushed);
    }
    EXPECT_FLOAT_EQ(pushed->GetTime(), 28.1f);
    // Had the whole period been moved out of the offset, 0.3 would remain here.
    EXPECT_FLOAT_EQ(pushed->GetTimeOffset(), 1.3f);
    EXPECT_FLOAT_EQ(nearEnd->GetStartTime(), 29.1f);
}

// Tempos and lengths that give no sensible beat count build nothing and hide the timeline.
TEST_F(TimelineTest, RefusedTemposAndLengthsHideTheTimeline) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Besides zero, negative and non-finite values, the rows cover a start after the end (10 - 20
    // s) and counts above the limit: 1e9 beats, and 100.02 s at 0.01 s a beat, about 10002.
    const struct {
        float bpm, length, start;
    } refused[] = {{0.0f, 30.0f, 0.0f},   {-60.0f, 30.0f, 0.0f}, {nan, 30.0f, 0.0f},  {inf, 30.0f, 0.0f},
                   {60.0f, inf, 0.0f},    {60.0f, nan, 0.0f},    {60.0f, 30.0f, nan}, {60.0f, 10.0f, 20.0f},
                   {60.0f, 1.0e9f, 0.0f}, {6000.0f, 100.02f, 0.0f}};
    for (const auto& row : refused) {
        // Restores 28 beats before each row, so a count of 0 must come from this row's refusal and
        // not from the one before.
        UseTestGrid();
        ASSERT_EQ(timeline->GetBeatCount(), 28);
        data->SetTrackBPM(row.bpm);
        data->SetTrackLength(row.length);
        data->SetTrackOffsetStartTime(row.start);
        timeline->RebuildFromLevelData();
        EXPECT_EQ(timeline->GetBeatCount(), 0) << row.bpm << " " << row.length << " " << row.start;
        EXPECT_FALSE(timeline->IsVisible());
    }
    // The largest count still built.
    data->SetTrackBPM(6000.0f);
    // 100 s at 6000 beats a minute is 10000 beats, exactly kMaxBeatCount.
    data->SetTrackLength(100.0f);
    data->SetTrackOffsetStartTime(0.0f);
    timeline->RebuildFromLevelData();
    EXPECT_EQ(timeline->GetBeatCount(), CTrackEditorTimeline::kMaxBeatCount);
    EXPECT_TRUE(timeline->IsVisible());
}

TEST_F(TimelineTest, ClicksSelectByColumn) {
    UseTestGrid();
    // Column i ends at x = 36 + 18 * i, so 36 is still beat 0 and 37 already beat 1. The first
    // column starts at 20, not 19, and the last pixel of beat 27 is 522.
    const struct {
        int32_t x;
        int32_t beat;
    } clicks[] = {{19, -1}, {20, 0}, {37, 1}, {36, 0}, {19 + 18 * 28 - 1, 27}, {19 + 18 * 28, -1}, {5, -1}};
    for (const auto& c : clicks) {
        selections.clear();
        timeline->GetArea()->OnMouseDown(c.x, 7, 1, 0);
        EXPECT_EQ(timeline->GetSelectedBeatIndex(), c.beat) << c.x;
        // A click beside the columns still reports once, with whatever GetBeat gives for -1.
        ASSERT_EQ(selections.size(), 1u);
        EXPECT_EQ(selections[0], timeline->GetBeat(c.beat));
        // Counted over all beats, since the previous click's beat must lose its flag when the
        // selection moves or is cleared.
        int selected = 0;
        for (const CTrackEditorBeatButton* b : timeline->GetBeats()) selected += b->GetSelected() ? 1 : 0;
        EXPECT_EQ(selected, c.beat >= 0 ? 1 : 0);
    }
}

TEST_F(TimelineTest, RemovingTheSelectedItemKeepsTheSelectionIndex) {
    CPickupData* gem = AddGem(3.5f);
    UseTestGrid();
    // Becomes null when the gem is destroyed, after which the raw gem pointer must not be used.
    CObjectRef link(gem);
    // x = 56 lies in column 2, where the gem at 3.5 is attached.
    timeline->OnMouseDown(20 + 18 * 2, 0, 0, 0);
    selections.clear();
    timeline->RemoveSelectedItem();
    EXPECT_EQ(link.Get(), nullptr);
    EXPECT_EQ(pickups->GetPickupsDataCount(), 0);
    ASSERT_EQ(selections.size(), 1u);
    EXPECT_EQ(selections[0], nullptr);
    // The highlight goes but the index stays, so the next RemoveSelectedItem still aims at beat 2,
    // now empty.
    EXPECT_FALSE(timeline->GetBeat(2)->GetSelected());
    EXPECT_EQ(timeline->GetSelectedBeatIndex(), 2);
    // An empty beat: nothing happens.
    selections.clear();
    timeline->RemoveSelectedItem();
    EXPECT_TRUE(selections.empty());
}

TEST_F(TimelineTest, ColourMarksColourSectionsAndTheDefaultColourRemovesAMark) {
    data->SetTrackBPM(60.0f);
    data->SetTrackLength(16.0f);
    const CColor red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    const CColor d = CTrackEditorTimeline::DefaultBeatColor();
    // Added out of beat order on purpose: the list must still give beat 4 first.
    Mark(10, green);
    Mark(4, red);
    timeline->RebuildFromLevelData();
    ASSERT_EQ(timeline->GetBeatCount(), 16);
    auto colourOf = [&](int32_t i) { return timeline->GetBeat(i)->GetBackgroundColor(); };
    // A mark colours its own beat and those after it up to the next mark; beats 0 to 3, ahead of
    // the first mark, keep the default.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(colourOf(i), i < 4 ? d : i < 10 ? red : green) << i;
    EXPECT_EQ(colors->GetBeatColorAt(0)->GetBeatIndex(), 4);

    // Beat 10 set back to the default colour: its mark goes and red runs to the end.
    timeline->OnMouseDown(20 + 18 * 10, 0, 0, 0);
    CObjectRef greenMark(colors->GetBeatColorAt(1));
    // Painting the button changes only that beat; StoreSelectedBeatColor then turns its colour
    // into an added, changed or removed mark and recolours the sections.
    timeline->GetSelectedBeat()->SetBackgroundColor(d);
    timeline->StoreSelectedBeatColor();
    EXPECT_EQ(greenMark.Get(), nullptr);
    ASSERT_EQ(colors->GetBeatColorCount(), 1);
    for (int32_t i = 4; i < 16; ++i) EXPECT_EQ(colourOf(i), red) << i;

    // A new mark at beat 2 joins the list's package, in beat order.
    timeline->OnMouseDown(20 + 18 * 2, 0, 0, 0);
    timeline->GetSelectedBeat()->SetBackgroundColor(blue);
    timeline->StoreSelectedBeatColor();
    ASSERT_EQ(colors->GetBeatColorCount(), 2);
    EXPECT_EQ(colors->GetBeatColorAt(0)->GetBeatIndex(), 2);
    EXPECT_EQ(colors->GetBeatColorAt(0)->GetPackage(), level);
    // Beat 3 has no mark and takes beat 2's blue; red starts again at its own mark on beat 4.
    EXPECT_EQ(colourOf(3), blue);
    EXPECT_EQ(colourOf(4), red);
    // Changing an existing mark's colour keeps one mark.
    timeline->GetSelectedBeat()->SetBackgroundColor(green);
    timeline->StoreSelectedBeatColor();
    EXPECT_EQ(colors->GetBeatColorCount(), 2);
    EXPECT_EQ(colourOf(3), green);
}

TEST_F(TimelineTest, EditKeysGoToTheEditor) {
    EditsRecorder editor;
    timeline->SetEditor(&editor);
    CTrackEditorTimelineArea* area = timeline->GetArea();
    area->OnKeyDown(46, 0);
    area->OnKeyDown('C', 1);
    // 3, 24 and 22 are the control characters for Ctrl+C, Ctrl+X and Ctrl+V (letter code minus
    // 64); the plain v further down must add nothing.
    area->OnChar(3);
    area->OnChar(24);
    area->OnChar(22);
    area->OnChar('v');
    // The C key leaves no key67 entry, so unlike 46 it is not passed on raw.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"key46", "copy", "copy", "delete", "paste"}));
    // The recorder is a local object, so the link is cleared before it goes; keys arriving without
    // an editor must be harmless.
    timeline->SetEditor(nullptr);
    area->OnChar(22);
    area->OnKeyDown(46, 0);
    EXPECT_EQ(editor.calls.size(), 5u);
}

}  // namespace
}  // namespace brisko::test
