// The track editor: its children and the dialogs it warns about, the item-type rows, following the
// music, delete, copy and paste across beats, and the wall rebuild of the edited or running level.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/TrackEditorWindows.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollBar.h"
#include "levelscreens/CLevelBoard.h"
#include "wallgame/CBoardScene.h"
#include "walllevel/CLevelEdition.h"

namespace brisko::test {
namespace {

class TrackEditorTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        Make<CTrackEditorTimelineBeatColors>("ID_TRACK_EDITOR_TIMELINE_BEAT_COLORS");
        data->SetTrackBPM(60.0f);
        data->SetTrackLength(20.0f);
        Warnings().clear();
        editor = static_cast<CTrackEditor*>(CObjectRegistry::Get()->CreateObject("CTrackEditor"));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->Initialize(), kOk);
        editor->SetSize(1100, 500);
        editor->Update(0.0f);
        timeline = editor->GetTimeline();
    }
    void TearDown() override {
        editor->Uninitialize();
        TrackFixture::TearDown();
    }
    CTrackEditorBeatButton* Select(int32_t beat) {
        timeline->OnMouseDown(20 + 18 * beat, 0, 0, 0);
        return timeline->GetSelectedBeat();
    }
    int32_t Row() const { return editor->GetItemTypeSelector()->GetSelection(); }
    // The editor's level board, on the level's board scene.
    void OpenBoard() {
        scene = static_cast<CQuillmoorLevelBoardScene*>(CQuillmoorLevelBoardScene::CreateInstance());
        ASSERT_EQ(scene->Initialize(), kOk);
        board = static_cast<CLevelBoard*>(CLevelBoard::CreateInstance());
        ASSERT_EQ(board->Initialize(), kOk);
        board->SetBoardScene(scene);
        editor->SetLevelBoard(board);
    }
    void CloseBoard() {
        editor->SetLevelBoard(nullptr);
        board->Uninitialize();
        scene->Uninitialize();
    }
    CTrackEditor* editor = nullptr;
    CTrackEditorTimeline* timeline = nullptr;
    CQuillmoorLevelBoardScene* scene = nullptr;
    CLevelBoard* board = nullptr;
};

TEST_F(TrackEditorTest, NewEditorShowsWallsAndHasEveryDialog) {
    CComboBox* selector = editor->GetItemTypeSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(Row(), 0);
    ASSERT_NE(selector->dropList, nullptr);
    const char* rows[] = {"Walls", "Gems", "SplinesGems", "Bumpers"};
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(selector->dropList->GetItemText(i), rows[i]);
    EXPECT_TRUE(editor->GetMeshPreview()->IsVisible());
    EXPECT_EQ(editor->GetLevelData(), data);
    ASSERT_EQ(timeline->GetBeatCount(), 20);
    // The timeline keeps its height at the editor's bottom (at least the asked 55 pixels): the
    // ruler, buttons and labels fit above its horizontal scroll bar, with no vertical one.
    EXPECT_GE(timeline->Height(), 55);
    ASSERT_NE(timeline->area, nullptr);
    EXPECT_GE(timeline->area->Height(), CTrackEditorTimeline::kContentHeight);
    CIntRect client;
    editor->GetClientRect(client);
    EXPECT_EQ(timeline->GetAbsoluteRect().bottom, client.bottom);
    ASSERT_NE(timeline->verticalScrollBar, nullptr);
    EXPECT_FALSE(timeline->verticalScrollBar->IsVisible());
    // The item-type list keeps its height at the top and the shape list its width at the left.
    EXPECT_EQ(selector->Height(), 20);
    EXPECT_EQ(selector->GetAbsoluteRect().top, client.top);
    ASSERT_NE(editor->GetDialog(CTrackEditor::DIALOG_ShapeList), nullptr);
    EXPECT_EQ(editor->GetDialog(CTrackEditor::DIALOG_ShapeList)->Width(), 370);
    // Every dialog class is there: no warning, every slot filled.
    EXPECT_TRUE(Warnings().empty());
    for (int32_t slot = 0; slot < CTrackEditor::DIALOG_Count; ++slot) EXPECT_NE(editor->GetDialog(slot), nullptr) << slot;
    // The two panels of the left column are there, the beat data panel tied to the timeline.
    ASSERT_NE(editor->GetDialog(CTrackEditor::DIALOG_TrackInformation), nullptr);
    ASSERT_NE(editor->GetDialog(CTrackEditor::DIALOG_BeatData), nullptr);
    EXPECT_EQ(editor->GetDialog(CTrackEditor::DIALOG_BeatData)->GetParent(), editor->GetLeftColumn());
}

TEST_F(TrackEditorTest, EditorWithoutParentGoesOnTheDesktopInAClosableFrame) {
    EXPECT_EQ(editor->GetParent(), root);
    EXPECT_EQ(editor->GetDecoratorType(), DECORATOR_TitleFrame);
    // One made inside a parent stays there.
    ExpectStaysInsideItsParent("CTrackEditor");
    // The frame's close releases the editor.
    CObjectRef link(editor);
    editor->onClose(editor);
    EXPECT_EQ(link.Get(), nullptr);
    editor = static_cast<CTrackEditor*>(CObjectRegistry::Get()->CreateObject("CTrackEditor"));
    ASSERT_EQ(editor->Initialize(), kOk);
}

// In edit mode the level board runs no level: a wall put or deleted on the timeline rebuilds the
// walls of the level its scene edits.
TEST_F(TrackEditorTest, WallEditsInEditModeRebuildTheWallsOfTheEditedLevel) {
    EXPECT_EQ(editor->EditedLevel(), nullptr);
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    // A scene not entered edits no level.
    EXPECT_EQ(editor->EditedLevel(), nullptr);
    AddWall(2.0f);
    scene->Enter();
    CLevelEdition* edition = scene->GetLevelEdition();
    ASSERT_NE(edition, nullptr);
    ASSERT_EQ(board->GetLevel(), nullptr);
    EXPECT_EQ(editor->EditedLevel(), edition);
    ASSERT_EQ(edition->GetWalls().size(), 1u);
    editor->PlaceWall("Easy", "Stand", Select(6));
    EXPECT_EQ(edition->GetWalls().size(), 2u);
    Select(6);
    editor->DeleteSelectedItem();
    EXPECT_EQ(edition->GetWalls().size(), 1u);
    scene->Leave();
    CloseBoard();
}

// In game mode the board runs the level: a wall put on the timeline enters its track at once.
TEST_F(TrackEditorTest, WallEditsInGameModePutTheNewWallOnTheRunningLevelsTrack) {
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    auto* shown = Make<CSceneNode>("ID_LEVEL_SCENE");
    AddWall(2.0f);
    scene->Enter();
    scene->OnEnterGameMode();
    CLevel* level = board->GetLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(editor->EditedLevel(), level);
    ASSERT_EQ(level->GetWalls().size(), 1u);
    editor->PlaceWall("Easy", "Stand", Select(6));
    ASSERT_EQ(level->GetWalls().size(), 2u);
    for (CWallBasedObject* wall : level->GetWalls()) {
        EXPECT_TRUE(wall->GetIsOnTrack()) << wall->GetTrackTimePosition();
        EXPECT_EQ(wall->GetParent(), shown) << wall->GetTrackTimePosition();
    }
    EXPECT_EQ(level->WatchedCount(), 2u);
    scene->OnLeaveGameMode();
    scene->Leave();
    CloseBoard();
}

TEST_F(TrackEditorTest, SelectingABeatSwitchesTheRowToItsItem) {
    Select(3)->SetBumper();
    Select(5)->SetSplineGem();
    EXPECT_EQ(Row(), 0);
    Select(3);
    EXPECT_EQ(Row(), 3);
    Select(5);
    EXPECT_EQ(Row(), 2);
    EXPECT_FALSE(editor->GetMeshPreview()->IsVisible());
    // An empty beat keeps the row.
    Select(7);
    EXPECT_EQ(Row(), 2);
    Select(3);
    editor->GetItemTypeSelector()->SetSelection(0, true);
    EXPECT_TRUE(editor->GetMeshPreview()->IsVisible());
}

TEST_F(TrackEditorTest, PlayPositionFollowsTheTrackTime) {
    data->SetTrackOffsetStartTime(2.0f);
    const struct {
        float time;
        int32_t beat;
        float fraction;
    } rows[] = {{3.5f, 1, 0.5f}, {1.5f, 0, -0.5f}, {2.0f, 0, 0.0f}, {12.25f, 10, 0.25f}};
    for (const auto& r : rows) {
        int32_t beat = -7;
        float fraction = -7.0f;
        CTrackEditor::PlayPosition(r.time, data, beat, fraction);
        EXPECT_EQ(beat, r.beat) << r.time;
        EXPECT_FLOAT_EQ(fraction, r.fraction) << r.time;
    }
    int32_t beat = -7;
    float fraction = -7.0f;
    CTrackEditor::PlayPosition(3.5f, nullptr, beat, fraction);
    EXPECT_EQ(beat, 0);
    EXPECT_EQ(fraction, 0.0f);
    data->SetTrackBPM(std::numeric_limits<float>::infinity());
    CTrackEditor::PlayPosition(3.5f, data, beat, fraction);
    EXPECT_EQ(beat, 0);
}

TEST_F(TrackEditorTest, SplineGemCopiedAndPastedTakesTheTargetBeatsTime) {
    CTrackEditorBeatButton* source = Select(2);
    ASSERT_TRUE(source->SetSplineGem());
    auto* spline = static_cast<CSplineGemData*>(source->GetItem());
    auto* visual = Make<CPickupVisual>();
    auto* animation = Make<CSplineGemAnimation>();
    spline->SetStartPositionX(1.25f);
    spline->SetStartPositionY(-0.5f);
    spline->SetPickupVisual(visual);
    spline->SetGemCount(7);
    spline->SetTimeBetweenTwoGems(0.3f);
    spline->SetColorGradient(true);
    spline->SetAnimationScale(CVector3(2, 3, 4));
    spline->SetGemScale(1.5f);
    spline->SetSplineGemAnimation(animation);
    spline->SetTimeOffset(0.2f);
    editor->CopySelectedItem();
    EXPECT_EQ(editor->GetCopiedType(), TRACK_EDITOR_ITEM_TYPE_Spline_Gem);

    CTrackEditorBeatButton* target = Select(9);
    editor->PasteItem();
    ASSERT_EQ(target->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Spline_Gem);
    auto* pasted = static_cast<CSplineGemData*>(target->GetItem());
    ASSERT_NE(pasted, spline);
    EXPECT_FLOAT_EQ(pasted->GetStartTime(), 9.0f);
    EXPECT_FLOAT_EQ(pasted->GetTimeOffset(), 0.0f);
    EXPECT_FLOAT_EQ(pasted->GetStartPositionX(), 1.25f);
    EXPECT_FLOAT_EQ(pasted->GetStartPositionY(), -0.5f);
    EXPECT_EQ(pasted->GetPickupVisual(), visual);
    EXPECT_EQ(pasted->GetGemCount(), 7);
    EXPECT_FLOAT_EQ(pasted->GetTimeBetweenTwoGems(), 0.3f);
    EXPECT_TRUE(pasted->GetColorGradient());
    EXPECT_TRUE(Near(pasted->GetAnimationScale(), CVector3(2, 3, 4)));
    EXPECT_FLOAT_EQ(pasted->GetGemScale(), 1.5f);
    EXPECT_EQ(pasted->GetSplineGemAnimation(), animation);
    EXPECT_EQ(Row(), 2);

    // The copied visual and animation are linked: once gone, a paste does not bring them back.
    Kill(visual);
    Kill(animation);
    Select(11);
    editor->PasteItem();
    auto* third = static_cast<CSplineGemData*>(timeline->GetBeat(11)->GetItem());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetPickupVisual(), nullptr);
    EXPECT_EQ(third->GetSplineGemAnimation(), nullptr);
    EXPECT_EQ(splines->GetSplineGemsDataCount(), 3);
}

TEST_F(TrackEditorTest, GemAndBumperCopiesAndAnEmptyClipboard) {
    CTrackEditorBeatButton* gemBeat = Select(1);
    ASSERT_TRUE(gemBeat->SetPickup());
    auto* visual = Make<CPickupVisual>();
    static_cast<CPickupData*>(gemBeat->GetItem())->SetPositionX(0.75f);
    static_cast<CPickupData*>(gemBeat->GetItem())->SetPickupVisual(visual);
    editor->CopySelectedItem();
    Select(4);
    editor->PasteItem();
    ASSERT_EQ(timeline->GetBeat(4)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Gem);
    EXPECT_FLOAT_EQ(static_cast<CPickupData*>(timeline->GetBeat(4)->GetItem())->GetPositionX(), 0.75f);
    EXPECT_EQ(static_cast<CPickupData*>(timeline->GetBeat(4)->GetItem())->GetPickupVisual(), visual);
    EXPECT_FLOAT_EQ(static_cast<CPickupData*>(timeline->GetBeat(4)->GetItem())->GetStartTime(), 4.0f);

    // Copying an empty beat empties the clipboard; pasting it changes nothing but selects the beat.
    Select(6);
    editor->CopySelectedItem();
    EXPECT_EQ(editor->GetCopiedType(), TRACK_EDITOR_ITEM_TYPE_None);
    CTrackEditorBeatButton* holder = Select(4);
    editor->GetItemTypeSelector()->SetSelection(0, true);
    CObjectRef kept(holder->GetItem());
    editor->PasteItem();
    EXPECT_EQ(holder->GetItem(), kept.Get());
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(pickups->GetPickupsDataCount(), 2);

    // Paste without a selected beat does nothing.
    timeline->OnMouseDown(5, 0, 0, 0);
    editor->PasteItem();
    EXPECT_EQ(pickups->GetPickupsDataCount(), 2);
}

TEST_F(TrackEditorTest, OnlyAShapeWallIsCopied) {
    ASSERT_TRUE(Select(2)->SetWall("Circles", "Ring"));
    editor->CopySelectedItem();
    EXPECT_EQ(editor->GetCopiedType(), TRACK_EDITOR_ITEM_TYPE_Wall);
    // A wall without a shape empties the clipboard instead of keeping the earlier shape.
    auto* battle = Make<CBattleWallData>();
    battle->SetTime(3.0f);
    track->AddWallData(battle);
    Select(3)->AttachItem(TRACK_EDITOR_ITEM_TYPE_Wall, battle);
    editor->CopySelectedItem();
    EXPECT_EQ(editor->GetCopiedType(), TRACK_EDITOR_ITEM_TYPE_None);
    Select(5);
    editor->PasteItem();
    EXPECT_EQ(timeline->GetBeat(5)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_None);
    EXPECT_EQ(track->GetWallDataCount(), 2);
}

TEST_F(TrackEditorTest, DeleteFromAnyPanelRemovesTheSelectedWall) {
    CTrackEditorBeatButton* beat = Select(6);
    ASSERT_TRUE(beat->SetWall("Circles", "Ring"));
    CObjectRef wall(beat->GetItem());
    ASSERT_EQ(track->GetWallDataCount(), 1);
    // The Delete key pressed in a panel of the editor.
    editor->GetContainer()->OnKeyDown(CTrackEditor::kKeyDelete, 0);
    EXPECT_EQ(wall.Get(), nullptr);
    EXPECT_EQ(track->GetWallDataCount(), 0);
    EXPECT_EQ(beat->GetItemType(), TRACK_EDITOR_ITEM_TYPE_None);
    // Cut through the timeline's keys: copy, then delete.
    ASSERT_TRUE(beat->SetBumper());
    timeline->GetArea()->OnChar(24);
    EXPECT_EQ(bumpers->GetBumpersDataCount(), 0);
    Select(8);
    timeline->GetArea()->OnChar(22);
    EXPECT_EQ(timeline->GetBeat(8)->GetItemType(), TRACK_EDITOR_ITEM_TYPE_Bumper);
}

}  // namespace
}  // namespace brisko::test
