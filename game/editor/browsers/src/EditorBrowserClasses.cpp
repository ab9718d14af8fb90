/*
 * Hands the class information getters of the editor browser classes to the registration in a
 * single table, so callers such as the test fixtures need one call before they create these
 * windows.
 */
#include "editorbrowsers/EditorBrowserClasses.h"

#include "core/ClassRegistration.h"
#include "editorbrowsers/CActionButton.h"
#include "editorbrowsers/CButtonsBar.h"
#include "editorbrowsers/CAssetBrowser.h"
#include "editorbrowsers/CClipboard.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorbrowsers/CObjectBrowser.h"
#include "editorbrowsers/CPackageBrowser.h"
#include "editorbrowsers/CSceneGraphBrowser.h"
#include "editorbrowsers/CSceneGraphFilterBar.h"
#include "editorbrowsers/CSceneGraphFilterCollection.h"

namespace brisko {

void RegisterEditorBrowserClasses() {
    static const ClassInfoGetter table[] = {
        &CClipboard::GetClassInfo,
        &CButtonsBar::GetClassInfo,
        &CActionButton::GetClassInfo,
        &CObjectBrowser::GetClassInfo,
        &CSceneGraphBrowser::GetClassInfo,
        &CSceneGraphFilterBar::GetClassInfo,
        &CSceneGraphFilterCollection::GetClassInfo,
        &CFileDialog::GetClassInfo,
        &CAssetBrowser::GetClassInfo,
        &CPackageBrowser::GetClassInfo,
    };
    // The count is taken from the array, so adding a row is enough to register another class; the
    // ten rows here give 10.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
