/*
 * Reduces a 256 x 256 pair histogram to its strongest peaks, and finds the commonest level of a
 * third channel among the pixels assigned to each given point of the pair plane. FindShirtColors
 * copies the histogram to a work table, sums it with BoxSum2D, then marks local maxima and
 * flood-fills them into components ranked by height. FindShirtLuminances builds one 256-bin
 * histogram per seed and hands it to SmoothedPeak21. Both smoothers slide a window and leave zeros
 * where it would not fit.
 */
#include "segmentation/SkinModelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace {
constexpr int kLevels = 256;
} // namespace

// Two one-dimensional passes make the square sum, so the cost per cell does not grow with r. For r
// = 7 the cells 7 .. 248 are filled; from r = 128 on, lo exceeds hi and the whole table becomes 0.
void BoxSum2D(int32_t* table, int r)
{
    int32_t line[kLevels];
    const int lo = r;
    const int hi = kLevels - 1 - r;
    // Rows: running sums along each row.
    for (int row = 0; row < kLevels; ++row) {
        int32_t* t = table + row * kLevels;
        int32_t s = 0;
        for (int c = 0; c < 2 * r && c < kLevels; ++c) {
            s += t[c];
        }
        for (int c = 0; c < kLevels; ++c) {
            line[c] = 0;
        }
        // s enters each step with 2r cells and is complete after the addition. Results go to line
        // because t[c - r] must still hold its input value when it leaves the window.
        for (int c = lo; c <= hi; ++c) {
            s += t[c + r];
            line[c] = s;
            s -= t[c - r];
        }
        std::memcpy(t, line, sizeof(line));
    }
    // Columns.
    for (int c = 0; c < kLevels; ++c) {
        int32_t s = 0;
        for (int row = 0; row < 2 * r && row < kLevels; ++row) {
            s += table[row * kLevels + c];
        }
        for (int row = 0; row < kLevels; ++row) {
            line[row] = 0;
        }
        for (int row = lo; row <= hi; ++row) {
            s += table[(row + r) * kLevels + c];
            line[row] = s;
            s -= table[(row - r) * kLevels + c];
        }
        for (int row = 0; row < kLevels; ++row) {
            table[row * kLevels + c] = line[row];
        }
    }
}

int FindShirtColors(const uint16_t* hist, int32_t* work, int32_t* stack, int32_t (*colors)[2], int maxColors)
{
    for (int i = 0; i < kLevels * kLevels; ++i) {
        work[i] = hist[i];
    }
    BoxSum2D(work, 7);
    // Marks in a byte table: 1 marked, 2 marked and already labelled.
    static thread_local uint8_t marks[kLevels * kLevels];
    // The table outlives the call, so the marks of the previous histogram have to be cleared.
    std::memset(marks, 0, sizeof(marks));
    for (int row = 1; row < kLevels - 1; ++row) {
        for (int c = 1; c < kLevels - 1; ++c) {
            const int32_t v = work[row * kLevels + c];
            if (v <= 980) {
                continue;
            }
            bool peak = true;
            for (int dr = -1; dr <= 1 && peak; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    // Equal neighbours do not disqualify a cell, so a flat top is marked as a
                    // whole and joined by the fill below.
                    if (v < work[(row + dr) * kLevels + c + dc]) {
                        peak = false;
                        break;
                    }
                }
            }
            marks[row * kLevels + c] = peak ? 1 : 0;
        }
    }
    struct Component {
        int32_t cb, cr, value;
    };
    Component found[kLevels * 4];
    int numFound = 0;
    const int offsets[4] = {-kLevels, kLevels, -1, 1};
    for (int start = 0; start < kLevels * kLevels; ++start) {
        if (marks[start] != 1) {
            continue;
        }
        int top = 0;
        stack[top++] = start;
        marks[start] = 2;
        int64_t sumRow = 0, sumCol = 0, sumValue = 0;
        int count = 0;
        bool rejected = false;
        // Cells turn to 2 when pushed, so each enters the stack at most once and 65,536 entries
        // are enough. A rejected plateau is still filled to its end, or its remaining cells would
        // start components of their own.
        while (top > 0) {
            const int p = stack[--top];
            const int row = p / kLevels;
            const int c = p % kLevels;
            sumRow += row;
            sumCol += c;
            sumValue += work[p];
            ++count;
            for (int k = 0; k < 4; ++k) {
                const int q = p + offsets[k];
                if ((k == 2 && c == 0) || (k == 3 && c == kLevels - 1) || q < 0 || q >= kLevels * kLevels) {
                    continue;
                }
                if (marks[q] == 1) {
                    marks[q] = 2;
                    stack[top++] = q;
                } else if (marks[q] == 0 && work[q] == work[p]) {
                    rejected = true;   // the plateau goes on beyond the marked cells
                }
            }
        }
        if (!rejected && numFound < static_cast<int>(sizeof(found) / sizeof(found[0]))) {
            // The position is the truncated mean: rows 100 and 101 give 100. Marked neighbours
            // have equal sums, as neither is below the other, so value is the plateau's height.
            found[numFound++] = {static_cast<int32_t>(sumRow / count), static_cast<int32_t>(sumCol / count),
                                 static_cast<int32_t>(sumValue / count)};
        }
    }
    // A stable sort keeps components of equal height in scan order, which makes the result
    // repeatable.
    std::stable_sort(found, found + numFound,
                     [](const Component& a, const Component& b) { return a.value > b.value; });
    const int n = std::min(numFound, maxColors);
    for (int i = 0; i < n; ++i) {
        colors[i][0] = found[i].cb;
        colors[i][1] = found[i].cr;
    }
    return n;
}

int SmoothedPeak21(const float* hist, float* smoothed)
{
    float s = 0.0f;
    for (int i = 0; i < 20; ++i) {
        s += hist[i];
    }
    std::fill(smoothed, smoothed + kLevels, 0.0f);
    for (int i = 10; i <= 245; ++i) {
        s += hist[i + 10];
        smoothed[i] = s;
        s -= hist[i - 10];
    }
    int best = -1;
    float bestValue = 0.0f;
    // The strict comparison keeps the first of equal sums: a single count in bin 100 gives 1 at 90
    // .. 110 and returns 90.
    for (int i = 0; i < kLevels; ++i) {
        if (smoothed[i] > bestValue) {
            bestValue = smoothed[i];
            best = i;
        }
    }
    return best;
}

void FindShirtLuminances(const int32_t* const* seeds, int32_t* peaks, int32_t seedCount, const uint8_t* mapC,
                         const uint8_t* mapA, const uint8_t* mapB, int rows, int cols, const uint16_t* tableP,
                         const uint16_t* tableQ, int rowMin, int colMin, int rowMax, int colMax,
                         const uint8_t* mask, int32_t* counts)
{
    if (seedCount <= 0) {
        return;
    }
    std::fill(peaks, peaks + seedCount, 0);
    std::fill(counts, counts + seedCount, 0);
    // Each seed makes its own pass over the window and counts the pixels that choose it, so one
    // histogram at a time is enough.
    for (int s = 0; s < seedCount; ++s) {
        float hist[kLevels] = {};
        float smoothed[kLevels];
        for (int r = std::max(0, rowMin + 1); r < std::min(rows, rowMax); ++r) {
            for (int c = std::max(0, colMin + 1); c < std::min(cols, colMax); ++c) {
                const int p = r * cols + c;
                if (mask[p] != 255) {
                    continue;
                }
                const int a = mapA[p];
                const int b = mapB[p];
                if (tableP[a * kLevels + b] <= tableQ[a * kLevels + b]) {
                    continue;
                }
                int best = 99999;
                int seed = 0;
                for (int k = 0; k < seedCount; ++k) {
                    const double da = static_cast<double>(a - seeds[k][0]);
                    const double db = static_cast<double>(b - seeds[k][1]);
                    const double d = std::sqrt(da * da + db * db);
                    // best keeps the whole part of the distance, so a later seed takes over only
                    // below that number: after 5.8, one at 4.9 wins and one at 5.3 does not.
                    if (static_cast<double>(best) > d) {
                        best = static_cast<int>(d);
                        seed = k;
                    }
                }
                if (seed == s) {
                    hist[mapC[p]] += 1.0f;
                    ++counts[s];
                }
            }
        }
        const int peak = SmoothedPeak21(hist, smoothed);
        // Windows 10 .. 245 cover all 256 bins, so a seed with pixels gets a peak in that range,
        // and 0 means it had none.
        peaks[s] = peak < 0 ? 0 : peak;
    }
}
