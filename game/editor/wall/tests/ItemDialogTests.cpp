// The gem and bumper dialogs: their three faces, the add button, the position and visual of the
// record, the preview object and a manager change.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "editorwall/TrackEditorItemDialogs.h"
#include "toolkit/CButton.h"
#include "scene/CSceneFrame.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"

namespace brisko::test {
namespace {

class ItemDialogTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        red = Make<CPickupVisual>();
        red->SetName("Red");
        blue = Make<CPickupVisual>();
        blue->SetName("Blue");
    }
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
    EXPECT_EQ(d->AddButton->Width(), d->AddButton->Text().GetFirstLineWidth() + 20);
    EXPECT_EQ(d->LeftColumn->Width(), 370);
    EXPECT_EQ(d->PreviewViewport->GetName(), "Pickup Preview");
    EXPECT_EQ(d->PreviewScene->GetRoot()->GetName(), "Pickup Preview");
    ASSERT_NE(d->GetPreviewObject(), nullptr);
    EXPECT_EQ(d->GetPreviewObject()->GetParent(), d->PreviewScene->GetRoot());
    // The visual list holds the live visuals by name.
    ASSERT_EQ(d->GetVisualReferences().size(), 2u);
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
    EXPECT_EQ(Face(d), 1);
    d->SetBeat(gem);
    EXPECT_EQ(Face(d), 2);
    // No beat after a gem beat: the edit panel stays, inert.
    d->SetBeat(nullptr);
    EXPECT_EQ(Face(d), 2);
    auto* record = static_cast<CPickupData*>(gem->GetItem());
    d->SetItemPosition(1.0f, 1.5f);
    EXPECT_FLOAT_EQ(record->GetPositionX(), 0.0f);
    float x = 7.0f, y = 7.0f;
    d->GetItemPosition(x, y);
    EXPECT_EQ(x, 7.0f);
    d->OnAddClicked();
    EXPECT_EQ(bumper->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
    // The manager dies: only the label shows, whatever the beat.
    Kill(pickups);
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
    record->SetPositionX(0.5f);
    record->SetPositionY(1.25f);
    record->SetPickupVisual(blue);
    d->SetBeat(beat);
    EXPECT_EQ(d->PositionPanel->XField->Text().GetText(), "0.5");
    EXPECT_EQ(d->PositionPanel->YField->Text().GetText(), "1.25");
    // The panel reports twice on a refresh; the record keeps its values.
    EXPECT_FLOAT_EQ(record->GetPositionX(), 0.5f);
    const int32_t blueRow = d->GetVisualReferences()[0].Get() == blue ? 0 : 1;
    EXPECT_EQ(d->VisualList->GetSelection(), blueRow);
    CVector3 at = At(d->GetPreviewObject());
    EXPECT_FLOAT_EQ(at.x, 0.5f);
    EXPECT_FLOAT_EQ(at.y, 1.25f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    d->SetItemPosition(-1.0f, 2.0f);
    EXPECT_FLOAT_EQ(record->GetPositionX(), -1.0f);
    EXPECT_FLOAT_EQ(record->GetPositionY(), 2.0f);
    EXPECT_FLOAT_EQ(At(d->GetPreviewObject()).x, -1.0f);
    // A chosen row sets the visual; a row past the references changes nothing.
    d->VisualList->SetSelection(1 - blueRow, true);
    EXPECT_EQ(record->GetPickupVisual(), red);
    d->VisualList->AddItem(-1, "Stale", 0);
    d->VisualList->SetSelection(2, true);
    EXPECT_EQ(record->GetPickupVisual(), red);
    // A visual that is not listed leaves no row selected.
    auto* other = static_cast<CPickupVisual*>(CPickupVisual::CreateInstance());
    other->Initialize();
    owned.emplace_back(other);
    record->SetPickupVisual(other);
    d->SetBeat(beat);
    EXPECT_EQ(d->VisualList->GetSelection(), -1);
}

TEST_F(ItemDialogTest, ManagerChangeRebuildsThePreviewAndForgetsTheBeat) {
    auto* d = Dialog<CTrackEditorGemEditionDialog>();
    CTrackEditorBeatButton* beat = Beat(4);
    ASSERT_TRUE(beat->SetPickup());
    d->SetBeat(beat);
    CObjectRef first(d->GetPreviewObject());
    pickups->SetGemScale(2.0f);
    d->SetManager(pickups);
    EXPECT_EQ(first.Get(), nullptr);
    ASSERT_NE(d->GetPreviewObject(), nullptr);
    EXPECT_FLOAT_EQ(d->GetPreviewObject()->GetGemScale(), 2.0f);
    EXPECT_EQ(d->GetBeat(), nullptr);
    EXPECT_EQ(d->NoManagerLabel->IsVisible(), false);
}

TEST_F(ItemDialogTest, BumperDialogEditsTheBumperOfTheBeat) {
    auto* d = Dialog<CTrackEditorBumperEditionDialog>();
    EXPECT_TRUE(d->IsKindOf("CWindow"));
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
    EXPECT_EQ(pickups->GetPickupsDataCount(), 0);
    EXPECT_EQ(bumpers->GetBumpersDataCount(), 1);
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
    data->SetTrackBPM(60.0f);
    data->SetTrackLength(20.0f);
    auto* editor = static_cast<CTrackEditor*>(CObjectRegistry::Get()->CreateObject("CTrackEditor"));
    ASSERT_EQ(editor->Initialize(), kOk);
    editor->SetSize(1100, 500);
    editor->Update(0.0f);
    auto* gems = dynamic_cast<CTrackEditorGemEditionDialog*>(editor->GetDialog(CTrackEditor::DIALOG_Gem));
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(editor->GetDialog(CTrackEditor::DIALOG_Bumper), nullptr);
    editor->GetItemTypeSelector()->SetSelection(1, true);
    EXPECT_TRUE(gems->IsVisible());
    editor->GetTimeline()->OnMouseDown(20 + 18 * 3, 0, 0, 0);
    EXPECT_EQ(Face(gems), 1);
    gems->AddButton->onClick();
    CTrackEditorBeatButton* beat = editor->GetTimeline()->GetSelectedBeat();
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    EXPECT_EQ(gems->GetBeat(), beat);
    EXPECT_EQ(Face(gems), 2);
    editor->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
