/*
 * Lets the user pick or type file names in a folder below the data directory.
 * FillRecentDirectories sets CurrentPath, FillFileList shows that folder, and clicks or typed text
 * change ChosenNames. OnOk checks the names, remembers the location and calls onConfirm, after
 * which the owner reads the results through GetSelectedPath. The owner must set the options, such
 * as ExtensionFilter and MultipleSelection, before Initialize, which reads them.
 */
#include "editorbrowsers/CFileDialog.h"

#include <algorithm>

#include "core/CDirectoryBrowsing.h"
#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "editorbrowsers/EditorIcons.h"
#include "editorcore/CEditionInterface.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

// Kept as the data of each list row, so that clicks can tell folders from files without asking the
// disk again.
constexpr uintptr_t kFolderRow = 1;
constexpr uintptr_t kFileRow = 0;

template <typename T>
T* Make(CWindow* parent, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* window = static_cast<T*>(T::CreateInstance());
    window->Initialize();
    window->SetPosition(x, y);
    window->SetSize(width, height);
    parent->AddChild(window, false);
    return window;
}

CLabel* MakeLabel(CWindow* parent, const char* caption, int32_t x, int32_t y) {
    CLabel* label = Make<CLabel>(parent, x, y, 60, 22);
    label->SetText(caption);
    return label;
}

CButton* MakeButton(CWindow* parent, const std::string& caption, int32_t x, int32_t y) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->Initialize();
    button->drawText = true;
    button->SetText(caption);
    button->SetPosition(x, y);
    button->SetSize(85, 22);
    parent->AddChild(button, false);
    return button;
}

// A directory below the data directory (empty for its top).
bool InsideData(const std::string& directory) { return directory.empty() || IsInsideDataFolder(directory); }

// The edit colours of the shared resources; white without them.
void ResetFieldColours(CEdit* field) {
    const CWindowShared* shared = CWindowShared::Instance();
    field->Text().textColor = shared ? shared->editText : CColor(1, 1, 1, 1);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CFileDialog, CWindow, false)
void CFileDialog::RegisterProperties(CClassInfo*) {}

CFileDialog::CFileDialog() { BRISKO_CONSTRUCT_CLASS(); }

bool CFileDialog::IsAcceptedName(const std::string& name) { return IsPlainFileName(name); }

Result CFileDialog::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);

    DirectoryLabel = MakeLabel(this, "Directory:", 5, 5);

    FileList = static_cast<CListBox*>(CListBox::CreateInstance());
    FileList->showIcons = true;
    FileList->multiSelect = MultipleSelection;
    FileList->Initialize();
    FileList->SetPosition(5, 35);
    FileList->SetSize(305, 200);
    FileList->onItemActivated.Bind(this, &CFileDialog::OnItemActivated);
    // Only one of the two events is bound: toggles add and remove single names, while a plain
    // selection replaces the whole choice.
    if (MultipleSelection) FileList->onItemSelectionChanged.Bind(this, &CFileDialog::OnItemToggled);
    else FileList->onSelectionChanged.Bind(this, &CFileDialog::OnSelectionChanged);
    AddChild(FileList, false);

    RecentDirectories = Make<CComboBox>(this, 70, 5, 240, 22);
    RecentDirectories->SetEnabled(true);
    RecentDirectories->onSelectionChanged.Bind(this, &CFileDialog::OnRecentDirectoryChosen);
    // The drop-down opens inside the modal dialog.
    if (CWindow* parent = RecentDirectories->dropList->GetParent()) parent->RemoveChild(RecentDirectories->dropList);
    AddChild(RecentDirectories->dropList, false);

    // The order matters: the first call sets CurrentPath, which the second one lists. Both write
    // to the list controls, so those must already exist.
    FillRecentDirectories();
    FillFileList();

    FileNameLabel = MakeLabel(this, "Filename:", 5, 240);
    FileNameField = Make<CEdit>(this, 70, 240, 240, 22);
    FileNameField->SetReadOnly(ExistingFilesOnly);
    FileNameField->validateOnLeave = true;
    ResetFieldColours(FileNameField);
    FileNameField->SetText("*." + ExtensionFilter);
    FileNameField->onEnter.Bind(this, &CFileDialog::OnFileNameCommitted);

    OkButton = MakeButton(this, OkCaption, 225, 270);
    OkButton->onClick.Bind(this, &CFileDialog::OnOk);
    CancelButton = MakeButton(this, "Cancel", 125, 270);
    CancelButton->onClick.Bind(this, &CFileDialog::OnCancel);

    SetPosition(200, 200);
    SetDecoratorType(DECORATOR_TitleFrame);
    SetSize(330, 325);
    return kOk;
}

Result CFileDialog::Uninitialize() {
    for (CWindow** child :
         {reinterpret_cast<CWindow**>(&OkButton), reinterpret_cast<CWindow**>(&CancelButton),
          reinterpret_cast<CWindow**>(&FileNameLabel), reinterpret_cast<CWindow**>(&DirectoryLabel),
          reinterpret_cast<CWindow**>(&FileNameField), reinterpret_cast<CWindow**>(&RecentDirectories),
          reinterpret_cast<CWindow**>(&FileList)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    return CWindow::Uninitialize() & kGenericFailure;
}

// Joins the name to the folder shown now, not to the one it was picked in; this is why
// OnItemActivated drops the names when it changes folder. An index past the end gives an empty
// path.
CPathParts CFileDialog::GetSelectedPath(size_t i) const {
    CPathParts path;
    if (i >= ChosenNames.size()) return path;
    path.SetFromParts(CurrentPath.root, CurrentPath.directory, ChosenNames[i]);
    // A typed name without extension takes the filter's ("level" becomes "level.pkg", not "level.").
    if (path.extension.empty() && ExtensionFilter != "*") path.extension = ExtensionFilter;
    return path;
}

bool CFileDialog::SelectedFileExists(size_t i) const { return i < ChosenNames.size() && GetSelectedPath(i).FileExists(); }

void CFileDialog::FillRecentDirectories() {
    const std::string& data = CFilename::GetDataDirectory();
    CEditionInterface* edition = CEditionInterface::Instance();
    CPathParts location;
    std::vector<std::string> recent;
    if (edition) {
        const DialogLocationEntry& entry = edition->GetLocationEntry(SettingsKey);
        location = entry.Location;
        for (const CPathParts& r : entry.Recent)
            if (InsideData(r.directory)) recent.push_back(r.directory);
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // An empty data directory would match every path and is ruled out separately. With data
    // "C:\game\data\", a location of that root and directory "maps\" is kept, while one on another
    // root falls back to the top of the data directory.
    const bool underData = (location.root + location.directory).rfind(data, 0) == 0 && !data.empty() &&
                           InsideData(location.directory);
    CurrentPath.root = data;
    CurrentPath.directory = underData ? location.directory : std::string();
    CurrentPath.baseName = "*";
    CurrentPath.extension = ExtensionFilter;
    // Oldest first at the end, the others from the second oldest on.
    std::reverse(recent.begin(), recent.end());
    // If Recent holds c, b, a, the reversed order is a, b, c: a is appended, b goes in at 0 and c
    // at 1, so the list reads b, c, a. OnRecentDirectoryChosen relies on the two-character prefix
    // added here.
    for (size_t i = 0; i < recent.size(); ++i)
        RecentDirectories->AddItem(i == 0 ? -1 : static_cast<int32_t>(i - 1), ".\\" + recent[i], 0);
}

void CFileDialog::FillFileList() {
    CDirectoryBrowsing lister;
    lister.SetDirectoriesFirst(true);
    lister.SetSortKey(CDirectoryBrowsing::kByName);
    RecentDirectories->editBox->SetText(".\\" + CurrentPath.directory);
    FileList->Clear();
    lister.Browse(CurrentPath.root + CurrentPath.directory, CurrentPath.extension);
    // The top of the data directory gets no parent row from here, since its parent lies outside
    // the root.
    if (!CurrentPath.directory.empty())
        FileList->AddItem(-1, "..", kFolderRow, nullptr, nullptr)->iconPart = EditorIcon(EEditorIcon::Folder);
    for (const CDirectoryBrowsing::Entry& entry : lister.GetEntries()) {
        const bool folder = entry.IsDirectory();
        FileList->AddItem(-1, entry.name, folder ? kFolderRow : kFileRow, nullptr, nullptr)->iconPart =
            EditorIcon(folder ? EEditorIcon::Folder : EEditorIcon::File);
    }
    lister.Clear();
}

// A missing row also gives false, so callers must check the row themselves before they treat false
// as a file.
bool CFileDialog::IsFolderRow(int32_t row) { return FileList->GetItem(row) && FileList->GetItemData(row) == kFolderRow; }

void CFileDialog::OnItemActivated(int32_t row) {
    if (!FileList->currentItem || row < 0 || !FileList->GetItem(row)) return;
    if (!IsFolderRow(row)) {
        // OnOk can end with the owner uninitialising the dialog, which nulls FileList, so this
        // branch must return without touching any control.
        OnOk();
        return;
    }
    const std::string name = FileList->GetItemText(row);
    if (name == "..") CurrentPath.GoToParent();
    else CurrentPath.AppendDirectory(name);
    FillFileList();
    ChosenNames.clear();
    UpdateFileNameField();
}

void CFileDialog::OnSelectionChanged() {
    const int32_t row = CListBox::RowOf(FileList->currentItem);
    // Selecting a folder keeps the file name chosen before; only activating the folder opens it.
    if (row < 0 || IsFolderRow(row)) return;
    ChosenNames = {FileList->GetItemText(row)};
    UpdateFileNameField();
}

// Names are kept in the order in which they were selected, and the owner receives them in that
// order.
void CFileDialog::OnItemToggled(CListBoxItem* item, bool selected) {
    if (!item || item->userData == kFolderRow) return;
    if (selected) {
        ChosenNames.push_back(item->text);
    } else {
        const auto it = std::find(ChosenNames.begin(), ChosenNames.end(), item->text);
        if (it != ChosenNames.end()) ChosenNames.erase(it);
    }
    UpdateFileNameField();
}

// Up to one name can be edited in the field. Several are shown quoted, as in "a.pkg" "b.pkg", and
// locked, because OnOk then takes ChosenNames and never parses this text.
void CFileDialog::UpdateFileNameField() {
    if (ChosenNames.size() <= 1) {
        FileNameField->SetReadOnly(false);
        FileNameField->SetText(ChosenNames.empty() ? std::string() : ChosenNames.front());
    } else {
        std::string text;
        for (const std::string& name : ChosenNames) text += (text.empty() ? "\"" : " \"") + name + "\"";
        FileNameField->SetText(text);
        FileNameField->SetReadOnly(true);
    }
    ResetFieldColours(FileNameField);
}

void CFileDialog::OnFileNameCommitted() {
    const std::string text = FileNameField->Text().GetText();
    if (!IsAcceptedName(text)) return;
    // Split from copies: the path's own parts are cleared first.
    const CPathParts folder = CurrentPath;
    CurrentPath.SetFromParts(folder.root, folder.directory, text);
    if (ExtensionFilter == "*") return;
    // The filter's extension replaces the typed one in CurrentPath, so that later listings still
    // use the filter. With filter "pkg", typing "level.txt" gives CurrentPath the extension "pkg",
    // while ChosenNames keeps the text as typed.
    CurrentPath.extension = ExtensionFilter;
    ChosenNames = {text};
    UpdateFileNameField();
}

void CFileDialog::OnOk() {
    // With fewer than two names the field decides, so text that was typed but not committed with
    // Enter counts too.
    if (ChosenNames.size() < 2) ChosenNames = {FileNameField->Text().GetText()};
    for (const std::string& name : ChosenNames)
        if (!IsAcceptedName(name)) return;
    // Every name is checked before anything takes effect: one bad or absent file leaves the dialog
    // open and the location unsaved.
    if (ExistingFilesOnly)
        for (const std::string& name : ChosenNames)
            if (!FileExistsOnDisk(CurrentPath.root + CurrentPath.directory + name)) return;
    // Must come before onConfirm, since the dialog may be gone afterwards. FillRecentDirectories
    // reads the entry back under the same key.
    if (CEditionInterface* edition = CEditionInterface::Instance()) edition->RememberLocation(SettingsKey, CurrentPath);
    // The owner may uninitialise the dialog here: nothing follows.
    onConfirm();
}

// As with onConfirm, the owner may uninitialise the dialog inside onClose, so that call has to
// stay last.
void CFileDialog::OnCancel() {
    if (!CanClose()) return;
    SetDockMode(DOCK_None, nullptr, false);
    onClose(this);
}

void CFileDialog::OnRecentDirectoryChosen() {
    const int32_t row = RecentDirectories->GetSelection();
    if (row < 0) return;
    const std::string text = RecentDirectories->dropList->GetItemText(row);
    // Strips the ".\" prefix: ".\maps\" becomes "maps\", and a bare ".\" becomes the empty string,
    // the top of the data directory.
    const std::string directory = text.size() > 2 ? text.substr(2) : std::string();
    if (!InsideData(directory)) return;
    CurrentPath.directory = directory;
    CurrentPath.baseName = "*";
    CurrentPath.extension = ExtensionFilter;
    // Should this reset raise the event again, the nested call ends at the test for a negative
    // row.
    RecentDirectories->SetSelection(-1, true);
    FillFileList();
}

}  // namespace brisko
