// The track information and beat data panels: the values they show, the time offset's bounds and
// refusals, Escape, the colour popup and its Shift close.
#include <gtest/gtest.h>

#include <limits>

#include "TrackFixture.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/TrackEditorInfoDialogs.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CSlider.h"

namespace brisko::test {
namespace {

class InfoDialogTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        // Made before the timeline, which hands it out through GetBeatColors when the popup test
        // counts the colour marks.
        Make<CTrackEditorTimelineBeatColors>("ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
        // At 120 beats per minute a beat lasts 0.5 s, and beat times count from the start offset
        // of 2.5 s, so beat 12 falls at 2.5 + 12 * 0.5 = 8.5 s.
        data->SetTrackBPM(120.0f);
        data->SetTrackLength(12.0f);
        data->SetTrackOffsetStartTime(2.5f);
        timeline = static_cast<CTrackEditorTimeline*>(CTrackEditorTimeline::CreateInstance());
        timeline->CreateArea();
        ASSERT_EQ(timeline->Initialize(), kOk);
        // The beats are derived from the level values, so this follows the setters above. Tests
        // that change the tempo, the length or the walls call it again.
        timeline->RebuildFromLevelData();
        dialog = static_cast<CTrackEditorBeatDataDialog*>(CObjectRegistry::Get()->CreateObject("CTrackEditorBeatDataDialog"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->Initialize(), kOk);
        root->AddChild(dialog, false);
        dialog->SetSize(370, 200);
        dialog->OnResize(370, 200);
        dialog->SetTimeline(timeline);
        CDelegate<void()> changed;
        changed.BindFunction([this] { ++changes; });
        dialog->SetDataChangedHandler(changed);
    }
    // The dialog works on the timeline it was given, so it is ended first, while that timeline is
    // still initialised.
    void TearDown() override {
        dialog->Uninitialize();
        timeline->Uninitialize();
        TrackFixture::TearDown();
    }
    // Beat n is hit at x = 20 + 18 * n, so beat 3 is clicked at 74. The Refresh is what brings the
    // dialog to the new selection.
    CTrackEditorBeatButton* Select(int32_t beat) {
        timeline->OnMouseDown(20 + 18 * beat, 0, 0, 0);
        dialog->Refresh();
        return timeline->GetSelectedBeat();
    }
    // Changes the text only. Nothing reaches the item until a test calls the validate or escape
    // handler.
    void Type(const char* text) { dialog->TimeOffsetEdit->SetText(text); }
    CTrackEditorTimeline* timeline = nullptr;
    CTrackEditorBeatDataDialog* dialog = nullptr;
    int changes = 0;
};

TEST_F(InfoDialogTest, TrackInformationShowsTheLevelsTempoLengthAndStart) {
    auto* info = static_cast<CTrackEditorTrackInformationDialog*>(
        CObjectRegistry::Get()->CreateObject("CTrackEditorTrackInformationDialog"));
    ASSERT_EQ(info->Initialize(), kOk);
    EXPECT_EQ(info->GetLevelData(), data);
    EXPECT_TRUE(info->Panel->IsVisible());
    EXPECT_EQ(info->Labels[0]->Text().GetText(), "Beats Per Minute : ");
    // Numbers are shown without trailing zeros: 120.0 reads "120" and 2.5 stays "2.5". Values sit
    // at the odd indices, after their captions.
    EXPECT_EQ(info->Labels[1]->Text().GetText(), "120");
    EXPECT_EQ(info->Labels[3]->Text().GetText(), "12");
    EXPECT_EQ(info->Labels[5]->Text().GetText(), "2.5");
    info->OnResize(300, 75);
    EXPECT_EQ(info->Labels[3]->GetRelativeRect().left, 155);
    EXPECT_EQ(info->Labels[3]->GetRelativeRect().top, 30);
    info->SetLevelData(nullptr);
    EXPECT_FALSE(info->Panel->IsVisible());
    info->Uninitialize();
}

TEST_F(InfoDialogTest, BeatNumberAndTimesOfTheSelectedBeat) {
    data->SetTrackLength(20.0f);
    timeline->RebuildFromLevelData();
    dialog->Refresh();
    // No beat has been clicked yet, so the panel has nothing to show and stays hidden.
    EXPECT_FALSE(dialog->Panel->IsVisible());
    CTrackEditorBeatButton* beat = Select(12);
    ASSERT_NE(beat, nullptr);
    EXPECT_TRUE(dialog->Panel->IsVisible());
    EXPECT_EQ(dialog->BeatNumberValue->Text().GetText(), "12 (at 8.50s)");
    EXPECT_EQ(dialog->TimeOnTrackValue->Text().GetText(), "8.5");
    EXPECT_FALSE(dialog->TimeOffsetEdit->IsVisible());
    ASSERT_TRUE(beat->SetPickup());
    // The offset is added to the beat's own time: 8.5 + 0.25 = 8.75. The offset field appears only
    // once the beat holds an item, as an empty beat has nothing to store it in.
    static_cast<CPickupData*>(beat->GetItem())->SetTimeOffset(0.25f);
    dialog->Refresh();
    EXPECT_TRUE(dialog->TimeOffsetEdit->IsVisible());
    EXPECT_EQ(dialog->TimeOffsetEdit->Text().GetText(), "0.25");
    EXPECT_EQ(dialog->TimeOnTrackValue->Text().GetText(), "8.75");
}

TEST_F(InfoDialogTest, TimeOffsetStaysWithinOneBeat) {
    // The dialog's tempo follows the level data it is given.
    data->SetTrackBPM(90.0f);
    dialog->SetLevelData(data);
    EXPECT_FLOAT_EQ(dialog->GetBeatsPerMinute(), 90.0f);
    timeline->RebuildFromLevelData();
    // At 90 beats per minute beat 2 falls at 2.5 + 2 * 0.6667 = 3.833 s, ahead of this wall at
    // 4.45 s. That puts the new wall at index 0 until its offset carries it past.
    CShortWallTrackData* later = AddWall(4.45f);
    timeline->RebuildFromLevelData();
    CTrackEditorBeatButton* beat = Select(2);
    ASSERT_TRUE(beat->SetWall("C", "S"));
    auto* wall = static_cast<CShortWallTrackData*>(beat->GetItem());
    ASSERT_EQ(track->GetWallDataAt(0), wall);
    dialog->Refresh();
    // A beat lasts 60 / 90 = 0.6667 s, so "1" is cut to 0.6667 - 0.001 = 0.6657, just short of the
    // next beat. Negative input becomes 0 and so does text that is no number. Each 0 row follows a
    // non-zero one, so a value that was not written would show.
    const struct {
        const char* typed;
        float stored;
    } rows[] = {{"1", 1.0f / 1.5f - 0.001f}, {"-0.2", 0.0f}, {"0.3", 0.3f}, {"abc", 0.0f}};
    for (const auto& r : rows) {
        Type(r.typed);
        dialog->OnTimeOffsetValidated();
        EXPECT_FLOAT_EQ(wall->GetTimeOffset(), r.stored) << r.typed;
    }
    // Every validation reports a change, even one whose input was cut or unreadable.
    EXPECT_EQ(changes, 4);
    // A larger offset puts the wall after the later one in the track.
    Type("0.65");
    // The wall moves to 3.833 + 0.65 = 4.483 s, past 4.45, so the track has to be put back in time
    // order once the offset is stored.
    dialog->OnTimeOffsetValidated();
    EXPECT_EQ(track->GetWallDataAt(0), later);
    // On beat 0 every offset is 0.
    CTrackEditorBeatButton* first = Select(0);
    ASSERT_TRUE(first->SetBumper());
    dialog->Refresh();
    Type("0.4");
    dialog->OnTimeOffsetValidated();
    EXPECT_FLOAT_EQ(static_cast<CBumperData*>(first->GetItem())->GetTimeOffset(), 0.0f);
}

TEST_F(InfoDialogTest, EscapeAppliesOnlyAChangedValue) {
    CTrackEditorBeatButton* beat = Select(3);
    ASSERT_TRUE(beat->SetPickup());
    dialog->Refresh();
    // The text still matches the stored offset, so cancelling must not report a change.
    dialog->OnTimeOffsetCancelled();
    EXPECT_EQ(changes, 0);
    Type("0.2");
    // Goes through the widget's event rather than the handler, which also checks that the two are
    // connected.
    dialog->TimeOffsetEdit->onEscape();
    EXPECT_FLOAT_EQ(static_cast<CPickupData*>(beat->GetItem())->GetTimeOffset(), 0.2f);
    EXPECT_EQ(changes, 1);
}

// Tempos that would divide by zero or give no bound, and a missing beat or item, store nothing.
TEST_F(InfoDialogTest, RefusedTempoOrMissingItemStoresNothing) {
    CTrackEditorBeatButton* beat = Select(3);
    ASSERT_TRUE(beat->SetPickup());
    auto* gem = static_cast<CPickupData*>(beat->GetItem());
    dialog->Refresh();
    // NaN needs its own case because every ordered comparison with it is false, so a plain test
    // for bpm <= 0 lets it through. Infinity makes the beat 0 s long, which would put the upper
    // bound at -0.001.
    for (float bpm : {0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        dialog->SetBeatsPerMinute(bpm);
        Type("0.1");
        dialog->OnTimeOffsetValidated();
        EXPECT_FLOAT_EQ(gem->GetTimeOffset(), 0.0f) << bpm;
        EXPECT_EQ(dialog->TimeOffsetEdit->Text().GetText(), "0.1");
    }
    dialog->SetBeatsPerMinute(120.0f);
    // Beat 5 holds no item, which covers one refusal. The click at x = 5 further down lies left of
    // beat 0 at 20 and covers the case with no beat at all.
    Select(5);
    Type("0.1");
    dialog->OnTimeOffsetValidated();
    timeline->OnMouseDown(5, 0, 0, 0);
    dialog->OnTimeOffsetValidated();
    dialog->OnTimeOffsetCancelled();
    EXPECT_EQ(changes, 0);
    // Without the wall track nothing is stored either.
    Select(3);
    // The gem's beat is selected again and the tempo is valid, so the track is the one thing
    // missing when the offset is refused.
    Kill(track);
    Type("0.1");
    dialog->OnTimeOffsetValidated();
    EXPECT_FLOAT_EQ(gem->GetTimeOffset(), 0.0f);
}

TEST_F(InfoDialogTest, ColourPopupMarksTheBeatAndShiftCloseResetsIt) {
    CTrackEditorBeatButton* beat = Select(4);
    dialog->OnSwatchClicked();
    CColorPopup* popup = dialog->GetPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), root);
    EXPECT_EQ(popup->GetRelativeRect().Width(), 240);
    popup->SetColor(CColor(1, 0, 0, 1));
    // Called by hand to run the handler that carries the popup's colour to the beat, the swatch
    // and the timeline's marks.
    popup->onColorChanged();
    EXPECT_EQ(beat->GetBackgroundColor(), CColor(1, 0, 0, 1));
    EXPECT_EQ(dialog->Swatch->tint, CColor(1, 0, 0, 1));
    EXPECT_EQ(timeline->GetBeatColors()->GetBeatColorCount(), 1);
    // A mark also colours the beats after it: beat 7 takes the red of beat 4 although there is a
    // single mark.
    EXPECT_EQ(timeline->GetBeat(7)->GetBackgroundColor(), CColor(1, 0, 0, 1));

    // The click on the swatch closes the popup; the same click opens no new one.
    // Moving the focus closes the popup through the window manager.
    CObjectRef first(popup);
    // The popup may be destroyed by the focus change, so the raw pointer cannot be used from here
    // on. The CObjectRef reads null once its object is gone.
    manager->SetFocusWindow(dialog->Swatch);
    // Delivers the focus loss by hand if the popup is still alive, and is skipped if the line
    // above has already closed it.
    if (auto* open = static_cast<CColorPopup*>(first.Get())) open->OnFocusChainLeave();
    EXPECT_EQ(first.Get(), nullptr);
    dialog->OnSwatchClicked();
    EXPECT_EQ(dialog->GetPopup(), nullptr);

    // Closed with Shift held: the beat goes back to the default colour and its mark goes.
    dialog->OnSwatchClicked();
    popup = dialog->GetPopup();
    ASSERT_NE(popup, nullptr);
    // Shift is read when the popup closes, so it has to be down before the focus moves and may be
    // released only afterwards.
    Hold(CTrackEditorBeatDataDialog::kKeyShift, true);
    CObjectRef second(popup);
    manager->SetFocusWindow(root);
    if (auto* open = static_cast<CColorPopup*>(second.Get())) open->OnFocusChainLeave();
    Hold(CTrackEditorBeatDataDialog::kKeyShift, false);
    EXPECT_EQ(beat->GetBackgroundColor(), CTrackEditorTimeline::DefaultBeatColor());
    EXPECT_EQ(timeline->GetBeatColors()->GetBeatColorCount(), 0);
    EXPECT_EQ(dialog->GetPopup(), nullptr);
}

}  // namespace
}  // namespace brisko::test
