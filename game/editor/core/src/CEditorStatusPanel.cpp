/*
 * Shows the position, rotation or scale of a single selected frame in three text fields and turns
 * numbers typed there into edits. Each transform mode installs two callbacks, one that fills the
 * fields and one that hands a typed value to the edition context; select mode removes both.
 * Pressing Enter gathers the fields into a value, an axis mask and a relative flag, and the edit
 * is followed by a refresh. The child windows exist between Initialize and Uninitialize, and most
 * methods do nothing without them.
 */
#include "editorcore/CEditorStatusPanel.h"

#include <initializer_list>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/EulerAngles.h"
#include "scene/CSceneFrame.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CTransformReadoutPanel.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

constexpr float kRadiansPerDegree = 0.017453290f;

// Reads a number as "%f" does; a text that does not start with one gives nothing.
bool ReadNumber(const std::string& text, float& out) {
    // Text after the number is ignored, so "12abc" reads as 12. On failure out keeps its value.
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1) return false;
    out = value;
    return true;
}

CEditionContext* StatusPanelContext() {
    CEditionInterface* edition = CEditionInterface::Instance();
    return edition ? edition->GetEditionContext() : nullptr;
}

}  // namespace

CEditorStatusPanel::CEditorStatusPanel() { BRISKO_NAME_CLASS(); }

Result CEditorStatusPanel::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);
    SetFillBackground(true);
    FrameRateLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    HintLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    for (CLabel* label : {FrameRateLabel, HintLabel}) {
        label->Initialize();
        AddChild(label, false);
    }
    for (CEdit** field : {&XField, &YField, &ZField}) {
        *field = static_cast<CEdit*>(CEdit::CreateInstance());
        (*field)->Initialize();
        AddChild(*field, false);
    }
    // Has to follow the creation of the fields, since ResetFields skips missing ones. The panel
    // starts with empty, read-only fields, as in select mode.
    ResetFields(true);
    Layout();
    return kOk;
}

Result CEditorStatusPanel::Uninitialize() {
    // The labels and fields are ours.
    for (CWindow* child : std::initializer_list<CWindow*>{FrameRateLabel, HintLabel, XField, YField, ZField})
        if (child) child->Uninitialize();
    // Both callbacks hold this panel's pointer, so they go together with the fields they write to.
    // Nulling the pointers makes late calls such as SetHintText or Layout do nothing.
    ShowValues = nullptr;
    ApplyValues = nullptr;
    FrameRateLabel = HintLabel = nullptr;
    XField = YField = ZField = nullptr;
    return CWindow::Uninitialize();
}

void CEditorStatusPanel::OnResize(int32_t, int32_t) { Layout(); }

void CEditorStatusPanel::Layout() {
    // Testing one field is enough, because the labels are created before it and the pointers are
    // cleared together.
    if (!XField) return;
    // Leaves two pixels above and below: a height of 24 gives 20.
    const int32_t h = Height() > 4 ? Height() - 4 : 18;
    const int32_t fieldWidth = 90;
    int32_t x = 4;
    FrameRateLabel->SetPosition(x, 2);
    FrameRateLabel->SetSize(80, h);
    x += 84;
    for (CEdit* field : {XField, YField, ZField}) {
        field->SetPosition(x, 2);
        field->SetSize(fieldWidth, h);
        x += fieldWidth + 4;
    }
    HintLabel->SetPosition(x + 4, 2);
    // The hint takes the rest of the width. After the fields x is 370, so at a width of 800 the
    // hint starts at 374 and is 422 wide, ending four pixels before the edge; it keeps at least
    // 10.
    HintLabel->SetSize(std::max(Width() - x - 8, 10), h);
}

void CEditorStatusPanel::SetHintText(const std::string& text) {
    if (HintLabel) HintLabel->SetText(text);
}

void CEditorStatusPanel::SetFrameRateText(const std::string& text) {
    if (FrameRateLabel) FrameRateLabel->SetText(text);
}

void CEditorStatusPanel::SetFieldTexts(const std::string& x, const std::string& y, const std::string& z) {
    if (!XField) return;
    XField->SetText(x);
    YField->SetText(y);
    ZField->SetText(z);
}

void CEditorStatusPanel::ResetFields(bool readOnly) {
    CWindowShared* shared = CWindowShared::Instance();
    for (CEdit* field : {XField, YField, ZField}) {
        if (!field) continue;
        field->SetText("");
        field->SetReadOnly(readOnly);
        field->SetBackgroundColor(shared ? shared->editBackground : CColor(1, 1, 1, 1));
    }
}

void CEditorStatusPanel::SetSelectMode() {
    // Besides locking the fields, this unbinds Enter and drops the callbacks, so an edit can't
    // reach the selection from here.
    ResetFields(true);
    for (CEdit* field : {XField, YField, ZField})
        if (field) field->onEnter.Reset();
    ShowValues = nullptr;
    ApplyValues = nullptr;
    m_view = 0;
}

void CEditorStatusPanel::AttachFields() {
    // This blanks the fields, so each mode setter calls Refresh once its callbacks are in place.
    ResetFields(false);
    for (CEdit* field : {XField, YField, ZField})
        if (field) field->onEnter.Bind(this, &CEditorStatusPanel::OnFieldValidated);
}

void CEditorStatusPanel::SetTranslateMode() {
    AttachFields();
    m_view = 1;
    ShowValues = [this](CSceneFrame*, const CMatrix& reference) {
        std::string t[3];
        CTransformReadoutPanel::FormatPosition(reference, t);
        SetFieldTexts(t[0], t[1], t[2]);
    };
    ApplyValues = [this](const CVector3& v, const TransformOptions& o) {
        // The refresh after the edit shows what the frame really holds, which can differ from what
        // was typed.
        if (CEditionContext* context = StatusPanelContext()) context->ApplyTranslation(v, o);
        Refresh();
    };
    Refresh();
}

void CEditorStatusPanel::SetRotateMode() {
    AttachFields();
    m_view = 2;
    ShowValues = [this](CSceneFrame*, const CMatrix& reference) {
        std::string t[3];
        CTransformReadoutPanel::FormatRotation(reference, t);
        SetFieldTexts(t[0], t[1], t[2]);
    };
    ApplyValues = [this](const CVector3& v, const TransformOptions& o) {
        // The fields are in degrees while ComposeEuler works in radians: a typed 90 becomes about
        // 1.5708.
        const CMatrix rotation = ComposeEuler(
            EulerAngles{v.x * kRadiansPerDegree, v.y * kRadiansPerDegree, v.z * kRadiansPerDegree});
        if (CEditionContext* context = StatusPanelContext()) context->ApplyRotation(rotation, o);
        Refresh();
    };
    Refresh();
}

void CEditorStatusPanel::SetScaleMode() {
    AttachFields();
    m_view = 3;
    // The scale comes from the frame itself, so the reference matrix is not used and the space
    // makes no difference to the readout.
    ShowValues = [this](CSceneFrame* frame, const CMatrix&) {
        std::string t[3];
        CTransformReadoutPanel::FormatScale(frame->GetScale(), t);
        SetFieldTexts(t[0], t[1], t[2]);
    };
    ApplyValues = [this](const CVector3& v, const TransformOptions& o) {
        if (CEditionContext* context = StatusPanelContext()) context->ApplyScale(v, o);
        Refresh();
    };
    Refresh();
}

void CEditorStatusPanel::Refresh() {
    CEditionContext* context = StatusPanelContext();
    const std::vector<CSceneNode*>* selection = context ? &context->Selection() : nullptr;
    // Values are shown for exactly one selected node, provided it is a frame. With none, several
    // or another kind the fields are blanked, as no single value would fit.
    CSceneNode* only = selection && selection->size() == 1 ? selection->front() : nullptr;
    if (only && only->IsKindOf("CSceneFrame")) {
        auto* frame = static_cast<CSceneFrame*>(only);
        const CMatrix reference = context->GetReferenceMatrix(frame);
        if (ShowValues) ShowValues(frame, reference);
        return;
    }
    SetFieldTexts("", "", "");
}

// Reads all three fields, whichever one Enter was pressed in. Empty fields and texts that are not
// numbers leave their bit out of the mask, so those axes are not set.
void CEditorStatusPanel::OnFieldValidated() {
    CVector3 value{0.0f, 0.0f, 0.0f};
    float* components[3] = {&value.x, &value.y, &value.z};
    CEdit* fields[3] = {XField, YField, ZField};
    uint8_t mask = 0;
    bool relativeEntry = false;
    for (int i = 0; i < 3 && !relativeEntry; ++i) {
        const std::string text = fields[i] ? fields[i]->Text().GetText() : std::string();
        if (text.empty()) continue;
        // A leading r makes the entry relative and the only one used: earlier fields are discarded
        // and later ones not read. With "5", "r2" and "7" the value is (0, 2, 0) and the mask 2.
        if (text[0] == 'r') {
            float number = 0.0f;
            value = CVector3{0.0f, 0.0f, 0.0f};
            mask = 0;
            relativeEntry = true;
            // A text that is not a number gives nothing: it must not move the selection.
            if (!ReadNumber(text.substr(1), number)) break;
            *components[i] = number;
            mask = static_cast<uint8_t>(1u << i);
            continue;
        }
        float number = 0.0f;
        if (!ReadNumber(text, number)) continue;
        *components[i] = number;
        mask = static_cast<uint8_t>(mask | (1u << i));
    }
    // Without one usable number there is nothing to apply, and the typed text stays in the fields.
    if (mask == 0) return;
    CEditionInterface* edition = CEditionInterface::Instance();
    TransformOptions options;
    options.space = edition ? edition->GetManipulationSpace() : 2;
    // In space 0 the reference is the identity, so there is no absolute value to set and a typed 5
    // means a move by 5.
    options.relative = options.space == 0 || relativeEntry;
    options.axisMask = mask;
    if (ApplyValues) ApplyValues(value, options);
}

}  // namespace brisko
