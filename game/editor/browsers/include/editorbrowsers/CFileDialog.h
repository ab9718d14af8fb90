#pragma once
// The editor's modal file chooser inside the data directory: folders and the files of one
// extension, one or several chosen files or a typed name, and the last directories confirmed
// under the opener's settings key.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CPathParts.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CComboBox;
class CEdit;
class CLabel;
class CListBox;
struct CListBoxItem;

class CFileDialog : public CWindow {
    BRISKO_REFLECTED_CLASS(CFileDialog, CWindow)
public:
    CFileDialog();
    Result Initialize() override;
    Result Uninitialize() override;

    // The i-th chosen name in the current directory.
    CPathParts GetSelectedPath(size_t i) const;
    bool SelectedFileExists(size_t i) const;
    // A name the dialog accepts: letters, digits, blank, minus, point and underscore, and not
    // made of points only (those would climb out of the folder).
    static bool IsAcceptedName(const std::string& name);

    void FillFileList();
    void FillRecentDirectories();
    void UpdateFileNameField();
    void OnItemActivated(int32_t row);
    void OnOk();
    void OnCancel();
    void OnFileNameCommitted();
    void OnRecentDirectoryChosen();
    void OnSelectionChanged();
    void OnItemToggled(CListBoxItem* item, bool selected);

    // Called with no argument when the user confirms; the owner usually uninitialises the dialog.
    CDelegate<void()> onConfirm;
    std::string OkCaption = "Ok";
    // Set by openers to the data directory; the dialog does not read it.
    std::string RootText = ".";
    // Without the dot; "*" lists every file.
    std::string ExtensionFilter = "*";
    std::string SettingsKey;
    bool ExistingFilesOnly = true;
    bool MultipleSelection = false;
    // File names relative to the current directory, in the order chosen.
    std::vector<std::string> ChosenNames;
    CPathParts CurrentPath;

    CListBox* FileList = nullptr;
    CComboBox* RecentDirectories = nullptr;
    CEdit* FileNameField = nullptr;
    CLabel* FileNameLabel = nullptr;
    CLabel* DirectoryLabel = nullptr;
    CButton* OkButton = nullptr;
    CButton* CancelButton = nullptr;

private:
    bool IsFolderRow(int32_t row);
};

}  // namespace brisko
