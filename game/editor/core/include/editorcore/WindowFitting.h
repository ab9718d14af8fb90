#pragma once
// Keeping editor windows inside the part of the desktop they can use.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// A titled panel as a layout sees it: its place, its minimum size and the height of its title bar.
struct PanelPlace {
    CIntRect rect;
    CSize minimum;
    int32_t titleHeight = 18;
};

// Whether a title bar at the top of `rect` shows: the left part of its caption, where a click takes
// the panel, and its two buttons at the right end lie under none of the panels above it.
inline bool TitleShows(const CIntRect& rect, int32_t titleHeight, const std::vector<CIntRect>& above) {
    const int32_t y = rect.top + titleHeight / 2;
    for (const int32_t x : {rect.left + std::min(60, rect.Width() / 3), rect.right - 14, rect.right - 26})
        for (const CIntRect& r : above)
            if (r.Contains(x, y)) return false;
    return true;
}

// Whether every panel's title bar shows (panels bottom first).
inline bool TitlesShow(const std::vector<PanelPlace>& panels) {
    for (size_t i = 0; i < panels.size(); ++i) {
        std::vector<CIntRect> above;
        for (size_t j = i + 1; j < panels.size(); ++j) above.push_back(panels[j].rect);
        if (!TitleShows(panels[i].rect, panels[i].titleHeight, above)) return false;
    }
    return true;
}

// The panels cascaded into the area, bottom first from its top-left corner, each one step lower and
// to the right as far as its width leaves room, shortened to fit but not below its minimum: a
// panel's top lies below every title bar before it, so every title bar shows. The step is the tallest title bar and a gap, less when the
// minimum heights need the room.
inline std::vector<CIntRect> Cascade(const std::vector<PanelPlace>& panels, const CIntRect& area) {
    int32_t title = 0;
    for (const PanelPlace& p : panels) title = std::max(title, p.titleHeight);
    int32_t step = title + 6;
    for (size_t i = 1; i < panels.size(); ++i)
        step = std::min(step, (area.Height() - panels[i].minimum.height) / static_cast<int32_t>(i));
    step = std::max(step, title + 1);
    std::vector<CIntRect> out;
    for (size_t i = 0; i < panels.size(); ++i) {
        const int32_t offset = step * static_cast<int32_t>(i);
        const CIntRect& r = panels[i].rect;
        // A panel keeps its width where the area has it, and steps right only as far as that allows.
        const int32_t width = std::min(r.Width(), area.Width());
        const int32_t right = std::min(offset, area.Width() - width);
        const int32_t height = std::min(r.Height(), area.Height() - offset);
        const CIntRect wanted(area.left + right, area.top + offset, area.left + right + width, area.top + offset + height);
        out.push_back(FitInside(wanted, panels[i].minimum, area));
    }
    return out;
}

// Places for the panels (bottom first, each inside the area) where every title bar shows. From the
// topmost down, a panel whose title bar lies under a panel above it moves to the nearest place in
// the area where it shows, shortened to fit but not below its minimum height; panels marked `fixed`
// stay. When some panel has no such place, the movable panels are cascaded instead.
inline std::vector<CIntRect> ShowTitles(const std::vector<PanelPlace>& panels, const std::vector<bool>& fixed,
                                        const CIntRect& area) {
    constexpr int32_t kGrid = 8;
    std::vector<CIntRect> out;
    for (const PanelPlace& p : panels) out.push_back(p.rect);
    bool stuck = false;
    for (size_t i = panels.size(); i-- > 0 && !stuck;) {
        const std::vector<CIntRect> above(out.begin() + static_cast<std::ptrdiff_t>(i) + 1, out.end());
        const PanelPlace& p = panels[i];
        if (fixed[i] || TitleShows(out[i], p.titleHeight, above)) continue;
        const CIntRect from = out[i];
        const int32_t width = from.Width();
        int64_t best = -1;
        // A grid through the panel's own corner, so that a short move keeps it in line.
        for (int32_t y = area.top + (from.top - area.top) % kGrid; y + p.minimum.height <= area.bottom; y += kGrid)
            for (int32_t x = area.left + (from.left - area.left) % kGrid; x + width <= area.right; x += kGrid) {
                const CIntRect place(x, y, x + width, y + std::min(from.Height(), area.bottom - y));
                const int64_t cost = std::abs(x - from.left) + std::abs(y - from.top);
                if ((best < 0 || cost < best) && TitleShows(place, p.titleHeight, above)) {
                    best = cost;
                    out[i] = place;
                }
            }
        stuck = best < 0;
    }
    if (!stuck) return out;
    std::vector<PanelPlace> movable;
    for (size_t i = 0; i < panels.size(); ++i)
        if (!fixed[i]) movable.push_back(panels[i]);
    const std::vector<CIntRect> cascaded = Cascade(movable, area);
    for (size_t i = 0, next = 0; i < panels.size(); ++i) out[i] = fixed[i] ? panels[i].rect : cascaded[next++];
    return out;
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
