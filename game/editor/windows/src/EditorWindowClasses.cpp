/*
 * Hands the class info getters of the editor's window classes, and of the data and asset classes
 * that go with them, to RegisterClassTable in one call.
 */
#include "editorwindows/EditorWindowClasses.h"

#include "core/ClassRegistration.h"
#include "editorwindows/CBookmarksWindow.h"
#include "editorwindows/CBuildingBlockAsset.h"
#include "editorwindows/CBuildingBlockEditor.h"
#include "editorwindows/CDesktopManager.h"
#include "editorwindows/CPropertyGraph.h"
#include "editorwindows/CRenderPipelineBrowser.h"

namespace brisko {

void RegisterEditorWindowClasses() {
    static const ClassInfoGetter table[] = {
        &CDesktopManager::GetClassInfo,      &CBookmarkEdit::GetClassInfo,     &CBookmarkLineUI::GetClassInfo,
        &CBookmarksScrollView::GetClassInfo, &CBookmarksWindow::GetClassInfo,    &CPropertyGraphData::GetClassInfo,
        &CPropertyGraph::GetClassInfo,       &CBuildingBlockEditor::GetClassInfo, &CBuildingBlockAsset::GetClassInfo,
        &CRenderPipelineBrowser::GetClassInfo,
    };
    // The count follows from the array, so a new class needs only its entry above. The static
    // table also outlives the call.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
