/*
 * Keeps a tree of windows, each with a rectangle relative to its parent and a derived absolute
 * one, and turns it into layout, hit testing and clipped drawing. Moves and resizes run downwards:
 * a window updates its own rectangles, marks clip rectangles below it stale, notifies its hooks
 * and decorator, then repositions its children. Docked children are laid out in list order inside
 * the client area and feed their minimum sizes back to the parent. The child list is also the
 * depth order, drawn forwards and hit-tested backwards. Clip rectangles are recomputed lazily,
 * when a window is drawn.
 */
#include "toolkit/CWindow.h"

#include <algorithm>

#include "app/CCursor.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "render/CRenderer.h"
#include "toolkit/CWindowBorder.h"
#include "toolkit/CWindowManager.h"
#include "toolkit/CWindowShared.h"
#include "toolkit/CWindowTitleFrame.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CWindow, CBaseClass, false)
void CWindow::RegisterProperties(CClassInfo*) {}

CWindow::CWindow() { BRISKO_CONSTRUCT_CLASS(); }

CWindow::~CWindow() = default;

// Unhooks the window from its parent, children and manager before the base class shuts down, so
// that none of them keeps a pointer to it. The decorator goes first, so the repositioning done by
// RemoveChild no longer reaches it.
Result CWindow::Uninitialize() {
    m_decorator.reset();
    m_decoratorType = DECORATOR_None;
    if (m_parent) m_parent->RemoveChild(this);
    // The children are not torn down; their parent link would point at a deleted window.
    for (CWindow* child : m_children) child->m_parent = nullptr;
    m_children.clear();
    m_dockedChildren.clear();
    if (CWindowManager* manager = CWindowManager::Instance()) manager->ForgetWindow(this);
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// The root window refuses resizing whatever its flag says; without a manager the flag alone
// decides.
bool CWindow::IsResizable() {
    const CWindowManager* manager = CWindowManager::Instance();
    return m_resizable && !(manager && manager->GetRootWindow() == this);
}

bool CWindow::IsMovable() {
    const CWindowManager* manager = CWindowManager::Instance();
    return m_movable && !(manager && manager->GetRootWindow() == this);
}

// The result is in absolute coordinates. Without a decorator the client area is the whole window.
void CWindow::GetClientRect(CIntRect& out) {
    if (m_decorator) m_decorator->GetClientRect(out);
    else out = m_absoluteRect;
}

void CWindow::GetVisibleRect(CIntRect& out) {
    if (m_decorator) m_decorator->GetClientRect(out);
    else out = m_absoluteRect;
}

void CWindow::SelectDefaultCursorShape() {
    CWindowManager* manager = CWindowManager::Instance();
    CCursor* cursor = manager ? manager->GetMouseCursor() : nullptr;
    if (cursor && !cursor->Shapes.empty()) cursor->SetShape(CURSOR_SHAPE_Arrow);
}

void CWindow::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {}
void CWindow::OnMouseUp(int32_t, int32_t, int32_t, uint32_t) {}
// By default a double click counts as another press, so a window that handles just OnMouseDown
// does not lose the second click.
void CWindow::OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) {
    OnMouseDown(x, y, button, flags);
}
void CWindow::OnMouseMove(int32_t, int32_t, uint32_t) { SelectDefaultCursorShape(); }
// Passes the wheel up the parent chain until an override handles it; at a window without a parent
// it is dropped.
void CWindow::OnMouseWheel(int32_t steps, uint32_t flags) {
    if (m_parent) m_parent->OnMouseWheel(steps, flags);
}

void CWindow::DrawBackground() {
    if (m_decorator) m_decorator->Draw();
}

void CWindow::Update(float elapsed) {
    // A child's update may add or remove children: walk a copy.
    const std::vector<CWindow*> children = m_children;
    for (CWindow* child : children) child->Update(elapsed);
}

// Gives the absolute point from which a child's relative position is measured. With a window at
// 100,50 whose frame is one pixel thick, a client child at 10,10 lands on 111,61, while a
// non-client child at 10,10 lands on 110,60.
void CWindow::ChildOrigin(const CWindow* child, int32_t& x, int32_t& y) {
    if (child->m_nonClient) {
        x = m_absoluteRect.left;
        y = m_absoluteRect.top;
        return;
    }
    CIntRect client;
    GetClientRect(client);
    x = client.left;
    y = client.top;
}

void CWindow::AddChild(CWindow* child, bool nonClient) {
    if (!child || child == this) return;
    // Leaving the old parent first also covers a child that is already in this window, which would
    // otherwise be listed twice.
    if (child->m_parent) child->m_parent->RemoveChild(child);
    m_children.insert(child->m_keptBehind ? BehindFloatingChildren() : m_children.end(), child);
    child->m_parent = this;
    // Must be set before SetPosition, because ChildOrigin reads it to choose between the client
    // corner and the outer corner.
    child->m_nonClient = nonClient;
    // The relative position stays the same; the call recomputes the absolute one against the new
    // parent.
    child->SetPosition(child->m_relativeRect.left, child->m_relativeRect.top);
    if (child->m_dockMode != DOCK_None) {
        m_dockedChildren.push_back(child);
        LayoutDockedChildren();
    }
}

// Does nothing for a window that is not a child. A floating child keeps its relative numbers,
// which count from 0,0 now that its parent link is cleared; a docked one gives its strip back to
// its remaining siblings through a new layout.
void CWindow::RemoveChild(CWindow* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;
    m_children.erase(it);
    child->m_parent = nullptr;
    if (child->m_dockMode == DOCK_None) {
        child->SetPosition(child->m_relativeRect.left, child->m_relativeRect.top);
        return;
    }
    auto docked = std::find(m_dockedChildren.begin(), m_dockedChildren.end(), child);
    if (docked != m_dockedChildren.end()) m_dockedChildren.erase(docked);
    LayoutDockedChildren();
}

// Finds the rearmost floating child, or the end of the list if there is none. Inserting there puts
// a window in front of the children that precede the floating ones. The iterator is valid only
// until m_children changes.
std::vector<CWindow*>::iterator CWindow::BehindFloatingChildren() {
    return std::find_if(m_children.begin(), m_children.end(), [](const CWindow* w) {
        return w->m_dockMode == DOCK_None && !w->m_keptBehind && !w->m_nonClient;
    });
}

void CWindow::BringToFront() {
    if (!m_parent) return;
    // Ancestors are raised first, since a window can come no further forward than the branch that
    // holds it.
    m_parent->BringToFront();
    // Docked windows tile their parent behind its floating children, which stay reachable over them.
    if (m_dockMode != DOCK_None) return;
    auto& siblings = m_parent->m_children;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    // A kept-behind window rises only to the front of its own group. With children K1, K2, F1, F2,
    // where the K windows are kept behind and the F windows float, raising K1 gives K2, K1, F1,
    // F2.
    if (m_keptBehind) {
        if (it == siblings.end()) return;
        siblings.erase(it);
        siblings.insert(m_parent->BehindFloatingChildren(), this);
        return;
    }
    // The last entry is the frontmost one; a window already there leaves the list untouched.
    if (it != siblings.end() && it + 1 != siblings.end()) {
        siblings.erase(it);
        siblings.push_back(this);
    }
}

// Stops at a window that is already stale, taking its subtree as marked, which keeps repeated
// moves cheap.
void CWindow::MarkClipStale(CWindow* window) {
    if (window->m_clipStale) return;
    window->m_clipStale = true;
    for (CWindow* child : window->m_children) MarkClipStale(child);
}

// Marks this window and every descendant stale, also below a window that already is.
static void MarkSubtreeStale(CWindow* window) {
    // A non-client child is clipped against its grandparent, so it can be up to date while its
    // parent is still stale. Stopping at the stale parent would leave that child with an old clip
    // rectangle.
    if (!window->IsClipStale()) {
        CWindow::MarkClipStale(window);
        return;
    }
    for (CWindow* child : window->GetChildren()) CWindow::MarkClipStale(child);
}

// Takes a position relative to the parent's origin and keeps the size. Hooks and decorator hear of
// it only when the absolute position changes or on the first call, which m_positionedOnce lets
// through even if the coordinates equal the stored ones.
void CWindow::SetPosition(int32_t x, int32_t y) {
    const int32_t oldLeft = m_absoluteRect.left, oldTop = m_absoluteRect.top;
    const int32_t w = m_relativeRect.Width(), h = m_relativeRect.Height();
    m_relativeRect = CIntRect(x, y, x + w, y + h);
    int32_t originX = 0, originY = 0;
    if (m_parent) m_parent->ChildOrigin(this, originX, originY);
    const int32_t ax = x + originX, ay = y + originY;
    m_absoluteRect = CIntRect(ax, ay, ax + m_absoluteRect.Width(), ay + m_absoluteRect.Height());
    if (!m_positionedOnce || ax != oldLeft || ay != oldTop) {
        MarkSubtreeStale(this);
        OnMove(x, y);
        if (m_decorator) m_decorator->SetPosition(x, y);
    }
    // Runs even if this window stayed put, because a new decorator can shift the client origin
    // under the children.
    UpdateChildPositions();
    m_positionedOnce = true;
}

// Rederives the children's absolute rectangles from their relative ones, leaving sizes alone. The
// index loop rereads the list size at each step, so a list that grows inside OnMove does not
// invalidate it.
void CWindow::UpdateChildPositions() {
    for (size_t i = 0; i < m_children.size(); ++i) {
        CWindow* child = m_children[i];
        int32_t originX = 0, originY = 0;
        ChildOrigin(child, originX, originY);
        const int32_t ax = child->m_relativeRect.left + originX, ay = child->m_relativeRect.top + originY;
        if (ax != child->m_absoluteRect.left || ay != child->m_absoluteRect.top) {
            child->m_absoluteRect =
                CIntRect(ax, ay, ax + child->m_absoluteRect.Width(), ay + child->m_absoluteRect.Height());
            MarkSubtreeStale(this);
            child->OnMove(child->m_relativeRect.left, child->m_relativeRect.top);
            if (child->m_decorator) child->m_decorator->SetPosition(child->m_relativeRect.left, child->m_relativeRect.top);
        }
        // Descends below unmoved children too, since an origin further down may have changed.
        child->UpdateChildPositions();
    }
}

// Raises the request to the minimum size first: with a minimum of 100x20, asking for 80x30 gives
// 100x30. The top left corner stays fixed.
void CWindow::SetSize(int32_t width, int32_t height) {
    width = std::max(width, m_minSize.width);
    height = std::max(height, m_minSize.height);
    // Measured against the absolute rectangle, which SetDecorator relies on when it collapses that
    // rectangle to force a resize.
    const bool changed = width != m_absoluteRect.Width() || height != m_absoluteRect.Height();
    m_absoluteRect.right = m_absoluteRect.left + width;
    m_absoluteRect.bottom = m_absoluteRect.top + height;
    m_relativeRect.right = m_relativeRect.left + width;
    m_relativeRect.bottom = m_relativeRect.top + height;
    if (changed) {
        MarkSubtreeStale(this);
        CIntRect client;
        GetClientRect(client);
        // The hook receives the client size, not the outer size.
        OnResize(client.Width(), client.Height());
        if (m_decorator) m_decorator->SetSize(width, height);
        LayoutDockedChildren();
        // A docked window's size decides what is left for its siblings, so the parent lays them
        // out again. The nested calls end once each child already has the size of its slot,
        // because nothing then counts as changed.
        if (m_dockMode != DOCK_None && m_parent) m_parent->LayoutDockedChildren();
    }
    UpdateChildPositions();
}

// Each docked child in turn cuts its strip from the area its predecessors left, so list order
// decides who owns the corners. In a 200x100 client area, a top child 20 high takes the full
// width; a left child 50 wide docked after it gets only the 80 rows below.
void CWindow::LayoutDockedChildren() {
    CIntRect client;
    GetClientRect(client);
    CIntRect area = client;
    for (size_t i = 0; i < m_dockedChildren.size(); ++i) {
        CWindow* child = m_dockedChildren[i];
        // A side-docked child keeps its current thickness; only its length along the edge is taken
        // from the area.
        const int32_t w = child->Width(), h = child->Height();
        CIntRect r;
        switch (child->m_dockMode) {
        case DOCK_Left:
            r = CIntRect(area.left, area.top, area.left + w, area.bottom);
            area.left += w;
            break;
        case DOCK_Right:
            r = CIntRect(area.right - w, area.top, area.right, area.bottom);
            area.right -= w;
            break;
        case DOCK_Top:
            r = CIntRect(area.left, area.top, area.right, area.top + h);
            area.top += h;
            break;
        case DOCK_Bottom:
            r = CIntRect(area.left, area.bottom - h, area.right, area.bottom);
            area.bottom -= h;
            break;
        // Neither a filling nor a centred child shrinks the area, so children that follow it in
        // the list share the same space.
        case DOCK_Fill: r = area; break;
        case DOCK_Centre: {
            const int32_t left = area.left + (area.Width() - w) / 2;
            const int32_t top = area.top + (area.Height() - h) / 2;
            r = CIntRect(left, top, left + w, top + h);
            break;
        }
        default: continue;
        }
        // The slots are computed in absolute coordinates, while SetPosition expects an offset from
        // the client corner.
        child->SetPosition(r.left - client.left, r.top - client.top);
        child->SetSize(r.Width(), r.Height());
    }
    ComputeMinimumSize();
}

// Works from the last docked child outwards, so each strip is added to the minimum of everything
// it encloses. If a top child with minimum 100x20 is followed by a left child with minimum 50x80,
// the left one gives 50x80 and the top one makes it 100x100. Forward order would give 150x80. The
// window is not resized here; the next SetSize applies the limit.
void CWindow::ComputeMinimumSize() {
    CSize docked;
    for (auto it = m_dockedChildren.rbegin(); it != m_dockedChildren.rend(); ++it) {
        const CSize& m = (*it)->m_minSize;
        switch ((*it)->m_dockMode) {
        case DOCK_Left:
        case DOCK_Right:
            docked.width += m.width;
            docked.height = std::max(docked.height, m.height);
            break;
        case DOCK_Top:
        case DOCK_Bottom:
            docked.width = std::max(docked.width, m.width);
            docked.height += m.height;
            break;
        case DOCK_Fill:
            docked.width = std::max(docked.width, m.width);
            docked.height = std::max(docked.height, m.height);
            break;
        default: break;
        }
    }
    m_dockedMinSize = docked;
    m_minSize = CSize{std::max(m_ownMinSize.width, docked.width), std::max(m_ownMinSize.height, docked.height)};
    // The minima so far describe the client area, so the frame thickness, outer size less client
    // size, is added on top.
    if (m_decorator) {
        CIntRect client;
        GetClientRect(client);
        m_minSize.width += Width() - client.Width();
        m_minSize.height += Height() - client.Height();
    }
}

// Changes the dock mode and the place in the parent's layout order. An anchor puts this window
// directly before or after it; without one the window goes last. With an anchor that is not in the
// list, it goes first when placed after, and last when placed before.
void CWindow::SetDockMode(int32_t mode, CWindow* anchor, bool before) {
    // Leaving the list first keeps a window that is docked again from appearing in it twice.
    if (m_dockMode != DOCK_None && m_parent) {
        auto& list = m_parent->m_dockedChildren;
        auto it = std::find(list.begin(), list.end(), this);
        if (it != list.end()) list.erase(it);
    }
    m_dockMode = mode;
    ComputeMinimumSize();
    if (!m_parent) return;
    if (mode != DOCK_None) {
        auto& list = m_parent->m_dockedChildren;
        auto it = anchor ? std::find(list.begin(), list.end(), anchor) : list.end();
        if (it == list.end()) {
            if (anchor && !before) list.insert(list.begin(), this);
            else list.push_back(this);
        } else {
            list.insert(before ? it : it + 1, this);
        }
        // Docks at the minimum size; the layout then stretches the window along its edge.
        SetSize(m_minSize.width, m_minSize.height);
    }
    // Needed even after SetSize, which skips the parent's layout if the size did not change, and
    // on undocking, where the siblings take over the freed space.
    m_parent->LayoutDockedChildren();
}

// Searches from the front, so the topmost of several overlapping children wins.
CWindow* CWindow::FindClientChildAt(int32_t x, int32_t y) {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (!(*it)->m_nonClient && (*it)->m_visible && (*it)->m_absoluteRect.Contains(x, y)) return *it;
    return nullptr;
}

CWindow* CWindow::FindNonClientChildAt(int32_t x, int32_t y) {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if ((*it)->m_nonClient && (*it)->m_visible && (*it)->m_absoluteRect.Contains(x, y)) return *it;
    return nullptr;
}

// Returns the deepest window under the point, this window if no child is hit, or null outside its
// rectangle. A point on the frame is tested against non-client children only, so client children
// reaching under the frame are not hit there.
CWindow* CWindow::FindWindowAt(int32_t x, int32_t y) {
    if (!m_absoluteRect.Contains(x, y)) return nullptr;
    CIntRect client;
    GetClientRect(client);
    CWindow* child = client.Contains(x, y) ? FindClientChildAt(x, y) : FindNonClientChildAt(x, y);
    return child ? child->FindWindowAt(x, y) : this;
}

CWindow* CWindow::FindDockedChildAt(int32_t x, int32_t y) {
    for (CWindow* child : m_dockedChildren)
        if (child->m_absoluteRect.Contains(x, y)) return child;
    return nullptr;
}

// Subtracts the strips of the docked children from the client area without moving anything. A
// filling child leaves nothing, so the loop ends there.
void CWindow::GetUndockedArea(CIntRect& out) {
    GetClientRect(out);
    for (CWindow* child : m_dockedChildren) {
        switch (child->m_dockMode) {
        case DOCK_Left: out.left += child->Width(); break;
        case DOCK_Right: out.right -= child->Width(); break;
        case DOCK_Top: out.top += child->Height(); break;
        case DOCK_Bottom: out.bottom -= child->Height(); break;
        case DOCK_Fill: out = CIntRect(); return;
        default: break;
        }
    }
}

void CWindow::UndockAndMove(int32_t, int32_t, int32_t dx, int32_t dy, const CIntRect& startRect) {
    // Undocking comes first: while the window is docked, SetSize would make the parent lay it out
    // again and pull it back into its slot.
    SetDockMode(DOCK_None, nullptr, true);
    const CIntRect moved(startRect.left + dx, startRect.top + dy, startRect.right + dx, startRect.bottom + dy);
    SetSize(moved.Width(), moved.Height());
    SetPosition(moved.left, moved.top);
}

// The hooks fire only on a real change and find the flag already updated.
void CWindow::SetEnabled(bool value) {
    if (m_enabled == value) return;
    m_enabled = value;
    if (value) OnEnable();
    else OnDisable();
}

// Builds one of the stock decorators. The range tests depend on the order of the DECORATOR_
// constants: the border styles are contiguous and the thick ones start at DECORATOR_SunkenThick.
// Any other value leaves the window undecorated.
void CWindow::SetDecoratorType(int32_t type) {
    m_decorator.reset();
    m_decoratorType = DECORATOR_None;
    CWindowDecorator* made = nullptr;
    if (type == DECORATOR_TitleFrame) made = new CWindowTitleFrame(this);
    else if (type >= DECORATOR_SunkenThin && type <= DECORATOR_RaisedThick)
        made = new CWindowBorder(this, (type == DECORATOR_RaisedThin || type == DECORATOR_RaisedThick)
                                           ? CWindowBorder::kRaised
                                           : CWindowBorder::kSunken,
                                 type >= DECORATOR_SunkenThick);
    if (made) {
        m_decorator.reset(made);
        m_decoratorType = type;
        made->SetSize(Width(), Height());
        // An unchanged position would not reach the new decorator.
        made->SetPosition(m_relativeRect.left, m_relativeRect.top);
        // The window itself stays where it is, but the new frame moves the client origin, so the
        // children have to follow.
        SetPosition(m_relativeRect.left, m_relativeRect.top);
        made->SetSize(Width(), Height());
    }
    OnResize(Width(), Height());
}

// The window owns the decorator from here on and deletes it when it is replaced; null removes the
// current one.
void CWindow::SetDecorator(CWindowDecorator* decorator) {
    m_decorator.reset(decorator);
    m_decoratorType = decorator ? DECORATOR_Custom : DECORATOR_None;
    // A position that did not change would skip the decorator: tell it directly too.
    if (m_decorator) {
        m_decorator->SetPosition(m_relativeRect.left, m_relativeRect.top);
        m_decorator->SetSize(Width(), Height());
    }
    SetPosition(m_relativeRect.left, m_relativeRect.top);
    // Read before the rectangle is collapsed, since the width is derived from it.
    const int32_t w = Width(), h = Height();
    m_absoluteRect.right = m_absoluteRect.left;  // forces the size change through
    SetSize(w, h);
}

// Hands ownership to the caller, who must delete the decorator or pass it on; null if there was
// none.
CWindowDecorator* CWindow::TakeDecorator() {
    CWindowDecorator* taken = m_decorator.release();
    m_decoratorType = DECORATOR_None;
    OnResize(Width(), Height());
    return taken;
}

void CWindow::SetText(const std::string& text) {
    // Selecting the whole text first makes the insertion replace it; the selection is then
    // collapsed to the start.
    m_text.SetSelection(0, m_text.Length());
    m_text.InsertText(text);
    m_text.SetSelection(0, 0);
}

// The argument is a selector, not a measure: 0 picks face7, 1 picks face9, and other values change
// nothing.
void CWindow::SetTextFont(int32_t size) {
    CWindowShared* shared = CWindowShared::Instance();
    if (!shared || (size != 0 && size != 1)) return;
    CFontTextFace& face = size == 1 ? shared->face9 : shared->face7;
    m_text.SetFont(&face);
    m_text.fixedCharWidth = face.Advance('*');
}

// Intersects the visible rectangle with the clip of the window it is drawn in. A clip of 0,0 to
// 100,100 and a visible rectangle of 80,90 to 150,120 give 80,90 to 100,100. Non-client children
// lie outside their parent's client area, so they are clipped against the grandparent.
void CWindow::ComputeClipRect() {
    CWindow* reference = m_parent;
    if (reference && m_nonClient) reference = reference->m_parent;
    CIntRect visible;
    GetVisibleRect(visible);
    if (reference) {
        if (reference->m_clipStale) reference->ComputeClipRect();
        const CIntRect& r = reference->m_clipRect;
        // Rectangles that do not overlap give a zero or negative size, which BeginClip rejects.
        m_clipRect = CIntRect(std::max(r.left, visible.left), std::max(r.top, visible.top),
                              std::min(r.right, visible.right), std::min(r.bottom, visible.bottom));
    } else {
        m_clipRect = visible;
    }
    // Cleared before the hook, so OnRectChanged can read the new rectangle as current.
    m_clipStale = false;
    OnRectChanged();
}

// Sets the viewport for the client area and fills the background. It fails before allocating a
// viewport, so after a failure the caller has none to pop.
Result CWindow::BeginClip() {
    if (m_clipStale) ComputeClipRect();
    if (m_clipRect.Width() < 1 || m_clipRect.Height() < 1) return kGenericFailure;
    CRenderer* renderer = CRenderer::Get();
    if (renderer) {
        gfx::D3DVIEWPORT9& v = renderer->AllocateViewport();
        v = gfx::D3DVIEWPORT9{static_cast<uint32_t>(m_clipRect.left), static_cast<uint32_t>(m_clipRect.top),
                              static_cast<uint32_t>(m_clipRect.Width()), static_cast<uint32_t>(m_clipRect.Height()),
                              0.0f, 1.0f};
        renderer->ApplyViewport();
    }
    if (m_fillBackground) {
        // A clear replaces pixels without blending, so it serves fully opaque colours only; a
        // translucent background is drawn as a rectangle.
        if (m_backgroundColor.a == 1.0f) {
            if (renderer) renderer->ClearTarget(kClearTarget, m_backgroundColor, 1.0f);
        } else if (CDrawPrimitives* primitives = CDrawPrimitives::Get()) {
            primitives->SetCurrentColor(m_backgroundColor);
            primitives->DrawRect2d(m_absoluteRect.left, m_absoluteRect.top, m_absoluteRect.right,
                                   m_absoluteRect.bottom, 0);
            // Back to white, so that later primitives are not tinted by the background colour.
            primitives->SetCurrentColor(CColor(1, 1, 1, 1));
        }
    }
    return kOk;
}

// Frame and non-client children are drawn before BeginClip, still under the parent's viewport,
// because this window's own clip would cut them off. Content and client children follow inside it.
// Hiding a window hides its whole subtree, whereas m_skipOwnDrawing still lets children draw.
void CWindow::Render() {
    if (!m_visible) return;
    if (!m_skipOwnDrawing) DrawBackground();
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->m_nonClient) m_children[i]->Render();
    if (Failed(BeginClip())) return;
    if (!m_skipOwnDrawing) DrawContent();
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->m_nonClient) m_children[i]->Render();
    if (CRenderer* renderer = CRenderer::Get()) renderer->PopViewport();
}

}  // namespace brisko
