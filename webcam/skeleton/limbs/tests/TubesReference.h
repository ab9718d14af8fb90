#pragma once
// The tubes detector's rules written out plainly, one pixel and one table lookup at a time, for
// comparing the detector's fast paths with.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "framework/CFrameData.h"
#include "limbs/CTubesDetector.h"

namespace limbtest {

// Sort each row by insertion, keep consecutive pairs whose gap fits.
inline void PlainPairFilter(const int32_t* cellToPixel, TubeRowLists rows, const uint8_t* direction,
                            const float* factors, int minWidth, int maxWidth, TubeRowLists& left, TubeRowLists& right)
{
    for (int r = 0; r < TubeRowLists::kRows; ++r) {
        int16_t* v = rows.Row(r);
        const int n = rows.counts[r];
        for (int i = 1; i < n; ++i) {
            const int16_t value = v[i];
            int j = i - 1;
            for (; j >= 0 && v[j] > value; --j) {
                v[j + 1] = v[j];
            }
            v[j + 1] = value;
        }
        left.counts[r] = 0;
        right.counts[r] = 0;
        for (int i = 0; i + 1 < n; ++i) {
            const float gap = static_cast<float>(v[i + 1] - v[i] - 1);
            const float f = factors[direction[cellToPixel[r * kCellFrameSide + v[i + 1]]]];
            if (gap >= static_cast<float>(minWidth) * f && gap < static_cast<float>(maxWidth) * f) {
                left.Append(r, v[i]);
                right.Append(r, v[i + 1]);
            }
        }
    }
}

// The whole detection of one frame: chains of every seed, pairs and segments, by the rules alone.
class PlainTubes {
public:
    static constexpr int kW = kQvgaWidth;
    static constexpr int kMargin = CTubesDetector::kMargin;
    static constexpr int kSteps = CTubesDetector::kTracerSteps;

    struct Chain {
        std::vector<int> xs;
        std::vector<int> ys;
        int endAx = 0, endAy = 0, endBx = 0, endBy = 0;
    };

    std::vector<uint8_t> visited[4][2];
    std::vector<uint8_t> direction[4][2];
    std::vector<uint8_t> tubeMaps[5];

    // edges[o][s]: the maps X, Y, F, B of both sources; factors as the detector's tables.
    void Run(const uint8_t* const edges[4][2], const CTubesDetector& detector, int32_t distanceState)
    {
        const RotationTables& tables = GetRotationTables();
        const ERotation rotations[4] = {ROTATION_0, ROTATION_90, ROTATION_45, ROTATION_135};
        const float s = CTubesDetector::DistanceScale(distanceState);
        const int minWidth = static_cast<int>(detector.MinTubeWidth() * s);
        const int maxWidth = static_cast<int>(detector.MaxTubeWidth() * s);
        int halfStraight = 0;
        int halfDiagonal = 0;
        CTubesDetector::HalfLengths(s, halfStraight, halfDiagonal);
        tubeMaps[0].assign(kQvgaPixels, 0);
        for (int o = 0; o < 4; ++o) {
            const int32_t* toCell = tables.pixelToCell[rotations[o]];
            const int32_t* toPixel = tables.cellToPixel[rotations[o]];
            float scan[40];
            float tube[20];
            for (int n = 0; n < 40; ++n) {
                scan[n] = detector.ScanWidthFactor(o, n);
            }
            for (int n = 0; n < 20; ++n) {
                tube[n] = detector.TubeWidthFactor(o, n);
            }
            TubeRowLists left[2];
            TubeRowLists right[2];
            for (int src = 0; src < 2; ++src) {
                TubeRowLists rows;
                Collect(o, toCell, edges[o][src], visited[o][src], direction[o][src], rows);
                PlainPairFilter(toPixel, rows, direction[o][src].data(), scan, minWidth, maxWidth, left[src],
                                right[src]);
            }
            tubeMaps[1 + o].assign(kQvgaPixels, 255);
            for (int r = 1; r <= kCellFrameSide - 2; ++r) {
                for (int src = 0; src < 2; ++src) {
                    for (int i = 0; i < left[src].counts[r]; ++i) {
                        const int l = left[src].Row(r)[i];
                        const int rr = right[src].Row(r)[i];
                        const int a = direction[o][src][toPixel[r * kCellFrameSide + l]];
                        const int b = direction[o][src][toPixel[r * kCellFrameSide + rr]];
                        const float m = std::min(1.4f, tube[std::min(a, 19)]);
                        if (static_cast<float>(l) + static_cast<float>(minWidth) * m > static_cast<float>(rr) ||
                            static_cast<float>(rr) >= static_cast<float>(l) + static_cast<float>(maxWidth) * m) {
                            continue;
                        }
                        const int half = o < 2 ? halfStraight : halfDiagonal;
                        const int middle = (l + rr) / 2;
                        for (int c = std::max(middle - half, 0); c <= std::min(middle + half, kCellFrameSide - 1);
                             ++c) {
                            const int p = toPixel[r * kCellFrameSide + c];
                            tubeMaps[0][p] = 255;
                            tubeMaps[1 + o][p] = static_cast<uint8_t>(CTubesDetector::MeanBin(a, b));
                        }
                    }
                }
            }
        }
    }

    // The first map of the detector's last frame that differs from this one's, or "" when all agree:
    // the five tube maps of the frame, then the visited and direction maps of every orientation.
    std::string FirstDifference(const CFrameData& frame, const CTubesDetector& detector) const
    {
        for (int m = 0; m < 5; ++m) {
            if (!std::equal(tubeMaps[m].begin(), tubeMaps[m].end(), frame.m_tubeMaps[m]->m_data)) {
                return "tube map " + std::to_string(m);
            }
        }
        for (int o = 0; o < 4; ++o) {
            for (int s = 0; s < 2; ++s) {
                const std::string which = std::to_string(o) + "/" + std::to_string(s);
                if (!std::equal(visited[o][s].begin(), visited[o][s].end(), detector.VisitedMap(o, s + 1))) {
                    return "visited " + which;
                }
                if (!std::equal(direction[o][s].begin(), direction[o][s].end(), detector.DirectionMap(o, s + 1))) {
                    return "direction " + which;
                }
            }
        }
        return "";
    }

    static bool Edge(const uint8_t* edges, int x, int y) { return edges[y * kW + x] == 255; }

    // Along columns (X chains) or rows (Y chains) with the lateral offset j.
    static void TraceStraight(const uint8_t* edges, int x, int y, bool alongRows, Chain& chain)
    {
        chain = Chain{{0}, {0}};
        for (int d = -1; d <= 1; d += 2) {
            int j = 0;
            int misses = 0;
            bool jumped = false;
            for (int k = 1; k <= kSteps; ++k) {
                auto at = [&](int lateral) {
                    return alongRows ? Edge(edges, x + d * k, y + lateral) : Edge(edges, x + lateral, y + d * k);
                };
                if (at(j)) {
                } else if (at(j - 1) || at(j + 1)) {
                    j += at(j - 1) ? -1 : 1;
                    if (std::abs(j) > 16) {
                        break;
                    }
                } else if (misses == 0 && (at(j - 2) || at(j + 2))) {
                    const int next = at(j - 2) ? j - 2 : j + 2;
                    if (jumped || std::abs(next) > 16) {
                        break;
                    }
                    j = next;
                    jumped = true;
                } else {
                    if (++misses == 4) {
                        break;
                    }
                    continue;
                }
                const int dx = alongRows ? d * k : j;
                const int dy = alongRows ? j : d * k;
                chain.xs.push_back(dx);
                chain.ys.push_back(dy);
                (d < 0 ? chain.endAx : chain.endBx) = dx;
                (d < 0 ? chain.endAy : chain.endBy) = dy;
            }
        }
    }

    // sign -1: F chains, +1: B chains; u column steps, v row steps.
    static void TraceDiagonal(const uint8_t* edges, int x, int y, int sign, Chain& chain)
    {
        chain = Chain{{0}, {0}};
        for (int d = -1; d <= 1; d += 2) {
            int u = 0;
            int v = 0;
            int misses = 0;
            while (u < kSteps && v < kSteps && std::abs(v - u) <= 3) {
                auto at = [&](int du, int dv) { return Edge(edges, x + sign * d * (u + du), y + d * (v + dv)); };
                if (at(1, 0)) {
                    ++u;
                } else if (at(0, 1)) {
                    ++v;
                } else if (at(1, 1)) {
                    ++u;
                    ++v;
                } else {
                    ++u;
                    ++v;
                    if (++misses == 4) {
                        break;
                    }
                    continue;
                }
                chain.xs.push_back(sign * d * u);
                chain.ys.push_back(d * v);
            }
        }
    }

    static void Collect(int o, const int32_t* toCell, const uint8_t* edges, std::vector<uint8_t>& visited,
                        std::vector<uint8_t>& direction, TubeRowLists& rows)
    {
        visited.assign(kQvgaPixels, 0);
        direction.assign(kQvgaPixels, o < 2 ? 255 : 0);
        const bool columns = o == CTubesDetector::ORIENT_Y;
        Chain chain;
        for (int y = kMargin; y < kQvgaHeight - kMargin; y += columns ? 1 : CTubesDetector::kSeedStep) {
            for (int x = kMargin; x < kQvgaWidth - kMargin; x += columns ? CTubesDetector::kSeedStep : 1) {
                if (edges[y * kW + x] == 0 || visited[y * kW + x] != 0) {
                    continue;
                }
                if (o < 2) {
                    TraceStraight(edges, x, y, columns, chain);
                } else {
                    TraceDiagonal(edges, x, y, o == CTubesDetector::ORIENT_F ? -1 : 1, chain);
                }
                const int n = static_cast<int>(chain.xs.size());
                if (n < kMargin) {
                    continue;
                }
                int bin = 0;
                if (o == CTubesDetector::ORIENT_X) {
                    bin = CTubesDetector::calcDegree(static_cast<float>(chain.endAx - chain.endBx) /
                                                     static_cast<float>(chain.endBy - chain.endAy));
                } else if (o == CTubesDetector::ORIENT_Y) {
                    bin = CTubesDetector::calcDegree(static_cast<float>(chain.endBx - chain.endAx) /
                                                     static_cast<float>(chain.endAy - chain.endBy));
                }
                for (int i = 0; i < n; ++i) {
                    const int p = (y + chain.ys[i]) * kW + x + chain.xs[i];
                    visited[p] = 255;
                    direction[p] = static_cast<uint8_t>(bin);
                    const int row = toCell[p] / kCellFrameSide;
                    const auto column = static_cast<int16_t>(toCell[p] % kCellFrameSide);
                    // F points also count for the row above, the seed for the one below too.
                    const int first = o == CTubesDetector::ORIENT_F ? row - 1 : row;
                    const int last = o == CTubesDetector::ORIENT_F && i == 0 ? row + 1 : row;
                    for (int r = std::max(first, 0); r <= std::min(last, kCellFrameSide - 1); ++r) {
                        rows.Append(r, column);
                    }
                }
            }
        }
    }
};

} // namespace limbtest
