/*
 * Shows content larger than its window through a movable area, with optional scroll bars. The
 * area's scroll offsets run from 0 downwards while bar positions run from 0 upwards, so each
 * crossing between them flips the sign. Bar movement reaches the area through onPosition and
 * SetScroll; panning and EnsureVisible go through ScrollTo, which writes the bars and the area
 * together. SetContentSize supplies the bars' maximum and OnResize their page, and the scroll
 * limit is the difference.
 */
#include "toolkit/CScrollView.h"

#include <algorithm>

#include "app/CPlatformMouse.h"
#include "toolkit/CScrollBar.h"
#include "ToolkitDrawing.h"

namespace brisko {
namespace {

// The area being panned, or null. The capture callbacks reach the area through this pointer and do
// nothing once it is cleared.
CScrollArea* g_pannedArea = nullptr;
constexpr int32_t kCursorPan = 8;

// Writes the fields without Notify, so onPosition does not fire back into the area. The stale flag
// leaves moving the thumb to the bar's next DrawContent.
void WriteBarValue(CScrollBar* bar, int32_t value) {
    bar->value = value;
    bar->position = static_cast<float>(value);
    bar->thumbStale = true;
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CScrollArea, CWindow, false)
void CScrollArea::RegisterProperties(CClassInfo*) {}

CScrollArea::CScrollArea() {
    BRISKO_CONSTRUCT_CLASS();
    m_fillBackground = false;
}

CScrollArea* CScrollArea::PannedArea() { return g_pannedArea; }

Result CScrollArea::Uninitialize() {
    // An area that goes away in the middle of a pan has to release the mouse, or the callbacks
    // would go on using it.
    if (g_pannedArea == this) {
        g_pannedArea = nullptr;
        if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
    }
    return CWindow::Uninitialize();
}

CScrollView* CScrollArea::View() const {
    // The class check guards the static cast, since an area may sit under another kind of parent
    // or none.
    return m_parent && m_parent->IsKindOf("CScrollView") ? static_cast<CScrollView*>(m_parent) : nullptr;
}

// Moves contentRect to the area's absolute corner plus the offset and keeps its size. It applies
// no limits; callers do that beforehand.
void CScrollArea::SetScroll(int32_t x, int32_t y) {
    scrollX = x;
    scrollY = y;
    const int32_t w = contentRect.Width(), h = contentRect.Height();
    contentRect.left = m_absoluteRect.left + x;
    contentRect.top = m_absoluteRect.top + y;
    contentRect.right = contentRect.left + w;
    contentRect.bottom = contentRect.top + h;
}

// contentRect is in absolute coordinates, so the unchanged offsets are applied again when the
// window moves.
void CScrollArea::OnMove(int32_t, int32_t) { SetScroll(scrollX, scrollY); }

void CScrollArea::Clamp() {
    // For an area 300 wide, content of 500 allows offsets from -200 to 0. Content of 200 would
    // give +100, which min turns into 0; that pins it in place and keeps the lower bound of
    // std::clamp from exceeding the upper.
    const int32_t minX = std::min(0, Width() - contentRect.Width());
    const int32_t minY = std::min(0, Height() - contentRect.Height());
    scrollX = std::clamp(scrollX, minX, 0);
    scrollY = std::clamp(scrollY, minY, 0);
}

void CScrollArea::OnResize(int32_t, int32_t) {
    // The content rectangle is at least as large as the area, even when the content is smaller.
    contentRect.right = contentRect.left + std::max(contentWidth, Width());
    contentRect.bottom = contentRect.top + std::max(contentHeight, Height());
    Clamp();
    if (CScrollView* view = View()) view->ScrollTo(scrollX, scrollY);
    UpdateChildPositions();
}

void CScrollArea::OnMouseDown(int32_t, int32_t, int32_t, uint32_t) {
    CPlatformMouse* mouse = CPlatformMouse::Get();
    if (!mouse->IsCaptured()) mouse->ClipToRoot();
    g_pannedArea = this;
    mouse->BeginDragCapture([](int) { if (g_pannedArea) g_pannedArea->EndPan(); },
                            [](int32_t dx, int32_t dy, int32_t) { if (g_pannedArea) g_pannedArea->PanStep(dx, dy); });
}

// Shifts the content by the mouse motion, then moves the pointer by the distance really scrolled,
// so it stays with the content and stops at the limits. From scrollY -5, a dy of 20 ends at 0 and
// moves the pointer by 5.
void CScrollArea::PanStep(int32_t dx, int32_t dy) {
    const int32_t oldX = scrollX, oldY = scrollY;
    scrollX += dx;
    scrollY += dy;
    Clamp();
    if (CScrollView* view = View()) view->ScrollTo(scrollX, scrollY);
    else SetScroll(scrollX, scrollY);
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->MoveBy(scrollX - oldX, scrollY - oldY);
    UpdateChildPositions();
}

void CScrollArea::EndPan() {
    // Cleared before the capture ends, so a callback arriving during the release finds no area.
    g_pannedArea = nullptr;
    if (CPlatformMouse* mouse = CPlatformMouse::Instance()) mouse->EndDragCapture();
}

void CScrollArea::OnMouseMove(int32_t, int32_t, uint32_t) { SetCursorShapeIfPresent(kCursorPan); }

BRISKO_IMPLEMENT_CLASS(CScrollView, CWindow, false)
void CScrollView::RegisterProperties(CClassInfo*) {}

CScrollView::CScrollView() { BRISKO_CONSTRUCT_CLASS(); }

Result CScrollView::Initialize() {
    if (Failed(CWindow::Initialize())) return kGenericFailure;
    if (!area) {
        area = static_cast<CScrollArea*>(CScrollArea::CreateInstance());
        area->Initialize();
    }
    area->SetPosition(0, 0);
    AddChild(area, false);
    if (hasScrollBars) {
        verticalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        verticalScrollBar->Initialize();
        verticalScrollBar->minimum = 0;
        AddChild(verticalScrollBar, false);
        // Calls SetScroll directly instead of ScrollTo, which would write the truncated integer
        // back into the bar's position and lose the fraction a drag builds up.
        verticalScrollBar->onPosition.BindFunction([this](int32_t position) {
            area->SetScroll(area->scrollX, -position);
            UpdateChildPositions();
        });
        horizontalScrollBar = static_cast<CScrollBar*>(CScrollBar::CreateInstance());
        // Set before Initialize, because the bar picks its icons and minimum size by orientation
        // there.
        horizontalScrollBar->orientation = CScrollBar::kHorizontal;
        horizontalScrollBar->Initialize();
        horizontalScrollBar->minimum = 0;
        AddChild(horizontalScrollBar, false);
        horizontalScrollBar->onPosition.BindFunction([this](int32_t position) {
            area->SetScroll(-position, area->scrollY);
            UpdateChildPositions();
        });
        verticalScrollBar->thumbStale = horizontalScrollBar->thumbStale = true;
        SetOwnMinSize(horizontalScrollBar->GetMinSize().width + kBarSize,
                      verticalScrollBar->GetMinSize().height + kBarSize);
        ComputeMinimumSize();
    }
    return kOk;
}

Result CScrollView::Uninitialize() {
    // The bars go before the area, because their onPosition callbacks use area without a null
    // check.
    for (CScrollBar** bar : {&verticalScrollBar, &horizontalScrollBar}) {
        if (!*bar) continue;
        RemoveChild(*bar);
        (*bar)->Uninitialize();
        *bar = nullptr;
    }
    if (area) {
        RemoveChild(area);
        area->Uninitialize();
        area = nullptr;
    }
    return CWindow::Uninitialize();
}

// Decides which bars are needed and gives the area what remains. A bar takes space from the other
// direction and can make the second one necessary: content 295 by 500 in a 300 by 400 view needs a
// vertical bar, and if that is wider than 5 pixels a horizontal one too.
void CScrollView::OnResize(int32_t width, int32_t height) {
    if (!area) return;
    if (!verticalScrollBar || !horizontalScrollBar) {
        area->SetSize(width, height);
        return;
    }
    const int32_t cw = area->contentWidth, ch = area->contentHeight;
    int32_t w = width, h = height;
    CScrollBar* v = verticalScrollBar;
    CScrollBar* hb = horizontalScrollBar;
    if (height < ch) {
        w = width - kBarSize;
        if (w < cw) {
            hb->SetVisible(true);
            hb->SetPosition(0, height - kBarSize);
            hb->SetSize(w, kBarSize);
            h = height - kBarSize;
        } else {
            hb->SetVisible(false);
        }
        v->SetVisible(true);
        v->SetPosition(w, 0);
        v->SetSize(kBarSize, h);
    } else {
        v->SetVisible(false);
        if (width < cw) {
            h = height - kBarSize;
            // The horizontal bar has taken height, so content that fitted vertically may no longer
            // fit.
            if (h < ch) {
                v->SetVisible(true);
                v->SetPosition(width - kBarSize, 0);
                v->SetSize(kBarSize, h);
                w = width - kBarSize;
            }
            hb->SetVisible(true);
            hb->SetPosition(0, h);
            hb->SetSize(w, kBarSize);
        } else {
            hb->SetVisible(false);
        }
    }
    // A page is no larger than the content, so where the content fits and maximum equals its size,
    // nothing is left to scroll. Pages are updated before the area is resized because ScrollTo
    // reads them for its limit.
    hb->page = std::min(w, cw);
    v->page = std::min(h, ch);
    hb->thumbStale = v->thumbStale = true;
    area->SetSize(w, h);
}

void CScrollView::OnMouseWheel(int32_t steps, uint32_t flags) {
    // The bar does the scrolling and reports back through onPosition; while hidden it ignores the
    // wheel.
    if (verticalScrollBar) verticalScrollBar->OnMouseWheel(steps, flags);
}

void CScrollView::AddContent(CWindow* window) {
    if (area) area->AddChild(window, false);
}

// Records the content's size without moving any content window. With relayout false, bar
// visibility and pages stay as they are until the next OnResize.
void CScrollView::SetContentSize(int32_t width, int32_t height, bool relayout) {
    if (!area) return;
    if (verticalScrollBar && horizontalScrollBar) {
        // Keeping maximum at or above page stops maximum - page, the scroll limit, from turning
        // negative.
        verticalScrollBar->maximum = std::max(verticalScrollBar->page, height);
        horizontalScrollBar->maximum = std::max(horizontalScrollBar->page, width);
        verticalScrollBar->thumbStale = horizontalScrollBar->thumbStale = true;
    }
    area->contentWidth = width;
    area->contentHeight = height;
    area->contentRect.right = area->contentRect.left + std::max(width, area->Width());
    area->contentRect.bottom = area->contentRect.top + std::max(height, area->Height());
    if (relayout) {
        CIntRect client;
        GetClientRect(client);
        OnResize(client.Width(), client.Height());
    }
}

// Takes area offsets, which are 0 or negative for scrolled content, and caps them at the far end.
// With maximum 500 and page 200, y = -400 becomes bar value 300 and area offset -300. Without bars
// the offsets pass through uncapped.
void CScrollView::ScrollTo(int32_t x, int32_t y) {
    if (!area) return;
    int32_t hx = -x, vy = -y;
    if (verticalScrollBar && horizontalScrollBar) {
        vy = std::min(-y, verticalScrollBar->maximum - verticalScrollBar->page);
        hx = std::min(-x, horizontalScrollBar->maximum - horizontalScrollBar->page);
        WriteBarValue(verticalScrollBar, vy);
        WriteBarValue(horizontalScrollBar, hx);
    }
    area->SetScroll(-hx, -vy);
    UpdateChildPositions();
}

// Scrolls just far enough to show a rectangle given in absolute coordinates. For an area from 100
// to 300, a bottom edge at 350 changes the vertical offset by -50, and a top edge at 80 by +20.
void CScrollView::EnsureVisible(const CIntRect& rect) {
    if (!area) return;
    const CIntRect& a = area->GetAbsoluteRect();
    int32_t sx = area->scrollX, sy = area->scrollY;
    // A rectangle taller than the area cannot fit, so its top is lined up and the rest runs off
    // below. Width is treated the same way, favouring the left edge.
    if (rect.top < a.top || rect.Height() > a.Height()) sy += a.top - rect.top;
    else if (rect.bottom > a.bottom) sy += a.bottom - rect.bottom;
    if (rect.left < a.left || rect.Width() > a.Width()) sx += a.left - rect.left;
    else if (rect.right > a.right) sx += a.right - rect.right;
    ScrollTo(sx, sy);
}

}  // namespace brisko
