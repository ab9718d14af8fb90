/*
 * Builds a small panel for the edition grid: two step fields, a level field and a toggle button.
 * Validated text is parsed into StepXZ, StepZ or Level and then pushed to the grid context of the
 * edition interface, while Escape writes the stored value back into its field. The keypad plus and
 * minus keys change the level along the same path. Without a grid context the values are still
 * stored but go no further.
 */
#include "editorwindows/CBuildingBlockEditor.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "editorcore/CEditionInterface.h"
#include "scene/CGridContext.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

// A step read as "%f" reads it; the previous one when the text has no number, 1 for 0 or less.
float ReadStep(const std::string& text, float previous) {
    float value = previous;
    if (std::sscanf(text.c_str(), "%f", &value) != 1) value = previous;
    // "2.5m" gives 2.5 and "-2" gives 1. A NaN, which "%f" also accepts, fails this comparison and
    // becomes 1 as well.
    return value > 0.0f ? value : 1.0f;
}

// Leading digits as atoi reads them, kept within the int range.
int32_t ReadLevel(const std::string& text) {
    // Read in 64 bits so that the range can be tested: "99999999999" becomes INT32_MAX. Text
    // without leading digits gives 0, not the previous level.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// "%g" keeps six significant digits and drops trailing zeros: 1.0 shows as "1" and 0.25 as "0.25".
std::string FormatG(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CBuildingBlockEditor, CWindow, false)
void CBuildingBlockEditor::RegisterProperties(CClassInfo*) {}
CBuildingBlockEditor::CBuildingBlockEditor() { BRISKO_CONSTRUCT_CLASS(); }

Result CBuildingBlockEditor::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    const CWindowShared* shared = CWindowShared::Instance();
    if (shared) SetBackgroundColor(shared->panelBackground);
    auto place = [this](CWindow* child, const char* text, int32_t x, int32_t y, int32_t w, int32_t h) {
        child->Initialize();
        child->SetText(text);
        child->SetPosition(x, y);
        child->SetSize(w, h);
        AddChild(child, false);
    };
    auto edit = [&](const char* text, int32_t x, int32_t y, void (CBuildingBlockEditor::*validate)(),
                    void (CBuildingBlockEditor::*cancel)()) {
        auto* e = static_cast<CEdit*>(CEdit::CreateInstance());
        place(e, text, x, y, 80, 20);
        // Leaving a field validates it as Enter does, so both take the same path.
        e->validateOnLeave = true;
        e->onEnter.Bind(this, validate);
        e->onEscape.Bind(this, cancel);
        return e;
    };
    StepLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    place(StepLabel, "Grid step XZ :", 5, 5, 80, 16);
    StepEdit = edit("1.0", 90, 3, &CBuildingBlockEditor::OnStepValidated, &CBuildingBlockEditor::ShowStep);
    StepZLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    place(StepZLabel, "Z :", 175, 5, 15, 16);
    StepZEdit = edit("1.0", 195, 3, &CBuildingBlockEditor::OnStepZValidated, &CBuildingBlockEditor::ShowStepZ);
    LevelLabel = static_cast<CLabel*>(CLabel::CreateInstance());
    place(LevelLabel, "Grid level :", 5, 32, 80, 16);
    LevelEdit = edit("0", 90, 30, &CBuildingBlockEditor::OnLevelValidated, &CBuildingBlockEditor::ShowLevel);
    EditionButton = static_cast<CButton*>(CButton::CreateInstance());
    if (shared) EditionButton->ApplyStyle(shared->toggleButton);
    EditionButton->toggle = true;
    place(EditionButton, "Building block edition", 5, 56, 140, 25);
    SetSize(300, 110);
    SetMovable(false);
    return kOk;
}

Result CBuildingBlockEditor::Uninitialize() {
    for (CWindow** child : {reinterpret_cast<CWindow**>(&StepLabel), reinterpret_cast<CWindow**>(&StepEdit),
                            reinterpret_cast<CWindow**>(&StepZLabel), reinterpret_cast<CWindow**>(&StepZEdit),
                            reinterpret_cast<CWindow**>(&LevelLabel), reinterpret_cast<CWindow**>(&LevelEdit),
                            reinterpret_cast<CWindow**>(&EditionButton)}) {
        if (!*child) continue;
        // The member is emptied before the teardown, so that nothing called from it can reach a
        // window on its way out.
        CWindow* w = *child;
        *child = nullptr;
        w->Uninitialize();
    }
    return CWindow::Uninitialize() & kGenericFailure;
}

CGridContext* CBuildingBlockEditor::GridContext() const {
    return EditionInterface ? EditionInterface->GetGridContext() : nullptr;
}

// Sets x and z together and keeps the grid's own y. From a step of (1, 1, 1), entering 2 here
// gives (2, 1, 2); entering 0.5 in the other step field then gives (2, 0.5, 2).
void CBuildingBlockEditor::OnStepValidated() {
    StepXZ = ReadStep(StepEdit->Text().GetText(), StepXZ);
    if (CGridContext* grid = GridContext()) {
        const CVector3 step = grid->GetGridStep();
        grid->SetGridStep(CVector3(StepXZ, step.y, StepXZ));
    }
}

// The value goes into the y component of the step, and x and z are read back from the grid so that
// they survive.
void CBuildingBlockEditor::OnStepZValidated() {
    StepZ = ReadStep(StepZEdit->Text().GetText(), StepZ);
    if (CGridContext* grid = GridContext()) {
        const CVector3 step = grid->GetGridStep();
        grid->SetGridStep(CVector3(step.x, StepZ, step.z));
    }
}

void CBuildingBlockEditor::OnLevelValidated() {
    Level = ReadLevel(LevelEdit->Text().GetText());
    // The field is rewritten from the parsed value, so "7abc" turns into "7".
    ShowLevel();
    ApplyLevel();
}

void CBuildingBlockEditor::ApplyLevel() {
    // The grid's origin is a matrix: the level becomes its translation.
    if (CGridContext* grid = GridContext()) {
        CMatrix origin;
        origin.SetIdentity();
        // Whole levels are exact as floats up to 16777216; beyond that, neighbouring levels can
        // land on the same height.
        origin.SetTranslation(CVector3(0.0f, static_cast<float>(Level), 0.0f));
        grid->SetGridOrigin(origin);
    }
}

void CBuildingBlockEditor::ShowStep() { StepEdit->SetText(FormatG(StepXZ)); }
void CBuildingBlockEditor::ShowStepZ() { StepZEdit->SetText(FormatG(StepZ)); }
void CBuildingBlockEditor::ShowLevel() { LevelEdit->SetText(std::to_string(Level)); }

void CBuildingBlockEditor::OnKeyDown(uint32_t key, uint32_t) {
    if (key != kKeyPadPlus && key != kKeyPadMinus) return;
    // The level stops at the ends of the int range.
    if (key == kKeyPadPlus && Level < INT32_MAX) ++Level;
    if (key == kKeyPadMinus && Level > INT32_MIN) --Level;
    // This has to come before OnLevelValidated, which parses the field again: with the old text
    // still there, the step just made would be undone.
    ShowLevel();
    OnLevelValidated();
}

}  // namespace brisko
