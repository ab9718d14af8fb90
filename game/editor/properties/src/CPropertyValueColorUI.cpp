/*
 * Shows a colour property as a text box plus a swatch and writes edits back. Typed text goes
 * through OnValidate and ParseColorText, while a click on the swatch opens a popup that reports to
 * OnPopupChanged; both paths end in WriteColor and ShowValue. Value is the colour both controls
 * are painted from, and Refresh reloads it only while neither of them has focus. popupHeld can
 * outlast the popup, so that a click on the swatch dismisses it instead of opening another.
 */
#include "editorproperties/CPropertyValueColorUI.h"

#include <algorithm>
#include <cstdio>

#include "editorproperties/CPropertyScrollView.h"
#include "editorproperties/CPropertyWindow.h"
#include "toolkit/CColorPopup.h"
#include "toolkit/CEdit.h"
#include "toolkit/CSlider.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CPropertyValueColorUI, CPropertyUI, false)
void CPropertyValueColorUI::RegisterProperties(CClassInfo*) {}
CPropertyValueColorUI::CPropertyValueColorUI() { BRISKO_CONSTRUCT_CLASS(); }

Result CPropertyValueColorUI::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    edit = CreateEdit();
    edit->onEnter.Bind(this, &CPropertyValueColorUI::OnValidate);
    edit->onEscape.Bind(this, &CPropertyValueColorUI::ShowValue);
    AddControl(edit);
    swatch = static_cast<CPicture*>(CPicture::CreateInstance());
    swatch->Initialize();
    swatch->SetDecoratorType(DECORATOR_SunkenThick);
    swatch->SetEnabled(!ReadOnly);
    swatch->onClick.Bind(this, &CPropertyValueColorUI::OnSwatchClick);
    swatch->onKeyDown.BindFunction([this](uint32_t key, uint32_t flags) { OnControlKey(key, flags); });
    AddControl(swatch);
    // With differing values there is no single colour to show, so the panel colour stands in and
    // ShowValue prints the undefined text.
    if (ValuesEqual) ReadValue(&Value);
    else Value = propertycolors::Panel();
    ShowValue();
    SetValuesEqual(ValuesEqual, false);
    return kOk;
}

Result CPropertyValueColorUI::Uninitialize() {
    // The handle is cleared and the callbacks are unbound before the popup leaves its parent, so
    // closing it cannot call back into a control that is being torn down.
    if (CColorPopup* p = Popup()) {
        popup.Reset();
        popupHeld = false;
        p->onClosed.Reset();
        p->onColorChanged.Reset();
        if (CWindow* parent = p->GetParent()) parent->RemoveChild(p);
        p->Uninitialize();
    }
    CWindow* s = swatch;
    CWindow* e = edit;
    ReleaseControl(s);
    ReleaseControl(e);
    swatch = nullptr;
    edit = nullptr;
    return CBaseClass::Uninitialize() & kGenericFailure;
}

std::string CPropertyValueColorUI::ColorText(const CColor& c) {
    char buffer[128];
    // The casts truncate: 0.5 gives 127.5 and prints as 127. Validating unchanged text can
    // therefore store a slightly different colour.
    std::snprintf(buffer, sizeof buffer, "R:%d G:%d B:%d A:%d", static_cast<int>(c.r * 255.0f),
                  static_cast<int>(c.g * 255.0f), static_cast<int>(c.b * 255.0f), static_cast<int>(c.a * 255.0f));
    return buffer;
}

void CPropertyValueColorUI::ShowValue() {
    edit->SetText(ValuesEqual ? ColorText(Value) : std::string(kUndefinedText));
    edit->Text().SetSelection(0, 0);
    swatch->SetBackgroundColor(Value);
    swatch->tint = Value;
}

namespace {
// Any other character counts as 0, so the pair "1G" reads as 16.
int32_t HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}
}  // namespace

// Takes six hex digits, optionally after # or 0x, or a text of at least 12 characters holding
// decimal numbers in the order r, g, b, a. FF8000 gives 1.0, 128/255 and 0. Channels that are not
// read keep their value from current, which for the hex form includes alpha.
bool CPropertyValueColorUI::ParseColorText(const std::string& input, const CColor& current, CColor& out) {
    out = current;
    std::string text = input;
    if (text.size() == 7 && text[0] == '#') text = text.substr(1);
    else if (text.size() == 8 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
    if (text.size() == 6) {
        float* channels[3] = {&out.r, &out.g, &out.b};
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t v = HexDigit(text[static_cast<size_t>(2 * i)]) * 16 + HexDigit(text[static_cast<size_t>(2 * i + 1)]);
            *channels[i] = static_cast<float>(v) / 255.0f;
        }
        return true;
    }
    if (text.size() < 12) return false;
    float* channels[4] = {&out.r, &out.g, &out.b, &out.a};
    int32_t count = 0;
    size_t i = 0;
    while (i < text.size() && count < 4) {
        if (text[i] < '0' || text[i] > '9') {
            ++i;
            continue;
        }
        // Long digit runs saturate instead of overflowing.
        int32_t number = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            // The cap keeps the next step at 1000009 or less, well inside int32_t.
            number = std::min(number * 10 + (text[i] - '0'), 100000);
            ++i;
        }
        const float value = static_cast<float>(std::clamp(number, 0, 255)) * 0.003921569f;
        const bool atEnd = i == text.size();
        // The first three numbers count only if more text follows, and the fourth only if it ends
        // the text. In "R:10 G:20 B:30 A:40" all four are stored; with a trailing ";" alpha stays
        // as in current.
        if (count < 3 ? !atEnd : atEnd) *channels[count] = value;
        ++count;
    }
    return true;
}

// Both the text path and the popup path write through here, so this one ReadOnly check covers
// them.
void CPropertyValueColorUI::WriteColor(const CColor& color) {
    if (ReadOnly) return;
    WriteValue(&color);
}

void CPropertyValueColorUI::OnValidate() {
    const std::string text = edit->Text().GetText();
    if (text == kUndefinedText) {
        // Only a single object takes the panel grey; a multi-selection writes nothing.
        if (!IsMultiSelection()) {
            Value = propertycolors::Panel();
            WriteColor(Value);
        }
        ShowValue();
        return;
    }
    CColor candidate;
    if (!ParseColorText(text, Value, candidate)) {
        // No colour form: a multi-selection keeps every object's colour.
        if (!IsMultiSelection()) WriteColor(Value);
        ShowValue();
        return;
    }
    WriteColor(candidate);
    Value = candidate;
    ShowValue();
}

void CPropertyValueColorUI::Refresh() {
    // Reloading now would overwrite text that is still being typed.
    if (HasFocus(edit) || HasFocus(swatch)) {
        SelectOwnRow();
        return;
    }
    if (ValuesEqual) ReadValue(&Value);
    else Value = propertycolors::Panel();
    if (CColorPopup* p = Popup(); p && !p->IsEditing()) p->SetColor(Value);
    ShowValue();
}

void CPropertyValueColorUI::OnSwatchClick() {
    // OnPopupClosed leaves the flag set when the swatch has focus, so this click only clears it
    // and no new popup opens.
    if (popupHeld) {
        popupHeld = false;
        popup.Reset();
        return;
    }
    if (ReadOnly) return;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    if (!root) return;
    auto* p = static_cast<CColorPopup*>(CColorPopup::CreateInstance());
    p->Initialize();
    CColor current = Value;
    ReadValue(&current);
    p->SetColor(current);
    const CIntRect& s = swatch->GetAbsoluteRect();
    const CIntRect& r = root->GetAbsoluteRect();
    const int32_t pw = p->Width(), ph = p->Height();
    // Pulls the popup left if it would pass the right edge: swatch at 700, root 800 wide, popup
    // 200 wide gives 600.
    const int32_t x = std::min(s.left - r.left, r.Width() - pw);
    int32_t y = s.bottom - r.top;
    // Flips above the swatch when there is no room below. With a root 600 high, a popup 150 high
    // and a swatch from 480 to 500, 650 is too low, so y becomes 330.
    if (y + ph >= r.Height()) y = s.top - r.top - ph;
    p->SetPosition(x, y);
    p->onColorChanged.Bind(this, &CPropertyValueColorUI::OnPopupChanged);
    p->onClosed.Bind(this, &CPropertyValueColorUI::OnPopupClosed);
    root->AddChild(p, false);
    popup.Set(p);
    popupHeld = true;
    manager->SetFocusWindow(p);
}

CColorPopup* CPropertyValueColorUI::Popup() const { return static_cast<CColorPopup*>(popup.Get()); }

void CPropertyValueColorUI::OnPopupChanged() {
    CColorPopup* p = Popup();
    if (!p) return;
    WriteColor(p->color);
    Value = p->color;
    ShowValue();
}

void CPropertyValueColorUI::OnPopupClosed() {
    if (!HasFocus(swatch)) {
        popupHeld = false;
        popup.Reset();
    }
}

void CPropertyValueColorUI::OnControlKey(uint32_t key, uint32_t flags) { TabWithinRow(edit, key, flags); }

void CPropertyValueColorUI::SetColumn(int32_t x, int32_t width) {
    CPropertyUI::SetColumn(x, width);
    // The text box ends 50 before the right edge and the swatch takes the last 40, leaving a gap
    // of 10.
    edit->SetPosition(x, Y);
    edit->SetSize(width - 50, Height);
    swatch->SetPosition(x + width - 40, Y);
    swatch->SetSize(40, Height);
}

void CPropertyValueColorUI::SetTop(int32_t y) {
    Y = y;
    edit->SetPosition(edit->GetRelativeRect().left, y);
    swatch->SetPosition(swatch->GetRelativeRect().left, y);
}

void CPropertyValueColorUI::TakeFocus(bool) { Focus(edit); }

}  // namespace brisko
