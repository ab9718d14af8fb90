#include "EditorWiring.h"

#include "core/ClassRegistration.h"
#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/CDesktopManager.h"

namespace brisko {

void InstallEditor() {
    RegisterEditorCoreClasses();
    RegisterEditorBrowserClasses();
    RegisterEditorPropertyClasses();
    static const ClassInfoGetter windows[] = {&CDesktopManager::GetClassInfo};
    RegisterClassTable(windows, sizeof windows / sizeof windows[0]);
    InstallEditorServices();
}

}  // namespace brisko
