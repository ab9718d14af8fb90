// The level selector dialog and the level editor: the board and level lists, board switches and
// their sync from the game, loading the chosen level once, and the start time.
#include <gtest/gtest.h>

#include <algorithm>

#include "TrackFixture.h"
#include "boards/CBoard.h"
#include "core/CLevelSelector.h"
#include "editorcore/CEditionInterface.h"
#include "editorwall/CLevelEditor.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "wallgame/CBoardManager.h"

namespace brisko::test {
namespace {

class LevelEditorTest : public TrackFixture {
protected:
    void SetUp() override {
        TrackFixture::SetUp();
        boards = CBoardManager::GetInstance();
        boards->Initialize();
        boards->BoardOpened.BindFunction([this] { ++opened; });
        for (const char* name : {"Menu", "Level"}) {
            auto* board = static_cast<CBoard*>(CBoard::CreateInstance());
            board->SetName(name);
            board->Initialize();
            if (std::find(boards->Boards().begin(), boards->Boards().end(), board) == boards->Boards().end())
                boards->Boards().push_back(board);
            shown.push_back(board);
        }
        selector = Make<CLevelSelector>("ID_LEVEL_SELECTOR");
        for (const char* name : {"First", "Second"}) {
            auto* entry = Make<CLevelSelectorEntry>();
            entry->SetName(name);
            selector->AddLevelEntry(entry);
            entries.push_back(entry);
        }
        selector->SetDefaultLevel(entries[0]);
        selector->SetLevelLoadedListener([this] { ++loads; });
    }
    void TearDown() override {
        for (CObjectRef& d : dialogs)
            if (d.Get()) d->Uninitialize();
        for (CBoard* board : shown) board->Uninitialize();
        boards->Uninitialize();
        TrackFixture::TearDown();
    }
    template <typename T>
    T* Open(const char* className) {
        auto* d = static_cast<T*>(CObjectRegistry::Get()->CreateObject(className));
        EXPECT_EQ(d->Initialize(), kOk);
        dialogs.emplace_back(d);
        return d;
    }
    CBoardManager* boards = nullptr;
    std::vector<CBoard*> shown;
    CLevelSelector* selector = nullptr;
    std::vector<CLevelSelectorEntry*> entries;
    std::vector<CObjectRef> dialogs;
    int opened = 0;
    int loads = 0;
};

TEST_F(LevelEditorTest, OpeningLeavesTheShownBoardAndLoadsTheDefaultLevelOnce) {
    boards->ChangeBoard(shown[0]);
    auto* d = Open<CLevelSelectorDialog>("CLevelSelectorDialog");
    EXPECT_EQ(d->Width(), 530);
    EXPECT_EQ(d->Height(), 106);
    EXPECT_EQ(d->GetLevelSelector(), selector);
    EXPECT_EQ(boards->GetCurrentBoard(), nullptr);
    ASSERT_EQ(d->BoardList->dropList->RowCount(), 3);
    EXPECT_EQ(d->BoardList->dropList->GetItemText(0), "None");
    EXPECT_EQ(d->BoardList->dropList->GetItemText(2), "Level");
    EXPECT_EQ(d->BoardList->GetSelection(), 0);
    ASSERT_EQ(d->LevelList->dropList->RowCount(), 3);
    EXPECT_EQ(d->LevelList->dropList->GetItemText(0), "Default");
    EXPECT_EQ(d->LevelList->GetSelection(), 0);
    // The default level, loaded once although the lists asked for it several times.
    EXPECT_EQ(selector->GetCurrentItem(), entries[0]);
    EXPECT_EQ(loads, 1);
    d->RefreshLists();
    selector->LoadDefaultLevel();
    EXPECT_EQ(loads, 1);
    // The selected level naming the same entry is not loaded again either.
    selector->SetSelectedLevelEntry(entries[0]);
    selector->LoadSelectedLevel();
    EXPECT_EQ(loads, 1);
}

TEST_F(LevelEditorTest, LevelEditorWithoutParentGoesOnTheDesktopInAClosableFrame) {
    auto* editor = Open<CLevelEditor>("CLevelEditor");
    EXPECT_EQ(editor->GetParent(), root);
    EXPECT_EQ(editor->GetDecoratorType(), DECORATOR_TitleFrame);
    // The selector dialog, and a level editor made inside a parent, stay where they are.
    EXPECT_EQ(Open<CLevelSelectorDialog>("CLevelSelectorDialog")->GetParent(), nullptr);
    ExpectStaysInsideItsParent("CLevelEditor");
    // Kept inside the 800 x 600 desktop (its place below the track editor is further down), where
    // the pointer finds the board list's drop button.
    const CIntRect& r = editor->GetAbsoluteRect();
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 800 && r.bottom <= 600)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    const CIntRect& drop = editor->BoardList->dropButton->GetAbsoluteRect();
    EXPECT_EQ(manager->FindWindowAt((drop.left + drop.right) / 2, (drop.top + drop.bottom) / 2),
              editor->BoardList->dropButton);
    // The frame's close releases the editor.
    CObjectRef link(editor);
    editor->onClose(editor);
    EXPECT_EQ(link.Get(), nullptr);
    // On a desktop large enough it keeps its place and size (the status panel follows the desktop's
    // bottom first).
    root->SetSize(1280, 720);
    if (CEditionInterface* edition = CEditionInterface::Instance()) edition->FollowDesktopSize();
    editor = Open<CLevelEditor>("CLevelEditor");
    EXPECT_EQ(editor->GetAbsoluteRect(), CIntRect(20, 560, 550, 690));
}

TEST_F(LevelEditorTest, ChoosingLevelsAndBoards) {
    auto* d = Open<CLevelSelectorDialog>("CLevelSelectorDialog");
    // A level with no board shown is loaded at once.
    d->LevelList->SetSelection(2, true);
    EXPECT_EQ(selector->GetSelectedLevelEntry(), entries[1]);
    EXPECT_EQ(selector->GetCurrentItem(), entries[1]);
    // "Default" keeps the selected entry and loads the default level.
    d->LevelList->SetSelection(0, true);
    EXPECT_EQ(selector->GetSelectedLevelEntry(), entries[1]);
    EXPECT_EQ(selector->GetCurrentItem(), entries[0]);
    // With a board shown, a level choice leaves and enters that board again, loading nothing.
    d->BoardList->SetSelection(2, true);
    EXPECT_EQ(boards->GetCurrentBoard(), shown[1]);
    const int before = opened, loadsBefore = loads;
    d->LevelList->SetSelection(1, true);
    EXPECT_EQ(opened, before + 1);
    EXPECT_EQ(boards->GetCurrentBoard(), shown[1]);
    EXPECT_EQ(loads, loadsBefore);
    EXPECT_EQ(selector->GetSelectedLevelEntry(), entries[0]);
}

TEST_F(LevelEditorTest, BoardChangedByTheGameMovesTheListWithoutSwitching) {
    auto* d = Open<CLevelSelectorDialog>("CLevelSelectorDialog");
    const int before = opened, loadsBefore = loads;
    boards->ChangeBoard(shown[0]);
    EXPECT_EQ(d->BoardList->GetSelection(), 1);
    EXPECT_EQ(opened, before + 1);
    EXPECT_EQ(boards->GetCurrentBoard(), shown[0]);
    EXPECT_EQ(loads, loadsBefore);
    // Closing the dialog empties the manager's delegate.
    d->Uninitialize();
    dialogs.clear();
    EXPECT_TRUE(boards->BoardSet.IsEmpty());
}

TEST_F(LevelEditorTest, LoadOnStartupSelectsTheSelectedEntryAndAGoneSelectorChangesNothing) {
    auto* d = Open<CLevelSelectorDialog>("CLevelSelectorDialog");
    selector->SetSelectedLevelEntry(entries[1]);
    d->LoadOnStartupBox->down = true;
    d->RefreshLists();
    EXPECT_EQ(d->LevelList->GetSelection(), 2);
    EXPECT_EQ(selector->GetCurrentItem(), entries[1]);
    // The selector dies: a level choice does nothing, not even the shown board's switch.
    d->BoardList->SetSelection(2, true);
    const int before = opened;
    Kill(selector);
    EXPECT_EQ(d->GetLevelSelector(), nullptr);
    d->LevelList->SetSelection(1, true);
    EXPECT_EQ(d->LevelList->dropList->RowCount(), 3);
    EXPECT_EQ(opened, before);
    EXPECT_EQ(boards->GetCurrentBoard(), shown[1]);
}

TEST_F(LevelEditorTest, LevelEditorStartTime) {
    auto* editor = Open<CLevelEditor>("CLevelEditor");
    EXPECT_EQ(editor->GetId(), "ID_LEVEL_EDITOR");
    EXPECT_EQ(editor->Height(), 130);
    EXPECT_EQ(editor->StartTimeEdit->Text().GetText(), "0.0");
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    };
    const Case cases[] = {{"2.5", 2.5f, "2.5"}, {"-3", 0.0f, "0"}, {"1.50", 1.5f, "1.5"},
                          {"soon", 0.0f, "0"},  {"inf", 0.0f, "0"}, {"nan", 0.0f, "0"}};
    for (const Case& c : cases) {
        editor->StartTimeEdit->SetText(c.typed);
        editor->StartTimeEdit->onEnter();
        EXPECT_FLOAT_EQ(editor->LevelStartTime, c.stored) << c.typed;
        EXPECT_EQ(editor->StartTimeEdit->Text().GetText(), c.shown) << c.typed;
    }
    editor->StartTimeEdit->SetText("4");
    editor->StartTimeEdit->onKillFocus();
    EXPECT_FLOAT_EQ(editor->LevelStartTime, 4.0f);
    // Escape puts the stored value back.
    editor->StartTimeEdit->SetText("9");
    editor->StartTimeEdit->onEscape();
    EXPECT_EQ(editor->StartTimeEdit->Text().GetText(), "4");
    EXPECT_FLOAT_EQ(editor->LevelStartTime, 4.0f);
    editor->CameraBox->down = true;
    editor->CameraBox->onClick();
    EXPECT_TRUE(editor->StartAtActiveCamera);
}

// What a level started with the window open begins at: the typed time, or with the camera box the
// focused viewport's camera depth over the track speed, 0 whenever that cannot be had.
TEST_F(LevelEditorTest, TheStartTimeALevelReadsFromTheWindow) {
    auto* editor = Open<CLevelEditor>("CLevelEditor");
    data->SetTrackSpeed(10.0f);
    struct Case {
        const char* name;
        float typed;
        bool atCamera;
        bool focusViewport;
        float cameraZ;
        float speed;
        bool levelData;
        bool asks;
        float start;
    };
    const Case cases[] = {
        {"nothing typed", 0.0f, false, true, 30.0f, 10.0f, true, false, -1.0f},
        {"typed time", 12.5f, false, true, 30.0f, 10.0f, true, true, 12.5f},
        {"camera", 12.5f, true, true, 30.0f, 10.0f, true, true, 3.0f},
        {"camera behind the start", 12.5f, true, true, -5.0f, 10.0f, true, true, 0.0f},
        {"camera without a focused viewport", 12.5f, true, false, 30.0f, 10.0f, true, true, 0.0f},
        {"camera with a track speed of 0", 12.5f, true, true, 30.0f, 0.0f, true, true, 0.0f},
        {"camera without level data", 12.5f, true, true, 30.0f, 10.0f, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        editor->LevelStartTime = c.typed;
        editor->StartAtActiveCamera = c.atCamera;
        manager->SetFocusWindow(c.focusViewport ? static_cast<CWindow*>(window) : root);
        camera()->SetPosition(CVector3(0, 0, c.cameraZ));
        data->SetTrackSpeed(c.speed);
        float start = -1.0f;
        EXPECT_EQ(CLevelEditor::StartTimeForLevel(editor, c.levelData ? data : nullptr, start), c.asks) << c.name;
        EXPECT_FLOAT_EQ(start, c.start) << c.name;
    }
    // Another window in the level's link asks for nothing.
    float start = -1.0f;
    EXPECT_FALSE(CLevelEditor::StartTimeForLevel(Open<CLevelSelectorDialog>("CLevelSelectorDialog"), data, start));
    EXPECT_FALSE(CLevelEditor::StartTimeForLevel(nullptr, data, start));
    EXPECT_FLOAT_EQ(start, -1.0f);
}

}  // namespace
}  // namespace brisko::test
