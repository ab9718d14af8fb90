/*
 * Hands the toolkit's classes to the class registration in a single call, so that they become
 * known together.
 */
#include "toolkit/ToolkitClasses.h"

#include <cstddef>

#include "core/ClassRegistration.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CButton.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CManipulator.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CListBox.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CScrollView.h"
#include "toolkit/CSlider.h"
#include "toolkit/CToolbar.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

void RegisterToolkitClasses() {
    // The table holds the addresses of the getters, so building it calls none of them. Being
    // static, it also outlives this call. A toolkit class that is not listed here is not
    // registered by this function.
    static const ClassInfoGetter table[] = {
        &CWindow::GetClassInfo,        &CWindowManager::GetClassInfo, &CWindowShared::GetClassInfo,
        &CBitmapFrame::GetClassInfo,   &CButton::GetClassInfo,        &CLabel::GetClassInfo,
        &CEdit::GetClassInfo,          &CScrollBar::GetClassInfo,
        &CListBox::GetClassInfo,       &CScrollArea::GetClassInfo,    &CScrollView::GetClassInfo,
        &CPicture::GetClassInfo,       &CSlider::GetClassInfo,        &CColorRingHSV::GetClassInfo,
        &CColorPopup::GetClassInfo,    &CToolbar::GetClassInfo,       &CComboBox::GetClassInfo,
        &CViewportWindow::GetClassInfo,
    };
    // The count comes from the array itself, so adding a class needs only a new entry.
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
