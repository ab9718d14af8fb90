/*
 * Runs a row of push buttons and a combo box that set the edition context's mode, edited object
 * and manipulation space. A click goes to the context first, and the pressed look then follows the
 * mode the context reports. The last buttons mirror the actions manager's entries and are rebuilt
 * through a change callback. Initialize creates the children and registers that callback;
 * Uninitialize removes it before the children go.
 */
#include "editorcore/CModeToolbar.h"

#include <algorithm>
#include <vector>

#include "editorcore/CActionsManager.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "toolkit/CButton.h"
#include "toolkit/CComboBox.h"
#include "scene/CSceneNode.h"
#include "toolkit/CWindowShared.h"

namespace brisko {

namespace {

constexpr const char* kModeLabels[CModeToolbar::kModeButtons] = {"Select", "Translate", "Rotate",
                                                                 "Scale",  "Link",      "Build mesh"};
// A label's position is the number handed to SetManipulationSpace, so reordering the labels
// changes what a choice does.
constexpr const char* kSpaceLabels[] = {"Local", "Parent", "World"};
constexpr int32_t kButtonWidth = 64;
constexpr int32_t kMinButtonWidth = 40;
constexpr int32_t kChoiceWidth = 80;
constexpr int32_t kGap = 2;

CEditionContext* ToolbarContext() {
    CEditionInterface* edition = CEditionInterface::Instance();
    return edition ? edition->GetEditionContext() : nullptr;
}

// Leaves the button without position or size; Layout must run afterwards to place it.
CButton* MakeButton(CWindow* parent, const std::string& text) {
    auto* button = static_cast<CButton* >(CButton::CreateInstance());
    if (CWindowShared* shared = CWindowShared::Instance()) button->ApplyStyle(shared->pushButton);
    button->Initialize();
    button->drawText = true;
    button->SetText(text);
    parent->AddChild(button, false);
    return button;
}

}  // namespace

CModeToolbar::CModeToolbar() { BRISKO_NAME_CLASS(); }

CModeToolbar::~CModeToolbar() {
    // Covers a toolbar destroyed without Uninitialize, which would otherwise leave a callback
    // bound to a dead object.
    if (CActionsManager* actions = CActionsManager::Instance()) actions->RemoveChangeCallbacks(this);
}

Result CModeToolbar::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (CWindowShared* shared = CWindowShared::Instance()) SetBackgroundColor(shared->panelBackground);
    SetFillBackground(true);
    for (int32_t mode = 0; mode < kModeButtons; ++mode) {
        CButton* button = MakeButton(this, kModeLabels[mode]);
        // The loop counter is captured by value, so each button keeps its own mode.
        button->onClick.BindFunction([this, mode] { OnModeClicked(mode); });
        ModeButtons[static_cast<size_t>(mode)] = button;
    }
    EditButton = MakeButton(this, "Edit");
    EditButton->onClick.Bind(this, &CModeToolbar::OnEditClicked);
    EditButton->SetEnabled(false);
    Choice = static_cast<CComboBox*>(CComboBox::CreateInstance());
    Choice->Initialize();
    for (int32_t i = 0; i < 3; ++i) Choice->AddItem(-1, kSpaceLabels[i], static_cast<uintptr_t>(i));
    // World is chosen before the handler below is bound, so building the toolbar sends no space to
    // the edition interface.
    Choice->SetSelection(2, false);
    Choice->onSelectionChanged.BindFunction([this] {
        if (CEditionInterface* edition = CEditionInterface::Instance())
            if (Choice->GetSelection() >= 0) edition->SetManipulationSpace(Choice->GetSelection());
    });
    AddChild(Choice, false);
    if (CActionsManager* actions = CActionsManager::Instance()) {
        ActionsListener listener;
        listener.object = this;
        // The table's address serves as a key unique to this file; the labels themselves play no
        // part.
        listener.callbackKey = reinterpret_cast<const void*>(&kModeLabels);
        listener.callback.Bind(this, &CModeToolbar::RebuildGenericButtons);
        actions->AddChangeCallback(listener);
    }
    // Picks up the actions that exist already and runs the first Layout.
    RebuildGenericButtons();
    return kOk;
}

Result CModeToolbar::Uninitialize() {
    // Goes first, so that no action change can rebuild buttons during the teardown.
    if (CActionsManager* actions = CActionsManager::Instance()) actions->RemoveChangeCallbacks(this);
    // The buttons and the choice are ours.
    std::vector<CWindow*> owned(ModeButtons.begin(), ModeButtons.end());
    owned.insert(owned.end(), GenericButtons.begin(), GenericButtons.end());
    owned.push_back(EditButton);
    owned.push_back(Choice);
    // The members are cleared before any child is torn down, so a Layout or ButtonForMode call
    // made meanwhile finds null instead of a dying window.
    ModeButtons.fill(nullptr);
    GenericButtons.fill(nullptr);
    EditButton = nullptr;
    Choice = nullptr;
    for (CWindow* child : owned)
        if (child) child->Uninitialize();
    return CWindow::Uninitialize();
}

// Slot i stands for action i, and entries beyond the array's size get no button. Each slot is
// nulled before its old button is torn down, for the same reason as in Uninitialize.
void CModeToolbar::RebuildGenericButtons() {
    for (CButton*& button : GenericButtons) {
        if (!button) continue;
        CButton* old = button;
        button = nullptr;
        old->Uninitialize();
    }
    CActionsManager* actions = CActionsManager::Instance();
    if (actions) {
        const std::vector<ActionEntry>& entries = actions->GetActions();
        for (size_t i = 0; i < entries.size() && i < GenericButtons.size(); ++i) {
            CButton* button = MakeButton(this, entries[i].DisplayName);
            // The third action (i = 2) sends EDITION_MODE_FirstGeneric + 2, which ButtonForMode
            // turns back into slot 2.
            const int32_t mode = EDITION_MODE_FirstGeneric + static_cast<int32_t>(i);
            button->onClick.BindFunction([this, mode] { OnModeClicked(mode); });
            GenericButtons[i] = button;
        }
    }
    Layout();
}

void CModeToolbar::OnResize(int32_t, int32_t) { Layout(); }

void CModeToolbar::Layout() {
    // Leaves 2 pixels above and below: a height of 24 gives 20. A window too low for that, or not
    // sized yet, uses 18.
    const int32_t h = Height() > 4 ? Height() - 4 : 18;
    // The buttons narrow, down to kMinButtonWidth, so that a narrow window still shows all of them.
    int32_t buttons = kModeButtons + 1;
    for (CButton* b : GenericButtons) buttons += b ? 1 : 0;
    // Takes off the left gap, the choice with its gap, and one gap per button. With nine buttons,
    // a width of 500 leaves 398, so 44 each; a width of 300 leaves 198, and the 22 each is raised
    // to 40, so the row runs past the right edge.
    const int32_t spare = Width() - kGap - (kChoiceWidth + kGap) - buttons * kGap;
    const int32_t buttonWidth = Width() <= 0 ? kButtonWidth : std::clamp(spare / buttons, kMinButtonWidth, kButtonWidth);
    int32_t x = kGap;
    auto place = [&](CWindow* w, int32_t width) {
        // Empty generic slots take no room, and Layout can run before the children exist or after
        // they are gone.
        if (!w) return;
        w->SetPosition(x, 2);
        w->SetSize(width, h);
        x += width + kGap;
    };
    for (CButton* b : ModeButtons) place(b, buttonWidth);
    place(EditButton, buttonWidth);
    place(Choice, kChoiceWidth);
    for (CButton* b : GenericButtons) place(b, buttonWidth);
}

// Gives null for a mode outside both ranges and for a generic slot without an action, so callers
// must check. The generic array has to span the whole range from first to last.
CButton* CModeToolbar::ButtonForMode(int32_t mode) const {
    if (mode >= 0 && mode < kModeButtons) return ModeButtons[static_cast<size_t>(mode)];
    if (mode >= EDITION_MODE_FirstGeneric && mode <= EDITION_MODE_LastGeneric)
        return GenericButtons[static_cast<size_t>(mode - EDITION_MODE_FirstGeneric)];
    return nullptr;
}

// Changes this button alone; releasing the button of the former mode is up to the caller.
void CModeToolbar::SetButtonDown(int32_t mode, bool down) {
    if (CButton* button = ButtonForMode(mode)) button->down = down;
}

bool CModeToolbar::IsButtonDown(int32_t mode) const {
    CButton* button = ButtonForMode(mode);
    return button && button->down;
}

void CModeToolbar::LockChoice(bool locked) {
    // A repeated lock must not reach the save below: with World (2) chosen, the second call would
    // store the displayed 1 and the choice would be lost.
    if (locked == m_choiceLocked) return;
    m_choiceLocked = locked;
    if (!Choice) return;
    // Scaling shows entry 1 in a disabled box; leaving it restores the chosen entry.
    if (locked) {
        m_lockedChoice = Choice->GetSelection();
        Choice->SetSelection(1, true);
        if (Choice->IsEnabled()) Choice->SetEnabled(false);
    } else {
        if (!Choice->IsEnabled()) Choice->SetEnabled(true);
        Choice->SetSelection(m_lockedChoice, true);
        m_lockedChoice = -1;
    }
}

void CModeToolbar::OnModeClicked(int32_t mode) {
    CEditionContext* context = ToolbarContext();
    // A push button releases itself; the mode change presses the button of the mode that holds.
    if (CButton* button = ButtonForMode(mode)) button->down = false;
    if (context) {
        context->SetMode(mode);
        SetButtonDown(context->GetMode(), true);
    }
}

// Works as a toggle: it ends a running edit, or else starts one when exactly one node is selected.
// With none or several selected it does nothing.
void CModeToolbar::OnEditClicked() {
    CEditionContext* context = ToolbarContext();
    if (!context) return;
    if (context->GetEditedObject()) {
        context->SetEditedObject(nullptr);
        return;
    }
    const std::vector<CSceneNode*>& selection = context->Selection();
    if (selection.size() == 1) context->SetEditedObject(selection.front());
}

}  // namespace brisko
