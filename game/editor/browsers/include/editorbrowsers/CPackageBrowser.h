#pragma once
// Lists the loaded packages, makes the chosen one current, marks packages with unsaved changes
// and reloads, saves, adds (loads or creates) and removes packages.
#include <cstdint>

#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CButtonsBar;
class CFileDialog;
class CLabel;
class CListBox;
struct CListBoxItem;
class CPackage;

class CPackageBrowser : public CWindow {
    BRISKO_REFLECTED_CLASS(CPackageBrowser, CWindow)
public:
    CPackageBrowser();
    Result Initialize() override;
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;

    void OnPackageSelected();
    void OnPackageChanged(CPackage* package);
    void OnReload();
    void OnSave();
    void OnAdd();
    void OnAddConfirmed();
    void OnRemove();
    // Brings the list in line with the package manager's packages, keeping the current package.
    void OnPackagesListed();
    // The package of the current row, none when there is none or it was unloaded.
    CPackage* CurrentPackage();
    // The Save rule: a package with a file, and saving allowed while the game plays.
    bool SaveAllowed(CPackage* package) const;

    // Shows a double-clicked package in the workspace's property window; set by the workspace.
    CDelegate<void(CBaseClass*)> Inspect;
    CLabel* PackagesLabel = nullptr;
    CListBox* Packages = nullptr;
    CButtonsBar* Buttons = nullptr;
    CButton* ReloadButton = nullptr;
    CButton* SaveButton = nullptr;
    CButton* AddButton = nullptr;
    CButton* RemoveButton = nullptr;
    CFileDialog* FileDialog = nullptr;

private:
    CListBoxItem* AppendPackage(CPackage* package);
    void ShowModified(CListBoxItem* item, CPackage* package);
    void CloseFileDialog();

    int32_t m_listListener = 0;
};

}  // namespace brisko
