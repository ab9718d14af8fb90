/*
 * Builds two small option dialogs, one with four property check boxes and one with check boxes, a
 * space choice and number fields, on a shared base that makes and owns their widgets. Each
 * Initialize runs BeginInitialize, then the Add helpers, then EndInitialize, which sizes and lays
 * out the window. The helpers pass their widgets through Own, which lists them so that one loop in
 * Uninitialize can take them down. The dialogs apply nothing themselves: a press of OK goes to
 * OkHandler, and what was entered stays in the widgets.
 */
#include "editorwall/CEditorDialogs.h"

#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "toolkit/CButton.h"
#include "toolkit/CEdit.h"
#include "toolkit/CLabel.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

// ---- CEditorOptionDialog ----

CEditorOptionDialog::CEditorOptionDialog() {
    if (const CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);
}

// Runs the root class's Initialize directly, not CWindow's. A missing edition interface is no
// failure: EditionContext is then null, which OnKeyUp tests for.
bool CEditorOptionDialog::BeginInitialize() {
    if (Failed(CBaseClass::Initialize())) return false;
    CEditionInterface* edition = CEditionInterface::Instance();
    EditionContext = edition ? edition->GetEditionContext() : nullptr;
    return true;
}

// The pointer goes into m_widgets because Uninitialize walks that list, not the child windows. A
// widget added without Own would be missed there.
void CEditorOptionDialog::Own(CWindow* widget, int32_t x, int32_t y, int32_t width, int32_t height) {
    widget->Initialize();
    widget->SetPosition(x, y);
    widget->SetSize(width, height);
    AddChild(widget, false);
    m_widgets.push_back(widget);
}

CButton* CEditorOptionDialog::AddCheckBox(int32_t x, int32_t y, int32_t width) {
    auto* box = static_cast<CButton*>(CButton::CreateInstance());
    if (const CWindowShared* shared = CWindowShared::Instance()) box->ApplyStyle(shared->checkBox);
    box->toggle = true;
    box->down = false;
    box->SetEnabled(true);
    Own(box, x, y, width, 20);
    return box;
}

CLabel* CEditorOptionDialog::AddLabel(const char* text, int32_t x, int32_t y, int32_t width) {
    auto* label = static_cast<CLabel*>(CLabel::CreateInstance());
    Own(label, x, y, width, 20);
    label->SetText(text);
    return label;
}

CEdit* CEditorOptionDialog::AddEdit(int32_t x, int32_t y, int32_t width) {
    auto* edit = static_cast<CEdit*>(CEdit::CreateInstance());
    Own(edit, x, y, width, 20);
    return edit;
}

void CEditorOptionDialog::AddOkButton(int32_t x, int32_t y) {
    OkButton = static_cast<CButton*>(CButton::CreateInstance());
    if (const CWindowShared* shared = CWindowShared::Instance()) OkButton->ApplyStyle(shared->pushButton);
    Own(OkButton, x, y, 75, 20);
    OkButton->SetText(OkCaption);
    OkButton->onClick.Bind(this, &CEditorOptionDialog::OnOk);
}

// Without a handler a press does nothing, and the dialog does not close itself here.
void CEditorOptionDialog::OnOk() {
    if (!OkHandler.IsEmpty()) OkHandler();
}

void CEditorOptionDialog::EndInitialize(int32_t x, int32_t y, int32_t width, int32_t height) {
    SetPosition(x, y);
    SetSize(width, height);
    SetMovable(false);
    SetDecoratorType(DECORATOR_TitleFrame);
    LayoutDockedChildren();
}

Result CEditorOptionDialog::Uninitialize() {
    // The list is moved out before the loop, so m_widgets is already empty if a widget's
    // Uninitialize leads back to this dialog.
    const std::vector<CWindow*> widgets = std::move(m_widgets);
    m_widgets.clear();
    for (CWindow* widget : widgets) widget->Uninitialize();
    OkButton = nullptr;
    return CWindow::Uninitialize() & kGenericFailure;
}

void CEditorOptionDialog::OnKeyUp(uint32_t key, uint32_t flags) {
    // Only a Shift release goes on, and only to a context that exists.
    if (key != kKeyShift || !EditionContext) return;
    if (IViewportEventHandler* handler = EditionContext->GetCurrentEventHandler()) handler->OnKeyUp(kKeyShift, flags);
}

// ---- CCopyPropertyDialog ----

BRISKO_IMPLEMENT_CLASS(CCopyPropertyDialog, CWindow, false)
void CCopyPropertyDialog::RegisterProperties(CClassInfo*) {}
CCopyPropertyDialog::CCopyPropertyDialog() { BRISKO_CONSTRUCT_CLASS(); }

Result CCopyPropertyDialog::Initialize() {
    if (!BeginInitialize()) return kGenericFailure;
    CButton** boxes[] = {&ColorBox, &ScaleBox, &AnimationsBox, &TypeBox};
    const char* names[] = {"Color", "Scale", "Animations", "Type"};
    // Rows are 30 apart, so i = 3 puts "Type" at y 95. A label starts at x 5 and is 75 wide,
    // ending at 80, where its box begins.
    for (int32_t i = 0; i < 4; ++i) {
        *boxes[i] = AddCheckBox(80, 5 + 30 * i, 20);
        AddLabel(names[i], 5, 5 + 30 * i, 75);
    }
    AddOkButton(150, 100);
    EndInitialize(200, 200, 250, 150);
    return kOk;
}

// ---- CMultiClonageDialog ----

BRISKO_IMPLEMENT_CLASS(CMultiClonageDialog, CWindow, false)
void CMultiClonageDialog::RegisterProperties(CClassInfo*) {}
CMultiClonageDialog::CMultiClonageDialog() { BRISKO_CONSTRUCT_CLASS(); }

Result CMultiClonageDialog::Initialize() {
    if (!BeginInitialize()) return kGenericFailure;
    AddLabel("Color", 5, 5, 35);
    ColorBox = AddCheckBox(50, 5, 30);
    AddLabel("Scale", 90, 5, 35);
    ScaleBox = AddCheckBox(125, 5, 35);
    AddLabel("Animations", 165, 5, 60);
    AnimationsBox = AddCheckBox(230, 5, 20);

    AddLabel("Default", 5, 35, 45);
    SpaceBoxes[0] = AddCheckBox(50, 35, 30);
    AddLabel("Local", 90, 35, 35);
    SpaceBoxes[1] = AddCheckBox(125, 35, 35);
    AddLabel("Parent", 165, 35, 60);
    SpaceBoxes[2] = AddCheckBox(230, 35, 20);
    // The index is captured by value because the handlers outlive the loop.
    for (int32_t i = 0; i < 3; ++i) SpaceBoxes[static_cast<size_t>(i)]->onClick.BindFunction([this, i] { ChooseSpace(i); });
    SpaceBoxes[0]->down = true;

    AddLabel("Object Count :", 5, 65, 110);
    AddLabel("-", 120, 65, 25);
    CountMinus = AddEdit(135, 65, 40);
    AddLabel("+", 190, 65, 25);
    CountPlus = AddEdit(205, 65, 40);

    const char* axes[] = {"X", "Y", "Z"};
    // Lays out three letter and field pairs 70 apart. For a = 2 the letter stands at x 260 and the
    // field runs from 275 to 315, inside the 350 wide window.
    auto offsetRow = [&](const char* caption, int32_t y, std::array<CEdit*, 3>& edits) {
        AddLabel(caption, 5, y, 110);
        for (int32_t a = 0; a < 3; ++a) {
            AddLabel(axes[a], 120 + 70 * a, y, 25);
            edits[static_cast<size_t>(a)] = AddEdit(135 + 70 * a, y, 40);
        }
    };
    offsetRow("Rotation Offset :", 95, RotationOffset);
    offsetRow("Translation Offset :", 125, TranslationOffset);
    AddOkButton(150, 155);
    EndInitialize(300, 300, 350, 210);
    return kOk;
}

// Writes all three boxes, not just the pressed one, so they act as a radio group: index 1 leaves
// box 1 down and boxes 0 and 2 up.
void CMultiClonageDialog::ChooseSpace(int32_t index) {
    for (int32_t i = 0; i < 3; ++i)
        if (CButton* box = SpaceBoxes[static_cast<size_t>(i)]) box->down = i == index;
}

}  // namespace brisko
