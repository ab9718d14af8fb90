/*
 * Registers the property window, its bars, the row editors, the bookmark classes and the edition
 * preferences in one call, after which these classes can be created by name through the object
 * registry.
 */
#include "editorproperties/PropertyClasses.h"

#include "core/ClassRegistration.h"
#include "editorproperties/CBookmark.h"
#include "editorproperties/CPropertyActionBar.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyCompoundUI.h"
#include "editorproperties/CPropertyObjectUI.h"
#include "editorproperties/CPropertySimpleUI.h"
#include "editorproperties/CPropertyValueColorUI.h"
#include "editorproperties/CPropertyValueRenderStateUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "editortools/CEditionPreferences.h"

namespace brisko {

void RegisterEditorPropertyClasses() {
    // Holds the addresses of the getters, so building the table asks for no class info yet. A new
    // row editor has to be added here to be found by name.
    static const ClassInfoGetter table[] = {
        &CEditionPreferences::GetClassInfo,     &CPropertyWindow::GetClassInfo,
        &CPropertyBrowseBar::GetClassInfo,      &CPropertyActionBar::GetClassInfo,
        &CPropertyLabel::GetClassInfo,          &CPropertyActionUI::GetClassInfo,
        &CPropertyValueBoolUI::GetClassInfo,    &CPropertyValueTextUI::GetClassInfo,
        &CPropertyValueSliderUI::GetClassInfo,  &CPropertyValueFilenameUI::GetClassInfo,
        &CPropertyValueColorUI::GetClassInfo,   &CPropertyValueVector3UI::GetClassInfo,
        &CPropertyValueMatrixUI::GetClassInfo,  &CPropertyValueEnumUI::GetClassInfo,
        &CPropertyValuePtrUIEdit::GetClassInfo, &CPropertyValuePtrUI::GetClassInfo,
        &CPropertyValueArrayUI::GetClassInfo,  &CBookmark::GetClassInfo,
        &CBookmarksCollection::GetClassInfo,   &CPropertyValueRenderStateUI::GetClassInfo,
    };
    // The count comes from the array itself, so a new entry needs no change here.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
