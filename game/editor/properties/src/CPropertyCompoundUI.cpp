/*
 * Edits vector and matrix properties as groups of number boxes, one box per component. Enter in a
 * box parses its text, changes that one component in each target's own value and shows the result
 * again; Escape rereads the value. In a multi-selection, components that differ between objects
 * show a placeholder, and per-component equality flags are kept both here and in the property
 * window. Component indices are the link between boxes, flags and window records: 0 to 2 for a
 * vector, 4 * row + column for a matrix.
 */
#include "editorproperties/CPropertyCompoundUI.h"

#include <cstdio>

#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "core/Converters.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

std::string NumberText(float value) {
    std::string text;
    FloatConverter()->ToString(&value, text, 0);
    return text;
}

// False for text without a number: the component then stays as it was.
bool ReadNumber(const std::string& text, float& value) { return std::sscanf(text.c_str(), "%f", &value) == 1; }

void ShowText(CEdit* box, const std::string& text) {
    // Unchanged text is left alone, so a refresh does not reset the box's selection.
    if (box->Text().GetText() == text) return;
    box->SetText(text);
    box->Text().SetSelection(0, 0);
}

// Returns a reference so that callers can assign through it. Indices other than 0 and 1 give z.
float& Component(CVector3& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

void FocusAndSelectAll(CEdit* box) {
    CPropertyUI::Focus(box);
    box->Text().SetSelection(0, static_cast<int32_t>(box->Text().GetText().size()));
}

}  // namespace

// ---- CPropertyValueVector3UI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueVector3UI, CPropertyUI, false)
void CPropertyValueVector3UI::RegisterProperties(CClassInfo*) {}
CPropertyValueVector3UI::CPropertyValueVector3UI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueVector3UI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    for (int32_t i = 0; i < 3; ++i) {
        CEdit* box = CreateEdit();
        box->onEnter.BindFunction([this, i] { ReadComponent(i); });
        box->onEscape.Bind(this, &CPropertyValueVector3UI::ShowComponents);
        AddControl(box);
        boxes[static_cast<size_t>(i)] = box;
    }
    // Loads the component flags from the window without storing anything back.
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueVector3UI::Uninitialize() {
    for (CEdit*& box : boxes) {
        CWindow* w = box;
        ReleaseControl(w);
        box = nullptr;
    }
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// Equal as a whole means equal in each component. Otherwise the flags are reread from the window's
// records, and count as different when there is no window or property.
void CPropertyValueVector3UI::SetValuesEqual(bool equal, bool store) {
    StoreValuesEqual(equal, store);
    for (int32_t i = 0; i < 3; ++i)
        componentEqual[static_cast<size_t>(i)] =
            equal || (Window && Property && Window->IsComponentEqual(Property->GetName(), i));
}

void CPropertyValueVector3UI::SetComponentValuesEqual(int32_t index, bool equal, bool store) {
    componentEqual[static_cast<size_t>(index)] = equal;
    // Must come before SetValuesEqual, which rereads the flags from the window while some
    // component still differs. If x has just become equal and y has not, x would otherwise fall
    // back to its old flag.
    if (store && Window && Property) Window->SetComponentEqual(Property->GetName(), index, equal);
    SetValuesEqual(componentEqual[0] && componentEqual[1] && componentEqual[2], store);
}

void CPropertyValueVector3UI::ShowComponents() {
    CVector3 v;
    ReadValue(&v);
    const bool multi = IsMultiSelection();
    for (int32_t i = 0; i < 3; ++i) {
        const bool shown = !multi || componentEqual[static_cast<size_t>(i)];
        ShowText(boxes[static_cast<size_t>(i)], shown ? NumberText(Component(v, i)) : std::string(kUndefinedText));
    }
}

void CPropertyValueVector3UI::Refresh() {
    for (CEdit* box : boxes) {
        // A box being typed in must not be overwritten, so none of the three is refreshed while
        // one has the focus.
        if (HasFocus(box)) {
            SelectOwnRow();
            return;
        }
    }
    ShowComponents();
}

void CPropertyValueVector3UI::ReadComponent(int32_t index) {
    CEdit* box = boxes[static_cast<size_t>(index)];
    const std::string text = box->Text().GetText();
    float number = 0.0f;
    // The placeholder is not a number the user entered, so it is not written; the boxes go back to
    // the current value.
    if (ReadOnly || text == kUndefinedText || !ReadNumber(text, number)) {
        ShowComponents();
        return;
    }
    box->SetText(NumberText(number));
    // A single array element is read and written as a whole through ReadValue and WriteValue,
    // because the other branch needs a value accessor.
    if (!IsMultiSelection() && Property->GetCategory() == kCategoryArray) {
        CVector3 v;
        ReadValue(&v);
        Component(v, index) = number;
        WriteValue(&v);
    } else {
        // Each object keeps its other components: typing 9 for x turns (1, 2, 3) and (4, 5, 6)
        // into (9, 2, 3) and (9, 5, 6).
        for (auto& [object, property] : WriteTargets()) {
            IPropertyValueAccessor* accessor = property->GetValueAccessor();
            if (!accessor) continue;
            CVector3 v;
            accessor->GetValue(object, &v);
            Component(v, index) = number;
            accessor->SetValue(object, &v);
        }
        // All targets have just received the same number, so this component is now equal.
        if (IsMultiSelection()) SetComponentValuesEqual(index, true, true);
    }
    ShowComponents();
}

void CPropertyValueVector3UI::OnControlKey(uint32_t key, uint32_t flags) {
    if (key != 9) return;
    int32_t focused = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (HasFocus(boxes[static_cast<size_t>(i)])) focused = i;
    // Nonzero flags step backwards. From box 2 with flags 0, next is 3, so the focus moves on to
    // the following row's editor.
    const int32_t next = focused + (flags ? -1 : 1);
    if (focused < 0 || next < 0 || next > 2) {
        if (Window) Window->FocusEditor(RowIndex, flags ? -1 : 1);
        return;
    }
    FocusAndSelectAll(boxes[static_cast<size_t>(next)]);
}

// Entered from above it starts at x, from below at z, so that stepping continues in the same
// direction.
void CPropertyValueVector3UI::TakeFocus(bool forward) { Focus(boxes[forward ? 0 : 2]); }

void CPropertyValueVector3UI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    for (int32_t i = 0; i < 3; ++i) {
        // Multiplying before dividing keeps rounding from adding up: width 100 gives offsets 0, 33
        // and 66.
        boxes[static_cast<size_t>(i)]->SetPosition(x + (i * width) / 3, Y);
        boxes[static_cast<size_t>(i)]->SetSize(width / 3, Height);
    }
}

void CPropertyValueVector3UI::SetTop(int32_t y) {
    Y = y;
    for (CEdit* box : boxes) box->SetPosition(box->GetRelativeRect().left, y);
}

// ---- CPropertyValueMatrixUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueMatrixUI, CPropertyUI, false)
void CPropertyValueMatrixUI::RegisterProperties(CClassInfo*) {}
CPropertyValueMatrixUI::CPropertyValueMatrixUI() {
    BRISKO_CONSTRUCT_CLASS();
    cellEqual.fill(true);
}

Result CPropertyValueMatrixUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    auto makeButton = [this](const char* caption, void (CPropertyValueMatrixUI::*click)()) {
        auto* button = static_cast<CButton*>(CButton::CreateInstance());
        if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
        button->Initialize();
        button->drawText = true;
        button->SetText(caption);
        button->onClick.Bind(this, click);
        // Forwards keys so that focus stepping works from the buttons as it does from the cells.
        button->onKey.BindFunction([this](uint32_t key, uint32_t flags) {
            OnControlKey(key, flags);
            return 0;
        });
        button->SetEnabled(!ReadOnly);
        AddControl(button);
        return button;
    };
    toggleButton = makeButton("", &CPropertyValueMatrixUI::OnToggle);
    StyleIconButton(toggleButton, 8);
    toggleButton->toggle = true;
    // Enabled even for a read-only property, because expanding changes the view and not the value.
    toggleButton->SetEnabled(true);
    identityButton = makeButton("Id", &CPropertyValueMatrixUI::OnIdentity);
    noRotationButton = makeButton("No R", &CPropertyValueMatrixUI::OnNoRotation);
    noTranslationButton = makeButton("No T", &CPropertyValueMatrixUI::OnNoTranslation);
    const char* names[4] = {"Right", "Up", "At", "Pos"};
    for (int32_t r = 0; r < 4; ++r) {
        auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
        label->SetFillBackground(false);
        label->Initialize();
        label->SetTextFont(0);
        label->SetText(names[r]);
        AddControl(label);
        rowLabels[static_cast<size_t>(r)] = label;
    }
    for (int32_t i = 0; i < 16; ++i) {
        CEdit* box = CreateEdit(true);
        box->onEnter.BindFunction([this, i] { ReadCell(i); });
        box->onEscape.Bind(this, &CPropertyValueMatrixUI::ShowComponents);
        AddControl(box);
        cells[static_cast<size_t>(i)] = box;
    }
    // Runs after the loops above because it touches the buttons, labels and cells.
    ApplyExpansion(false);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueMatrixUI::Uninitialize() {
    for (CEdit*& box : cells) {
        CWindow* w = box;
        ReleaseControl(w);
        box = nullptr;
    }
    for (CLabel*& label : rowLabels) {
        CWindow* w = label;
        ReleaseControl(w);
        label = nullptr;
    }
    for (CButton** button : {&toggleButton, &identityButton, &noRotationButton, &noTranslationButton}) {
        CWindow* w = *button;
        ReleaseControl(w);
        *button = nullptr;
    }
    return CBaseClass::Uninitialize() & kGenericFailure;
}

void CPropertyValueMatrixUI::SetValuesEqual(bool equal, bool store) {
    StoreValuesEqual(equal, store);
    for (int32_t i = 0; i < 16; ++i)
        cellEqual[static_cast<size_t>(i)] =
            equal || (Window && Property && Window->IsComponentEqual(Property->GetName(), i));
}

void CPropertyValueMatrixUI::SetComponentValuesEqual(int32_t row, int32_t column, bool equal, bool store) {
    // Row 3, column 1 is index 13; ReadCell undoes this with index / 4 and index % 4.
    const int32_t index = 4 * row + column;
    cellEqual[static_cast<size_t>(index)] = equal;
    // Stored before SetValuesEqual, which rereads the cell flags from the window when not all are
    // equal.
    if (store && Window && Property) Window->SetComponentEqual(Property->GetName(), index, equal);
    bool all = true;
    for (bool e : cellEqual) all = all && e;
    SetValuesEqual(all, store);
}

void CPropertyValueMatrixUI::ShowComponents() {
    CMatrix m;
    ReadValue(&m);
    const bool multi = IsMultiSelection();
    for (int32_t i = 0; i < 16; ++i) {
        const bool shown = !multi || cellEqual[static_cast<size_t>(i)];
        // ReadCell compares with this same "#" to recognise an untouched cell, so the two must
        // match.
        ShowText(cells[static_cast<size_t>(i)], shown ? NumberText(m.m[i / 4][i % 4]) : std::string("#"));
    }
}

void CPropertyValueMatrixUI::Refresh() {
    if (FocusedCell() >= 0) {
        SelectOwnRow();
        return;
    }
    ShowComponents();
}

int32_t CPropertyValueMatrixUI::FocusedCell() const {
    for (int32_t i = 0; i < 16; ++i)
        if (HasFocus(cells[static_cast<size_t>(i)])) return i;
    return -1;
}

void CPropertyValueMatrixUI::FocusCell(int32_t index) { FocusAndSelectAll(cells[static_cast<size_t>(index)]); }

void CPropertyValueMatrixUI::ReadCell(int32_t index) {
    CEdit* box = cells[static_cast<size_t>(index)];
    const std::string text = box->Text().GetText();
    float number = 0.0f;
    if (ReadOnly || text == "#" || !ReadNumber(text, number)) {
        ShowComponents();
        return;
    }
    box->SetText(NumberText(number));
    const int32_t row = index / 4, column = index % 4;
    if (!IsMultiSelection() && Property->GetCategory() == kCategoryArray) {
        CMatrix m;
        ReadValue(&m);
        m.m[row][column] = number;
        WriteValue(&m);
    } else {
        for (auto& [object, property] : WriteTargets()) {
            IPropertyValueAccessor* accessor = property->GetValueAccessor();
            if (!accessor) continue;
            CMatrix m;
            accessor->GetValue(object, &m);
            m.m[row][column] = number;
            accessor->SetValue(object, &m);
        }
        if (IsMultiSelection()) SetComponentValuesEqual(row, column, true, true);
    }
    ShowComponents();
}

void CPropertyValueMatrixUI::OnToggle() {
    SelectOwnRow();
    const bool expand = toggleButton->down;
    // The new height is set before the list lays out its rows again, so that the rows below move.
    // The last cell row ends 92 below the top, which fits within 95.
    Height = expand ? 95 : 22;
    if (List) List->OnResize(List->Width(), List->Height());
    ApplyExpansion(expand);
    toggleButton->SetText(expand ? "-" : "+");
}

// Collapsed, just the fourth row's label and its first three cells, 12 to 14, stay visible, moved
// up to 3 below the top. Expanded, they go to 76, the place Layout gives them (25 + 3 * 16 + 3).
void CPropertyValueMatrixUI::ApplyExpansion(bool expanded) {
    Expanded = expanded;
    for (CButton* b : {identityButton, noRotationButton, noTranslationButton}) b->SetVisible(expanded);
    for (int32_t r = 0; r < 3; ++r) rowLabels[static_cast<size_t>(r)]->SetVisible(expanded);
    for (int32_t i = 0; i < 12; ++i) cells[static_cast<size_t>(i)]->SetVisible(expanded);
    cells[15]->SetVisible(expanded);
    const int32_t w = Width;
    const int32_t posY = Y + (expanded ? 76 : 3);
    rowLabels[3]->SetPosition(X, posY);
    for (int32_t c = 0; c < 3; ++c) cells[static_cast<size_t>(12 + c)]->SetPosition(X + w / 8 + (c * w) / 4, posY);
}

// Places the controls as if expanded, so callers follow it with ApplyExpansion to move the fourth
// row when collapsed. With width 200 the labels take 25, the cells start at 25, 75, 125 and 178,
// and the last column is 22 wide, ending at 200.
void CPropertyValueMatrixUI::Layout() {
    const int32_t x = X, y = Y, w = Width;
    toggleButton->SetPosition(x + w - 22, y);
    toggleButton->SetSize(22, 22);
    CButton* buttons[3] = {identityButton, noRotationButton, noTranslationButton};
    for (int32_t i = 0; i < 3; ++i) {
        buttons[i]->SetPosition(x + (i * w) / 4, y);
        buttons[i]->SetSize(w / 4, 22);
    }
    for (int32_t r = 0; r < 4; ++r) {
        rowLabels[static_cast<size_t>(r)]->SetPosition(x, y + (r == 3 ? 28 : 25) + 16 * r);
        rowLabels[static_cast<size_t>(r)]->SetSize(w / 8, 16);
        for (int32_t c = 0; c < 4; ++c) {
            CEdit* cell = cells[static_cast<size_t>(4 * r + c)];
            cell->SetPosition(x + w / 8 + (c * w) / 4 + (c == 3 ? 3 : 0), y + 25 + 16 * r + (r == 3 ? 3 : 0));
            cell->SetSize(c == 3 ? w / 8 - 3 : w / 4, 16);
        }
    }
}

void CPropertyValueMatrixUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    Layout();
    ApplyExpansion(Expanded);
}

void CPropertyValueMatrixUI::SetTop(int32_t y) {
    Y = y;
    Layout();
    ApplyExpansion(Expanded);
}

void CPropertyValueMatrixUI::TakeFocus(bool forward) {
    // Starts at the first or last visible cell: 0 or 15 when expanded, 12 or 14 when collapsed.
    if (Expanded) FocusCell(forward ? 0 : 15);
    else FocusCell(forward ? 12 : 14);
}

void CPropertyValueMatrixUI::OnControlKey(uint32_t key, uint32_t flags) {
    if (key != 9) return;
    const int32_t step = flags ? -1 : 1;
    int32_t index = FocusedCell();
    // While collapsed, the toggle button acts as if it came after cell 14: going back lands on 14,
    // and going forward gives 16, which lies outside the visible range and leaves the row.
    if (!Expanded && HasFocus(toggleButton)) index = flags ? 14 : 16;
    else if (index >= 0) index += step;
    else index = -1;
    if (Expanded) {
        if (index < 0 || index > 15) {
            if (Window) Window->FocusEditor(RowIndex, step);
        } else {
            FocusCell(index);
        }
        return;
    }
    if (index < 12 || index > 14) {
        if (Window) Window->FocusEditor(RowIndex, step);
    } else {
        FocusCell(index);
    }
}

void CPropertyValueMatrixUI::OnIdentity() {
    // Done before the read-only check, so a click selects the row even when nothing is written.
    SelectOwnRow();
    if (ReadOnly) return;
    WriteValue(&CMatrix::Identity());
    if (IsMultiSelection()) {
        for (int32_t i = 0; i < 16; ++i) SetComponentValuesEqual(i / 4, i % 4, true, true);
        SetValuesEqual(true, true);
    }
    ShowComponents();
}

// Applies the change to each target's matrix. The settled indices name the cells that come out the
// same whatever the input, so they can be marked equal without comparing objects.
void CPropertyValueMatrixUI::ReplaceMatrix(CMatrix (*change)(const CMatrix&), std::initializer_list<int32_t> settled) {
    SelectOwnRow();
    if (ReadOnly) return;
    if (!IsMultiSelection()) {
        CMatrix m;
        ReadValue(&m);
        const CMatrix out = change(m);
        WriteValue(&out);
        ShowComponents();
        return;
    }
    // Each object from its own matrix.
    for (auto& [object, property] : WriteTargets()) {
        IPropertyValueAccessor* accessor = property->GetValueAccessor();
        CMatrix m;
        accessor->GetValue(object, &m);
        const CMatrix out = change(m);
        accessor->SetValue(object, &out);
    }
    for (int32_t i : settled) {
        cellEqual[static_cast<size_t>(i)] = true;
        // Written to the window before SetValuesEqual below, which would otherwise reread the old
        // flags.
        Window->SetComponentEqual(Property->GetName(), i, true);
    }
    // Cells outside the settled list may still differ, so the property counts as equal just when
    // those were equal already.
    bool all = true;
    for (bool e : cellEqual) all = all && e;
    SetValuesEqual(all, true);
    ShowComponents();
}

void CPropertyValueMatrixUI::OnNoRotation() {
    ReplaceMatrix(
        [](const CMatrix& m) {
            // Starts from a new matrix, so nothing of m but its translation survives, scale
            // included. Cells 0 to 11 and 15 therefore match across objects, while 12 to 14 keep
            // each object's position.
            CMatrix out;
            out.SetTranslation(CVector3(m.m[3][0], m.m[3][1], m.m[3][2]));
            return out;
        },
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15});
}

void CPropertyValueMatrixUI::OnNoTranslation() {
    ReplaceMatrix(
        [](const CMatrix& m) {
            CMatrix out = m;
            // Row 3, columns 0 to 2 are the indices 12, 13 and 14 listed as settled; the other
            // cells keep each object's own values.
            out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
            return out;
        },
        {12, 13, 14});
}

}  // namespace brisko
