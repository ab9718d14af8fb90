/*
 * Edits a render state together with its value: a combo box on the left picks the state, and the
 * kind of that state decides whether a list, a text box or a swatch shows the value on the right.
 * Refresh reads the pair from the object and passes it to ShowValue, while user edits go out
 * through WritePair. rememberedState and rememberedValue hold what is on display and suppress
 * repeated writes. rememberedState has to be set before any show or write helper runs, because
 * they all take the state from it.
 */
#include "editorproperties/CPropertyValueRenderStateUI.h"

#include <bit>

#include "core/CPropertyInfo.h"
#include "editorproperties/CPropertyScrollView.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CComboBox.h"
#include "toolkit/CEdit.h"
#include "toolkit/CListBox.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPropertyValueRenderStateUI, CPropertyUI, false)
void CPropertyValueRenderStateUI::RegisterProperties(CClassInfo*) {}
CPropertyValueRenderStateUI::CPropertyValueRenderStateUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueRenderStateUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    stateList = static_cast<CComboBox*>(CComboBox::CreateInstance());
    stateList->Initialize();
    stateList->onSelectionChanged.Bind(this, &CPropertyValueRenderStateUI::OnStateChosen);
    stateList->SetEnabled(!ReadOnly);
    AddControl(stateList);
    // The cast through uint32_t keeps a negative value from being sign-extended: -1 is stored as
    // 0xFFFFFFFF, and OnStateChosen casts it back to -1.
    for (const auto& [name, value] : CRenderStateValue::StateTable().GetNames())
        stateList->AddItem(-1, name, static_cast<uintptr_t>(static_cast<uint32_t>(value)));

    valueList = static_cast<CComboBox*>(CComboBox::CreateInstance());
    valueList->Initialize();
    valueList->onSelectionChanged.Bind(this, &CPropertyValueRenderStateUI::OnValueChosen);
    valueList->SetEnabled(!ReadOnly);
    AddControl(valueList);

    valueBox = CreateEdit();
    valueBox->onEnter.Bind(this, &CPropertyValueRenderStateUI::OnBoxValidated);
    // Escape drops the typed text by showing the stored value again.
    valueBox->onEscape.BindFunction([this] { ShowValue(ReadPair().Value); });
    valueBox->SetEnabled(!ReadOnly);
    AddControl(valueBox);

    swatch = static_cast<CPicture*>(CPicture::CreateInstance());
    swatch->Initialize();
    swatch->onClick.Bind(this, &CPropertyValueRenderStateUI::OnSwatchClick);
    swatch->SetDecoratorType(DECORATOR_SunkenThin);
    swatch->SetEnabled(!ReadOnly);
    AddControl(swatch);

    // No state is known yet, so no value control fits; Refresh reveals the right one.
    HideValueControls();
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueRenderStateUI::Uninitialize() {
    if (CColorPopup* p = Popup()) {
        popup.Reset();
        p->onColorChanged.Reset();
        p->onClosed.Reset();
    }
    // Releases the controls in the reverse order of their creation.
    for (CWindow** control : {reinterpret_cast<CWindow**>(&swatch), reinterpret_cast<CWindow**>(&valueBox),
                              reinterpret_cast<CWindow**>(&valueList), reinterpret_cast<CWindow**>(&stateList)})
        ReleaseControl(*control);
    return CBaseClass::Uninitialize() & kGenericFailure;
}

CColorPopup* CPropertyValueRenderStateUI::Popup() const { return static_cast<CColorPopup*>(popup.Get()); }

void CPropertyValueRenderStateUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    const int32_t half = width / 2;
    stateList->SetPosition(x, Y);
    stateList->SetSize(half - 1, Height);
    // The three value controls share one rectangle, which works because only the one matching the
    // state's kind is made visible. For a width of 201, half is 100: the state list gets 99, one
    // unit stays free, and the value starts at x + 100.
    for (CWindow* control : {static_cast<CWindow*>(valueList), static_cast<CWindow*>(valueBox),
                             static_cast<CWindow*>(swatch)}) {
        control->SetPosition(x + half, Y);
        control->SetSize(half, Height);
    }
}

void CPropertyValueRenderStateUI::SetTop(int32_t y) {
    Y = y;
    for (CWindow* control : {static_cast<CWindow*>(stateList), static_cast<CWindow*>(valueList),
                             static_cast<CWindow*>(valueBox), static_cast<CWindow*>(swatch)})
        control->SetPosition(control->GetRelativeRect().left, y);
}

CRenderStateValue CPropertyValueRenderStateUI::ReadPair() const {
    CRenderStateValue pair;
    ReadValue(&pair);
    return pair;
}

// Pairs the new value with rememberedState and goes straight to the property's accessor. An array
// element is addressed by RowIndex; other properties are set as a whole. Without an object,
// property or accessor nothing is written.
void CPropertyValueRenderStateUI::WritePair(uint32_t value) {
    if (!Object || !Property) return;
    const CRenderStateValue pair{rememberedState, value};
    // Only the inspected object, also in a multi-selection.
    if (Property->GetCategory() == kCategoryArray) {
        if (IPropertyArrayAccessor* a = Property->GetArrayAccessor()) a->SetAt(Object, RowIndex, &pair);
    } else if (IPropertyValueAccessor* v = Property->GetValueAccessor()) {
        v->SetValue(Object, &pair);
    }
}

void CPropertyValueRenderStateUI::HideValueControls() {
    valueList->SetVisible(false);
    valueBox->SetVisible(false);
    swatch->SetVisible(false);
}

// Switches to the chosen state and gives it a starting value: the first entry of its table, zero,
// or opaque black. A state whose table is missing or empty shows no value control.
void CPropertyValueRenderStateUI::OnStateChosen() {
    const int32_t row = stateList->GetSelection();
    if (row < 0) return;
    const auto chosen = static_cast<int32_t>(static_cast<uint32_t>(stateList->dropList->GetItemData(row)));
    // Also ends the call when Refresh selects the row of a state it has already stored in
    // rememberedState.
    if (chosen == rememberedState) return;
    rememberedState = chosen;
    // -1 means that no value is known. Values are widened to int64_t before they are compared, so
    // even 0xFFFFFFFF becomes 4294967295 and never matches it, and the starting value counts as
    // new.
    rememberedValue = -1;
    HideValueControls();
    switch (CRenderStateValue::KindOf(chosen)) {
    case RENDER_STATE_List: {
        const CStringConverterEnum* table = CRenderStateValue::ValueTable(chosen);
        if (table && !table->GetNames().empty()) ShowListValue(static_cast<uint32_t>(table->GetNames().front().second));
        break;
    }
    case RENDER_STATE_Integer:
    // Zero serves both kinds, since a float with all bits clear is 0.0.
    case RENDER_STATE_Float: ShowBoxValue(0); break;
    case RENDER_STATE_Color: ShowColorValue(CRenderStateValue::FromColor(CColor(0, 0, 0, 1))); break;
    default: break;
    }
}

void CPropertyValueRenderStateUI::ShowValue(uint32_t value) {
    switch (CRenderStateValue::KindOf(rememberedState)) {
    case RENDER_STATE_List: ShowListValue(value); break;
    case RENDER_STATE_Integer:
    case RENDER_STATE_Float: ShowBoxValue(value); break;
    case RENDER_STATE_Color: ShowColorValue(value); break;
    default: break;
    }
}

// Refills the list for rememberedState and selects the entry whose name matches the value. It does
// not write by itself; for list states the write is in OnValueChosen.
void CPropertyValueRenderStateUI::ShowListValue(uint32_t value) {
    const CStringConverterEnum* table = CRenderStateValue::ValueTable(rememberedState);
    if (!table) return;
    valueList->Clear();
    for (const auto& [name, v] : table->GetNames())
        valueList->AddItem(-1, name, static_cast<uintptr_t>(static_cast<uint32_t>(v)));
    // A value without a name selects nothing.
    const std::string text = CRenderStateValue::ValueText(rememberedState, value);
    const auto& names = table->GetNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].first == text) {
            // The index into the names is used as the row number, so the items must stay in the
            // order in which they were added above.
            valueList->SetSelection(static_cast<int32_t>(i), true);
            break;
        }
    valueList->SetVisible(true);
}

void CPropertyValueRenderStateUI::OnValueChosen() {
    const int32_t row = valueList->GetSelection();
    if (row < 0) return;
    const auto value = static_cast<uint32_t>(valueList->dropList->GetItemData(row));
    if (static_cast<int64_t>(value) == rememberedValue) return;
    rememberedValue = value;
    WritePair(value);
}

// Shows the value as text and writes it only if it differs from rememberedValue. Storing it before
// the write makes a repeated call with the same value harmless.
void CPropertyValueRenderStateUI::ShowBoxValue(uint32_t value) {
    valueBox->SetText(CRenderStateValue::ValueText(rememberedState, value));
    valueBox->SetVisible(true);
    if (static_cast<int64_t>(value) == rememberedValue) return;
    rememberedValue = value;
    WritePair(value);
}

void CPropertyValueRenderStateUI::OnBoxValidated() {
    if (!ReadOnly) {
        // An unknown value, held as -1, starts from 0 here.
        const CRenderStateValue current{rememberedState, rememberedValue < 0 ? 0u : static_cast<uint32_t>(rememberedValue)};
        const IStringConverter* converter = current.GetValueConverter();
        const std::string text = valueBox->Text().GetText();
        uint32_t value = current.Value;
        if (CRenderStateValue::KindOf(rememberedState) == RENDER_STATE_Float) {
            // Unreadable text leaves the value as it was.
            float f = std::bit_cast<float>(value);
            if (converter) converter->FromString(&f, text, 0);
            value = std::bit_cast<uint32_t>(f);
        } else if (CRenderStateValue::KindOf(rememberedState) == RENDER_STATE_Integer) {
            int32_t i = 0;
            if (converter) converter->FromString(&i, text, 0);
            // Negative numbers keep their bit pattern, so -1 is stored as 0xFFFFFFFF.
            value = static_cast<uint32_t>(i);
        }
        if (static_cast<int64_t>(value) != rememberedValue) {
            rememberedValue = value;
            WritePair(value);
        }
    }
    // The text is taken from the object again, so the box shows what was really stored, in the
    // converter's own format.
    valueBox->SetText(CRenderStateValue::ValueText(rememberedState, ReadPair().Value));
}

void CPropertyValueRenderStateUI::ShowColorValue(uint32_t value) {
    const CColor colour = CRenderStateValue::ToColor(value);
    swatch->SetBackgroundColor(colour);
    swatch->tint = colour;
    swatch->SetVisible(true);
    // A popup that is being edited is left alone, or the user's colour would be replaced in
    // mid-edit.
    if (CColorPopup* p = Popup(); p && !p->IsEditing()) p->SetColor(colour);
    if (static_cast<int64_t>(value) == rememberedValue) return;
    rememberedValue = value;
    WritePair(value);
}

void CPropertyValueRenderStateUI::Refresh() {
    // While one of these has focus, the object is not read, so a choice or text in progress is not
    // replaced.
    if (HasFocus(stateList) || HasFocus(valueList) || HasFocus(valueBox)) {
        SelectOwnRow();
        return;
    }
    const CRenderStateValue pair = ReadPair();
    const bool sameValue = static_cast<int64_t>(pair.Value) == rememberedValue;
    if (pair.State == rememberedState && sameValue) return;
    // Forgetting the old value makes the show helpers treat the one just read as new.
    if (!sameValue) rememberedValue = -1;
    if (pair.State != rememberedState) {
        // The kind may change with the state, so the old control is hidden before ShowValue
        // reveals the next.
        HideValueControls();
        rememberedState = pair.State;
    }
    const std::string name = pair.GetStateName();
    const auto& states = CRenderStateValue::StateTable().GetNames();
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].first == name && stateList->GetSelection() != static_cast<int32_t>(i)) {
            stateList->SetSelection(static_cast<int32_t>(i), true);
            break;
        }
    ShowValue(pair.Value);
}

void CPropertyValueRenderStateUI::OnSwatchClick() {
    // The flag is still set if the popup closed while the swatch had focus; this click then only
    // clears it.
    if (popupHeld) {
        popupHeld = false;
        popup.Reset();
        return;
    }
    if (ReadOnly || !List) return;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    if (!root) return;
    auto* p = static_cast<CColorPopup*>(CColorPopup::CreateInstance());
    p->SetBackgroundColor(CColor(0.75f, 0.75f, 0.75f, 1));
    p->Initialize();
    // ShowColorValue and OnPopupChanged keep the tint equal to the colour on display, so the popup
    // can start from it.
    p->SetColor(swatch->tint);
    const CIntRect& list = List->GetAbsoluteRect();
    const CIntRect& r = root->GetAbsoluteRect();
    // X and Y are relative to the list, so the list's offset within the root is added. Adding
    // Height puts the popup directly below the row.
    p->SetPosition(list.left - r.left + X, list.top - r.top + Y + Height);
    p->SetSize(Width, 124);
    p->onColorChanged.Bind(this, &CPropertyValueRenderStateUI::OnPopupChanged);
    p->onClosed.Bind(this, &CPropertyValueRenderStateUI::OnPopupClosed);
    root->AddChild(p, false);
    popup.Set(p);
    popupHeld = true;
    manager->SetFocusWindow(p);
}

void CPropertyValueRenderStateUI::OnPopupChanged() {
    CColorPopup* p = Popup();
    if (!p) return;
    const uint32_t value = CRenderStateValue::FromColor(p->color);
    // Remembered first, so the next Refresh finds the value unchanged and does not redo the
    // display.
    rememberedValue = value;
    WritePair(value);
    // Painted from the popup's own colour rather than from the packed value, so no conversion back
    // is needed.
    swatch->SetBackgroundColor(p->color);
    swatch->tint = p->color;
}

void CPropertyValueRenderStateUI::OnPopupClosed() {
    if (!HasFocus(swatch)) {
        popupHeld = false;
        popup.Reset();
    }
}

}  // namespace brisko
