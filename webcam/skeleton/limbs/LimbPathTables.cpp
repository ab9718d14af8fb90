/*
 * Turns the angles of the limb search into integer pixel offsets once, so that a sum such as
 * StripWindowSum needs no trigonometry. Build goes through the directions: it rounds and sorts the
 * strip offsets of each width, packs them into byte windows, then fills the bin starts and the
 * ridge grids. A strip must be finished before its windows are built from it. Tables hands out the
 * one result.
 */
#include "limbs/LimbPathTables.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace limbpath {

int32_t RoundAway(double v)
{
    return static_cast<int32_t>(std::round(v));
}

namespace {

void BuildStrip(Strip& strip, int d, int width)
{
    const double theta = (359.0 - 9.0 * d) * std::numbers::pi / 180.0;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    strip = Strip{};
    // Gives exactly width steps across the path, with the extra one on the positive side for even
    // widths: -1 to 2 for width 4, -2 to 2 for width 5.
    const int first = -((width - 1) / 2);
    for (int a = 0; a < 5; ++a) {
        for (int b = first; b <= width / 2; ++b) {
            const int dx = RoundAway(a * s + b * c);
            const int dy = RoundAway(a * c - b * s);
            strip.offsets[strip.count++] = dy * kSearchWidth + dx;
        }
    }
    // BuildWindows relies on this order: it stops at the first offset beyond the window.
    std::sort(strip.offsets, strip.offsets + strip.count);
}

// Greedy: each window starts at the first offset left and takes every offset less than 8 bytes on,
// once each (a repeated offset waits for a later window).
void BuildWindows(StripWindows& w, const Strip& strip)
{
    w = StripWindows{};
    bool taken[40] = {};
    int left = strip.count;
    while (left > 0) {
        int first = 0;
        while (taken[first]) {
            ++first;
        }
        const int start = strip.offsets[first];
        uint64_t mask = 0;
        for (int k = first; k < strip.count && strip.offsets[k] < start + 8; ++k) {
            const uint64_t bit = uint64_t{0xFF} << (8 * (strip.offsets[k] - start));
            if (!taken[k] && (mask & bit) == 0) {
                mask |= bit;
                taken[k] = true;
                --left;
            }
        }
        w.starts[w.count] = start;
        w.masks[w.count] = mask;
        ++w.count;
    }
    // StripWindowSum loads windows in pairs, so an odd count gets the last start again with an
    // empty mask, which adds nothing and reads no new bytes. At d = 0 and width 4 the five windows
    // start at -1, 159, 319, 479 and 639; a sixth is added and reach is 647.
    if (w.count % 2 != 0) {
        w.starts[w.count] = w.starts[w.count - 1];
        w.masks[w.count] = 0;
        ++w.count;
    }
    w.reach = w.count > 0 ? *std::max_element(w.starts, w.starts + w.count) + 8 : 0;
}

void BuildGrid(GridRecord& g, int b, int c, int h)
{
    // Grids count down from 360 degrees, strips from 359, so at the same index they differ by one
    // degree.
    const double phi = (360.0 - 9.0 * h) * std::numbers::pi / 180.0;
    const double S = std::sin(phi);
    const double C = std::cos(phi);
    g = GridRecord{};
    for (int r = 0; r < kGridRows; ++r) {
        g.rowDx[r] = RoundAway(r * c * S);
        g.rowDy[r] = RoundAway(r * c * C);
        g.rowOffset[r] = 320 * g.rowDy[r] + g.rowDx[r];
    }
    for (int q = 0; q < kGridColumns; ++q) {
        const int t = (q - 7) * b;
        g.columnDx[q] = RoundAway(t * C);
        g.columnDy[q] = RoundAway(-t * S);
        g.columnOffset[q] = 320 * g.columnDy[q] + g.columnDx[q];
    }
    // An even c starts one step along the direction, an odd one at 0. As u takes b values, there
    // are b * c cells: 35 at b = 5, c = 7, which just fills the array. Smaller grids keep zeros in
    // the tail.
    const int a0 = c % 2 == 0 ? 1 : 0;
    int n = 0;
    for (int a = a0; a < a0 + c; ++a) {
        for (int u = -((b + 1) / 2); u <= b / 2 - 1; ++u) {
            g.cells[n++] = 320 * RoundAway(a * C - u * S) + RoundAway(a * S + u * C);
        }
    }
    std::sort(g.cells, g.cells + n);
}

std::unique_ptr<LimbPathTables> Build()
{
    auto t = std::make_unique<LimbPathTables>();
    for (int d = 0; d < kDirections; ++d) {
        // The float angles use this shorter pi, the offsets below the full one in double;
        // exchanging them could change rounded values.
        const double radians = (359 - 9 * d) * 3.14159 / 180.0;
        t->angle[d] = static_cast<float>(radians);
        t->sin[d] = std::sin(t->angle[d]);
        t->cos[d] = std::cos(t->angle[d]);
        for (int k = 0; k < kStripWidths; ++k) {
            BuildStrip(t->strips[4 * d + k], d, 4 + k);
            BuildWindows(t->windows[4 * d + k], t->strips[4 * d + k]);
        }
        const double theta = (359.0 - 9.0 * d) * std::numbers::pi / 180.0;
        for (int j = 0; j < kBins; ++j) {
            t->lengthDx[d][j] = RoundAway(5.0 * j * std::sin(theta));
            t->lengthDy[d][j] = RoundAway(5.0 * j * std::cos(theta));
            t->lengthOffsets[d][j] = kSearchWidth * t->lengthDy[d][j] + t->lengthDx[d][j];
        }
        for (int b = 2; b <= 5; ++b) {
            for (int c = 1; c <= 7; ++c) {
                BuildGrid(t->grids[b - 2][c - 1][d], b, c, d);
            }
        }
    }
    return t;
}

} // namespace

const LimbPathTables& Tables()
{
    static const std::unique_ptr<LimbPathTables> tables = Build();
    return *tables;
}

} // namespace limbpath
