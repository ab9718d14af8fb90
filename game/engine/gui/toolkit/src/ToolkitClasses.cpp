#include "toolkit/ToolkitClasses.h"

#include <cstddef>

#include "core/ClassRegistration.h"
#include "toolkit/CBitmapFrame.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CScrollBar.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

void RegisterToolkitClasses() {
    static const ClassInfoGetter table[] = {
        &CWindow::GetClassInfo,        &CWindowManager::GetClassInfo, &CWindowShared::GetClassInfo,
        &CBitmapFrame::GetClassInfo,   &CButton::GetClassInfo,        &CLabel::GetClassInfo,
        &CEdit::GetClassInfo,          &CScrollBar::GetClassInfo,
    };
    RegisterClassTable(table, sizeof table / sizeof table[0]);
}

}  // namespace brisko
