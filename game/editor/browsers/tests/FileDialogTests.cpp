// The file dialog over the real toolkit and edition interface: folders and the filter, typed
// names, multiple selection, confirmation and the remembered directories.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "brisko_editor_core_testing/EditorFixture.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"

namespace brisko::test {
namespace {

// Runs the dialog on real files below the data directory. The helpers act as a user would, by
// selecting rows, typing names and calling the controls' callbacks, and the confirm callback
// records what the dialog reported.
class FileDialogTest : public EditorFixture {
protected:
    void SetUp() override {
        EditorFixture::SetUp();
        RegisterEditorBrowserClasses();
        // The set covers a lower-case and an upper-case extension, one the filter must drop, a
        // file two levels down and one at the top.
        for (const char* file : {"Levels/a.pkg", "Levels/B.PKG", "Levels/c.txt", "Levels/Sub/deep.pkg",
                                 "Other/o.pkg", "top.pkg"})
            Touch(file);
    }
    // The dialog has to end before the base fixture takes down what it runs on. A test that ends
    // the dialog itself must set the pointer to null.
    void TearDown() override {
        if (dialog) dialog->Uninitialize();
        EditorFixture::TearDown();
    }
    void Touch(const std::string& relative) {
        const std::filesystem::path path = std::filesystem::path(CFilename::GetDataDirectory()) / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a dialog can list it.
        std::ofstream(path) << "x";
    }
    // Replaces an earlier dialog, so a test can open several in a row. The options are set before
    // Initialize, and the tests expect the start directory and the rows to be in place on return.
    CFileDialog* Open(const std::string& filter, bool existingOnly, bool multiple) {
        if (dialog) dialog->Uninitialize();
        dialog = static_cast<CFileDialog*>(CFileDialog::CreateInstance());
        dialog->SettingsKey = "CTestOpener";
        dialog->ExtensionFilter = filter;
        dialog->ExistingFilesOnly = existingOnly;
        dialog->MultipleSelection = multiple;
        dialog->OkCaption = "Add";
        EXPECT_EQ(dialog->Initialize(), kOk);
        // Text buffers keep only what their font can draw.
        dialog->FileNameField->Text().SetFont(&font);
        dialog->RecentDirectories->editBox->Text().SetFont(&font);
        dialog->SetText("Pick");
        // The names and the directory are copied at the moment of confirmation, because the dialog
        // may be gone when the test checks them.
        dialog->onConfirm.BindFunction([this] {
            confirmed.push_back(dialog->ChosenNames);
            confirmedDirectory = dialog->CurrentPath.directory;
        });
        manager->PushModal(dialog);
        return dialog;
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r) rows.push_back(dialog->FileList->GetItemText(r));
        return rows;
    }
    // The text has to match exactly, case included; -1 means there is no such row, which some
    // tests check for.
    int32_t Row(const std::string& text) {
        for (int32_t r = 0; r < dialog->FileList->RowCount(); ++r)
            if (dialog->FileList->GetItemText(r) == text) return r;
        return -1;
    }
    // Selects the row and then raises the activation callback, as a double click would. A failed
    // ASSERT leaves just this helper, so the calling test goes on.
    void Activate(const std::string& text) {
        const int32_t row = Row(text);
        ASSERT_GE(row, 0) << text;
        dialog->FileList->SelectRow(row, true);
        dialog->FileList->onItemActivated(row);
    }
    // Calls onEnter after setting the text, because the typed name is committed there.
    void Type(const std::string& text) {
        dialog->FileNameField->SetText(text);
        dialog->FileNameField->onEnter();
    }
    std::string Field() { return dialog->FileNameField->Text().GetText(); }

    CFileDialog* dialog = nullptr;
    // One entry for each confirmation, holding the names chosen in it.
    std::vector<std::vector<std::string>> confirmed;
    std::string confirmedDirectory;
};

TEST_F(FileDialogTest, ListsFoldersFirstAndFilesOfTheFilterWithAParentRowBelowTheTop) {
    Open("pkg", true, false);
    EXPECT_TRUE(dialog->FileNameField->readOnly);
    // At the top: no ".." row, folders first.
    const std::vector<std::string> top = Rows();
    EXPECT_EQ(Row(".."), -1);
    ASSERT_GE(Row("top.pkg"), 0);
    // With top.pkg as the single matching file at the top, the last row is its place if folders
    // come first.
    EXPECT_EQ(Row("top.pkg"), static_cast<int32_t>(top.size()) - 1) << "folders come first";
    EXPECT_LT(Row("Levels"), Row("Other"));
    // The row's data tells folders from files: 1 for a folder, 0 for a file.
    EXPECT_EQ(dialog->FileList->GetItemData(Row("Levels")), 1u);
    EXPECT_EQ(dialog->FileList->GetItemData(Row("top.pkg")), 0u);

    Activate("Levels");
    // The directory is kept relative to the data directory with a closing backslash; the chooser
    // shows the same path with ".\" in front.
    EXPECT_EQ(dialog->CurrentPath.directory, "Levels\\");
    EXPECT_EQ(dialog->RecentDirectories->editBox->Text().GetText(), ".\\Levels\\");
    const std::vector<std::string> rows = Rows();
    // The four are "..", Sub, a.pkg and B.PKG; deep.pkg is inside Sub and does not count.
    ASSERT_EQ(rows.size(), 4u) << "the filter ignores case and leaves c.txt out";
    EXPECT_EQ(rows[0], "..");
    EXPECT_EQ(rows[1], "Sub");
    // The files are counted instead of compared by position, so the test does not fix their order.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "a.pkg"), 1);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "B.PKG"), 1);

    Activate("..");
    EXPECT_EQ(dialog->CurrentPath.directory, "");
    EXPECT_EQ(Row(".."), -1);

    // Every file with the default filter.
    Open("*", true, false);
    Activate("Levels");
    EXPECT_GE(Row("c.txt"), 0);
    EXPECT_EQ(Field(), "") << "entering a folder empties the chosen names";
}

TEST_F(FileDialogTest, TypedNamesAreCheckedOnCommitAndOnOk) {
    struct Case {
        const char* typed;
        bool accepted;
    } const cases[] = {
        {"My Level.pkg", true}, {"new_file-2", true}, {"a/b.pkg", false}, {"..\\up", false},
        {"..", false},          {"...", false},       {".", false},       {"", false},
    };
    // A fresh dialog for each case keeps a name left by one from deciding the next.
    for (const Case& c : cases) {
        EXPECT_EQ(CFileDialog::IsAcceptedName(c.typed), c.accepted) << c.typed;
        Open("pkg", false, false);
        EXPECT_FALSE(dialog->FileNameField->readOnly) << "a new name can be typed";
        Type(c.typed);
        // The name has been committed by Type already, so a refused one has to be refused on both
        // paths.
        dialog->OkButton->onClick();
        if (!c.accepted) {
            EXPECT_TRUE(confirmed.empty()) << c.typed;
            EXPECT_EQ(dialog->CurrentPath.directory, "") << c.typed;
            continue;
        }
        ASSERT_EQ(confirmed.size(), 1u) << c.typed;
        EXPECT_EQ(confirmed[0], std::vector<std::string>{c.typed});
        // The path keeps the filter's extension; the file does not exist yet.
        EXPECT_EQ(dialog->CurrentPath.extension, "pkg");
        // A name without a dot gets the filter's extension, so "new_file-2" becomes
        // "new_file-2.pkg", while "My Level.pkg" stays as typed.
        const std::string file = std::string(c.typed).find('.') == std::string::npos ? std::string(c.typed) + ".pkg" : c.typed;
        EXPECT_EQ(dialog->GetSelectedPath(0).GetFullPath(), CFilename::GetDataDirectory() + file);
        EXPECT_FALSE(dialog->SelectedFileExists(0));
        // Emptied because the refused cases that follow expect no confirmation at all.
        confirmed.clear();
    }
}

TEST_F(FileDialogTest, ExistingFilesOnlyRefusesAMissingFileSilently) {
    Open("pkg", true, false);
    Activate("Levels");
    // The text is set without onEnter, so the check made by the OK button is tested on its own.
    dialog->FileNameField->SetText("missing.pkg");
    dialog->OkButton->onClick();
    EXPECT_TRUE(confirmed.empty());
    dialog->FileList->SelectRow(Row("a.pkg"), true);
    EXPECT_EQ(Field(), "a.pkg");
    // A double click on a file confirms it.
    dialog->FileList->onItemActivated(Row("a.pkg"));
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], std::vector<std::string>{"a.pkg"});
    EXPECT_EQ(confirmedDirectory, "Levels\\");
    EXPECT_TRUE(dialog->SelectedFileExists(0));
    // Folder rows never become chosen names.
    dialog->FileList->SelectRow(Row("Sub"), true);
    EXPECT_EQ(dialog->ChosenNames, std::vector<std::string>{"a.pkg"});
}

TEST_F(FileDialogTest, SeveralSelectedFilesShowQuotedInAReadOnlyFieldAndConfirmTogether) {
    // Adds a third matching file, so that after one is taken out there are still several.
    Touch("Levels/d.pkg");
    Open("pkg", true, true);
    Activate("Levels");
    for (const char* name : {"a.pkg", "B.PKG", "d.pkg"}) dialog->FileList->AddRowToSelection(Row(name));
    // The folder row is selected along with the files but must not show up among the names.
    dialog->FileList->AddRowToSelection(Row("Sub"));
    EXPECT_EQ(Field(), "\"a.pkg\" \"B.PKG\" \"d.pkg\"");
    EXPECT_TRUE(dialog->FileNameField->readOnly);
    dialog->OkButton->onClick();
    ASSERT_EQ(confirmed.size(), 1u);
    EXPECT_EQ(confirmed[0], (std::vector<std::string>{"a.pkg", "B.PKG", "d.pkg"}));

    // Taking one out leaves the others; one left makes the field editable again.
    dialog->FileList->SetItemSelected(dialog->FileList->GetItem(Row("B.PKG")), false, true);
    EXPECT_EQ(Field(), "\"a.pkg\" \"d.pkg\"");
    dialog->FileList->SetItemSelected(dialog->FileList->GetItem(Row("a.pkg")), false, true);
    EXPECT_EQ(Field(), "d.pkg");
    // One name is left, so the field can be edited although ExistingFilesOnly is set; with single
    // selection the same option makes it read-only.
    EXPECT_FALSE(dialog->FileNameField->readOnly);
}

TEST_F(FileDialogTest, ConfirmationRemembersTheDirectoryAndTheLastFiveRecentOnes) {
    for (const char* folder : {"D1", "D2", "D3", "D4", "D5", "D6"}) Touch(std::string(folder) + "/f.pkg");
    auto confirmIn = [&](const std::string& folder) {
        Open("pkg", true, false);
        // A dialog starts in the directory confirmed last, while the folders used here lie at the
        // top. They are one level deep, so a single step up is enough.
        if (!dialog->CurrentPath.directory.empty()) Activate("..");
        Activate(folder);
        dialog->FileList->SelectRow(Row("f.pkg"), true);
        dialog->OkButton->onClick();
    };
    Touch("Levels/f.pkg");
    confirmIn("Levels");
    confirmIn("Levels");
    // Held by reference, so the confirmations made further down show up in it.
    const DialogLocationEntry& entry = edition->GetLocationEntry("CTestOpener");
    ASSERT_EQ(entry.Recent.size(), 1u) << "the same directory twice is remembered once";

    // The next dialog starts where the last one was confirmed and offers it as a recent row.
    Open("pkg", true, false);
    EXPECT_EQ(dialog->CurrentPath.directory, "Levels\\");
    EXPECT_GE(Row("f.pkg"), 0);
    ASSERT_EQ(dialog->RecentDirectories->dropList->RowCount(), 1);
    EXPECT_EQ(dialog->RecentDirectories->dropList->GetItemText(0), ".\\Levels\\");

    // Together with Levels this makes six directories for a list of five, so Levels drops out.
    for (const char* folder : {"D1", "D2", "D3", "D4", "D5"}) confirmIn(folder);
    std::vector<std::string> recent;
    for (const CPathParts& p : entry.Recent) recent.push_back(p.directory);
    EXPECT_EQ(recent, (std::vector<std::string>{"D5\\", "D4\\", "D3\\", "D2\\", "D1\\"}))
        << "newest first; the sixth pushed the oldest out";

    // Choosing a recent row goes there and clears the chooser's choice.
    Open("pkg", true, false);
    std::vector<std::string> offered;
    for (int32_t r = 0; r < dialog->RecentDirectories->dropList->RowCount(); ++r)
        offered.push_back(dialog->RecentDirectories->dropList->GetItemText(r));
    // Sorted first, so the test checks which directories are offered but not their order in the
    // chooser.
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{".\\D1\\", ".\\D2\\", ".\\D3\\", ".\\D4\\", ".\\D5\\"}));
    const int32_t row = dialog->RecentDirectories->dropList->FindRowByData(0) >= 0 ? 0 : -1;
    ASSERT_EQ(row, 0);
    // Cuts off the leading ".\", so ".\D3\" would give "D3\", the form CurrentPath uses.
    const std::string chosen = dialog->RecentDirectories->dropList->GetItemText(0).substr(2);
    dialog->RecentDirectories->SetSelection(0, true);
    EXPECT_EQ(dialog->CurrentPath.directory, chosen);
    EXPECT_EQ(dialog->RecentDirectories->editBox->Text().GetText(), ".\\" + chosen);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"..", "f.pkg"}));
}

TEST_F(FileDialogTest, CancelRunsTheCloseCallbackAndTheOwnerEndsTheDialog) {
    Open("pkg", true, false);
    EXPECT_EQ(manager->GetModalWindow(), dialog);
    int closed = 0;
    dialog->onClose.BindFunction([&](CWindow* w) {
        ++closed;
        // Cleared before the dialog ends, so that TearDown does not end it a second time and
        // nothing captured is used once the callback is gone.
        dialog = nullptr;
        w->Uninitialize();   // ends this callback too: nothing may follow
    });
    ASSERT_NE(dialog->CancelButton, nullptr);
    dialog->CancelButton->onClick();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(manager->GetModalStack().empty()) << "the dialog left the modal stack";
    EXPECT_TRUE(confirmed.empty());
}

}  // namespace
}  // namespace brisko::test
