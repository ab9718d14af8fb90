/*
 * Shows the loaded packages as rows in the package manager's order, and reloads, saves, adds or
 * removes them. Each row carries its package pointer as data, which goes through Listed before it
 * is used as a package. Selecting a row sets the manager's current package and the button states.
 * Listeners on the packages refresh the modified marks, and a listener on the manager rebuilds the
 * rows when the set of packages changes. New packages come from a modal CFileDialog, whose events
 * lead back here.
 */
#include "editorbrowsers/CPackageBrowser.h"

#include <algorithm>
#include <filesystem>

#include "shell/CGame.h"
#include "core/CFilename.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "core/ReportingHooks.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/EditorIcons.h"
#include "editorcore/CEditionInterface.h"
#include "editortools/CEditionPreferences.h"
#include "toolkit/CButton.h"
#include "toolkit/CLabel.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

// Returns the package only while the manager still knows it, so a pointer left in a row after its
// package was unloaded turns into null.
CPackage* Listed(CPackage* package) {
    CPackageManager* packages = CPackageManager::Instance();
    return packages && package && packages->IndexOfPackage(package) >= 0 ? package : nullptr;
}

// True for anything at the path, readable or not.
bool ExistsOnDisk(std::string path) {
    // The game's paths may use backslashes, which are not separators on every platform, so they
    // are converted first.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::error_code error;
    // Looks at the entry itself without following links, so a link whose target is gone still
    // counts as something that stands there.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CPackageBrowser, CWindow, false)
void CPackageBrowser::RegisterProperties(CClassInfo*) {}

CPackageBrowser::CPackageBrowser() { BRISKO_CONSTRUCT_CLASS(); }

Result CPackageBrowser::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);

    PackagesLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    PackagesLabel->Initialize();
    PackagesLabel->SetText("Packages:");
    AddChild(PackagesLabel, false);

    Packages = static_cast<CListBox*>(CListBox::CreateInstance());
    Packages->showIcons = true;
    Packages->Initialize();
    Packages->onSelectionChanged.Bind(this, &CPackageBrowser::OnPackageSelected);
    Packages->onItemActivated.BindFunction([this](int32_t row) {
        if (!Packages->GetItem(row)) return;
        // The pointer is checked at the time of the click, since the package may have been
        // unloaded after the row was made.
        if (CPackage* package = Listed(reinterpret_cast<CPackage*>(Packages->GetItemData(row)))) Inspect(package);
    });
    AddChild(Packages, false);

    Buttons = CButtonsBar::CreateBrowserBar(this);
    ReloadButton = Buttons->AddButton("Reload");
    ReloadButton->onClick.Bind(this, &CPackageBrowser::OnReload);
    SaveButton = Buttons->AddButton("Save");
    SaveButton->onClick.Bind(this, &CPackageBrowser::OnSave);
    AddButton = Buttons->AddButton("Add");
    AddButton->onClick.Bind(this, &CPackageBrowser::OnAdd);
    RemoveButton = Buttons->AddButton("Remove");
    RemoveButton->onClick.Bind(this, &CPackageBrowser::OnRemove);

    if (CPackageManager* packages = CPackageManager::Instance()) {
        for (int32_t i = 0; i < packages->GetPackageCount(); ++i)
            if (CPackage* package = packages->GetPackageAt(i)) AppendPackage(package);
        // Packages loaded or unloaded elsewhere join or leave the list.
        m_listListener = packages->AddListListener([this] { OnPackagesListed(); });
    }
    // Stays at the end: selecting can run OnPackageSelected, which uses all four buttons without a
    // null check.
    if (!Packages->currentItem && Packages->RowCount() > 0) Packages->SelectRow(0, true);
    return kOk;
}

Result CPackageBrowser::Uninitialize() {
    CloseFileDialog();
    // The listener captures this browser and must not outlive it. A value of 0 means that none was
    // registered, as when there was no manager.
    if (CPackageManager* packages = CPackageManager::Instance(); packages && m_listListener)
        packages->RemoveListListener(m_listListener);
    m_listListener = 0;
    // The packages outlive the browser: they stop calling it.
    if (Packages)
        for (int32_t row = 0; row < Packages->RowCount(); ++row)
            if (CPackage* package = Listed(reinterpret_cast<CPackage*>(Packages->GetItemData(row))))
                if (row > 0) package->SetChangeListener(nullptr);
    for (CWindow** child : {reinterpret_cast<CWindow**>(&Buttons), reinterpret_cast<CWindow**>(&PackagesLabel),
                            reinterpret_cast<CWindow**>(&Packages)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    // The buttons belong to the bar and were uninitialised with it, so these pointers are only
    // forgotten.
    ReloadButton = SaveButton = AddButton = RemoveButton = nullptr;
    return CWindow::Uninitialize() & kGenericFailure;
}

CListBoxItem* CPackageBrowser::AppendPackage(CPackage* package) {
    CListBoxItem* item = Packages->AddItem(-1, package->GetName(), reinterpret_cast<uintptr_t>(package), nullptr, nullptr);
    CPackageManager* packages = CPackageManager::Instance();
    // The default package (the first) has no file and no listener.
    if (packages && packages->IndexOfPackage(package) > 0)
        package->SetChangeListener([this](CPackage* changed) { OnPackageChanged(changed); });
    ShowModified(item, package);
    return item;
}

// An unmodified package has no icon, and a modified one has a different icon while its row is
// current. A null item is accepted because a changed package may have no row.
void CPackageBrowser::ShowModified(CListBoxItem* item, CPackage* package) {
    if (!item) return;
    if (!package || !package->IsModified()) item->iconPart = nullptr;
    else item->iconPart = EditorIcon(item == Packages->currentItem ? EEditorIcon::CurrentModifiedPackage
                                                                    : EEditorIcon::ModifiedPackage);
}

CPackage* CPackageBrowser::CurrentPackage() {
    if (!Packages || !Packages->currentItem) return nullptr;
    return Listed(reinterpret_cast<CPackage*>(Packages->currentItem->userData));
}

// A package without a file can never be saved. Outside a running game any other package can;
// during one, only preferences of the expected class can forbid it, so missing preferences allow
// saving.
bool CPackageBrowser::SaveAllowed(CPackage* package) const {
    if (!package || package->GetFilename().GetFullPath().empty()) return false;
    CEditionInterface* edition = CEditionInterface::Instance();
    CGame* game = edition ? edition->GetGame() : nullptr;
    if (!game || !game->IsRunning()) return true;
    CBaseClass* preferences = edition->GetPreferences();
    return !(preferences && preferences->IsKindOf("CEditionPreferences")) ||
           static_cast<CEditionPreferences*>(preferences)->GetAllowSaveDuringGame();
}

void CPackageBrowser::OnPackageSelected() {
    CPackageManager* packages = CPackageManager::Instance();
    if (!packages) return;
    // The previous current package goes back to the plain modified mark.
    if (CPackage* previous = packages->GetCurrentPackage(); previous && previous->IsModified())
        if (CListBoxItem* item = Packages->FindItemByData(reinterpret_cast<uintptr_t>(previous)))
            item->iconPart = EditorIcon(EEditorIcon::ModifiedPackage);
    // With no current row the first one is selected instead, and the rest is left to the call
    // which that selection raises. An empty list leaves the manager without a current package.
    if (!Packages->currentItem) {
        if (Packages->RowCount() > 0) Packages->SelectRow(0, true);
        else packages->SetCurrentPackage(nullptr);
        return;
    }
    CPackage* package = CurrentPackage();
    packages->SetCurrentPackage(package);
    ShowModified(Packages->currentItem, package);
    // The default package has no file, so Reload and Remove are disabled for it.
    const bool hasFile = package && !package->GetFilename().GetFullPath().empty();
    ReloadButton->SetEnabled(hasFile);
    SaveButton->SetEnabled(SaveAllowed(package));
    AddButton->SetEnabled(true);
    RemoveButton->SetEnabled(hasFile);
}

void CPackageBrowser::OnPackageChanged(CPackage* package) {
    if (!Packages) return;
    ShowModified(Packages->FindItemByData(reinterpret_cast<uintptr_t>(package)), package);
}

void CPackageBrowser::OnReload() {
    CPackage* package = CurrentPackage();
    CPackageManager* packages = CPackageManager::Instance();
    if (!package || !packages) return;
    packages->LoadPackage(package);
    // The current item is read again after loading, because a change of the package list can
    // rebuild the rows in the meantime.
    ShowModified(Packages->currentItem, package);
}

void CPackageBrowser::OnSave() {
    CPackage* package = CurrentPackage();
    CPackageManager* packages = CPackageManager::Instance();
    if (!package || !packages) return;
    // A failed save is reported by the package manager and keeps the package modified.
    packages->SavePackage(package);
    ShowModified(Packages->currentItem, package);
}

void CPackageBrowser::OnAdd() {
    // Only one dialog exists at a time; one that is still open is closed before its pointer is
    // overwritten.
    CloseFileDialog();
    FileDialog = static_cast<CFileDialog*>(CFileDialog::CreateInstance());
    // These options must be set before Initialize, which binds the list events and builds the
    // captions and the file filter from them. Setting MultipleSelection later would leave the
    // wrong event bound.
    FileDialog->MultipleSelection = true;
    FileDialog->SettingsKey = "CPackageBrowser";
    FileDialog->OkCaption = "Add";
    FileDialog->ExtensionFilter = "pkg";
    FileDialog->ExistingFilesOnly = false;
    FileDialog->RootText = CFilename::GetDataDirectory();
    FileDialog->Initialize();
    FileDialog->SetText("Add or create package");
    FileDialog->onConfirm.Bind(this, &CPackageBrowser::OnAddConfirmed);
    FileDialog->onClose.BindFunction([this](CWindow*) { CloseFileDialog(); });
    if (CWindowManager* manager = CWindowManager::Instance()) manager->PushModal(FileDialog);
}

void CPackageBrowser::OnAddConfirmed() {
    CPackageManager* packages = CPackageManager::Instance();
    if (!FileDialog || !packages) return;
    // Each name takes one of three ways: a readable file is loaded, an unreadable entry is skipped
    // with a warning, and a free name becomes a new package. A skipped name does not stop the
    // others.
    for (size_t i = 0; i < FileDialog->ChosenNames.size(); ++i) {
        const CPathParts path = FileDialog->GetSelectedPath(i);
        // Directory "maps\", base name "level" and extension "pkg" give "maps\level.pkg", relative
        // to the data directory.
        const std::string relative = path.directory + path.baseName + "." + path.extension;
        CPackage* package = nullptr;
        if (FileDialog->SelectedFileExists(i)) {
            package = packages->CreatePackage(CFilename(CFilename::GetDataDirectory() + relative, relative, true));
            packages->LoadPackage(package);
        } else if (ExistsOnDisk(path.GetFullPath())) {
            // Something that cannot be read stands there: it is not replaced by an empty package.
            Warn(("Warning: " + relative + " exists but cannot be opened; it is left as it is.").c_str());
            continue;
        } else {
            CFilename name;
            SetPath(name, relative, kFolderData);
            package = packages->CreatePackage(name);
            // The empty package is written at once, so that its file can exist before the startup
            // list is saved.
            packages->SavePackage(package);
        }
        // The list follows the packages added.
        CListBoxItem* item = Packages->FindItemByData(reinterpret_cast<uintptr_t>(package));
        // Creating the package may already have added its row through the list listener, so a row
        // is appended only if none is found.
        if (!item) item = AppendPackage(package);
        Packages->SelectItem(item, true);
    }
    // Written once after the loop, when all the chosen packages have been handled.
    packages->SaveStartupList();
    // This runs inside the dialog's own OnOk, which does nothing after onConfirm, so the dialog
    // can be taken down here.
    CloseFileDialog();
}

void CPackageBrowser::OnRemove() {
    CPackageManager* packages = CPackageManager::Instance();
    if (!Packages || !Packages->currentItem || !packages) return;
    // The item goes with its package: a stale item would hand out an unloaded package.
    if (CPackage* package = CurrentPackage()) {
        package->SetChangeListener(nullptr);
        // The change listener is removed first, so that unloading cannot call back for a package
        // that is on its way out. The index is looked up at this point because positions shift as
        // packages come and go.
        packages->UnloadPackageAt(packages->IndexOfPackage(package));
        packages->SaveStartupList();
    }
    // Also drops a row whose package was already gone. If the list listener has rebuilt the rows
    // by now, the comparison finds them equal and nothing is done twice.
    OnPackagesListed();
    Packages->SelectRow(0, true);
}

void CPackageBrowser::OnPackagesListed() {
    CPackageManager* packages = CPackageManager::Instance();
    if (!Packages || !packages) return;
    // Rows and packages are compared by position, so a changed order also causes a rebuild. When
    // they match, the rows and the selection stay untouched.
    bool same = Packages->RowCount() == packages->GetPackageCount();
    for (int32_t row = 0; same && row < Packages->RowCount(); ++row)
        same = Packages->GetItemData(row) == reinterpret_cast<uintptr_t>(packages->GetPackageAt(row));
    if (same) return;
    // Must be read before the rows are cleared, since it comes from the current item. It is null
    // if that package was unloaded, and the first row is then selected below.
    CPackage* current = CurrentPackage();
    Packages->ClearSelection(false);
    // The items are about to go, so the pointer is dropped before Clear and cannot lead to a
    // removed row.
    Packages->currentItem = nullptr;
    Packages->Clear();
    // AppendPackage sets the change listeners again along with the rows, so packages that are new
    // to the list get theirs here.
    for (int32_t i = 0; i < packages->GetPackageCount(); ++i)
        if (CPackage* package = packages->GetPackageAt(i)) AppendPackage(package);
    CListBoxItem* item = current ? Packages->FindItemByData(reinterpret_cast<uintptr_t>(current)) : nullptr;
    if (item) Packages->SelectItem(item, true);
    else if (Packages->RowCount() > 0) Packages->SelectRow(0, true);
}

void CPackageBrowser::CloseFileDialog() {
    if (!FileDialog) return;
    CFileDialog* dialog = FileDialog;
    // The pointer is cleared before the dialog is uninitialised, so a close event raised meanwhile
    // finds no dialog and returns.
    FileDialog = nullptr;
    dialog->Uninitialize();
}

void CPackageBrowser::OnResize(int32_t width, int32_t height) {
    if (!PackagesLabel || !Packages || !Buttons) return;
    PackagesLabel->SetPosition(5, 3);
    PackagesLabel->SetSize(width - 10, 18);
    Packages->SetPosition(5, 23);
    // At a height of 200 the list runs from 23 to 161, which leaves 4 above the button bar at 165.
    Packages->SetSize(width - 10, height - 62);
    Buttons->SetPosition(5, height - 35);
    Buttons->SetSize(width - 10, 22);
}

}  // namespace brisko
