/*
 * Joins an edit field, a drop button and a list into one control. A pick in the list runs through
 * OnListSelectionChanged into SetSelection, which fills the edit field; when the field is
 * editable, typing filters the list and Enter takes the matching item. The list hangs under the
 * root window rather than under this box, so it is placed, hidden and torn down separately. Much
 * of the code decides, from where the focus goes, whether the list stays open.
 */
#include "toolkit/CComboBox.h"

#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {
namespace {

constexpr uint32_t kComboKeyDown = 40;

}  // namespace

BRISKO_IMPLEMENT_CLASS(CComboBox, CWindow, false)
void CComboBox::RegisterProperties(CClassInfo*) {}

CComboBox::CComboBox() { BRISKO_CONSTRUCT_CLASS(); }

CWindow* CComboBox::Focus() const {
    CWindowManager* manager = CWindowManager::Instance();
    return manager ? manager->GetFocusWindow() : nullptr;
}

void CComboBox::SetFocus(CWindow* window) const {
    if (CWindowManager* manager = CWindowManager::Instance()) manager->SetFocusWindow(window);
}

Result CComboBox::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    CWindowShared* shared = CWindowShared::Instance();
    dropButton = static_cast<CButton*>(CButton::CreateInstance());
    // The style comes first and the arrow after it, so the arrow replaces any normal icon the
    // style brings. The button keeps a pointer into the shared object, which must outlive it.
    if (shared) dropButton->ApplyStyle(shared->scrollButton);
    dropButton->Initialize();
    if (shared) dropButton->icons[BUTTON_STATE_Normal] = &shared->scrollArrow;
    dropButton->iconFlags = 2;
    dropButton->onClick.Bind(this, &CComboBox::OnDropButtonClicked);

    editBox = static_cast<CEdit*>(CEdit::CreateInstance());
    editBox->Initialize();
    editBox->readOnly = true;
    editBox->SetBackgroundColor(shared ? shared->editBackground : CColor(1, 1, 1, 1));
    editBox->SetDecoratorType(DECORATOR_None);
    editBox->onFocus.Bind(this, &CComboBox::OnEditFocusGained);
    editBox->onKillFocus.Bind(this, &CComboBox::OnEditFocusLost);
    editBox->onChange.Bind(this, &CComboBox::OnEditTextChanged);
    editBox->onEnter.Bind(this, &CComboBox::OnEditEnter);
    editBox->onKey.Bind(this, &CComboBox::OnEditKeyDown);
    editBox->validateOnLeave = false;

    dropList = static_cast<CListBox*>(CListBox::CreateInstance());
    dropList->hoverSelect = true;
    dropList->Initialize();
    dropList->SetVisible(false);
    dropList->onSelectionChanged.Bind(this, &CComboBox::OnListSelectionChanged);
    dropList->onFocusLeave.Bind(this, &CComboBox::OnListFocusLeave);
    CWindowManager* manager = CWindowManager::Instance();
    if (CWindow* rootWindow = manager ? manager->GetRootWindow() : nullptr) rootWindow->AddChild(dropList, false);

    SetDecoratorType(DECORATOR_SunkenThick);
    AddChild(editBox, false);
    AddChild(dropButton, false);
    CIntRect client;
    GetClientRect(client);
    OnResize(client.Width(), client.Height());
    return kOk;
}

Result CComboBox::Uninitialize() {
    // The list is not a child of this box, so it is detached through whatever parent it has.
    if (dropList) {
        if (CWindow* parent = dropList->GetParent()) parent->RemoveChild(dropList);
        dropList->Uninitialize();
        dropList = nullptr;
    }
    for (CWindow** child : {reinterpret_cast<CWindow**>(&editBox), reinterpret_cast<CWindow**>(&dropButton)}) {
        if (!*child) continue;
        RemoveChild(*child);
        (*child)->Uninitialize();
        *child = nullptr;
    }
    return CWindow::Uninitialize();
}

// The button is a square as high as the client area and the edit field gets the rest: at 100 by
// 20, the field is 80 wide and the button sits at x 80.
void CComboBox::OnResize(int32_t, int32_t) {
    CIntRect client;
    GetClientRect(client);
    const int32_t h = client.Height(), w = client.Width();
    if (editBox) {
        editBox->SetPosition(0, 0);
        editBox->SetSize(w - h, h);
    }
    if (dropButton) {
        dropButton->SetPosition(w - h, 0);
        dropButton->SetSize(h, h);
    }
}

void CComboBox::OnEnable() {
    for (CWindow* child : {static_cast<CWindow*>(editBox), static_cast<CWindow*>(dropButton)})
        if (child && !child->IsEnabled()) child->SetEnabled(true);
}

void CComboBox::OnDisable() {
    for (CWindow* child : {static_cast<CWindow*>(editBox), static_cast<CWindow*>(dropButton)})
        if (child && child->IsEnabled()) child->SetEnabled(false);
}

int32_t CComboBox::AddItem(int32_t position, const std::string& text, uintptr_t userData) {
    CListBoxItem* item = dropList->AddItem(position, text, userData, nullptr, nullptr);
    dropList->Rebuild();
    // Read after Rebuild, so the caller gets the row in the rebuilt list rather than the position
    // it asked for.
    return item->row;
}

void CComboBox::Clear() {
    dropList->Clear();
    // Reports the change even if nothing was selected before.
    SetSelection(-1, true);
}

void CComboBox::SetSelection(int32_t index, bool report) {
    // An index outside the rows selects nothing.
    if (index != -1 && !dropList->GetItem(index)) index = -1;
    selectedIndex = index;
    if (report) onSelectionChanged();
    if (index != -1) {
        CListBoxItem* item = dropList->GetItem(index);
        editBox->SetText(item->text);
        editBox->Text().SetSelection(0, 0);
        if (!editBox->readOnly) dropList->ShowAll();
        dropList->RebuildIfDirty();
        // index may be a row of the filtered list. Once all rows show again the item can sit
        // elsewhere, so its row is read afresh: if typing left the item of row 7 as row 0, a call
        // with 0 ends with selectedIndex 7.
        selectedIndex = item->row;
    } else {
        // Keeps the text while the user is typing in the field, and leaves the list filtered.
        if (!editBox->readOnly && Focus() == editBox) return;
        editBox->SetText("");
        dropList->ShowAll();
    }
    listOpenedByTyping = false;
}

void CComboBox::PositionList() {
    if (!dropList) return;
    // Under the same parent, relative coordinates fit; otherwise, as under the root window, the
    // absolute ones are needed.
    if (dropList->GetParent() == GetParent()) dropList->SetPosition(m_relativeRect.left, m_relativeRect.top + Height());
    else dropList->SetPosition(m_absoluteRect.left, m_absoluteRect.bottom);
    dropList->FitHeight(Width(), maxVisibleRows);
}

void CComboBox::OnDropButtonClicked() {
    if (!dropList->IsVisible()) {
        PositionList();
        dropList->SetVisible(true);
        // With the focus in the list, OnListFocusLeave can hide it once the user goes elsewhere.
        SetFocus(dropList);
        dropList->ScrollToAnchor(true);
    } else {
        dropList->SetVisible(false);
    }
}

void CComboBox::OnListSelectionChanged() {
    dropList->RebuildIfDirty();
    // For a valid row this clears listOpenedByTyping before the focus returns to the field.
    // Otherwise OnEditFocusGained would filter the list and show it again.
    SetSelection(CListBox::RowOf(dropList->currentItem), true);
    if (Focus() == dropList) SetFocus(editBox);
    dropList->SetVisible(false);
}

void CComboBox::OnListFocusLeave() {
    CWindow* focus = Focus();
    // If the list were hidden on the way to the button, the click would find it closed and open it
    // again. An editable field keeps it open so that typing can go on filtering.
    if (focus == dropButton || (focus == editBox && !editBox->readOnly)) return;
    dropList->SetVisible(false);
}

void CComboBox::OnEditFocusGained() {
    // Coming back to a field with unfinished typing restores the filtered list.
    if (listOpenedByTyping) OnEditTextChanged();
}

void CComboBox::OnEditFocusLost() {
    if (!IsInFocusChain()) dropList->SetVisible(false);
}

void CComboBox::OnEditTextChanged() {
    if (editBox->readOnly) return;
    listOpenedByTyping = true;
    dropList->Filter(editBox->Text().GetText());
    if (!dropList->IsVisible()) {
        dropList->SetVisible(true);
        dropList->BringToFront();
    }
    // Repeated on every change, not just on opening, because filtering alters how many rows the
    // height has to fit.
    PositionList();
}

void CComboBox::OnEditEnter() {
    if (editBox->readOnly) return;
    CListBoxItem* item = dropList->FindItemByText(editBox->Text().GetText(), true);
    // Text that matches no item leaves the selection and the list as they are.
    if (!item) return;
    editBox->SetText(item->text);
    // The row of the whole list, not of the filtered one typing left.
    dropList->ShowAll();
    selectedIndex = item->row;
    onSelectionChanged();
    dropList->SetVisible(false);
}

void CComboBox::OnEditKeyDown(uint32_t key, uint32_t modifiers) {
    if (editBox->readOnly || key != kComboKeyDown || !dropList->IsVisible()) return;
    // Without an anchor the list has no old place to continue from when it handles the forwarded
    // key, so the one key press both enters the list and moves in it.
    dropList->anchorItem = nullptr;
    SetFocus(dropList);
    dropList->OnKeyDown(kComboKeyDown, modifiers);
}

}  // namespace brisko
