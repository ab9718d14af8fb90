// The building-block editor over the real editor: step and level fields, their bounds, the
// numeric pad, and the grid context they move.
#include <gtest/gtest.h>

#include <climits>

#include "BuildPaths.h"
#include "brisko_editor_core_testing/EditorFixture.h"
#include "core/CFilename.h"
#include "editorcore/CEditionInterface.h"
#include "editorwindows/CBuildingBlockEditor.h"
#include "editorwindows/EditorWindowClasses.h"
#include "scene/CGridContext.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CWindowShared.h"

namespace brisko::test {
namespace {

// The editor is created on its own, without a desktop, and wired to the fixture's edition
// interface. Tests type into its fields and read the result from the grid context.
class BuildingBlockEditorTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorWindowClasses();
        ASSERT_EQ(InitializeWindowShared(BRISKO_SOURCE_DATA_DIR), kOk) << CWindowShared::Get()->GetLastError();
        editor = static_cast<CBuildingBlockEditor*>(CObjectRegistry::Get()->CreateObject("CBuildingBlockEditor"));
        // The interface is assigned before Initialize, so the editor starts with it in place.
        editor->EditionInterface = edition;
        ASSERT_EQ(editor->Initialize(), kOk);
        grid = edition->GetGridContext();
        ASSERT_NE(grid, nullptr);
        // The height step of 0.5 differs from the 1.0 shown in the editor's field, so a test can
        // see whether a change to the other step leaves it alone.
        grid->SetGridStep(CVector3(1, 0.5f, 1));
    }
    void TearDown() override {
        if (editor) editor->Uninitialize();
        CWindowShared::Get()->Uninitialize();
        EditorFixture::TearDown();
    }
    // Stands for typing a text and pressing Enter; the field's handler runs through onEnter.
    static void Enter(CEdit* edit, const std::string& text) {
        edit->SetText(text);
        edit->onEnter();
    }
    // The level is read as the height of the grid's origin.
    float GridLevel() const { return grid->GetGridOrigin().GetTranslation().y; }

    CBuildingBlockEditor* editor = nullptr;
    CGridContext* grid = nullptr;
};

TEST_F(BuildingBlockEditorTest, FieldsStartAtTheirValuesAndTheWindowStaysPut) {
    // The first text is "1.0", while a value of 1 written back by Escape reads "1".
    EXPECT_EQ(editor->StepEdit->Text().GetText(), "1.0");
    EXPECT_EQ(editor->StepZEdit->Text().GetText(), "1.0");
    EXPECT_EQ(editor->LevelEdit->Text().GetText(), "0");
    EXPECT_EQ(editor->EditionButton->Text().GetText(), "Building block edition");
    EXPECT_TRUE(editor->EditionButton->toggle);
    EXPECT_EQ(editor->StepZEdit->GetRelativeRect(), CIntRect(195, 3, 275, 23));
    EXPECT_EQ(editor->GetRelativeRect().Width(), 300);
    EXPECT_EQ(editor->GetRelativeRect().Height(), 110);
    EXPECT_FALSE(editor->IsMovable());
    EXPECT_TRUE(editor->StepEdit->validateOnLeave);
}

TEST_F(BuildingBlockEditorTest, StepTextsSetTheGridStep) {
    struct Case {
        const char* text;
        float step;
        const char* shownAfterEscape;
    };
    // The cases run in order on one editor and build on each other. "-3" after 2.5 gives 1, not
    // the old value, while the last "abc" keeps the 4 that "4x" set from its leading digit.
    const Case cases[] = {{"2.5", 2.5f, "2.5"}, {"-3", 1.0f, "1"}, {"abc", 1.0f, "1"}, {"0", 1.0f, "1"},
                          {"4x", 4.0f, "4"},    {"abc", 4.0f, "4"}};
    for (const Case& k : cases) {
        Enter(editor->StepEdit, k.text);
        EXPECT_EQ(editor->StepXZ, k.step) << k.text;
        EXPECT_EQ(editor->StepEdit->Text().GetText(), k.text) << "the field keeps what was typed";
        // One field drives both x and z; the height step stays at 0.5.
        EXPECT_EQ(grid->GetGridStep(), CVector3(k.step, 0.5f, k.step)) << k.text;
        // Escape rewrites the field from the stored step, so "4x" turns into "4".
        editor->StepEdit->onEscape();
        EXPECT_EQ(editor->StepEdit->Text().GetText(), k.shownAfterEscape) << k.text;
    }
    // StepZEdit sets the y part of the grid step, and x and z keep the 4 left by the table.
    Enter(editor->StepZEdit, "0.25");
    EXPECT_EQ(grid->GetGridStep(), CVector3(4.0f, 0.25f, 4.0f));
    Enter(editor->StepZEdit, "-1");
    EXPECT_EQ(grid->GetGridStep(), CVector3(4.0f, 1.0f, 4.0f));
}

TEST_F(BuildingBlockEditorTest, LevelMovesTheGridOriginAndStaysInTheIntRange) {
    // The fraction is cut off, not rounded, and the field is rewritten at once, unlike the step
    // fields.
    Enter(editor->LevelEdit, "2.7");
    EXPECT_EQ(editor->Level, 2);
    EXPECT_EQ(editor->LevelEdit->Text().GetText(), "2");
    EXPECT_EQ(GridLevel(), 2.0f);
    Enter(editor->LevelEdit, "4");
    editor->OnKeyDown(CBuildingBlockEditor::kKeyPadPlus, 0);
    EXPECT_EQ(editor->LevelEdit->Text().GetText(), "5");
    EXPECT_EQ(GridLevel(), 5.0f);
    EXPECT_EQ(grid->GetGridOrigin().GetTranslation(), CVector3(0, 5, 0));
    // Two presses take the level from 5 to 3; the key after them is not a pad key and changes
    // nothing.
    editor->OnKeyDown(CBuildingBlockEditor::kKeyPadMinus, 0);
    editor->OnKeyDown(CBuildingBlockEditor::kKeyPadMinus, 0);
    EXPECT_EQ(editor->Level, 3);
    editor->OnKeyDown(65, 0);
    EXPECT_EQ(editor->Level, 3);

    // Texts beyond the int range stop at its ends, and the pad does not step past them.
    Enter(editor->LevelEdit, "99999999999");
    EXPECT_EQ(editor->Level, INT32_MAX);
    // One more step up from 2147483647 would overflow a signed int, so the level has to stay
    // there. The lower end is checked in the same way.
    editor->OnKeyDown(CBuildingBlockEditor::kKeyPadPlus, 0);
    EXPECT_EQ(editor->Level, INT32_MAX);
    EXPECT_EQ(editor->LevelEdit->Text().GetText(), "2147483647");
    Enter(editor->LevelEdit, "-99999999999");
    EXPECT_EQ(editor->Level, INT32_MIN);
    editor->OnKeyDown(CBuildingBlockEditor::kKeyPadMinus, 0);
    EXPECT_EQ(editor->Level, INT32_MIN);
    // Unreadable text resets the level to 0, whereas a step field keeps its last value.
    Enter(editor->LevelEdit, "abc");
    EXPECT_EQ(editor->Level, 0);
}

TEST_F(BuildingBlockEditorTest, WithoutAGridContextOnlyTheFieldsChange) {
    // The grid pointer taken in SetUp remains usable, so the test can show that the grid was left
    // as it was.
    editor->EditionInterface = nullptr;
    Enter(editor->StepEdit, "3");
    Enter(editor->LevelEdit, "7");
    EXPECT_EQ(editor->StepXZ, 3.0f);
    EXPECT_EQ(editor->Level, 7);
    EXPECT_EQ(grid->GetGridStep(), CVector3(1, 0.5f, 1));
    EXPECT_EQ(GridLevel(), 0.0f);
}

}  // namespace
}  // namespace brisko::test
