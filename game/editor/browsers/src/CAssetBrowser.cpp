/*
 * Shows the assets of one package and one type as a scrolling list of pictures with captions,
 * beside a preview panel supplied by the type. Choosing a package or type rebuilds the list, and
 * every change of selection goes through SelectEntry, which keeps highlight, preview, keyboard
 * focus and button states in step. The listed assets are held by references that report a
 * deletion, so an entry disappears when its asset dies, whoever deleted it. Entries point into the
 * reference array by slot, because list positions shift on removal and slots do not. The type
 * objects must outlive the chooser rows and the current type, which hold plain pointers to them.
 */
#include "editorbrowsers/CAssetBrowser.h"

#include <algorithm>

#include "core/CAsset.h"
#include "core/CObjectRegistry.h"
#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/ReportingHooks.h"
#include "editorbrowsers/CAssetType.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorcore/CEditionContext.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"
#include "toolkit/CToolbar.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

constexpr uint32_t kKeyUp = 0x26;
constexpr uint32_t kKeyDown = 0x28;
constexpr uint32_t kKeyDelete = 0x2E;
// Control+C arrives as the character code 3, so copying is handled in OnChar and not among the key
// codes above.
constexpr uint32_t kCharCopy = 3;
const CColor kCaptionColour(0, 0, 0.5f, 1);

// Accepts null because UpdateButtons can run while the button pointers are unset, for example
// through ClearEntries when Uninitialize follows a failed Initialize.
void SetButtonEnabled(CButton* button, bool enabled) {
    if (button) button->SetEnabled(enabled);
}

}  // namespace

// Entry captions.

void CAssetEntryLabel::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) { Browser->SelectEntry(Index); }

void CAssetEntryLabel::OnMouseDoubleClick(int32_t, int32_t, int32_t, uint32_t) { Browser->OnEdit(); }

// Moves the selection by one and stops at both ends. The upper check matters because SelectEntry
// turns an index past the end into "no selection": with 3 entries, Down on entry 2 would otherwise
// clear the selection. Delete uninitialises this very caption through RemoveEntry, so it must stay
// the last step.
void CAssetEntryLabel::OnKeyDown(uint32_t key, uint32_t) {
    const int32_t selected = Browser->SelectedEntry;
    if (selected < 0) return;
    if (key == kKeyUp && selected >= 1) Browser->SelectEntry(selected - 1);
    else if (key == kKeyDown && selected + 1 < static_cast<int32_t>(Browser->Entries.size()))
        Browser->SelectEntry(selected + 1);
    else if (key == kKeyDelete) Browser->DeleteSelectedAsset();
}

void CAssetEntryLabel::OnChar(uint32_t character) {
    if (character == kCharCopy) Browser->CopySelectedAsset();
}

// Without the shared resources a highlighted caption keeps the ordinary background and differs by
// its white text alone.
void CAssetEntryLabel::SetHighlighted(bool on) {
    Highlighted = on;
    const CWindowShared* shared = CWindowShared::Instance();
    SetBackgroundColor(on && shared ? shared->selection : kCaptionColour);
    Text().textColor = on ? CColor(1, 1, 1, 1) : CColor(0, 0, 0, 1);
}

// The browser.

BRISKO_IMPLEMENT_CLASS(CAssetBrowser, CWindow, false)
void CAssetBrowser::RegisterProperties(CClassInfo*) {}

// The browser is both owner and listener of the asset references, which is how a deleted asset
// reaches OnReferenceCleared.
CAssetBrowser::CAssetBrowser() : m_assets(this, this) { BRISKO_CONSTRUCT_CLASS(); }

CAssetBrowser::~CAssetBrowser() = default;

Result CAssetBrowser::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    const CWindowShared* shared = CWindowShared::Instance();
    BuildToolbar();

    if (MakeAssetTypes) AssetTypes = MakeAssetTypes();
    else Warn("Warning: the asset types are missing; the asset browser lists nothing.");
    // The row data is a raw pointer into AssetTypes, which OnTypeChosen casts back, so the
    // vector's objects must stay alive while the rows exist.
    for (const auto& type : AssetTypes)
        TypeChooser->AddItem(-1, type->DisplayName, reinterpret_cast<uintptr_t>(type.get()));

    AssetList = static_cast<CScrollView*>(CScrollView::CreateInstance());
    if (shared) AssetList->SetBackgroundColor(shared->panelBackground);
    AssetList->Initialize();
    AddChild(AssetList, false);

    Buttons = CButtonsBar::CreateBrowserBar(this);
    AddButton = Buttons->AddButton("Add");
    AddButton->onClick.Bind(this, &CAssetBrowser::OnAdd);
    EditButton = Buttons->AddButton("Edit");
    EditButton->onClick.Bind(this, &CAssetBrowser::OnEdit);
    CaptureButton = Buttons->AddButton("Capture");
    CaptureButton->onClick.Bind(this, &CAssetBrowser::OnCapture);
    BatchButton = Buttons->AddButton("Batch");
    BatchButton->onClick.Bind(this, &CAssetBrowser::OnBatch);

    if (TypeChooser->dropList->RowCount() > 0) TypeChooser->SetSelection(0, true);
    FillPackageChooser();
    return kOk;
}

void CAssetBrowser::BuildToolbar() {
    const CWindowShared* shared = CWindowShared::Instance();
    Toolbar = static_cast<CToolbar*>(CToolbar::CreateInstance());
    Toolbar->itemHeight = 22;
    if (shared) Toolbar->SetBackgroundColor(shared->panelBackground);
    Toolbar->Initialize();
    Toolbar->SetDecoratorType(DECORATOR_RaisedThin);
    Toolbar->SetDockMode(DOCK_Top, nullptr, false);
    AddChild(Toolbar, false);

    PackageLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    PackageLabel->Initialize();
    PackageLabel->SetText("Package:");
    Toolbar->AddItem(PackageLabel);
    PackageChooser = static_cast<CComboBox*>(CComboBox::CreateInstance());
    PackageChooser->Initialize();
    PackageChooser->onSelectionChanged.Bind(this, &CAssetBrowser::ListAssets);
    Toolbar->AddItem(PackageChooser);
    TypeLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    TypeLabel->Initialize();
    TypeLabel->SetText("  Type:");
    Toolbar->AddItem(TypeLabel);
    TypeChooser = static_cast<CComboBox*>(CComboBox::CreateInstance());
    TypeChooser->Initialize();
    TypeChooser->onSelectionChanged.Bind(this, &CAssetBrowser::OnTypeChosen);
    Toolbar->AddItem(TypeChooser);
}

// The order matters. ClearEntries still talks to CurrentType and AssetList, so it runs before
// either goes. The preview panel is released through its type before AssetTypes destroys that
// type.
Result CAssetBrowser::Uninitialize() {
    CloseFileDialog();
    ClearEntries();
    for (CWindow** child :
         {reinterpret_cast<CWindow**>(&PackageLabel), reinterpret_cast<CWindow**>(&PackageChooser),
          reinterpret_cast<CWindow**>(&TypeLabel), reinterpret_cast<CWindow**>(&TypeChooser),
          reinterpret_cast<CWindow**>(&Toolbar), reinterpret_cast<CWindow**>(&AssetList),
          reinterpret_cast<CWindow**>(&Buttons)}) {
        if (!*child) continue;
        (*child)->Uninitialize();
        *child = nullptr;
    }
    // These four were made by the buttons bar, which has just been uninitialised, so the pointers
    // are dropped here without a call on them.
    AddButton = EditButton = CaptureButton = BatchButton = nullptr;
    if (CurrentType) CurrentType->ReleasePreviewPanel();
    PreviewPanel = nullptr;
    CurrentType = nullptr;
    AssetTypes.clear();
    return CWindow::Uninitialize() & kGenericFailure;
}

CPackage* CAssetBrowser::GetCurrentPackage() const { return static_cast<CPackage*>(m_currentPackage.Get()); }

// Translates a list position into a slot of m_assets. The two differ after a removal: with slots
// 0, 1, 2 and entry 1 removed, position 1 holds slot 2. An index outside the list, including -1
// for no selection, gives none.
CAsset* CAssetBrowser::AssetOf(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(Entries.size())) return nullptr;
    return static_cast<CAsset*>(m_assets[Entries[static_cast<size_t>(index)].Slot]);
}

CAsset* CAssetBrowser::GetSelectedAsset() const { return AssetOf(SelectedEntry); }

// Refills the chooser and restores the selection by position, not by asset, so another asset may
// end up selected if the list changed.
void CAssetBrowser::FillPackageChooser() {
    const int32_t remembered = SelectedEntry;
    PackageChooser->Clear();
    if (CPackageManager* packages = CPackageManager::Instance())
        for (int32_t i = 0; i < packages->GetPackageCount(); ++i)
            if (CPackage* package = packages->GetPackageAt(i))
                PackageChooser->AddItem(-1, package->GetName(), reinterpret_cast<uintptr_t>(package));
    PackageChooser->SetSelection(0, true);
    const int32_t count = static_cast<int32_t>(Entries.size());
    // A remembered position past the end falls back to the last entry: 7 with 3 entries selects 2.
    // With an empty list the result is -1, no selection.
    SelectEntry(remembered < count ? remembered : count - 1);
}

void CAssetBrowser::ListAssets() {
    NextEntryTop = 5;
    ClearEntries();
    const int32_t row = PackageChooser ? PackageChooser->GetSelection() : -1;
    if (row < 0) return;
    auto* chosen = reinterpret_cast<CPackage*>(PackageChooser->dropList->GetItemData(row));
    // A package unloaded since the chooser was filled is no longer in the package manager's list.
    CPackageManager* packages = CPackageManager::Instance();
    if (!packages || packages->IndexOfPackage(chosen) < 0) chosen = nullptr;
    // For an unloaded package this stores none, so UpdateButtons turns Batch off and OnAdd passes
    // null to the type.
    m_currentPackage.Set(chosen);
    if (!chosen || !CurrentType) {
        UpdateButtons();
        return;
    }
    for (int32_t i = 0; i < chosen->GetObjectCount(); ++i) {
        CBaseClass* object = chosen->GetObjectAt(i);
        // The cast relies on the type's ClassName naming CAsset or a class derived from it.
        if (object && object->IsKindOf(CurrentType->ClassName)) AddEntry(static_cast<CAsset*>(object));
    }
    UpdateButtons();
}

// Builds one row, a 64 by 64 picture with its caption to the right, and appends it at
// NextEntryTop. The caption's index is taken from the size of Entries, so the caption must be made
// before the entry is pushed.
void CAssetBrowser::AddEntry(CAsset* asset) {
    if (!asset || !CurrentType || !AssetList) return;
    Entry entry;
    entry.Picture = static_cast<CPicture*>(CPicture::CreateInstance());
    entry.Picture->Initialize();
    entry.Picture->SetTexture(CurrentType->GetPreviewTexture(asset));
    entry.Picture->SetPosition(5, NextEntryTop);
    entry.Picture->SetSize(64, 64);
    entry.Picture->onClick.Bind(this, &CAssetBrowser::OnPictureClicked);
    entry.Picture->SetName(asset->GetName() + "PreviewPictureA");
    AssetList->AddContent(entry.Picture);

    auto* caption = new CAssetEntryLabel(this, static_cast<int32_t>(Entries.size()));
    // The caption is made with new, since its constructor takes the browser and the index, and is
    // therefore entered in the registry by hand.
    CObjectRegistry::Get()->AddLiveObject(caption);
    caption->SetFocusable(true);
    caption->SetBackgroundColor(kCaptionColour);
    caption->Initialize();
    caption->SetText(CurrentType->GetDescription(asset));
    caption->SetHighlighted(false);
    caption->SetPosition(entry.Picture->GetRelativeRect().Width() + 10, NextEntryTop);
    caption->SetSize(256, 64);
    AssetList->AddContent(caption);
    entry.Caption = caption;

    // The count before Add is the index the new reference will get, so these two lines must keep
    // their order.
    entry.Slot = m_assets.Count();
    m_assets.Add(asset);
    Entries.push_back(entry);
    NextEntryTop += kEntryStep;
    AssetList->SetContentSize(225, NextEntryTop, false);
    // The entry must already be in Entries, or SelectEntry would take its index as past the end.
    // As every added entry is selected, a freshly built list ends with its last entry selected.
    SelectEntry(static_cast<int32_t>(Entries.size()) - 1);
}

// Deselects first, while the old caption can still be reset and the preview emptied. The entries
// are then moved to a local vector, so a call that comes back during teardown sees an empty list.
// Clearing m_assets last lets slots start from 0 again.
void CAssetBrowser::ClearEntries() {
    SelectEntry(-1);
    std::vector<Entry> entries = std::move(Entries);
    Entries.clear();
    for (Entry& entry : entries) {
        entry.Caption->Uninitialize();
        entry.Picture->Uninitialize();
    }
    m_assets.Clear();
    if (AssetList) AssetList->SetContentSize(225, 5, false);
    NextEntryTop = 5;
}

// The central selection step; -1 or an index past the end means none. A changed index resets the
// old caption and preview before showing the new ones. An unchanged index skips that work but
// still restores focus and button states.
void CAssetBrowser::SelectEntry(int32_t index) {
    if (index >= static_cast<int32_t>(Entries.size())) index = -1;
    if (index != SelectedEntry) {
        if (SelectedEntry >= 0 && SelectedEntry < static_cast<int32_t>(Entries.size())) {
            Entries[static_cast<size_t>(SelectedEntry)].Caption->SetHighlighted(false);
            if (CurrentType) CurrentType->ShowInPreview(nullptr);
        }
        SelectedEntry = index;
        if (index != -1) {
            const Entry& entry = Entries[static_cast<size_t>(index)];
            const CIntRect& p = entry.Picture->GetAbsoluteRect();
            const CIntRect& c = entry.Caption->GetAbsoluteRect();
            // The area to reveal spans picture and caption plus 5 on each side: a picture from 105
            // to 169 and a caption from 174 to 430 give 100 to 435.
            const CIntRect around(std::min(p.left, c.left) - 5, std::min(p.top, c.top) - 5,
                                  std::max(p.right, c.right) + 5, std::max(p.bottom, c.bottom) + 5);
            if (AssetList) AssetList->EnsureVisible(around);
            entry.Caption->SetHighlighted(true);
            if (CurrentType) CurrentType->ShowInPreview(AssetOf(index));
        }
    }
    // Runs even when the selection did not change, because a click on the picture leaves the focus
    // there, while the arrow keys, Delete and copy are handled by the caption.
    if (SelectedEntry >= 0)
        if (CWindowManager* manager = CWindowManager::Instance())
            manager->SetFocusWindow(Entries[static_cast<size_t>(SelectedEntry)].Caption);
    UpdateButtons();
}

// The callback does not say which picture was clicked, so the one holding the focus is looked up.
// It must run before SelectEntry moves the focus to the caption.
void CAssetBrowser::OnPictureClicked() {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* clicked = manager ? manager->GetFocusWindow() : nullptr;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Picture == clicked) {
            SelectEntry(static_cast<int32_t>(i));
            return;
        }
}

// Swaps the preview panel along with the type: the old type releases its panel before CurrentType
// changes, since afterwards nothing here would reach that type.
void CAssetBrowser::OnTypeChosen() {
    if (CurrentType) CurrentType->ReleasePreviewPanel();
    PreviewPanel = nullptr;
    CurrentType = nullptr;
    const int32_t row = TypeChooser ? TypeChooser->GetSelection() : -1;
    if (row >= 0) {
        CurrentType = reinterpret_cast<CAssetType*>(TypeChooser->dropList->GetItemData(row));
        // The panel must exist before ListAssets, which selects entries as it adds them and so
        // calls ShowInPreview on this type.
        if (CurrentType) PreviewPanel = CurrentType->CreatePreviewPanel(this);
        if (PackageChooser && PackageChooser->GetSelection() >= 0) ListAssets();
    }
    CIntRect client;
    GetClientRect(client);
    // The new panel has no place yet, so the layout is run again with the present client size.
    OnResize(client.Width(), client.Height());
    UpdateButtons();
}

void CAssetBrowser::UpdateButtons() {
    SetButtonEnabled(AddButton, CurrentType != nullptr);
    SetButtonEnabled(EditButton, SelectedEntry >= 0);
    SetButtonEnabled(CaptureButton, CanCapture());
    // Imported blocks need a package to join.
    SetButtonEnabled(BatchButton, IsBuildingBlockType() && GetCurrentPackage());
}

// The class name is compared exactly, so a type for a class derived from CMeshAsset does not
// qualify unless it is marked as building blocks.
bool CAssetBrowser::CanCapture() const {
    return SelectedEntry >= 0 && CurrentType &&
           (CurrentType->ClassName == "CMeshAsset" || CurrentType->BuildingBlocks);
}

bool CAssetBrowser::IsBuildingBlockType() const { return CurrentType && CurrentType->BuildingBlocks; }

void CAssetBrowser::OnAdd() {
    if (CurrentType) CurrentType->AddAssets(GetCurrentPackage());
}

void CAssetBrowser::OnEdit() {
    if (CurrentType) CurrentType->EditAsset(GetSelectedAsset());
}

// The steps depend on each other: the capture writes the preview file, ReloadPreview makes the
// asset take it up, and only then is the texture fetched again for the list picture. An asset
// without a preview file name is left alone.
void CAssetBrowser::OnCapture() {
    if (!CanCapture()) return;
    CAsset* asset = GetSelectedAsset();
    if (!asset || asset->GetPreviewFilename().GetFullPath().empty()) return;
    CurrentType->CapturePreview(asset->GetPreviewFilename());
    asset->ReloadPreview();
    Entries[static_cast<size_t>(SelectedEntry)].Picture->SetTexture(CurrentType->GetPreviewTexture(asset));
}

void CAssetBrowser::OnBatch() {
    if (!CurrentType || !IsBuildingBlockType() || !GetCurrentPackage()) return;
    // FileDialog tracks a single dialog, so one still open is closed before the pointer is
    // overwritten.
    CloseFileDialog();
    FileDialog = static_cast<CFileDialog*>(CFileDialog::CreateInstance());
    FileDialog->MultipleSelection = false;
    FileDialog->ExistingFilesOnly = true;
    FileDialog->OkCaption = "Import";
    FileDialog->SettingsKey = "CAssetBrowser";
    FileDialog->ExtensionFilter = CurrentType->GetImportExtension();
    FileDialog->RootText = CFilename::GetDataDirectory();
    FileDialog->Initialize();
    FileDialog->SetText("Batch import assets");
    FileDialog->onConfirm.Bind(this, &CAssetBrowser::OnBatchConfirmed);
    FileDialog->onClose.BindFunction([this](CWindow*) { CloseFileDialog(); });
    if (CWindowManager* manager = CWindowManager::Instance()) manager->PushModal(FileDialog);
}

void CAssetBrowser::OnBatchConfirmed() {
    if (!FileDialog) return;
    // The path is copied out first because the dialog is gone after CloseFileDialog.
    const std::string path = FileDialog->GetSelectedPath(0).GetFullPath();
    CloseFileDialog();
    CPackage* package = GetCurrentPackage();
    if (!CurrentType || !package) return;
    // A changed object count is the sign that something was imported: 12 before and 15 after marks
    // the package, 12 and 12 leaves it unmarked.
    const int32_t before = package->GetObjectCount();
    CurrentType->BatchImport(path, package);
    // Imported blocks are unsaved changes of their package.
    if (package->GetObjectCount() != before) MarkPackageModified(package);
}

// The pointer is cleared before Uninitialize, so a nested call, such as one through onClose, finds
// null and returns instead of closing the dialog twice.
void CAssetBrowser::CloseFileDialog() {
    if (!FileDialog) return;
    CFileDialog* dialog = FileDialog;
    FileDialog = nullptr;
    dialog->Uninitialize();
}

void CAssetBrowser::DeleteSelectedAsset() {
    CAsset* asset = GetSelectedAsset();
    CPackageManager* packages = CPackageManager::Instance();
    if (!asset || !packages) return;
    // The owner is looked up before the deletion, because the asset pointer must not be used
    // afterwards.
    CPackage* owner = packages->FindOwner(asset);
    // Its entry goes with it (the reference hears of the deletion).
    packages->DeleteObject(asset);
    if (owner) MarkPackageModified(owner);
}

// Copies the object loaded from the asset, not the asset itself. If nothing is loaded, the
// clipboard keeps what it held.
void CAssetBrowser::CopySelectedAsset() {
    CAsset* asset = GetSelectedAsset();
    CBaseClass* main = asset ? asset->GetLoadedObject() : nullptr;
    if (main) CClipboard::GetInstance()->PutObject(main);
}

// Searches by slot, since the reference reports its array index and not a list position. During
// ClearEntries the list is already empty, so nothing is found and nothing is removed twice.
void CAssetBrowser::OnReferenceCleared(CBaseClass*, int32_t slot) {
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Slot == static_cast<size_t>(slot)) {
            RemoveEntry(i);
            return;
        }
}

// Removes one row and closes the gap. The slot in m_assets stays behind unused, which keeps the
// slots of the other entries valid.
void CAssetBrowser::RemoveEntry(size_t index) {
    const int32_t removed = static_cast<int32_t>(index);
    // Must come before the erase, while the index still names the dying entry. No neighbour is
    // selected in its place.
    if (SelectedEntry == removed) SelectEntry(-1);
    Entry entry = Entries[index];
    Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(index));
    entry.Caption->Uninitialize();
    entry.Picture->Uninitialize();
    // The entries below move up one place.
    for (size_t i = index; i < Entries.size(); ++i) {
        // A caption passes its Index to SelectEntry when pressed, so a stale number would select
        // the wrong row.
        Entries[i].Caption->Index = static_cast<int32_t>(i);
        for (CWindow* w : {static_cast<CWindow*>(Entries[i].Picture), static_cast<CWindow*>(Entries[i].Caption)}) {
            const CIntRect& r = w->GetRelativeRect();
            w->SetPosition(r.left, r.top - kEntryStep);
        }
    }
    NextEntryTop -= kEntryStep;
    if (AssetList) AssetList->SetContentSize(225, NextEntryTop, false);
    // Adjusted directly, not through SelectEntry, because the same asset stays selected and its
    // preview need not change: selection 4 becomes 3 when entry 1 goes.
    if (SelectedEntry > removed) --SelectedEntry;
    UpdateButtons();
}

void CAssetBrowser::OnResize(int32_t width, int32_t height) {
    if (!Toolbar || !AssetList || !Buttons) return;
    // The two labels take one share each and the two choosers three each, eight in all, hence the
    // eighth: a width of 365 gives labels of 45 and choosers of 135. The limits keep a label
    // between 35 and 50.
    const float x = std::clamp(static_cast<float>(width - 5) * 0.125f, 35.0f, 50.0f);
    for (CWindow* label : {static_cast<CWindow*>(PackageLabel), static_cast<CWindow*>(TypeLabel)})
        label->SetSize(static_cast<int32_t>(x), 22);
    for (CWindow* chooser : {static_cast<CWindow*>(PackageChooser), static_cast<CWindow*>(TypeChooser)})
        chooser->SetSize(static_cast<int32_t>(3 * x), 22);
    Toolbar->SetSize(width, 28);
    Toolbar->LayoutItems();
    // The list takes three quarters of the width, at most 256, and the preview gets the rest: 300
    // splits into 225 and 75, 400 into 256 and 144.
    const int32_t c = std::min(3 * width / 4, 256);
    AssetList->SetPosition(width - c, 28);
    // The 67 covers the 28 of the toolbar and 39 at the bottom for the buttons. At a height of 500
    // the list runs from 28 to 461 and the buttons from 465 to 487.
    AssetList->SetSize(c, height - 67);
    for (const Entry& entry : Entries) entry.Caption->SetSize(c - 97, 64);
    if (PreviewPanel) {
        PreviewPanel->SetPosition(0, 28);
        PreviewPanel->SetSize(width - c, height - 67);
    }
    Buttons->SetPosition(5, height - 35);
    Buttons->SetSize(width - 10, 22);
}

}  // namespace brisko
