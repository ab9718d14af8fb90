#include "limbs/RotationTables.h"

#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "framework/records/RecordImages.h"

namespace {

// Holes tried for the later pixel of a shared cell, as (row, column) steps.
constexpr int kHoleSteps[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// A hole is a gap inside the turned image: its cell centre, turned back, lies at least half a
// pixel inside the outermost pixel centres. Cells on the jagged rim are not holes.
bool InsideTurnedImage(int row, int column)
{
    const double s = std::sin(M_PI / 4.0);
    const double a = row - 199.0;
    const double b = column - 199.0;
    const double x = (b - a) * s + 159.0;
    const double y = (a + b) * s + 119.0;
    return x >= 0.5 && x <= kQvgaWidth - 1.5 && y >= 0.5 && y <= kQvgaHeight - 1.5;
}

int32_t Cell(int row, int column)
{
    return row * kCellFrameSide + column;
}

// Turns a cell a quarter: (column c, row r) becomes (column r, row 398 - c).
int32_t QuarterTurn(int32_t cell)
{
    const int row = cell / kCellFrameSide;
    const int column = cell % kCellFrameSide;
    return Cell(398 - column, row);
}

struct Storage {
    std::vector<int32_t> toCell[4];
    std::vector<int32_t> toPixel[4];
    RotationTables tables{};

    Storage()
    {
        for (int k = 0; k < 4; ++k) {
            toCell[k].assign(kPixelToCellEntries, 0);
            toPixel[k].assign(kCellCount, 0);
        }
        BuildStraight();
        Build45();
        Build135();
        for (int k = 0; k < 4; ++k) {
            tables.pixelToCell[k] = toCell[k].data();
            tables.cellToPixel[k] = toPixel[k].data();
        }
    }

    void Place(int k, int32_t pixel, int32_t cell)
    {
        toCell[k][pixel] = cell;
        toPixel[k][cell] = pixel;
    }

    void BuildStraight()
    {
        for (int y = 0; y < kQvgaHeight; ++y) {
            for (int x = 0; x < kQvgaWidth; ++x) {
                const int32_t pixel = y * kQvgaWidth + x;
                Place(ROTATION_0, pixel, Cell(y + 80, x + 40));
                Place(ROTATION_90, pixel, Cell(358 - x, y + 80));
            }
        }
    }

    // Nearest cells in raster order; the later pixel of a shared cell moves to a diagonal hole (a
    // cell inside the image nearest to no pixel), each hole taking one pixel, as many as can move;
    // a pixel without a hole left stays and the cell keeps it.
    void Build45()
    {
        std::vector<uint8_t> nearestCount(kCellCount, 0);
        std::vector<int32_t> nearest(kQvgaPixels);
        for (int32_t p = 0; p < kQvgaPixels; ++p) {
            nearest[p] = NearestCell45(p % kQvgaWidth, p / kQvgaWidth);
            ++nearestCount[nearest[p]];
        }
        const std::vector<int32_t> hole = MatchHoles(nearestCount);
        std::vector<uint8_t> taken(kCellCount, 0);
        for (int32_t p = 0; p < kQvgaPixels; ++p) {
            int32_t cell = nearest[p];
            if (taken[cell] != 0 && hole[cell] >= 0) {
                cell = hole[cell];
            }
            taken[cell] = 1;
            Place(ROTATION_45, p, cell);
        }
    }

    // For each shared cell its hole, or -1: a maximum matching of shared cells to their free
    // diagonal holes. Greedy in cell order first, then augmenting paths for the cells left over.
    static std::vector<int32_t> MatchHoles(const std::vector<uint8_t>& nearestCount)
    {
        std::vector<int32_t> shared;
        std::vector<std::array<int32_t, 4>> holes;
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            if (nearestCount[cell] != 2) {
                continue;
            }
            std::array<int32_t, 4> around{-1, -1, -1, -1};
            int n = 0;
            for (const auto& step : kHoleSteps) {
                const int r = cell / kCellFrameSide + step[0];
                const int c = cell % kCellFrameSide + step[1];
                if (r >= 0 && r < kCellFrameSide && c >= 0 && c < kCellFrameSide &&
                    nearestCount[Cell(r, c)] == 0 && InsideTurnedImage(r, c)) {
                    around[n++] = Cell(r, c);
                }
            }
            shared.push_back(cell);
            holes.push_back(around);
        }
        const auto count = static_cast<int32_t>(shared.size());
        std::vector<int32_t> matched(count, -1);
        std::vector<int32_t> owner(kCellCount, -1);
        for (int32_t i = 0; i < count; ++i) {
            for (int32_t h : holes[i]) {
                if (h >= 0 && owner[h] < 0) {
                    owner[h] = i;
                    matched[i] = h;
                    break;
                }
            }
        }
        std::vector<int32_t> seen(kCellCount, -1);
        std::vector<std::pair<int32_t, int>> path;   // shared cell, next hole to try
        for (int32_t i = 0; i < count; ++i) {
            if (matched[i] >= 0) {
                continue;
            }
            path.assign(1, {i, 0});
            while (!path.empty()) {
                const int32_t u = path.back().first;
                const int e = path.back().second;
                if (e == 4 || holes[u][e] < 0) {
                    path.pop_back();
                    continue;
                }
                ++path.back().second;
                const int32_t h = holes[u][e];
                if (seen[h] == i) {
                    continue;
                }
                seen[h] = i;
                if (owner[h] >= 0) {
                    path.emplace_back(owner[h], 0);
                    continue;
                }
                for (const auto& [v, next] : path) {
                    const int32_t taken = holes[v][next - 1];
                    owner[taken] = v;
                    matched[v] = taken;
                }
                break;
            }
        }
        std::vector<int32_t> hole(kCellCount, -1);
        for (int32_t i = 0; i < count; ++i) {
            hole[shared[i]] = matched[i];
        }
        return hole;
    }

    void Build135()
    {
        for (int32_t p = 0; p < kQvgaPixels; ++p) {
            toCell[ROTATION_135][p] = QuarterTurn(toCell[ROTATION_45][p]);
        }
        for (int32_t cell = 0; cell < kCellCount; ++cell) {
            if (cell % kCellFrameSide <= 398) {
                toPixel[ROTATION_135][QuarterTurn(cell)] = toPixel[ROTATION_45][cell];
            }
        }
    }
};

} // namespace

int32_t NearestCell45(int32_t x, int32_t y)
{
    const double s = std::sin(M_PI / 4.0);
    const double xx = x - 159.0;
    const double yy = y - 119.0;
    const double row = 199.0 - xx * s + yy * s;
    const double column = 199.0 + xx * s + yy * s;
    return Cell(static_cast<int>(std::floor(row + 0.5)), static_cast<int>(std::floor(column + 0.5)));
}

const RotationTables& GetRotationTables()
{
    static const std::unique_ptr<Storage> storage = std::make_unique<Storage>();
    return storage->tables;
}

const DiagonalFrames* DiagonalFrames::Get()
{
    static const std::unique_ptr<DiagonalFrames> frames = [] {
        std::unique_ptr<DiagonalFrames> built(new DiagonalFrames());
        if (!built->Build()) {
            built.reset();
        }
        return built;
    }();
    return frames.get();
}

bool DiagonalFrames::Build()
{
    static_assert(kPixelStride == kQvgaWidth, "pixel steps are image rows");
    const RotationTables& tables = GetRotationTables();
    const double s = std::sin(M_PI / 4.0);
    auto round = [](double v) { return static_cast<int32_t>(std::floor(v + 0.5)); };

    // Pixel to cell: the turned row depends on y - x, the column on x + y; a moved pixel steps one
    // cell diagonally from there.
    for (int d = 0; d < kSums; ++d) {
        m_nearestRow[d] = static_cast<int16_t>(round(199.0 + (d - (kQvgaWidth - 1) + 40) * s));
        m_nearestColumn[d] = static_cast<int16_t>(round(199.0 + (d - 278) * s));
    }
    m_step.assign(kQvgaPixels, 0);
    for (int y = 0; y < kQvgaHeight; ++y) {
        for (int x = 0; x < kQvgaWidth; ++x) {
            const int32_t p = y * kQvgaWidth + x;
            const int32_t cell = tables.pixelToCell[ROTATION_45][p];
            const int dr = cell / kCellFrameSide - m_nearestRow[y - x + kQvgaWidth - 1];
            const int dc = cell % kCellFrameSide - m_nearestColumn[x + y];
            if (dr < -1 || dr > 1 || dc < -1 || dc > 1) {
                return false;
            }
            m_step[p] = static_cast<uint8_t>(((dr + 1) << 2) | (dc + 1));
            int row = 0;
            int column = 0;
            Cell45(x, y, row, column);
            if (row * kCellFrameSide + column != cell ||
                (398 - column) * kCellFrameSide + row != tables.pixelToCell[ROTATION_135][p]) {
                return false;
            }
        }
    }
    return true;
}
