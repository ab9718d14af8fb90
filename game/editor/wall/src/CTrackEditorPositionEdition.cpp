/*
 * Keeps a text field and a slider in step for each of two position values, X and Y, and tells a
 * listener about edits. An edit from either control goes through ApplyFieldText, which brings both
 * controls to one number, and then Report sends the X and Y slider values together through
 * m_changed. Refresh works the other way, pulling the values from m_source and running them
 * through the same slider handlers.
 */
#include "editorwall/CTrackEditorPositionEdition.h"

#include "TrackItems.h"

#include <string>

#include "core/Converters.h"
#include "core/IStringConverter.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CSlider.h"

namespace brisko {

namespace {

template <typename T>
T* MakeControl() {
    auto* c = static_cast<T*>(T::CreateInstance());
    c->Initialize();
    return c;
}

// The limits and the step are set before the value. With the step of 0.025, a range of -2 to 2 has
// 160 steps and a range of 0.5 to 2 has 60.
CSlider* MakeSlider(float minimum, float maximum, float value) {
    auto* slider = MakeControl<CSlider>();
    slider->orientation = 0;
    slider->SetMinimum(minimum);
    slider->SetMaximum(maximum);
    slider->SetStep(0.025f);
    slider->SetValue(value);
    return slider;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CTrackEditorPositionEdition, CTrackEditorWindow, false)
void CTrackEditorPositionEdition::RegisterProperties(CClassInfo*) {}
CTrackEditorPositionEdition::CTrackEditorPositionEdition() { BRISKO_CONSTRUCT_CLASS(); }

Result CTrackEditorPositionEdition::Initialize() {
    if (Failed(CTrackEditorWindow::Initialize())) return kGenericFailure;
    XLabel = MakeControl<CLabel>();
    XLabel->SetText("Position on X");
    AddChild(XLabel, false);
    XField = MakeControl<CEdit>();
    XField->SetText("0");
    XField->onEnter.Bind(this, &CTrackEditorPositionEdition::OnEditXValidated);
    XField->onEscape.Bind(this, &CTrackEditorPositionEdition::OnEditXValidated);
    XField->onKillFocus.Bind(this, &CTrackEditorPositionEdition::OnEditXValidated);
    AddChild(XField, false);
    XSlider = MakeSlider(-2.0f, 2.0f, 0.0f);
    XSlider->onValueChanged.Bind(this, &CTrackEditorPositionEdition::OnSliderXChanged);
    XSlider->onValueCommitted.Bind(this, &CTrackEditorPositionEdition::OnSliderXChanged);
    AddChild(XSlider, false);
    YLabel = MakeControl<CLabel>();
    YLabel->SetText("Position on Y");
    AddChild(YLabel, false);
    YField = MakeControl<CEdit>();
    YField->SetText("0");
    YField->onEnter.Bind(this, &CTrackEditorPositionEdition::OnEditYValidated);
    YField->onEscape.Bind(this, &CTrackEditorPositionEdition::OnEditYValidated);
    AddChild(YField, false);
    YSlider = MakeSlider(0.5f, 2.0f, 1.25f);
    YSlider->onValueChanged.Bind(this, &CTrackEditorPositionEdition::OnSliderYChanged);
    YSlider->onValueCommitted.Bind(this, &CTrackEditorPositionEdition::OnSliderYChanged);
    AddChild(YSlider, false);
    return kOk;
}

Result CTrackEditorPositionEdition::Uninitialize() {
    // Each pointer is cleared before its control is shut down, so an X edit event raised while
    // XField closes finds XField null and returns. XField also comes before XSlider, as the
    // handlers test only the field.
    for (CWindow** control : {reinterpret_cast<CWindow**>(&XLabel), reinterpret_cast<CWindow**>(&XField),
                              reinterpret_cast<CWindow**>(&XSlider), reinterpret_cast<CWindow**>(&YLabel),
                              reinterpret_cast<CWindow**>(&YField), reinterpret_cast<CWindow**>(&YSlider)})
        if (CWindow* w = *control) {
            *control = nullptr;
            w->Uninitialize();
        }
    return CTrackEditorWindow::Uninitialize() & kGenericFailure;
}

// Labels end at x = 75, fields span 80 to 190, and sliders take the rest up to 5 short of the
// right edge: at width 400 a slider starts at 195 and is 200 wide.
void CTrackEditorPositionEdition::OnResize(int32_t width, int32_t) {
    if (!XLabel) return;
    const int32_t tw = XLabel->Text().GetFirstLineWidth();
    const int32_t lh = XLabel->Text().LineHeight();
    XLabel->SetPosition(75 - tw, 20 - lh);
    XLabel->SetSize(tw, lh);
    XField->SetPosition(80, 0);
    XField->SetSize(110, 25);
    XSlider->SetPosition(195, 0);
    XSlider->SetSize(width - 200, 25);
    YLabel->SetPosition(75 - tw, 45 - lh);
    YLabel->SetSize(tw, lh);
    YField->SetPosition(80, 25);
    YField->SetSize(110, 25);
    YSlider->SetPosition(195, 25);
    YSlider->SetSize(width - 200, 25);
}

void CTrackEditorPositionEdition::ApplyFieldText(CEdit* field, CSlider* slider) {
    float v = 0.0f;
    FloatConverter()->FromString(&v, field->Text().GetText(), 0);
    field->SetText(FloatText(v));
    slider->SetValue(v);
}

// Reads the sliders and not the fields, so a handler must run ApplyFieldText first.
void CTrackEditorPositionEdition::Report() {
    if (m_changed.IsEmpty()) return;
    float x = XSlider->value, y = YSlider->value;
    m_changed(x, y);
}

void CTrackEditorPositionEdition::OnEditXValidated() {
    if (!XField) return;
    ApplyFieldText(XField, XSlider);
    Report();
}

void CTrackEditorPositionEdition::OnEditYValidated() {
    if (!YField) return;
    ApplyFieldText(YField, YSlider);
    Report();
}

void CTrackEditorPositionEdition::OnSliderXChanged(float value) {
    if (!XField) return;
    XField->SetText(FloatText(value));
    // The value goes through its text form and back, so the slider ends on the number that the
    // field shows, and that number is reported.
    ApplyFieldText(XField, XSlider);
    Report();
}

void CTrackEditorPositionEdition::OnSliderYChanged(float value) {
    if (!YField) return;
    YField->SetText(FloatText(value));
    ApplyFieldText(YField, YSlider);
    Report();
}

void CTrackEditorPositionEdition::Refresh() {
    if (!XSlider) return;
    float x = 0.0f, y = 0.0f;
    if (!m_source.IsEmpty()) m_source(x, y);
    // Both sliders are set before either handler runs, because the report sent by the X handler
    // already reads YSlider and would otherwise pass on the old Y. One refresh therefore reports
    // twice.
    XSlider->SetValue(x);
    YSlider->SetValue(y);
    OnSliderXChanged(x);
    OnSliderYChanged(y);
}

}  // namespace brisko
