/*
 * Places child windows in a row from the left and detaches them when the toolbar is cleared or
 * uninitialised.
 */
#include "toolkit/CToolbar.h"

#include <algorithm>

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CToolbar, CWindow, false)
void CToolbar::RegisterProperties(CClassInfo*) {}

CToolbar::CToolbar() { BRISKO_CONSTRUCT_CLASS(); }

Result CToolbar::Uninitialize() {
    Clear();
    return CWindow::Uninitialize();
}

void CToolbar::AddItem(CWindow* item) {
    if (!item) return;
    item->SetSize(item->Width(), itemHeight);
    items.push_back(item);
    AddChild(item, false);
    LayoutItems();
}

void CToolbar::LayoutItems() {
    int32_t x = 2;
    for (CWindow* item : items) {
        if (!item->IsVisible()) continue;
        // Centres the item one pixel high, but never above y 1: heights 30 and 20 give 4.
        const int32_t y = std::max((Height() - item->Height()) / 2 - 1, 1);
        item->SetPosition(x, y);
        x += item->Width() + spacing;
    }
}

void CToolbar::Clear() {
    for (CWindow* item : items) RemoveChild(item);
    for (CBaseClass* object : ownedObjects) object->Uninitialize();
    // Both lists are emptied last because the loops above walk them.
    items.clear();
    ownedObjects.clear();
}

}  // namespace brisko
