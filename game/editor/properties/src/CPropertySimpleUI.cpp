/*
 * Builds the property rows that show a button, a checkbox, a text box, a number with a slider or a
 * file path, and carries values between those controls and the edited object. Initialize creates
 * the controls and hands them to the list, so it has to run before SetColumn, SetTop and Refresh,
 * which use the control pointers directly. Refresh pulls the stored value in but leaves text being
 * edited alone; user input goes out through WriteValue or WriteText of CPropertyUI. ValuesEqual
 * decides whether a value or the placeholder for differing selected objects is shown.
 */
#include "editorproperties/CPropertySimpleUI.h"

#include <cmath>
#include <cstdio>

#include "core/CFilename.h"
#include "core/PropertyAccessors.h"
#include "editorbrowsers/CFileDialog.h"
#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {
void ApplyPushStyle(CButton* button) {
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
}
}  // namespace

// ---- CPropertyActionUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyActionUI, CPropertyUI, false)
void CPropertyActionUI::RegisterProperties(CClassInfo*) {}
CPropertyActionUI::CPropertyActionUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyActionUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    button = static_cast<CButton*>(CButton::CreateInstance());
    ApplyPushStyle(button);
    button->Initialize();
    button->drawText = true;
    button->SetText("Execute");
    button->onClick.Bind(this, &CPropertyActionUI::OnExecute);
    button->onKeyClick.Bind(this, &CPropertyActionUI::OnExecute);
    button->onKey.BindFunction([this](uint32_t key, uint32_t flags) {
        OnControlKey(key, flags);
        return 0;
    });
    button->SetEnabled(true);
    AddControl(button);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyActionUI::Uninitialize() {
    // ReleaseControl takes a CWindow*&, which a CButton* member can't bind to, hence the local
    // copy. It clears just that copy, so the member has to be set to null separately.
    CWindow* b = button;
    ReleaseControl(b);
    button = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// Runs the action on the row's own object, or on each selected object that has a matching
// property. The visibility refresh comes after the loop because an action may change which
// properties the object wants shown.
void CPropertyActionUI::OnExecute() {
    for (auto& [object, property] : WriteTargets()) {
        if (IPropertyActionAccessor* action = property->GetActionAccessor()) action->Execute(object);
    }
    RefreshEditorVisibility();
    if (IsMultiSelection()) SetValuesEqual(true, true);
}

// The button keeps a fixed 64 by 22 size, so width reaches the base class but doesn't stretch the
// control.
void CPropertyActionUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    button->SetPosition(x, Y);
    button->SetSize(64, 22);
}

// Moves the row vertically and keeps the left edge from the last SetColumn. Y has to be stored as
// well, because a later SetColumn places the control from it.
void CPropertyActionUI::SetTop(int32_t y) {
    Y = y;
    button->SetPosition(button->GetRelativeRect().left, y);
}

// An action has no value to display, so refreshing just keeps the list selection in step with the
// keyboard focus.
void CPropertyActionUI::Refresh() {
    if (HasFocus(button)) SelectOwnRow();
}

void CPropertyActionUI::TakeFocus(bool) { Focus(button); }

// ---- CPropertyValueBoolUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueBoolUI, CPropertyUI, false)
void CPropertyValueBoolUI::RegisterProperties(CClassInfo*) {}
CPropertyValueBoolUI::CPropertyValueBoolUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueBoolUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    check = static_cast<CButton*>(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) check->ApplyStyle(shared->checkBox);
    check->toggle = true;
    check->Initialize();
    check->onClick.Bind(this, &CPropertyValueBoolUI::OnToggle);
    check->onKeyClick.Bind(this, &CPropertyValueBoolUI::OnToggle);
    check->onKey.BindFunction([this](uint32_t key, uint32_t flags) {
        OnControlKey(key, flags);
        return 0;
    });
    check->SetEnabled(!ReadOnly);
    AddControl(check);
    mixedLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    mixedLabel->SetFillBackground(false);
    mixedLabel->SetBackgroundColor(propertycolors::Panel());
    mixedLabel->Initialize();
    mixedLabel->Text().SetFlags(CTextBuffer::kAlignRight | CTextBuffer::kCentreVertical);
    mixedLabel->SetText(kUndefinedText);
    AddControl(mixedLabel);
    // Both controls exist now, so the label takes its first visibility from the current flag.
    // Passing false for store leaves the window's record of equal values untouched.
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueBoolUI::Uninitialize() {
    CWindow* c = check;
    CWindow* l = mixedLabel;
    ReleaseControl(c);
    ReleaseControl(l);
    check = nullptr;
    mixedLabel = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// The button is a toggle, so down already holds the new state when this runs. Array elements don't
// trigger the visibility refresh, as their category is not kCategoryValue.
void CPropertyValueBoolUI::OnToggle() {
    bool value = check->down;
    WriteValue(&value);
    if (Property->GetCategory() == kCategoryValue) RefreshEditorVisibility();
}

void CPropertyValueBoolUI::Refresh() {
    if (HasFocus(check)) {
        SelectOwnRow();
        // While the button is captured, down belongs to the press in progress; loading the stored
        // value here would overwrite it.
        if (check->captured) return;
    }
    bool value = false;
    ReadValue(&value);
    check->down = value;
}

void CPropertyValueBoolUI::SetValuesEqual(bool equal, bool store) {
    StoreValuesEqual(equal, store);
    // The flag is stored even when no label exists yet, so this may be called before Initialize;
    // Initialize then applies the flag to the new label.
    if (mixedLabel) mixedLabel->SetVisible(!equal);
}

// The label starts where the 13 wide checkbox ends: with x = 100 the box covers 100 to 113 and the
// label 113 to 191.
void CPropertyValueBoolUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    check->SetPosition(x, Y);
    check->SetSize(13, 22);
    mixedLabel->SetPosition(x + 13, Y);
    mixedLabel->SetSize(78, 22);
}

void CPropertyValueBoolUI::SetTop(int32_t y) {
    Y = y;
    check->SetPosition(check->GetRelativeRect().left, y);
    mixedLabel->SetPosition(check->GetRelativeRect().left + 13, y);
}

void CPropertyValueBoolUI::TakeFocus(bool) { Focus(check); }

// ---- CPropertyValueTextUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueTextUI, CPropertyUI, false)
void CPropertyValueTextUI::RegisterProperties(CClassInfo*) {}
CPropertyValueTextUI::CPropertyValueTextUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueTextUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    edit = CreateEdit();
    edit->onEnter.Bind(this, &CPropertyValueTextUI::Commit);
    edit->onEscape.Bind(this, &CPropertyValueTextUI::Revert);
    AddControl(edit);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueTextUI::Uninitialize() {
    CWindow* e = edit;
    ReleaseControl(e);
    edit = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// Writes the typed text, then reloads it through Revert so the box shows what the property really
// holds. With several objects selected, the placeholder means nobody typed a value, and writing it
// would overwrite the differing values. For a single object the same characters count as ordinary
// input.
void CPropertyValueTextUI::Commit() {
    if (!ReadOnly) {
        const std::string text = edit->Text().GetText();
        if (!IsMultiSelection() || text != kUndefinedText) WriteText(text);
    }
    Revert();
}

void CPropertyValueTextUI::Revert() {
    edit->SetText(ValuesEqual ? ReadText() : std::string(kUndefinedText));
    edit->Text().SetSelection(0, 0);
}

// A focused box is left alone, since reloading it would wipe out what the user is typing.
// Otherwise the text is set just when it differs, which spares an unchanged box the reset of its
// selection.
void CPropertyValueTextUI::Refresh() {
    if (HasFocus(edit)) {
        SelectOwnRow();
        return;
    }
    const std::string text = ValuesEqual ? ReadText() : std::string(kUndefinedText);
    if (edit->Text().GetText() != text) {
        edit->SetText(text);
        edit->Text().SetSelection(0, 0);
    }
}

void CPropertyValueTextUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    edit->SetPosition(x, Y);
    edit->SetSize(width, Height);
}

void CPropertyValueTextUI::SetTop(int32_t y) {
    Y = y;
    edit->SetPosition(edit->GetRelativeRect().left, y);
}

void CPropertyValueTextUI::TakeFocus(bool) { Focus(edit); }

// ---- CPropertyValueSliderUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueSliderUI, CPropertyUI, false)
void CPropertyValueSliderUI::RegisterProperties(CClassInfo*) {}
CPropertyValueSliderUI::CPropertyValueSliderUI() { BRISKO_CONSTRUCT_CLASS(); }

// Range and step come from the descriptor once, here; Refresh may widen the range later. ReadOnly
// is read here too, by CreateEdit for the text box and by SetEnabled for the slider, so it must be
// set before this call.
Result CPropertyValueSliderUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    edit = CreateEdit();
    edit->onEnter.Bind(this, &CPropertyValueSliderUI::Commit);
    edit->onEscape.Bind(this, &CPropertyValueSliderUI::Revert);
    AddControl(edit);
    slider = static_cast<CSlider*>(CSlider::CreateInstance());
    slider->orientation = 0;
    slider->SetBackgroundColor(CColor(0.88f, 0.91f, 0.99f, 1.0f));
    slider->Initialize();
    // Without a descriptor (an editor made on its own) the range of a Float descriptor's defaults.
    slider->SetMinimum(Property ? Property->GetMinimum() : 0.0f);
    slider->SetMaximum(Property ? Property->GetMaximum() : 100.0f);
    slider->SetStep(Property ? Property->GetStep() : 1.0f);
    slider->onValueChanged.Bind(this, &CPropertyValueSliderUI::OnSliderChanged);
    slider->onKeyDown.BindFunction([this](uint32_t key, uint32_t flags) { OnControlKey(key, flags); });
    slider->SetEnabled(!ReadOnly);
    AddControl(slider);
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueSliderUI::Uninitialize() {
    CWindow* e = edit;
    CWindow* s = slider;
    ReleaseControl(e);
    ReleaseControl(s);
    edit = nullptr;
    slider = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

// Formats the number in the property's display unit, the same unit Commit parses with, so shown
// text can be typed back. Without a converter the result is an empty string.
std::string CPropertyValueSliderUI::FloatText(float value) const {
    std::string text;
    if (const IStringConverter* converter = Property->GetConverter())
        converter->ToString(&value, text, Property->GetDisplayUnit());
    return text;
}

void CPropertyValueSliderUI::Commit() {
    if (!ReadOnly) {
        const std::string text = edit->Text().GetText();
        if (!IsMultiSelection() || text != kUndefinedText) {
            float value = 0.0f;
            // Parsing starts from the stored value, so if there is no converter, the current
            // number is written back instead of 0.
            ReadValue(&value);
            if (const IStringConverter* converter = Property->GetConverter())
                converter->FromString(&value, text, Property->GetDisplayUnit());
            WriteValue(&value);
            edit->SetText(FloatText(value));
            slider->SetValue(value);
        }
    }
    // In a multi-selection WriteValue has marked the values equal by now, so this shows the new
    // number rather than the placeholder.
    Revert();
}

// Discards unsaved input and brings both controls back to the stored value. Differing values have
// no single position, so the slider then rests at the descriptor's minimum.
void CPropertyValueSliderUI::Revert() {
    if (ValuesEqual) {
        float value = 0.0f;
        ReadValue(&value);
        edit->SetText(FloatText(value));
        slider->SetValue(value);
    } else {
        edit->SetText(kUndefinedText);
        slider->SetValue(Property->GetMinimum());
    }
    edit->Text().SetSelection(0, 0);
}

// Writes at each change of the slider, without waiting for Enter, and updates the text box to
// match. The slider itself isn't set again, since the value came from it.
void CPropertyValueSliderUI::OnSliderChanged(float value) {
    if (ReadOnly) return;
    WriteValue(&value);
    edit->SetText(FloatText(value));
}

void CPropertyValueSliderUI::Refresh() {
    const bool editFocused = HasFocus(edit);
    // The knob is a window of its own and may hold the focus in place of the slider. HasFocus
    // compares exact windows, so both need testing, or a refresh would move the knob under the
    // user.
    const bool sliderFocused = HasFocus(slider) || (slider->knob && HasFocus(slider->knob));
    if (editFocused || sliderFocused) SelectOwnRow();
    if (ValuesEqual) {
        float value = 0.0f;
        ReadValue(&value);
        if (!editFocused) {
            const std::string text = FloatText(value);
            if (edit->Text().GetText() != text) edit->SetText(text);
        }
        if (!sliderFocused) {
            // A stored value may lie outside the descriptor's range, so the range grows before the
            // value is set: with 0 to 100 and a stored 150, the maximum becomes 150. It isn't
            // narrowed again when the value returns.
            if (value > slider->maximum) slider->SetMaximum(value);
            if (value < slider->minimum) slider->SetMinimum(value);
            if (slider->value != value) slider->SetValue(value);
        }
    } else {
        if (!editFocused && edit->Text().GetText() != kUndefinedText) edit->SetText(kUndefinedText);
        if (slider->value != Property->GetMinimum()) slider->SetValue(Property->GetMinimum());
    }
}

// The text box counts as the first control of the row, so Shift+Tab on the slider leads back to it
// before leaving the row.
void CPropertyValueSliderUI::OnControlKey(uint32_t key, uint32_t flags) { TabWithinRow(edit, key, flags); }

// The slider takes the last 110 units and a gap of 5 separates it from the text box. With x = 100
// and width = 300, the box covers 100 to 285 and the slider 290 to 400.
void CPropertyValueSliderUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    edit->SetPosition(x, Y);
    edit->SetSize(width - 115, Height);
    slider->SetPosition(x + width - 110, Y);
    slider->SetSize(110, Height);
}

void CPropertyValueSliderUI::SetTop(int32_t y) {
    Y = y;
    edit->SetPosition(edit->GetRelativeRect().left, y);
    slider->SetPosition(slider->GetRelativeRect().left, y);
}

void CPropertyValueSliderUI::TakeFocus(bool) { Focus(edit); }

// ---- CPropertyValueFilenameUI ----

BRISKO_IMPLEMENT_CLASS(CPropertyValueFilenameUI, CPropertyUI, false)
void CPropertyValueFilenameUI::RegisterProperties(CClassInfo*) {}
CPropertyValueFilenameUI::CPropertyValueFilenameUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueFilenameUI::Initialize() {
    // The text row supplies the edit box with its Enter and Escape handling; just the browse
    // button is added here.
    if (Failed(CPropertyValueTextUI::Initialize())) return kGenericFailure;
    browseButton = static_cast<CButton*>(CButton::CreateInstance());
    StyleIconButton(browseButton, 0);
    browseButton->Initialize();
    browseButton->onClick.Bind(this, &CPropertyValueFilenameUI::OnBrowse);
    browseButton->onKey.BindFunction([this](uint32_t key, uint32_t flags) {
        OnControlKey(key, flags);
        return 0;
    });
    browseButton->SetEnabled(!ReadOnly);
    AddControl(browseButton);
    return kOk;
}

Result CPropertyValueFilenameUI::Uninitialize() {
    // A row rebuilt while its dialog is open takes the dialog with it.
    OnDialogClosed();
    CWindow* b = browseButton;
    ReleaseControl(b);
    browseButton = nullptr;
    return CPropertyValueTextUI::Uninitialize();
}

void CPropertyValueFilenameUI::OnBrowse() {
    if (ReadOnly) return;
    SelectOwnRow();
    // Closes a dialog left from an earlier click, so the row holds one at most and the pointer to
    // the old one isn't lost.
    OnDialogClosed();
    fileDialog = static_cast<CFileDialog*>(CFileDialog::CreateInstance());
    fileDialog->OkCaption = "Use";
    fileDialog->RootText = CFilename::GetDataDirectory();
    fileDialog->SettingsKey = Object ? Object->GetClassName() : std::string();
    fileDialog->ExistingFilesOnly = true;
    fileDialog->MultipleSelection = false;
    if (Failed(fileDialog->Initialize())) {
        // Nothing to choose from: no half-made dialog is shown.
        OnDialogClosed();
        return;
    }
    fileDialog->SetText("Select file");
    fileDialog->onConfirm.Bind(this, &CPropertyValueFilenameUI::OnFileChosen);
    // Closing without a choice also has to clear fileDialog, or the row would keep a pointer to a
    // closed dialog.
    fileDialog->onClose.BindFunction([this](CWindow*) { OnDialogClosed(); });
    if (CWindowManager* manager = CWindowManager::Instance()) manager->PushModal(fileDialog);
}

// Turns the chosen file into a path starting with "$\" and commits it as if typed. The directory
// is joined to the name without a separator, so it must end in one: "Textures\", "wall" and "dds"
// give "$\Textures\wall.dds".
void CPropertyValueFilenameUI::OnFileChosen() {
    if (!fileDialog) return;
    const bool chosen = !fileDialog->ChosenNames.empty();
    const CPathParts path = fileDialog->GetSelectedPath(0);
    // The choice and the path were copied out first, because the dialog is shut down here and
    // can't be asked afterwards.
    OnDialogClosed();
    if (!chosen) return;
    // A file without extension keeps its name as it is ("Notes", not "Notes.").
    edit->SetText("$\\" + path.directory + path.baseName + (path.extension.empty() ? "" : "." + path.extension));
    Commit();
}

// The member is cleared before Uninitialize, so if shutting down raises onClose, the nested call
// finds null and does nothing. The same test makes repeated calls harmless.
void CPropertyValueFilenameUI::OnDialogClosed() {
    CFileDialog* dialog = fileDialog;
    fileDialog = nullptr;
    if (dialog) dialog->Uninitialize();
}

void CPropertyValueFilenameUI::OnControlKey(uint32_t key, uint32_t flags) { TabWithinRow(edit, key, flags); }

// The browse button is a square as wide as the row is high: with Height 22 and width 200, the text
// box gets 178 and the button the last 22.
void CPropertyValueFilenameUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    edit->SetPosition(x, Y);
    edit->SetSize(width - Height, Height);
    browseButton->SetPosition(x + width - Height, Y);
    browseButton->SetSize(Height, Height);
}

void CPropertyValueFilenameUI::SetTop(int32_t y) {
    Y = y;
    edit->SetPosition(edit->GetRelativeRect().left, y);
    browseButton->SetPosition(browseButton->GetRelativeRect().left, y);
}

}  // namespace brisko
