#include "editorwindows/EditorWindowClasses.h"

#include "core/ClassRegistration.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/CDesktopManager.h"

namespace brisko {

void RegisterEditorWindowClasses() {
    static const ClassInfoGetter table[] = {
        &CDesktopManager::GetClassInfo,
        &CBuildingBlockAsset::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
