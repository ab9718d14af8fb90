#pragma once
// The modal add-assets and edit-asset dialogs of the asset types. One add and one edit can be in
// progress at a time; the dialogs keep their state in the slots below.
#include "core/CObjectRef.h"

namespace brisko {

class CAsset;
class CAssetType;
class CBaseClass;
class CFileDialog;
class CPackage;
class CPropertyWindow;

class CAssetDialogs {
public:
    // Opens the "Select assets" file dialog for the type; the chosen files go to the package.
    static void AddAssets(CAssetType* type, CPackage* package);
    // Shows the asset (or nothing) in a property window closed by "Ok".
    static void EditAsset(CAssetType* type, CAsset* asset);

    static void OnFilesChosen();
    static void OnFileDialogClosed();
    static void OnAddConfirmed();
    static void OnAddCancelled();
    static void OnEditClosed();

    static CFileDialog* AddFileDialog;
    static CBaseClass* AddPrototype;
    static CPropertyWindow* AddPrototypeWindow;
    static CPackage* AddTargetPackage;
    static CAssetType* AddType;
    static CPropertyWindow* EditWindow;
};

}  // namespace brisko
