/*
 * Gathers the class-info getters of the wall editor's dialogs, timeline windows and editors in one
 * table and passes it to the class registration in a single call.
 */
#include "editorwall/EditorWallClasses.h"

#include "core/ClassRegistration.h"
#include "editorwall/CEditorDialogs.h"
#include "editorwall/CLevelEditor.h"
#include "editorwall/CShapeSelectionDialog.h"
#include "editorwall/CTrackEditor.h"
#include "editorwall/CTrackEditorBeatButton.h"
#include "editorwall/CTrackEditorPositionEdition.h"
#include "editorwall/CTrackEditorTimeline.h"
#include "editorwall/TrackEditorInfoDialogs.h"
#include "editorwall/TrackEditorItemDialogs.h"
#include "editorwall/TrackEditorWindows.h"

namespace brisko {

void RegisterEditorWallClasses() {
    // The rows are function pointers, so building the table calls none of the getters. A further
    // editor class to be registered here needs its own row and its header above.
    static const ClassInfoGetter table[] = {
        &CCopyPropertyDialog::GetClassInfo,
        &CMultiClonageDialog::GetClassInfo,
        &CTrackEditorBeatButton::GetClassInfo,
        &CTrackEditorWindow::GetClassInfo,
        &CTrackEditorLabel::GetClassInfo,
        &CTrackEditorMesh::GetClassInfo,
        &CTrackEditorTimelineBeatColor::GetClassInfo,
        &CTrackEditorTimelineBeatColors::GetClassInfo,
        &CTrackEditorTimelineArea::GetClassInfo,
        &CTrackEditorTimeline::GetClassInfo,
        &CTrackEditor::GetClassInfo,
        &CTrackEditorPositionEdition::GetClassInfo,
        &CTrackEditorTrackInformationDialog::GetClassInfo,
        &CTrackEditorBeatDataDialog::GetClassInfo,
        &CTrackEditorGemEditionDialog::GetClassInfo,
        &CTrackEditorBumperEditionDialog::GetClassInfo,
        &CTrackEditorSplineGemEditionDialog::GetClassInfo,
        &CShapeSelectionDialog::GetClassInfo,
        &CLevelSelectorDialog::GetClassInfo,
        &CLevelEditor::GetClassInfo,
    };
    // The count is the array's size in bytes divided by that of one row, so it follows the table
    // when rows are added.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
