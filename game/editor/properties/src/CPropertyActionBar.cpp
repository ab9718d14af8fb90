/*
 * Shows the strip of controls that goes with the property list: array commands with an item count,
 * a multi-selection summary, or caller-supplied buttons. SetMode tears down the old mode's
 * controls, builds the new ones and gives the bar the height they need, 0 when there are none. The
 * array buttons hand their work to the window's property list and then refresh the count. Removing
 * and clearing also have the browse bar check its history, since pages may show objects that have
 * gone.
 */
#include "editorproperties/CPropertyActionBar.h"

#include <algorithm>
#include <cstdio>

#include "core/PropertyAccessors.h"
#include "editorproperties/CPropertyBrowseBar.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CButton.h"
#include "toolkit/CLabel.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPropertyActionBar, CWindow, false)
void CPropertyActionBar::RegisterProperties(CClassInfo*) {}

CPropertyActionBar::CPropertyActionBar() { BRISKO_CONSTRUCT_CLASS(); }

void CPropertyActionBar::Resize(int32_t height) {
    // The minimum follows the mode both ways: a bar back in mode 0 is 0 high again.
    SetOwnMinSize(130, height);
    ComputeMinimumSize();
    SetSize(130, height);
    // The bar's height decides how much room its docked siblings get, so the parent lays them out
    // again.
    if (CWindow* parent = GetParent()) parent->LayoutDockedChildren();
}

Result CPropertyActionBar::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Resize(0);
    return kOk;
}

namespace {

template <typename T>
void Release(CWindow* parent, T*& control) {
    // The pointer is taken by reference and nulled, so releasing the same control twice does
    // nothing. The control leaves its parent before it is uninitialised.
    if (!control) return;
    parent->RemoveChild(control);
    control->Uninitialize();
    control = nullptr;
}

CLabel* MakeLabel(CWindow* parent, int32_t width, const char* text) {
    auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
    label->SetFillBackground(false);
    label->Initialize();
    label->SetPosition(5, 5);
    label->SetSize(width, 22);
    label->SetText(text);
    parent->AddChild(label, false);
    return label;
}

CButton* MakeButton(CWindow* parent, int32_t x, int32_t y, const std::string& caption) {
    auto* button = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->Initialize();
    button->drawText = true;
    button->SetText(caption);
    button->SetPosition(x, y);
    button->SetSize(75, 22);
    parent->AddChild(button, false);
    return button;
}

}  // namespace

// Chooses by the current Mode, so it has to run before Mode changes. Custom buttons are reached
// through their records: a button whose record was replaced beforehand is not released here.
void CPropertyActionBar::RemoveModeControls() {
    if (Mode == kArray) {
        Release(this, ItemCountLabel);
        Release(this, InsertButton);
        Release(this, AddButton);
        Release(this, RemoveButton);
        Release(this, ClearButton);
    } else if (Mode == kSelection) {
        Release(this, SelectionLabel);
    } else if (Mode == kCustom) {
        for (CPropertyActionBarButton& record : CustomButtons) Release(this, record.Button);
    }
}

void CPropertyActionBar::SetMode(int32_t mode) {
    RemoveModeControls();
    int32_t height = 0;
    if (mode == kArray) {
        // Placeholder text; the RefreshLabel call at the end of SetMode puts in the real count.
        ItemCountLabel = MakeLabel(this, 120, "Item count : 0");
        InsertButton = MakeButton(this, 5, 30, "Insert");
        AddButton = MakeButton(this, 90, 30, "Add");
        RemoveButton = MakeButton(this, 175, 30, "Remove");
        ClearButton = MakeButton(this, 260, 30, "Clear");
        InsertButton->onClick.Bind(this, &CPropertyActionBar::OnInsert);
        AddButton->onClick.Bind(this, &CPropertyActionBar::OnAdd);
        RemoveButton->onClick.Bind(this, &CPropertyActionBar::OnRemove);
        ClearButton->onClick.Bind(this, &CPropertyActionBar::OnClear);
        height = 60;
    } else if (mode == kSelection) {
        SelectionLabel = MakeLabel(this, 300, "Item count : 0 (CBaseClass)");
        height = 30;
    } else if (mode == kCustom) {
        const int32_t n = static_cast<int32_t>(CustomButtons.size());
        for (int32_t i = 0; i < n; ++i) {
            CPropertyActionBarButton& record = CustomButtons[static_cast<size_t>(i)];
            // Buttons are aligned to the right, 95 apart, with the last one at x 260. Two buttons
            // land at 165 and 260, three at 70, 165 and 260; a fourth would push the first to -25.
            record.Button = MakeButton(this, 355 - 95 * n + 95 * i, 5, record.Caption);
            // Captures the index, not the record, so the callback is looked up at click time. The
            // record must therefore keep its position while the button exists.
            record.Button->onClick.BindFunction([this, i] { CustomButtons[static_cast<size_t>(i)].ClickCallback(); });
        }
        height = 30;
    }
    Resize(height);
    // Set before RefreshLabel, which picks the label to fill by Mode.
    Mode = mode;
    RefreshLabel();
}

void CPropertyActionBar::RefreshLabel() {
    char buffer[64];
    if (Mode == kArray && ItemCountLabel) {
        int32_t count = 0;
        // The count stays 0 when there is no window, browse bar, page, live object or array
        // accessor.
        const CPropertyHistoryEntry* entry = Window && Window->BrowseBar ? Window->BrowseBar->CurrentEntry() : nullptr;
        CBaseClass* object = entry ? entry->Object.Get() : nullptr;
        if (object && entry->Property && entry->Property->GetArrayAccessor())
            count = entry->Property->GetArrayAccessor()->GetCount(object);
        // The prefix takes 13 characters and a 32-bit number at most 11, so 25 bytes with the
        // terminator hold any count.
        std::snprintf(buffer, 25, "Item count : %d", count);
        ItemCountLabel->SetText(buffer);
    } else if (Mode == kSelection && SelectionLabel && Window) {
        // The class name is cut to 25 characters. With a count of 12 the longest text is 13 + 2 +
        // 2 + 25 + 1 = 43 characters, within the 49 that fit.
        std::snprintf(buffer, 50, "Item count : %d (%.25s)", Window->SelectionCount, Window->CommonClassName.c_str());
        SelectionLabel->SetText(buffer);
    }
}

void CPropertyActionBar::OnInsert() {
    if (Window && Window->List) Window->List->InsertElement();
    RefreshLabel();
}

void CPropertyActionBar::OnAdd() {
    if (Window && Window->List) Window->List->AddElement();
    RefreshLabel();
}

void CPropertyActionBar::OnRemove() {
    if (Window && Window->List) Window->List->RemoveElement();
    // The removed element may have been shown on a history page, so pages of dead objects are
    // dropped.
    if (Window && Window->BrowseBar) Window->BrowseBar->ValidateHistory();
    RefreshLabel();
}

void CPropertyActionBar::OnClear() {
    if (!Window || !Window->List) return;
    CPropertyScrollView* list = Window->List;
    // Deselects first, so that no row of an element about to disappear stays selected.
    list->SelectRow(-1);
    CBaseClass* object = list->GetObject();
    if (object && list->ArrayProperty && list->ArrayProperty->GetArrayAccessor())
        list->ArrayProperty->GetArrayAccessor()->Clear(object);
    list->Rebuild(false);
    if (Window->BrowseBar) Window->BrowseBar->ValidateHistory();
    RefreshLabel();
}

Result CPropertyActionBar::Uninitialize() {
    RemoveModeControls();
    Mode = kNone;
    return CWindow::Uninitialize() & kGenericFailure;
}

}  // namespace brisko
