#pragma once
// Lists the assets of one type in one package as entries (a preview picture beside a
// description), previews the selected one and adds, edits, captures and batch-imports assets
// through the asset types.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CLabel.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CAsset;
class CAssetBrowser;
class CAssetType;
class CButton;
class CButtonsBar;
class CComboBox;
class CFileDialog;
class CPackage;
class CPicture;
class CScrollView;
class CToolbar;

// The caption of an entry: selects it on a press, edits on a double click, and takes the keys
// of the list (up, down, delete, Ctrl+C).
class CAssetEntryLabel : public CLabel {
public:
    CAssetEntryLabel(CAssetBrowser* browser, int32_t index) : Browser(browser), Index(index) {}
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnChar(uint32_t character) override;
    void SetHighlighted(bool on);

    CAssetBrowser* Browser;
    int32_t Index;
    bool Highlighted = false;
};

class CAssetBrowser : public CWindow, private IRefListener {
    BRISKO_REFLECTED_CLASS(CAssetBrowser, CWindow)
public:
    using AssetTypeMaker = std::function<std::vector<std::unique_ptr<CAssetType>>()>;
    struct Entry {
        CPicture* Picture = nullptr;
        CAssetEntryLabel* Caption = nullptr;
        size_t Slot = 0;   // the asset's reference
    };
    static constexpr int32_t kEntryStep = 69;

    CAssetBrowser();
    ~CAssetBrowser() override;
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    // The asset of the selected entry, none when no entry is selected.
    CAsset* GetSelectedAsset() const;
    void SelectEntry(int32_t index);
    void BuildToolbar();
    void AddEntry(CAsset* asset);
    void ClearEntries();
    void FillPackageChooser();
    void ListAssets();
    void UpdateButtons();
    bool CanCapture() const;
    bool IsBuildingBlockType() const;
    CAsset* AssetOf(int32_t index) const;

    void OnTypeChosen();
    void OnPictureClicked();
    void OnAdd();
    void OnEdit();
    void OnCapture();
    void OnBatch();
    void OnBatchConfirmed();
    void DeleteSelectedAsset();
    void CopySelectedAsset();

    // Makes the asset types; set by the workspace before initialisation.
    AssetTypeMaker MakeAssetTypes;

    CToolbar* Toolbar = nullptr;
    CLabel* PackageLabel = nullptr;
    CComboBox* PackageChooser = nullptr;
    CLabel* TypeLabel = nullptr;
    CComboBox* TypeChooser = nullptr;
    CScrollView* AssetList = nullptr;
    CWindow* PreviewPanel = nullptr;
    CButtonsBar* Buttons = nullptr;
    CButton* AddButton = nullptr;
    CButton* EditButton = nullptr;
    CButton* CaptureButton = nullptr;
    CButton* BatchButton = nullptr;
    CFileDialog* FileDialog = nullptr;
    // The package chosen in the package chooser, none when it was unloaded.
    CPackage* GetCurrentPackage() const;
    std::vector<Entry> Entries;
    std::vector<std::unique_ptr<CAssetType>> AssetTypes;
    int32_t NextEntryTop = 5;
    int32_t SelectedEntry = -1;
    CAssetType* CurrentType = nullptr;

private:
    void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    void RemoveEntry(size_t index);
    void CloseFileDialog();

    CObjectRefArray m_assets;
    CObjectRef m_currentPackage;
};

}  // namespace brisko
