/*
 * Routes mouse events to windows and tracks which window is root, focused, hovered or modal. Each
 * event first finds its target: the focus window during capture, otherwise the deepest window
 * under the point, searched within the modal window if there is one. It then goes to the window in
 * client coordinates or to its decorator in outer coordinates. A window being torn down must pass
 * through ForgetWindow, which clears the references held here and restores the previous modal
 * window or focus.
 */
#include "toolkit/CWindowManager.h"

#include <algorithm>

#include "app/CCursor.h"
#include "app/CPlatformKeyboard.h"
#include "app/CPlatformMouse.h"
#include "core/PropertyRegistration.h"
#include "platform/window/Cursor.h"
#include "platform/window/Window.h"
#include "toolkit/CWindow.h"
#include "toolkit/CWindowDecorator.h"

namespace brisko {
namespace {

CWindowManager* g_manager = nullptr;

// Goes through Instance, so a keyboard query never creates a manager.
IKeyboardInputTarget* FocusTarget() {
    CWindowManager* manager = CWindowManager::Instance();
    return manager ? manager->GetFocusWindow() : nullptr;
}

// Leaves both outputs unwritten when it returns false.
bool RootSize(int32_t* width, int32_t* height) {
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* root = manager ? manager->GetRootWindow() : nullptr;
    if (!root) return false;
    *width = root->Width();
    *height = root->Height();
    return true;
}

// The cast is unchecked: the handle must already hold an object of the requested type.
template <typename T>
T* As(CBaseClass* object) {
    return object ? static_cast<T*>(object) : nullptr;
}

}  // namespace

// Creation through the class system goes through Get, so it yields the one shared manager.
BRISKO_IMPLEMENT_CLASS_COMMON(CWindowManager, CBaseClass, true, &CWindowManager::CreateInstance)
CBaseClass* CWindowManager::CreateInstance() { return Get(); }

void CWindowManager::RegisterProperties(CClassInfo* ci) {
    using C = CWindowManager;
    RegisterPointerProperty<CCursor, C>(ci, "MouseCursor", "CCursor", &C::m_mouseCursor, &C::GetMouseCursor, nullptr,
                                        &C::SetMouseCursor);
    RegisterPointerProperty<CWindow, C>(ci, "RootWindow", "CWindow", &C::m_rootWindow, &C::GetRootWindow, nullptr,
                                        &C::SetRootWindow);
    RegisterPointerProperty<CWindow, C>(ci, "FocusWindow", "CWindow", &C::m_focusWindow, &C::GetFocusWindow, nullptr,
                                        &C::SetFocusWindow);
    RegisterPointerProperty<CWindow, C>(ci, "ModalWindow", "CWindow", &C::m_modalWindow, &C::GetModalWindow, nullptr,
                                        &C::SetModalWindow);
    RegisterPointerProperty<CWindow, C>(ci, "HoveredWindow", "CWindow", &C::m_hoveredWindow, &C::GetHoveredWindow,
                                        nullptr, &C::SetHoveredWindow);
}

CWindowManager::CWindowManager() { BRISKO_CONSTRUCT_CLASS(); }

CWindowManager::~CWindowManager() {
    // Only the registered manager removes the platform callbacks; destroying another instance
    // leaves them in place.
    if (g_manager == this) {
        g_manager = nullptr;
        CPlatformKeyboard::SetFocusGetter(nullptr);
        CPlatformMouse::SetRootSizeGetter(nullptr);
    }
}

// Creates the manager on first use, whereas Instance returns null until that has happened.
CWindowManager* CWindowManager::Get() {
    if (!g_manager) {
        g_manager = new CWindowManager();
        CObjectRegistry::Get()->AddLiveObject(g_manager);
    }
    return g_manager;
}

CWindowManager* CWindowManager::Instance() { return g_manager; }

Result CWindowManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    m_platformMouse = CPlatformMouse::Get();
    CPlatformKeyboard::SetFocusGetter(&FocusTarget);
    CPlatformMouse::SetRootSizeGetter(&RootSize);
    return kOk;
}

Result CWindowManager::Uninitialize() {
    m_modalStack.clear();
    m_savedFocus = nullptr;
    m_platformMouse = nullptr;
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

CCursor* CWindowManager::GetMouseCursor() const { return As<CCursor>(m_mouseCursor.Get()); }
void CWindowManager::SetMouseCursor(CCursor* cursor) { m_mouseCursor.Set(cursor); }
CWindow* CWindowManager::GetRootWindow() const { return As<CWindow>(m_rootWindow.Get()); }
void CWindowManager::SetRootWindow(CWindow* window) { m_rootWindow.Set(window); }
CWindow* CWindowManager::GetFocusWindow() const { return As<CWindow>(m_focusWindow.Get()); }
CWindow* CWindowManager::GetModalWindow() const { return As<CWindow>(m_modalWindow.Get()); }
// Changes the handle only. PushModal keeps it equal to the top of m_modalStack, and ForgetWindow
// relies on that when it pops.
void CWindowManager::SetModalWindow(CWindow* window) { m_modalWindow.Set(window); }
CWindow* CWindowManager::GetHoveredWindow() const { return As<CWindow>(m_hoveredWindow.Get()); }
void CWindowManager::SetHoveredWindow(CWindow* window) { m_hoveredWindow.Set(window); }

// Moves the focus and updates the chain of ancestors above it. If focus goes from C, in B, in A,
// to D, also in A, then D enters the chain, A is the common ancestor and hears nothing, and C and
// B leave. Null empties the chain.
void CWindowManager::SetFocusWindow(CWindow* window) {
    CWindow* old = GetFocusWindow();
    if (old == window) return;
    // Stored before the hooks run, so they already see the new focus window.
    m_focusWindow.Set(window);
    if (old) old->OnKillFocus();
    CWindow* common = nullptr;
    if (window) {
        window->BringToFront();
        window->OnSetFocus();
        for (CWindow* w = window; w; w = w->GetParent()) {
            if (w->IsInFocusChain()) {
                common = w;
                break;
            }
            w->SetInFocusChain(true);
            w->OnFocusChainEnter();
        }
    }
    std::vector<CWindow*> left;
    for (CWindow* w = old; w && w != common; w = w->GetParent()) {
        // The new focus window's own chain was entered above; only windows off it leave.
        if (w == window) break;
        // The flags of all leaving windows are cleared before the first leave hook runs, so no
        // hook sees a half-updated chain.
        w->SetInFocusChain(false);
        left.push_back(w);
    }
    for (CWindow* w : left) w->OnFocusChainLeave();
}

void CWindowManager::PushModal(CWindow* window) {
    if (!window) return;
    // Only the first modal window saves the focus; when a nested one closes, focus goes to the
    // modal window beneath it.
    if (m_modalStack.empty()) m_savedFocus = GetFocusWindow();
    m_modalStack.push_back(window);
    SetModalWindow(window);
    if (CWindow* root = GetRootWindow()) {
        root->AddChild(window, false);
        window->BringToFront();
    }
    SetFocusWindow(window);
}

void CWindowManager::ForgetWindow(CWindow* window) {
    if (!window) return;
    // A focus window that held the capture would leave every mouse event without a target.
    const bool releaseCapture = m_captured && GetFocusWindow() == window;
    // Sets the handle directly instead of calling SetFocusWindow, so a window being torn down gets
    // no OnKillFocus.
    if (GetFocusWindow() == window) m_focusWindow.Set(nullptr);
    if (GetRootWindow() == window) m_rootWindow.Set(nullptr);
    if (GetHoveredWindow() == window) m_hoveredWindow.Set(nullptr);
    if (m_savedFocus == window) m_savedFocus = nullptr;
    if (GetModalWindow() == window) {
        m_modalStack.pop_back();
        if (!m_modalStack.empty()) {
            CWindow* top = m_modalStack.back();
            SetModalWindow(top);
            SetFocusWindow(top);
        } else {
            // Copied and cleared before focus changes, because a focus hook may push a new modal
            // window and save a focus of its own.
            CWindow* saved = m_savedFocus;
            m_savedFocus = nullptr;
            SetModalWindow(nullptr);
            SetFocusWindow(saved);
        }
    }
    // A window deeper in the stack must not come back as the top later.
    m_modalStack.erase(std::remove(m_modalStack.begin(), m_modalStack.end(), window), m_modalStack.end());
    // Comes last because it dispatches a mouse move, which must no longer find the forgotten
    // window.
    if (releaseCapture) ReleaseCapture();
}

// With a modal window open, points outside it hit nothing, so the rest of the tree gets no mouse
// events.
CWindow* CWindowManager::FindWindowAt(int32_t x, int32_t y) {
    CWindow* root = GetRootWindow();
    if (!root) return nullptr;
    if (CWindow* modal = GetModalWindow()) return modal->FindWindowAt(x, y);
    return root->FindWindowAt(x, y);
}

CWindow* CWindowManager::Target(int32_t x, int32_t y) {
    if (m_captured) return GetFocusWindow();
    if (!GetRootWindow()) return nullptr;
    return FindWindowAt(x, y);
}

// For a window at 100,50 with a one pixel frame, a press at 111,61 reaches the window as 10,10,
// and a press at 100,55 reaches the decorator as 0,5.
void CWindowManager::DispatchMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    CWindow* target = Target(x, y);
    if (!target || !target->IsEnabled()) return;
    // Focus moves before the handler runs, so a handler that calls SetCapture captures for its own
    // window, as capture follows the focus.
    if (target->IsFocusable()) SetFocusWindow(target);
    CIntRect client;
    target->GetClientRect(client);
    if (client.Contains(x, y) || m_captured) {
        target->OnMouseDown(x - client.left, y - client.top, button, flags);
    } else if (CWindowDecorator* decorator = target->GetDecorator()) {
        const CIntRect& outer = target->GetAbsoluteRect();
        decorator->OnMouseDown(x - outer.left, y - outer.top, button, flags);
    }
}

// Delivers only to the focus window, so a button pressed over one window and released over another
// triggers no release in the second.
void CWindowManager::DispatchRelease(MouseEvent event, int32_t x, int32_t y, int32_t button, uint32_t flags) {
    CWindow* target = Target(x, y);
    if (!target || !target->IsEnabled() || target != GetFocusWindow()) return;
    CIntRect client;
    target->GetClientRect(client);
    // During capture the point may lie outside the window, so the handler can receive negative or
    // oversized coordinates.
    if (client.Contains(x, y) || m_captured) {
        if (event == MouseEvent::kUp) target->OnMouseUp(x - client.left, y - client.top, button, flags);
        else target->OnMouseDoubleClick(x - client.left, y - client.top, button, flags);
    } else if (CWindowDecorator* decorator = target->GetDecorator()) {
        const CIntRect& outer = target->GetAbsoluteRect();
        if (event == MouseEvent::kUp) decorator->OnMouseUp(x - outer.left, y - outer.top, button, flags);
        else decorator->OnMouseDoubleClick(x - outer.left, y - outer.top, button, flags);
    }
}

void CWindowManager::DispatchMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    DispatchRelease(MouseEvent::kUp, x, y, button, flags);
}

void CWindowManager::DispatchMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    DispatchRelease(MouseEvent::kDoubleClick, x, y, button, flags);
}

void CWindowManager::DispatchMouseMove(int32_t x, int32_t y, uint32_t flags) {
    CWindow* target = Target(x, y);
    if (!target || !target->IsEnabled()) {
        // With no enabled window below, no handler would reset the cursor shape.
        CCursor* cursor = GetMouseCursor();
        if (cursor && !cursor->Shapes.empty()) cursor->SetShape(CURSOR_SHAPE_Arrow);
        return;
    }
    if (target != GetHoveredWindow()) {
        // The old window is told first, and the handle changes before the new one hears
        // OnMouseEnter.
        if (CWindow* old = GetHoveredWindow()) old->OnMouseLeave();
        SetHoveredWindow(target);
        target->OnMouseEnter();
    }
    CIntRect client;
    target->GetClientRect(client);
    if (client.Contains(x, y) || m_captured) {
        target->OnMouseMove(x - client.left, y - client.top, flags);
    } else if (CWindowDecorator* decorator = target->GetDecorator()) {
        const CIntRect& outer = target->GetAbsoluteRect();
        decorator->OnMouseMove(x - outer.left, y - outer.top, flags);
    }
}

void CWindowManager::SetCapture() {
    m_captured = true;
    if (m_platformMouse) m_platformMouse->ClipToRoot();
}

void CWindowManager::ReleaseCapture() {
    m_captured = false;
    // The platform window may already be gone at shutdown, when there is no clipping left to lift.
    if (m_platformMouse && m_platformMouse->Window && m_platformMouse->Window->IsAlive())
        win::ClipCursor(*m_platformMouse->Window, nullptr);
    // Replays a move at the last known position, now without capture, so that hover and cursor
    // shape catch up with the window really under the pointer.
    if (m_platformMouse) DispatchMouseMove(m_platformMouse->PositionX, m_platformMouse->PositionY, 0);
}

void CWindowManager::RefreshCursor() { win::SetCursorPos(win::GetCursorPos()); }

}  // namespace brisko
