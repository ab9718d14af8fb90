/*
 * Gathers the editor's class registration and service setup into one call.
 */
#include "EditorWiring.h"

#include "editorbrowsers/EditorBrowserClasses.h"
#include "editorcore/EditorServices.h"
#include "editorproperties/PropertyClasses.h"
#include "editorwindows/EditorWindowClasses.h"

namespace brisko {

void InstallEditor() {
    RegisterEditorCoreClasses();
    RegisterEditorBrowserClasses();
    RegisterEditorPropertyClasses();
    RegisterEditorWindowClasses();
    // Comes last, when the four class groups above are already registered.
    InstallEditorServices();
}

}  // namespace brisko
