/*
 * Provides what property rows share: colours and icons, the clickable name label, the base row
 * class and the choice of a row class for a property. Reads and writes pass through CPropertyUI,
 * which picks the array or value accessor and, in a multi-selection, spreads a write over the
 * matching objects. Rows depend on Object, Property, Window, List and RowIndex being filled in
 * from outside; the base methods test the pointers and do nothing when one they need is null.
 * CreatePropertyUI just constructs a row, so its caller still has to set these fields and call
 * Initialize.
 */
#include "editorproperties/CPropertyUI.h"

#include <cstdio>

#include "core/CClassInfo.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyAccessors.h"
#include "editorproperties/CPropertyCompoundUI.h"
#include "editorproperties/CPropertyObjectUI.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertySimpleUI.h"
#include "editorproperties/CPropertyValueColorUI.h"
#include "editorproperties/CPropertyValueRenderStateUI.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CSkinPart.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace propertycolors {
CColor Panel() {
    // The editors' panel grey (58 of 255).
    return CColor(0.2275f, 0.2275f, 0.2275f, 1.0f);
}
CColor Edit() {
    if (CWindowShared* shared = CWindowShared::Instance()) return shared->editBackground;
    return CColor(1, 1, 1, 1);
}
// Colour channels are fractions of 255: 0.7843 is 200 and 0.498 is 127.
CColor SavedLabel() { return CColor(0.7843f, 0.7843f, 0.7843f, 1.0f); }
CColor UnsavedLabel() { return CColor(0.498f, 0.498f, 0.498f, 1.0f); }
CColor SelectedSavedLabel() { return CColor(0, 0, 0, 1); }
CColor SelectedUnsavedLabel() { return CColor(0.2471f, 0.2471f, 0.2471f, 1.0f); }
CColor SelectedRow() { return CColor(0.7686f, 0.502f, 0.1255f, 1.0f); }
}  // namespace propertycolors

// The first strip whose file name contains the text decides the result, and an index outside it
// gives null without trying later strips. The strip keeps ownership of the returned part.
CSkinPart* PropertyWindowIcon(int32_t index) {
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared) return nullptr;
    for (const CIconStrip& strip : shared->iconStrips) {
        if (strip.file.find("ButtonIconsPropertyWindow") == std::string::npos) continue;
        if (index < 0 || static_cast<size_t>(index) >= strip.parts.size()) return nullptr;
        return strip.parts[static_cast<size_t>(index)].get();
    }
    return nullptr;
}

// Puts one icon in all states from Normal to Disabled, then replaces the Disabled one if a
// separate icon is asked for. The order matters, as the loop would overwrite it. A negative
// disabledIcon keeps the common icon.
void StyleIconButton(CButton* button, int32_t icon, int32_t disabledIcon) {
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->drawText = false;
    if (CSkinPart* part = PropertyWindowIcon(icon)) {
        for (int32_t s = BUTTON_STATE_Normal; s <= BUTTON_STATE_Disabled; ++s) button->icons[static_cast<size_t>(s)] = part;
    }
    if (disabledIcon >= 0) {
        if (CSkinPart* part = PropertyWindowIcon(disabledIcon)) button->icons[BUTTON_STATE_Disabled] = part;
    }
}

// ---- CPropertyLabel ----

BRISKO_IMPLEMENT_CLASS(CPropertyLabel, CLabel, false)
void CPropertyLabel::RegisterProperties(CClassInfo*) {}

CPropertyLabel::CPropertyLabel() {
    BRISKO_CONSTRUCT_CLASS();
    // The label has to be able to take the focus, or the keys for clearing, copying and pasting a
    // row wouldn't reach it.
    SetFocusable(true);
    SetFillBackground(false);
}

void CPropertyLabel::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
    if (rowHandler) rowHandler->SelectRow(row);
}

void CPropertyLabel::OnKeyDown(uint32_t key, uint32_t) {
    // 46 is the virtual key code of Delete.
    if (key == 46 && rowHandler) rowHandler->ClearRow(row);
}

void CPropertyLabel::OnChar(uint32_t character) {
    if (!rowHandler) return;
    // Ctrl+C and Ctrl+V arrive as the control characters 3 and 22, which is why they are handled
    // here and not in OnKeyDown.
    if (character == 3) rowHandler->CopyRow(row);
    else if (character == 22) rowHandler->PasteRow(row);
}

// ---- CPropertyUI ----

void CPropertyUI::TakeFocus(bool forward) {
    // A row without a control of its own passes the focus on in the direction of travel: row 4
    // going forward asks for FocusEditor(4, 1).
    if (Window) Window->FocusEditor(RowIndex, forward ? 1 : -1);
}

void CPropertyUI::OnControlKey(uint32_t key, uint32_t flags) {
    if (key == 9 && Window) Window->FocusEditor(RowIndex, flags ? -1 : 1);
}

// Handles Tab in rows with two controls. From the first control it leaves the row either way; from
// the second, nonzero flags go back to the first and zero goes to the next row. The qualified call
// picks the base handler even in rows whose own OnControlKey calls this method, so the two can't
// call each other endlessly.
void CPropertyUI::TabWithinRow(CWindow* first, uint32_t key, uint32_t flags) {
    if (key != 9) return;
    if (HasFocus(first)) CPropertyUI::OnControlKey(key, flags);
    else if (flags) Focus(first);
    else if (Window) Window->FocusEditor(RowIndex, 1);
}

// With store false nothing changes, which lets Initialize display the current flag without
// recording it. Otherwise the window also remembers it under the property's name.
void CPropertyUI::StoreValuesEqual(bool equal, bool store) {
    if (!store) return;
    ValuesEqual = equal;
    if (Window && Property) Window->SetPropertyAllEqual(Property->GetName(), equal);
}

bool CPropertyUI::IsMultiSelection() const { return Window && Window->MultiSelection; }

// Pairs each object to be written with its own descriptor, since selected objects may be of
// different classes. Null objects are skipped.
std::vector<std::pair<CBaseClass*, CPropertyInfo*>> CPropertyUI::WriteTargets() const {
    std::vector<std::pair<CBaseClass*, CPropertyInfo*>> targets;
    if (!Property) return targets;
    auto add = [&](CBaseClass* object) {
        if (!object) return;
        CPropertyInfo* own = object->FindProperty(Property->GetName());
        // WriteValue passes an untyped pointer, so a property of the same name but another type
        // would misread it. If "Size" has type code 3 here and 7 on another object, that object is
        // left out.
        if (!own || own->GetCategory() != Property->GetCategory() || own->GetTypeCode() != Property->GetTypeCode())
            return;
        targets.emplace_back(object, own);
    };
    if (IsMultiSelection()) {
        for (CBaseClass* object : Window->SelectedObjects()) add(object);
    } else {
        add(Object);
    }
    return targets;
}

// Leaves out untouched when there is nothing to read, so callers must give it a starting value
// first. For an array, RowIndex is the index of the element.
void CPropertyUI::ReadValue(void* out) const {
    if (!Object || !Property) return;
    if (Property->GetCategory() == kCategoryArray) {
        if (IPropertyArrayAccessor* a = Property->GetArrayAccessor()) a->GetAt(Object, RowIndex, out);
    } else if (IPropertyValueAccessor* v = Property->GetValueAccessor()) {
        v->GetValue(Object, out);
    }
}

std::string CPropertyUI::ReadText() const {
    std::string text;
    if (!Object || !Property) return text;
    if (Property->GetCategory() == kCategoryArray) {
        if (IPropertyArrayAccessor* a = Property->GetArrayAccessor())
            a->ElementToString(Object, RowIndex, text, Property->GetConverter());
    } else {
        Property->ToString(Object, text);
    }
    return text;
}

// Outside a multi-selection an array row changes just its own element. Other writes go to the
// matching targets, after which a multi-selection is marked equal so that the rows stop showing
// the placeholder.
void CPropertyUI::WriteValue(const void* value) {
    if (!Object || !Property) return;
    if (!IsMultiSelection() && Property->GetCategory() == kCategoryArray) {
        if (IPropertyArrayAccessor* a = Property->GetArrayAccessor()) a->SetAt(Object, RowIndex, value);
        return;
    }
    for (auto& [object, property] : WriteTargets()) {
        if (IPropertyValueAccessor* v = property->GetValueAccessor()) v->SetValue(object, value);
    }
    if (IsMultiSelection()) SetValuesEqual(true, true);
}

void CPropertyUI::WriteText(const std::string& text) {
    if (!Object || !Property) return;
    if (!IsMultiSelection() && Property->GetCategory() == kCategoryArray) {
        if (IPropertyArrayAccessor* a = Property->GetArrayAccessor())
            a->ElementFromString(Object, RowIndex, text, Property->GetConverter());
        return;
    }
    for (auto& [object, property] : WriteTargets()) property->FromString(object, text);
    if (IsMultiSelection()) SetValuesEqual(true, true);
}

// The object updates its set of shown properties first, so that the rebuilt list reflects the new
// value.
void CPropertyUI::RefreshEditorVisibility() {
    if (!Property || !Property->RefreshesEditor() || !Object) return;
    Object->UpdateEditorProperties();
    if (List) List->RequestRebuild();
}

void CPropertyUI::SelectOwnRow() {
    if (List) List->SelectRow(RowIndex);
}

// True for the exact window alone; focus on a child window doesn't count.
bool CPropertyUI::HasFocus(const CWindow* window) {
    CWindowManager* manager = CWindowManager::Instance();
    return window && manager && manager->GetFocusWindow() == window;
}

void CPropertyUI::Focus(CWindow* window) {
    if (CWindowManager* manager = CWindowManager::Instance(); manager && window) manager->SetFocusWindow(window);
}

// The caller still has to add the edit to the list and bind Enter and Escape. The key handler
// captures this row, so the edit must be released before the row goes away.
CEdit* CPropertyUI::CreateEdit(bool smallFont) {
    auto* edit = static_cast<CEdit*>(CEdit::CreateInstance());
    edit->Initialize();
    edit->SetReadOnly(ReadOnly);
    edit->SetBackgroundColor(propertycolors::Edit());
    edit->validateOnLeave = true;
    if (smallFont) edit->SetTextFont(0);
    edit->onKey.BindFunction([this](uint32_t key, uint32_t flags) { OnControlKey(key, flags); });
    return edit;
}

void CPropertyUI::AddControl(CWindow* control) {
    if (List) List->AddContent(control);
}

// Clears the caller's variable through the reference, so a second release of the same variable
// does nothing.
void CPropertyUI::ReleaseControl(CWindow*& control) {
    if (!control) return;
    control->Uninitialize();
    control = nullptr;
}

// ---- choice of an editor ----

CPropertyUI* CreatePropertyUI(CPropertyInfo* property, bool inArrayView) {
    // Returns null for a null property or a type code without an editor, so callers must check the
    // result.
    if (!property) return nullptr;
    auto make = [](CBaseClass* (*factory)()) { return static_cast<CPropertyUI*>(factory()); };
    if (property->GetCategory() == kCategoryAction) return make(&CPropertyActionUI::CreateInstance);
    // In the normal list an array gets one array editor. Within the array view the same property
    // falls through to the switch and gets the editor of its element type, so type code 3 gives a
    // slider row there.
    if (property->GetCategory() == kCategoryArray && !inArrayView) return make(&CPropertyValueArrayUI::CreateInstance);
    switch (property->GetTypeCode()) {
    case 1:
    case 10: return make(&CPropertyValueBoolUI::CreateInstance);
    // These types can share a plain text box because ReadText and WriteText leave the conversion
    // to the property.
    case 2:
    case 4:
    case 8:
    case 13:
    case 14:
    case 15:
    case 0x7FFFFFFF: return make(&CPropertyValueTextUI::CreateInstance);
    case 3: return make(&CPropertyValueSliderUI::CreateInstance);
    case 5: return make(&CPropertyValueFilenameUI::CreateInstance);
    case 6: return make(&CPropertyValueColorUI::CreateInstance);
    case 7: return make(&CPropertyValueVector3UI::CreateInstance);
    case 9: return make(&CPropertyValueMatrixUI::CreateInstance);
    case 11: return make(&CPropertyValueEnumUI::CreateInstance);
    case 12: return make(&CPropertyValuePtrUI::CreateInstance);
    case 16: return make(&CPropertyValueRenderStateUI::CreateInstance);
    default: return nullptr;
    }
}

}  // namespace brisko
