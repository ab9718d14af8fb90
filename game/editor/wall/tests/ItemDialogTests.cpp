// The gem, bumper and spline gem dialogs: their three faces, the add button, the position and visual of the
// record, the preview object and a manager change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "TrackFixture.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "editorwall/TrackEditorItemDialogs.h"
#include "toolkit/CButton.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CSlider.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"

namespace brisko::test {
namespace {

class ItemDialogTest : public TrackFixture {
protected:
    // The two visuals exist before any dialog is created, so a dialog finds both when it fills its
    // list. Their names tell the rows apart.
    void SetUp() override {
        TrackFixture::SetUp();
        red = Make<CPickupVisual>();
        red->SetName("Red");
        blue = Make<CPickupVisual>();
        blue->SetName("Blue");
    }
    // Gives a beat that stands alone, without a timeline, so a test can pass it straight to a
    // dialog. With a period of 0.5 s, index 4 stands for 2 s. The pointer goes into owned, so
    // tests do not release it.
    CTrackEditorBeatButton* Beat(int32_t index) {
        auto* beat = static_cast<CTrackEditorBeatButton*>(CTrackEditorBeatButton::CreateInstance());
        beat->Initialize();
        beat->SetBeatVectorIndex(index);
        beat->SetBeatPeriod(0.5f);
        owned.emplace_back(beat);
        return beat;
    }
    template <typename T>
    T* Dialog() {
        // The class name comes from T itself, so the unchecked cast matches as long as kClassName
        // is right. The dialog joins the root before it is sized, and the layout tests rely on
        // this 800 by 200 size.
        auto* d = static_cast<T*>(CObjectRegistry::Get()->CreateObject(T::kClassName));
        EXPECT_EQ(d->Initialize(), kOk);
        root->AddChild(d, false);
        d->SetSize(800, 200);
        owned.emplace_back(d);
        return d;
    }
    static CVector3 At(CSceneFrame* node) { return node->GetLocalMatrix().GetTranslation(); }
    // Which face shows: 0 the label, 1 the add panel, 2 the edit panel, -1 none or several.
    static int Face(const CTrackEditorItemDialog* d) {
        const bool shown[3] = {d->NoManagerLabel->IsVisible(), d->AddPanel->IsVisible(), d->EditPanel->IsVisible()};
        // The first visible face replaces -1 with its index, and a second one sets -2. The
        // separate value matters with three faces: going back to -1 would let the third pass for a
        // single one.
        int face = -1;
        for (int i = 0; i < 3; ++i)
            if (shown[i]) face = face == -1 ? i : -2;
        return face < 0 ? -1 : face;
    }
    CPickupVisual* red = nullptr;
    CPickupVisual* blue = nullptr;
};

TEST_F(ItemDialogTest, GemDialogIsBuiltAndBoundToThePickupManager) {
    auto* d = Dialog<CTrackEditorGemEditionDialog>();
    EXPECT_TRUE(d->IsKindOf("CTrackEditorWindow"));
    EXPECT_EQ(d->GetPickupManager(), pickups);
    EXPECT_EQ(d->NoManagerLabel->Text().GetText(), "There's no manager defined");
    EXPECT_EQ(d->AddButton->Text().GetText(), "Add Gem");
    EXPECT_EQ(d->AddButton->GetDockMode(), DOCK_Centre);
    // The width follows the caption, with 20 added to it, so a longer text widens the button.
    EXPECT_EQ(d->AddButton->Width(), d->AddButton->Text().GetFirstLineWidth() + 20);
    EXPECT_EQ(d->LeftColumn->Width(), 370);
    EXPECT_EQ(d->PreviewViewport->GetName(), "Pickup Preview");
    EXPECT_EQ(d->PreviewScene->GetRoot()->GetName(), "Pickup Preview");
    ASSERT_NE(d->GetPreviewObject(), nullptr);
    EXPECT_EQ(d->GetPreviewObject()->GetParent(), d->PreviewScene->GetRoot());
    // The visual list holds the live visuals by name.
    ASSERT_EQ(d->GetVisualReferences().size(), 2u);
    // Compares row 0 with reference 0 instead of with a fixed name, because the order of the
    // visuals is not promised. What must hold is that row and reference share an index.
    EXPECT_EQ(d->VisualList->dropList->GetItemText(0), d->GetVisualReferences()[0].Get()->GetName());
    // The editor answers its beat dialog interface.
    EXPECT_NE(d->QueryInterface(kTrackEditorBeatDialogInterface), nullptr);
}

TEST_F(ItemDialogTest, FacesFollowTheBeatAndTheManager) {
    auto* d = Dialog<CTrackEditorGemEditionDialog>();
    CTrackEditorBeatButton* empty = Beat(1);
    CTrackEditorBeatButton* bumper = Beat(2);
    ASSERT_TRUE(bumper->SetBumper());
    CTrackEditorBeatButton* gem = Beat(3);
    ASSERT_TRUE(gem->SetPickup());
    d->SetBeat(empty);
    EXPECT_EQ(Face(d), 1);
    d->SetBeat(bumper);
    // A beat holding another kind of item counts as one without a gem, so the add panel is
    // offered.
    EXPECT_EQ(Face(d), 1);
    d->SetBeat(gem);
    EXPECT_EQ(Face(d), 2);
    // No beat after a gem beat: the edit panel stays, inert.
    d->SetBeat(nullptr);
    EXPECT_EQ(Face(d), 2);
    auto* record = static_cast<CPickupData*>(gem->GetItem());
    d->SetItemPosition(1.0f, 1.5f);
    EXPECT_FLOAT_EQ(record->GetPositionX(), 0.0f);
    // The 7s are markers: with no beat, GetItemPosition must leave the caller's variables
    // untouched.
    float x = 7.0f, y = 7.0f;
    d->GetItemPosition(x, y);
    EXPECT_EQ(x, 7.0f);
    // With no beat set, adding must do nothing. The bumper beat shown earlier is checked to make
    // sure that it was not changed through a stale pointer.
    d->OnAddClicked();
    EXPECT_EQ(bumper->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
    // The manager dies: only the label shows, whatever the beat.
    Kill(pickups);
    // Nothing is called on the dialog after the manager dies, so it has to notice by itself, drop
    // its preview and change face.
    EXPECT_EQ(d->GetPickupManager(), nullptr);
    EXPECT_EQ(Face(d), 0);
    EXPECT_EQ(d->GetPreviewObject(), nullptr);
    d->SetBeat(gem);
    EXPECT_EQ(Face(d), 0);
}

TEST_F(ItemDialogTest, GemPositionAndVisualGoToTheRecordAndThePreview) {
    auto* d = Dialog<CTrackEditorGemEditionDialog>();
    CTrackEditorBeatButton* beat = Beat(4);
    ASSERT_TRUE(beat->SetPickup());
    auto* record = static_cast<CPickupData*>(beat->GetItem());
    // These values are written to the record before the dialog sees the beat, so they can reach
    // the fields only through the refresh in SetBeat.
    record->SetPositionX(0.5f);
    record->SetPositionY(1.25f);
    record->SetPickupVisual(blue);
    d->SetBeat(beat);
    EXPECT_EQ(d->PositionPanel->XField->Text().GetText(), "0.5");
    EXPECT_EQ(d->PositionPanel->YField->Text().GetText(), "1.25");
    // The panel reports twice on a refresh; the record keeps its values.
    EXPECT_FLOAT_EQ(record->GetPositionX(), 0.5f);
    // The row of blue depends on the order of the references. With two visuals, red is then at 1 -
    // blueRow.
    const int32_t blueRow = d->GetVisualReferences()[0].Get() == blue ? 0 : 1;
    EXPECT_EQ(d->VisualList->GetSelection(), blueRow);
    CVector3 at = At(d->GetPreviewObject());
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.y, 1.25f);
    // The preview shows x and y only. The beat's place along the track does not move the object.
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    d->SetItemPosition(-1.0f, 2.0f);
    EXPECT_FLOAT_EQ(record->GetPositionX(), -1.0f);
    EXPECT_FLOAT_EQ(record->GetPositionY(), 2.0f);
    EXPECT_FLOAT_EQ(At(d->GetPreviewObject()).x, -1.0f);
    // A chosen row sets the visual; a row past the references changes nothing.
    d->VisualList->SetSelection(1 - blueRow, true);
    EXPECT_EQ(record->GetPickupVisual(), red);
    d->VisualList->AddItem(-1, "Stale", 0);
    // The list now has three rows for two references, so index 2 is valid in the widget but past
    // the end of the references. The handler has to check against the latter.
    d->VisualList->SetSelection(2, true);
    EXPECT_EQ(record->GetPickupVisual(), red);
    // A visual that is not listed leaves no row selected.
    auto* other = static_cast<CPickupVisual*>(CPickupVisual::CreateInstance());
    other->Initialize();
    owned.emplace_back(other);
    record->SetPickupVisual(other);
    // Setting the same beat again is not skipped: it reloads the fields from the record, which is
    // how a change made directly on the record becomes visible.
    d->SetBeat(beat);
    EXPECT_EQ(d->VisualList->GetSelection(), -1);
}

TEST_F(ItemDialogTest, ManagerChangeRebuildsThePreviewAndForgetsTheBeat) {
    auto* d = Dialog<CTrackEditorGemEditionDialog>();
    CTrackEditorBeatButton* beat = Beat(4);
    ASSERT_TRUE(beat->SetPickup());
    d->SetBeat(beat);
    // Kept as a CObjectRef because the old preview object is destroyed below, and only a reference
    // that turns null can prove it.
    CObjectRef first(d->GetPreviewObject());
    pickups->SetGemScale(2.0f);
    // Passing the manager already in use still rebuilds everything, so the new preview object
    // picks up the scale of 2 set just before.
    d->SetManager(pickups);
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_NE(d->GetPreviewObject(), nullptr);
    EXPECT_FLOAT_EQ(d->GetPreviewObject()->GetGemScale(), 2.0f);
    // A manager change drops the beat, so whoever calls SetManager must call SetBeat again before
    // editing.
    EXPECT_EQ(d->GetBeat(), nullptr);
    EXPECT_EQ(d->NoManagerLabel->IsVisible(), false);
}

TEST_F(ItemDialogTest, BumperDialogEditsTheBumperOfTheBeat) {
    auto* d = Dialog<CTrackEditorBumperEditionDialog>();
    EXPECT_TRUE(d->IsKindOf("CWindow"));
    // Unlike the gem dialog, this one is not a CTrackEditorWindow, so code handling both can rely
    // only on what CWindow offers.
    EXPECT_FALSE(d->IsKindOf("CTrackEditorWindow"));
    EXPECT_EQ(d->GetBumperManager(), bumpers);
    EXPECT_EQ(d->AddButton->Text().GetText(), "Add Bumper");
    EXPECT_EQ(d->PositionPanel->GetDockMode(), DOCK_Left);
    EXPECT_EQ(d->PositionPanel->Width(), 370);
    EXPECT_EQ(d->PreviewViewport->GetName(), "Bumper Preview");
    ASSERT_NE(d->GetPreviewObject(), nullptr);
    // A gem beat: the add button puts a bumper in its place.
    CTrackEditorBeatButton* beat = Beat(2);
    ASSERT_TRUE(beat->SetPickup());
    d->SetBeat(beat);
    EXPECT_EQ(Face(d), 1);
    d->AddButton->onClick();
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
    // The replaced gem must also leave its own manager, not merely the beat, otherwise its record
    // would remain in the level data.
    EXPECT_EQ(pickups->GetPickupsDataCount(), 0);
    EXPECT_EQ(bumpers->GetBumpersDataCount(), 1);
    // The face changes without a new SetBeat, so adding refreshes the dialog on its own.
    EXPECT_EQ(Face(d), 2);
    d->SetItemPosition(0.75f, 1.5f);
    auto* record = static_cast<CBumperData*>(beat->GetItem());
    EXPECT_FLOAT_EQ(record->GetPositionX(), 0.75f);
    EXPECT_FLOAT_EQ(record->GetPositionY(), 1.5f);
    const CVector3 at = At(d->GetPreviewObject());
    EXPECT_FLOAT_EQ(at.x, 0.75f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    Kill(bumpers);
    EXPECT_EQ(Face(d), 0);
}

TEST_F(ItemDialogTest, EditorAddsAGemThroughItsDialogAndSwitchesToTheEditPanel) {
    Make<CTrackEditorTimelineBeatColors>("ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
    // Set before the editor is created, so its timeline is built from these values. At 60 beats
    // per minute a beat lasts 1 s.
    data->SetTrackBPM(60.0f);
    data->SetTrackLength(20.0f);
    auto* editor = static_cast<CTrackEditor*>(CObjectRegistry::Get()->CreateObject("CTrackEditor"));
    ASSERT_EQ(editor->Initialize(), kOk);
    editor->SetSize(1100, 500);
    editor->Update(0.0f);
    // The cast is checked here because GetDialog serves several dialog classes. Null would mean
    // that the gem slot holds something else.
    auto* gems = dynamic_cast<CTrackEditorGemEditionDialog*>(editor->GetDialog(CTrackEditor::DIALOG_Gem));
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(editor->GetDialog(CTrackEditor::DIALOG_Bumper), nullptr);
    editor->GetItemTypeSelector()->SetSelection(1, true);
    EXPECT_TRUE(gems->IsVisible());
    // Clicks beat 3 at x = 20 + 18 * 3 = 74. The editor has to pass the selection on to the
    // visible dialog, which the test never gives a beat itself.
    editor->GetTimeline()->OnMouseDown(20 + 18 * 3, 0, 0, 0);
    EXPECT_EQ(Face(gems), 1);
    gems->AddButton->onClick();
    CTrackEditorBeatButton* beat = editor->GetTimeline()->GetSelectedBeat();
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    // The item was added to the beat in place: dialog and timeline still share the same button.
    EXPECT_EQ(gems->GetBeat(), beat);
    EXPECT_EQ(Face(gems), 2);
    // The editor was not put into owned as the other dialogs are, so the test ends it here.
    editor->Uninitialize();
}

class SplineDialogTest : public ItemDialogTest {
protected:
    // The speed is set first because the preview spaces its gems by it. The beat receives its
    // spline gem before SetBeat, so the dialog opens on the edit panel. Warnings are cleared last,
    // so that tests count only their own.
    void SetUp() override {
        ItemDialogTest::SetUp();
        data->SetTrackSpeed(10.0f);
        d = Dialog<CTrackEditorSplineGemEditionDialog>();
        beat = Beat(3);
        ASSERT_TRUE(beat->SetSplineGem());
        record = static_cast<CSplineGemData*>(beat->GetItem());
        d->SetBeat(beat);
        Warnings().clear();
    }
    CCamera* Camera() const { return d->PreviewViewport->GetViewport()->GetCamera(); }
    // The dialog keeps one preview object for each gem allowed and hides those it does not need,
    // so the length of the vector says nothing about the run on show.
    int32_t Shown() const {
        int32_t n = 0;
        for (CPickupObject* gem : d->GetPreviewGems()) n += gem->IsHidden() ? 0 : 1;
        return n;
    }
    CTrackEditorSplineGemEditionDialog* d = nullptr;
    CTrackEditorBeatButton* beat = nullptr;
    CSplineGemData* record = nullptr;
};

TEST_F(SplineDialogTest, DialogIsLaidOutAndBound) {
    EXPECT_EQ(d->GetSplineGemManager(), splines);
    EXPECT_EQ(d->GetLevelData(), data);
    EXPECT_EQ(d->AddButton->Text().GetText(), "Add Spline Gem");
    EXPECT_EQ(d->LeftColumn->Width(), 370);
    // The list ends at 105 + 260 = 365 and the third scale field at 285 + 80 = 365, so both stop 5
    // short of the 370 wide column.
    const CIntRect list = d->VisualList->GetRelativeRect();
    EXPECT_EQ(list.left, 105);
    EXPECT_EQ(list.top, 5);
    EXPECT_EQ(list.Width(), 260);
    EXPECT_EQ(d->AnimationScaleEdits[2]->GetRelativeRect().left, 285);
    EXPECT_EQ(d->AnimationScaleEdits[2]->Width(), 80);
    EXPECT_EQ(d->PositionPanel->GetRelativeRect().top, 145);
    EXPECT_EQ(d->PositionPanel->Width(), 370);
    // The slider ends at the manager's limit, the same number as the preview gems below, so
    // dragging it cannot ask for more than can be shown.
    EXPECT_FLOAT_EQ(d->GemCountSlider->maximum, 20.0f);
    EXPECT_EQ(d->PreviewScene->GetName(), "Spline Gem Preview SceneGraph");
    EXPECT_EQ(d->PreviewScene->GetRoot()->GetName(), "Spline Gem Preview RootNode");
    EXPECT_EQ(d->PreviewViewport->GetName(), "Spline Gem Preview Viewport");
    // As many preview gems as the manager allows, the record's one gem shown.
    EXPECT_EQ(d->GetPreviewGems().size(), 20u);
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(d->EditPanel->IsVisible(), true);
    // With one gem the camera looks at the start of the run.
    EXPECT_FLOAT_EQ(Camera()->GetTarget().z, 0.0f);
    EXPECT_FLOAT_EQ(Camera()->GetTarget().y, 1.0f);
}

TEST_F(SplineDialogTest, EditsAndSlidersGoToTheRecord) {
    // The stored count and the shown text are separate columns because they can differ. The count
    // is also the number of visible preview gems.
    struct Case {
        const char* what;
        std::function<void()> act;
        int32_t count;
        const char* countText;
        size_t warnings;
    };
    // Typing 25 stores the limit of 20 and warns once, but leaves "25" in the field. The slider
    // drops the fraction, so 7.6 gives 7. Escape stores the value just as Enter does, and text
    // that is no number counts as 0. Between them the cases cover Enter, Escape and loss of focus.
    const Case cases[] = {
        {"25 typed", [&] { d->GemCountEdit->SetText("25"); d->GemCountEdit->onEnter(); }, 20, "25", 1},
        {"slider 7.6", [&] { d->OnGemCountSlid(7.6f); }, 7, "7", 0},
        {"Escape applies", [&] { d->GemCountEdit->SetText("4"); d->GemCountEdit->onEscape(); }, 4, "4", 0},
        {"unreadable", [&] { d->GemCountEdit->SetText("many"); d->GemCountEdit->onKillFocus(); }, 0, "0", 0},
    };
    for (const Case& c : cases) {
        Warnings().clear();
        c.act();
        EXPECT_EQ(record->GetGemCount(), c.count) << c.what;
        EXPECT_EQ(d->GemCountEdit->Text().GetText(), c.countText) << c.what;
        EXPECT_EQ(Shown(), c.count) << c.what;
        ASSERT_EQ(Warnings().size(), c.warnings) << c.what;
    }
    // The table only counts warnings, so the same input is repeated to check that the message
    // names the limit.
    d->GemCountEdit->SetText("25");
    Warnings().clear();
    d->GemCountEdit->onEnter();
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("please don't use more than 20."), std::string::npos) << Warnings()[0];
    // A time between past the slider's end is stored all the same.
    d->TimeBetweenEdit->SetText("5");
    d->TimeBetweenEdit->onEnter();
    EXPECT_FLOAT_EQ(record->GetTimeBetweenTwoGems(), 5.0f);
    // Sliding writes both the record and the text field, so the two controls stay in step.
    d->OnGemScaleSlid(2.5f);
    EXPECT_FLOAT_EQ(record->GetGemScale(), 2.5f);
    EXPECT_EQ(d->GemScaleEdit->Text().GetText(), "2.5");
    // The leading number is read and the rest ignored, then the field is rewritten as "0.5". The
    // gem count field, by contrast, keeps an excessive number as typed.
    d->AnimationScaleEdits[1]->SetText("0.5x");
    d->AnimationScaleEdits[1]->onEnter();
    EXPECT_FLOAT_EQ(record->GetAnimationScale().y, 0.5f);
    EXPECT_EQ(d->AnimationScaleEdits[1]->Text().GetText(), "0.5");
    // Running onClick directly does not toggle the box, so its state is set first for the handler
    // to read.
    d->ColorGradientBox->down = true;
    d->ColorGradientBox->onClick();
    EXPECT_TRUE(record->GetColorGradient());
}

TEST_F(SplineDialogTest, PreviewLaysTheRunAlongTheTrackAndFramesIt) {
    record->SetStartPositionX(0.5f);
    record->SetStartPositionY(1.5f);
    record->SetGemCount(5);
    record->SetTimeBetweenTwoGems(0.2f);
    // The record was changed behind the dialog's back, so the beat is set again to reload the
    // fields and lay out the run.
    d->SetBeat(beat);
    EXPECT_EQ(d->GemCountEdit->Text().GetText(), "5");
    EXPECT_EQ(d->PositionPanel->XField->Text().GetText(), "0.5");
    ASSERT_EQ(Shown(), 5);
    // No animation: every gem at the start position, 2 units apart along the track.
    for (int32_t h = 0; h < 5; ++h) {
        const CVector3 at = At(d->GetPreviewGems()[static_cast<size_t>(h)]);
        EXPECT_FLOAT_EQ(at.x, 0.5f) << h;
        EXPECT_FLOAT_EQ(at.y, 1.5f) << h;
        EXPECT_FLOAT_EQ(at.z, 2.0f * static_cast<float>(h)) << h;
    }
    // The camera aims at the middle of the run, which reaches from 0 to 8.
    EXPECT_FLOAT_EQ(Camera()->GetTarget().z, 4.0f);
    const float tangent = std::tan(Camera()->GetFOV());
    // The distance is half the run, 4, over the tangent of the field of view, times the aspect,
    // but at least 3. The minimum matters for a single gem, whose run has no length and would
    // otherwise bring the camera down to distance 0.
    const float expected = std::max(4.0f / tangent * Camera()->GetAspect(), 3.0f);
    EXPECT_NEAR(Camera()->GetPosition().x, expected, 1e-4f);
    // The position panel moves the run.
    d->SetItemPosition(-1.0f, 1.0f);
    EXPECT_FLOAT_EQ(record->GetStartPositionX(), -1.0f);
    // Gem 2 is checked rather than gem 0 to show that the whole run moves, not just its start.
    EXPECT_FLOAT_EQ(At(d->GetPreviewGems()[2]).x, -1.0f);
    // Without level data there is no track speed: the gems stand at 0.
    Kill(data);
    EXPECT_EQ(d->GetLevelData(), nullptr);
    // Apply lays the run out again. Without a speed the spacing becomes 0, so the last gem falls
    // from z = 8 to 0.
    d->Apply();
    EXPECT_FLOAT_EQ(At(d->GetPreviewGems()[4]).z, 0.0f);
}

TEST_F(SplineDialogTest, GemLimitFromThePackageIsBounded) {
    // A stored count above the preview gems (the limit lowered since) shows only those.
    splines->SetMaxGemPerSplineGem(5);
    // The preview gems are created here, so a new limit needs this call before it shows in their
    // number. It also drops the beat, hence the SetBeat below.
    d->SetManager(splines);
    record->SetGemCount(12);
    d->SetBeat(beat);
    EXPECT_EQ(d->GetPreviewGems().size(), 5u);
    EXPECT_EQ(Shown(), 5);
    // Showing a record does not rewrite it: the field still reads 12 although five gems are
    // visible.
    EXPECT_EQ(d->GemCountEdit->Text().GetText(), "12");
    // A negative limit gives no preview gem and stores none.
    splines->SetMaxGemPerSplineGem(-3);
    d->SetManager(splines);
    EXPECT_EQ(d->GetPreviewGems().size(), 0u);
    d->SetBeat(beat);
    Warnings().clear();
    d->GemCountEdit->SetText("3");
    d->GemCountEdit->onEnter();
    // The limit of -3 counts as 0, so the typed 3 replaces the earlier 12 with 0 and the warning
    // names 0 as the limit.
    EXPECT_EQ(record->GetGemCount(), 0);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("more than 0."), std::string::npos);
    splines->SetMaxGemPerSplineGem(2000000000);
    // GemLimit reads the manager's present value, as no SetManager came in between, and caps it.
    // As one preview object is made for each allowed gem, an uncapped value would ask for two
    // billion of them.
    EXPECT_EQ(d->GemLimit(), CSplineGemData::kGemCountBound);
    // Without a beat the handlers change nothing.
    d->SetBeat(nullptr);
    d->OnGemCountSlid(9.0f);
    EXPECT_EQ(record->GetGemCount(), 0);
}

TEST_F(SplineDialogTest, ListsSetTheVisualAndTheAnimation) {
    // Made after the dialog, so the manager is set again to have the animation listed. That
    // forgets the beat, which is why it is set once more before the list is used.
    auto* path = Make<CSplineGemAnimation>();
    path->SetName("Wave");
    d->SetManager(splines);
    d->SetBeat(beat);
    ASSERT_EQ(d->GetAnimationReferences().size(), 1u);
    // The record has no animation yet, and that shows as no selected row rather than as row 0.
    EXPECT_EQ(d->AnimationList->GetSelection(), -1);
    d->AnimationList->SetSelection(0, true);
    EXPECT_EQ(record->GetSplineGemAnimation(), path);
    const int32_t redRow = d->GetVisualReferences()[0].Get() == red ? 0 : 1;
    d->VisualList->SetSelection(redRow, true);
    EXPECT_EQ(record->GetPickupVisual(), red);
    // Setting the beat again shows that both rows are found from the record, not left over from
    // the selections just made.
    d->SetBeat(beat);
    EXPECT_EQ(d->VisualList->GetSelection(), redRow);
    EXPECT_EQ(d->AnimationList->GetSelection(), 0);
}

}  // namespace
}  // namespace brisko::test
