#pragma once
// Keeping editor windows inside the part of the desktop they can use.
#include <algorithm>
#include <cstdint>

#include "scene/CIntRect.h"
#include "toolkit/CWindow.h"

namespace brisko {

// A rectangle kept inside `area`: moved in first, and shrunk (not below the minimum) only when it
// is larger than the area.
inline CIntRect FitInside(const CIntRect& rect, const CSize& minimum, const CIntRect& area) {
    auto span = [](int32_t start, int32_t size, int32_t least, int32_t low, int32_t high, int32_t& outStart,
                   int32_t& outSize) {
        outSize = std::max(least, std::min(size, high - low));
        outStart = std::max(low, std::min(start, high - outSize));
    };
    int32_t x = 0, y = 0, width = 0, height = 0;
    span(rect.left, rect.Width(), minimum.width, area.left, area.right, x, width);
    span(rect.top, rect.Height(), minimum.height, area.top, area.bottom, y, height);
    return CIntRect(x, y, x + width, y + height);
}

// An area in absolute coordinates, in the coordinates of the window's children.
inline CIntRect InWindow(const CIntRect& area, const CWindow* window) {
    const CIntRect& origin = window->GetAbsoluteRect();
    return CIntRect(area.left - origin.left, area.top - origin.top, area.right - origin.left, area.bottom - origin.top);
}

// Places the window at `rect` (its parent's coordinates) where it differs.
inline void PlaceWindow(CWindow* window, const CIntRect& rect) {
    const CIntRect& now = window->GetRelativeRect();
    if (rect.left != now.left || rect.top != now.top) window->SetPosition(rect.left, rect.top);
    if (rect.Width() != now.Width() || rect.Height() != now.Height()) window->SetSize(rect.Width(), rect.Height());
}

}  // namespace brisko
