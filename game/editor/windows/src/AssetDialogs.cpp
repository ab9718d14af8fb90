/*
 * Runs the modal dialogs that add assets from files to a package and that edit one asset. Adding
 * takes two steps: AddAssets opens a file dialog, OnFilesChosen replaces it with a property window
 * on a prototype object, and OnAddConfirmed makes one asset per chosen file with the prototype's
 * values. The button callbacks take no arguments, so what passes between the steps lives in static
 * slots and in the asset type's ChosenFiles and TargetPackage. Each entry point returns at once
 * while a dialog of its own is open.
 */
#include "editorwindows/AssetDialogs.h"

#include <string>
#include <vector>

#include "core/CAsset.h"
#include "core/CFilename.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/CPropertyInfo.h"
#include "core/ObjectSerialization.h"
#include "editorbrowsers/CAssetType.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorcore/CEditionContext.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

CFileDialog* CAssetDialogs::AddFileDialog = nullptr;
CBaseClass* CAssetDialogs::AddPrototype = nullptr;
CPropertyWindow* CAssetDialogs::AddPrototypeWindow = nullptr;
CPackage* CAssetDialogs::AddTargetPackage = nullptr;
CAssetType* CAssetDialogs::AddType = nullptr;
CPropertyWindow* CAssetDialogs::EditWindow = nullptr;

namespace {

void PushModal(CWindow* window) {
    if (CWindowManager* manager = CWindowManager::Instance()) manager->PushModal(window);
}

// A property window without browsing, in a caption frame, showing the object.
CPropertyWindow* OpenPropertyDialog(CAssetType* type, CBaseClass* object) {
    auto* window = new CPropertyWindow();
    CObjectRegistry::Get()->AddLiveObject(window);
    if (const CWindowShared* shared = CWindowShared::Instance()) window->SetBackgroundColor(shared->panelBackground);
    window->NoBrowsing = true;
    window->Initialize();
    window->BrowseBar->Inspect(object);
    window->SetDecoratorType(DECORATOR_TitleFrame);
    window->SetText("Add " + type->DisplayName + " asset");
    window->SetPosition(150, 150);
    window->SetSize(370, 400);
    return window;
}

void SetButtons(CPropertyWindow* window, const std::vector<std::pair<std::string, void (*)()>>& buttons) {
    CPropertyActionBar* bar = window->ActionBar;
    bar->CustomButtons.clear();
    for (const auto& [caption, callback] : buttons) {
        CPropertyActionBarButton record;
        record.Caption = caption;
        record.ClickCallback.BindFunction(callback);
        bar->CustomButtons.push_back(std::move(record));
    }
    bar->SetMode(CPropertyActionBar::kCustom);
}

// The package manager may have unloaded the target while the dialogs were open.
bool PackageIsLoaded(CPackage* package) {
    CPackageManager* packages = CPackageManager::Instance();
    // A null package counts as not loaded. Without a package manager there is no list to check
    // against, so a non-null package is accepted.
    if (!package || !packages) return package != nullptr && !packages;
    // The pointer is compared and not followed, because the package may already be destroyed.
    for (int32_t i = 0; i < packages->GetPackageCount(); ++i)
        if (packages->GetPackageAt(i) == package) return true;
    return false;
}

// Empties the slot before Uninitialize, so that a callback running during it finds null and cannot
// release the object a second time.
template <typename T>
void ReleaseDialog(T*& slot) {
    T* object = slot;
    slot = nullptr;
    if (object) object->Uninitialize();
}

}  // namespace

void CAssetDialogs::AddAssets(CAssetType* type, CPackage* package) {
    if (!type || AddFileDialog || AddPrototypeWindow) return;
    type->ChosenFiles.clear();
    type->TargetPackage = package;
    // The later steps read the type from this slot, so it stays set until the dialogs are
    // confirmed, cancelled or closed.
    AddType = type;
    auto* dialog = new CFileDialog();
    CObjectRegistry::Get()->AddLiveObject(dialog);
    dialog->MultipleSelection = true;
    dialog->OkCaption = "Add";
    dialog->SettingsKey = type->ClassName;
    dialog->RootText = CFilename::GetDataDirectory();
    dialog->ExtensionFilter = type->GetImportExtension();
    dialog->ExistingFilesOnly = true;
    AddFileDialog = dialog;
    dialog->Initialize();
    dialog->SetText("Select assets");
    dialog->onConfirm.BindFunction(&CAssetDialogs::OnFilesChosen);
    dialog->onClose.BindFunction([](CWindow*) { OnFileDialogClosed(); });
    PushModal(dialog);
}

void CAssetDialogs::OnFileDialogClosed() {
    ReleaseDialog(AddFileDialog);
    AddType = nullptr;
}

void CAssetDialogs::OnFilesChosen() {
    CAssetType* type = AddType;
    if (!AddFileDialog || !type) return;
    AddPrototype = CObjectRegistry::Get()->CreateObject(type->ClassName);
    if (!AddPrototype) {
        // Closing here also clears AddType and the dialog slot; a slot left filled would block the
        // next AddAssets.
        OnFileDialogClosed();
        return;
    }
    AddPrototype->Initialize();
    // The names and directories belong to the file dialog, so the full list is built in the type
    // before the dialog is released.
    for (const std::string& name : AddFileDialog->ChosenNames) {
        CPathParts parts;
        parts.SetFromParts(AddFileDialog->RootText, AddFileDialog->CurrentPath.directory, name);
        type->ChosenFiles.push_back(parts);
    }
    ReleaseDialog(AddFileDialog);

    CPropertyWindow* window = OpenPropertyDialog(type, AddPrototype);
    std::vector<std::string>& excluded = window->List->ExcludedNames;
    excluded = {"Name", "AssetFilename"};
    std::vector<CPropertyInfo*> properties;
    AddPrototype->GetProperties(properties);
    // Properties that are not saved are hidden, because OnAddConfirmed copies saved ones only and
    // a value typed there would be lost.
    for (CPropertyInfo* property : properties)
        if (!property->IsSaved()) excluded.push_back(property->GetName());
    // The window already inspected the prototype before the exclusions were set, so its rows are
    // built again.
    window->List->Rebuild(false);
    AddPrototypeWindow = window;
    SetButtons(window, {{"Cancel", &CAssetDialogs::OnAddCancelled}, {"Add", &CAssetDialogs::OnAddConfirmed}});
    AddTargetPackage = type->TargetPackage;
    PushModal(window);
}

void CAssetDialogs::OnAddCancelled() {
    // The window goes before the prototype it shows.
    ReleaseDialog(AddPrototypeWindow);
    ReleaseDialog(AddPrototype);
    AddTargetPackage = nullptr;
    AddType = nullptr;
}

void CAssetDialogs::OnAddConfirmed() {
    CAssetType* type = AddType;
    ReleaseDialog(AddPrototypeWindow);
    // The prototype outlives its window because its values are copied below. The package is
    // checked again since it was chosen before the dialogs opened.
    if (type && AddPrototype && PackageIsLoaded(AddTargetPackage)) {
        const std::vector<std::string> excluded = {"Name", "AssetFilename"};
        for (const CPathParts& parts : type->ChosenFiles) {
            CBaseClass* object = CObjectRegistry::Get()->CreateObject(type->ClassName);
            // Assets made for earlier files stay in the package.
            if (!object) break;
            if (object->IsKindOf("CAsset"))
                static_cast<CAsset*>(object)->StoreAssetFilename(
                    CFilename(parts.GetFullPath(), parts.GetRelativePath(), true));
            // The file name and the first group of values are in place when Initialize runs; the
            // late group follows it, so Initialize cannot overwrite them. Name and AssetFilename
            // are left out of both passes because they differ for each file.
            CopyProperties(object, AddPrototype, kCopyInitSetter | kCopySavedOnly | kCopyVisibleOnly, excluded);
            object->Initialize();
            CopyProperties(object, AddPrototype, kCopyLateOnly | kCopySavedOnly | kCopyVisibleOnly, excluded);
            object->SetName(parts.baseName);
            AddTargetPackage->AddObject(object);
        }
        // The package browser shows the package as modified, so the new assets get saved.
        if (!type->ChosenFiles.empty()) MarkPackageModified(AddTargetPackage);
    }
    ReleaseDialog(AddPrototype);
    AddTargetPackage = nullptr;
    AddType = nullptr;
}

void CAssetDialogs::EditAsset(CAssetType* type, CAsset* asset) {
    if (!type || EditWindow) return;
    // The window works on the asset itself, without a prototype, so Ok has nothing to copy back
    // and only closes it.
    CPropertyWindow* window = OpenPropertyDialog(type, asset);
    SetButtons(window, {{"Ok", &CAssetDialogs::OnEditClosed}});
    EditWindow = window;
    PushModal(window);
}

void CAssetDialogs::OnEditClosed() { ReleaseDialog(EditWindow); }

}  // namespace brisko
