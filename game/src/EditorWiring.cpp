#include "EditorWiring.h"

#include "core/ClassRegistration.h"
#include "editorbrowsers/CClipboard.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/PropertyClasses.h"

namespace brisko {

void InstallEditor() {
    RegisterEditorCoreClasses();
    static const ClassInfoGetter browsers[] = {&CClipboard::GetClassInfo};
    RegisterClassTable(browsers, sizeof browsers / sizeof browsers[0]);
    RegisterEditorPropertyClasses();
    InstallEditorServices();
}

}  // namespace brisko
