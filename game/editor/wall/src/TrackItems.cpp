/*
 * Reads and writes the time offset of a track item whatever its record class, and builds and
 * places editor windows. Both offset functions go through Access, which tries the four record
 * classes in turn, so a new kind of item is added in that one chain. PlaceOnDesktop picks a
 * parent, fits the window into the free area, attaches it and then wires its close and maximise
 * buttons.
 */
#include "TrackItems.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "core/Converters.h"
#include "core/IStringConverter.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/IEditorDesktop.h"
#include "editorcore/WindowFitting.h"
#include "toolkit/CWindowTitleFrame.h"
#include "toolkit/CButton.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/CPickupManager.h"
#include "wallgems/CSplineGemManager.h"
#include "wallobjects/WallTracks.h"

namespace brisko {

namespace {

// One routine serves both directions: a null read or write skips that half. item must not be null;
// the result says whether the class matched, which stops the chain in Access.
template <typename R>
bool Visit(CBaseClass* item, float* read, const float* write) {
    if (!item->IsKindOf(R::kClassName)) return false;
    if (read) *read = static_cast<R*>(item)->GetTimeOffset();
    if (write) static_cast<R*>(item)->SetTimeOffset(*write);
    return true;
}

void Access(CBaseClass* item, float* read, const float* write) {
    if (!item) return;
    Visit<CWallData>(item, read, write) || Visit<CPickupData>(item, read, write) ||
        Visit<CSplineGemData>(item, read, write) || Visit<CBumperData>(item, read, write);
}

}  // namespace

float ItemTimeOffset(CBaseClass* item) {
    // Zero stays the answer when Access finds no matching class, since it then leaves v untouched.
    float v = 0.0f;
    Access(item, &v, nullptr);
    return v;
}

void SetItemTimeOffset(CBaseClass* item, float value) { Access(item, nullptr, &value); }

std::string FloatText(float value) {
    std::string text;
    FloatConverter()->ToString(&value, text, 0);
    return text;
}

CButton* MakeCheckBox() {
    auto* box = static_cast<CButton*>(CButton::CreateInstance());
    // Without the shared window resources the box goes unstyled but is still set up and returned.
    if (const CWindowShared* shared = CWindowShared::Instance()) box->ApplyStyle(shared->checkBox);
    box->Initialize();
    box->toggle = true;
    box->down = false;
    box->SetEnabled(true);
    return box;
}

void PlaceOnDesktop(CWindow* window, const char* caption, int32_t x, int32_t y, int32_t width, int32_t height) {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* desktop = manager ? manager->GetRootWindow() : nullptr;
    if (!window || window->GetParent() || !desktop || desktop == window) return;
    // Among the workspace's panels when there is a workspace, so that a click brings any of them up.
    CEditionInterface* edition = CEditionInterface::Instance();
    if (auto* workspace = edition ? dynamic_cast<IEditorDesktop*>(edition->GetDesktop()) : nullptr;
        workspace && workspace->GetWorkspace())
        desktop = workspace->GetWorkspace();
    window->SetDecoratorType(DECORATOR_TitleFrame);
    window->SetText(caption);
    // Kept inside a sized desktop, below the mode toolbar and above the status panel, so that no
    // part of the editor is out of reach.
    CIntRect area;
    desktop->GetClientRect(area);
    if (edition) {
        const CIntRect free = edition->FreeDesktopArea();
        // An empty free area leaves the client rectangle in force.
        if (free.Width() > 0 && free.Height() > 0) area = InWindow(free, desktop);
    }
    if (area.Width() > 0 && area.Height() > 0) {
        // Size is cut before position is clamped, because std::clamp needs its low bound not above
        // its high one. With an area from 0 to 800, a width of 1000 becomes 800 and x can only be
        // 0.
        width = std::min(width, area.Width());
        height = std::min(height, area.Height());
        x = std::clamp(x, area.left, area.right - width);
        y = std::clamp(y, area.top, area.bottom - height);
    }
    window->SetPosition(x, y);
    window->SetSize(width, height);
    desktop->AddChild(window, false);
    window->onClose.BindFunction([](CWindow* closed) { closed->Uninitialize(); });
    // The workspace lays its panels out again with this one among them.
    if (auto* workspace = edition ? dynamic_cast<IEditorDesktop*>(edition->GetDesktop()) : nullptr;
        workspace && workspace->GetWorkspace() == desktop)
        workspace->FitWindows();
    // The frame's maximise button: the window fills the desktop's free part, or goes back.
    if (auto* frame = dynamic_cast<CWindowTitleFrame*>(window->GetDecorator()); frame && frame->GetSecondButton()) {
        // Empty means not maximised; otherwise it holds the rectangle to go back to. The click
        // handler runs after this call has returned, so the state is shared by pointer.
        auto restore = std::make_shared<std::optional<CIntRect>>();
        frame->GetSecondButton()->onClick.BindFunction([window, restore] {
            if (*restore) {
                PlaceWindow(window, **restore);
                restore->reset();
                return;
            }
            CEditionInterface* edition = CEditionInterface::Instance();
            CWindow* parent = window->GetParent();
            const CIntRect free = edition ? edition->FreeDesktopArea() : CIntRect();
            // Checked before the rectangle is saved, so a click that can't maximise leaves the
            // state empty and the next one tries again.
            if (!parent || free.Width() <= 0 || free.Height() <= 0) return;
            *restore = window->GetRelativeRect();
            window->BringToFront();
            PlaceWindow(window, InWindow(free, parent));
        });
    }
}

}  // namespace brisko
