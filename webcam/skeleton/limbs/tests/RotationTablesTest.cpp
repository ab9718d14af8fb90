// The four scan frames of the tubes detector against the rotation rule.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/records/RecordImages.h"
#include "limbs/RotationTables.h"

namespace {

int Pixel(int x, int y)
{
    return y * kQvgaWidth + x;
}

int Cell(int column, int row)
{
    return row * kCellFrameSide + column;
}

// The rule: pixel (x, y) turned by g degrees about (159, 119), which lands on cell (199, 199).
int NearestCell(int x, int y, double degrees)
{
    const double g = degrees * M_PI / 180.0;
    const double xx = x - 159.0;
    const double yy = y - 119.0;
    const double row = 199.0 - xx * std::sin(g) + yy * std::cos(g);
    const double column = 199.0 + xx * std::cos(g) + yy * std::sin(g);
    return Cell(static_cast<int>(std::floor(column + 0.5)), static_cast<int>(std::floor(row + 0.5)));
}

} // namespace

TEST(RotationTables, StraightFramesAreExactAndInvertible)
{
    const RotationTables& t = GetRotationTables();
    EXPECT_EQ(t.pixelToCell[ROTATION_0][Pixel(0, 0)], 32040);
    EXPECT_EQ(t.pixelToCell[ROTATION_0][Pixel(319, 239)], 127959);
    EXPECT_EQ(t.pixelToCell[ROTATION_90][Pixel(0, 0)], 143280);
    EXPECT_EQ(t.pixelToCell[ROTATION_90][Pixel(319, 0)], 15680);
    for (int k : {ROTATION_0, ROTATION_90}) {
        const double degrees = k == ROTATION_0 ? 0.0 : 90.0;
        for (int y = 0; y < kQvgaHeight; ++y) {
            for (int x = 0; x < kQvgaWidth; ++x) {
                const int cell = t.pixelToCell[k][Pixel(x, y)];
                ASSERT_EQ(cell, NearestCell(x, y, degrees)) << k << " " << x << "," << y;
                ASSERT_EQ(t.cellToPixel[k][cell], Pixel(x, y));
            }
        }
    }
    for (int row = 0; row < kCellFrameSide; ++row) {
        for (int column = 0; column < kCellFrameSide; ++column) {
            // The unturned image covers rows 80..319 and columns 40..359 of the frame. Cells
            // around it hold 0, which is also the index of pixel (0, 0), so a 0 alone does not
            // tell an empty cell from that pixel.
            if (row < 80 || row > 319 || column < 40 || column > 359) {
                ASSERT_EQ(t.cellToPixel[ROTATION_0][Cell(column, row)], 0) << column << "," << row;
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        // Entries past the last image pixel are padding and must stay 0.
        for (int p = kQvgaPixels; p < kPixelToCellEntries; ++p) {
            ASSERT_EQ(t.pixelToCell[k][p], 0);
        }
    }
}

TEST(RotationTables, DiagonalFrameFillsHolesWithTheLaterPixelOfSharedCells)
{
    const RotationTables& t = GetRotationTables();
    // Corner and centre entries.
    const int entries[][4] = {{0, 0, 2, 227},     {319, 0, 228, 2},     {0, 239, 171, 396},
                              {319, 239, 397, 171}, {159, 120, 200, 200}, {160, 120, 200, 199}};
    for (const auto& e : entries) {
        EXPECT_EQ(t.pixelToCell[ROTATION_45][Pixel(e[0], e[1])], Cell(e[2], e[3])) << e[0] << "," << e[1];
        EXPECT_EQ(NearestCell45(e[0], e[1]), NearestCell(e[0], e[1], 45.0));
    }
    std::vector<int> nearestCount(kCellCount, 0);
    for (int p = 0; p < kQvgaPixels; ++p) {
        ++nearestCount[NearestCell(p % kQvgaWidth, p / kQvgaWidth, 45.0)];
    }
    int shared = 0;
    for (int count : nearestCount) {
        ASSERT_LE(count, 2);
        shared += count == 2;
    }
    EXPECT_EQ(shared, 13094);

    std::vector<int> placed(kCellCount, 0);
    std::vector<int> lastPixel(kCellCount, -1);
    std::vector<int> seenNearest(kCellCount, 0);
    int moved = 0;
    for (int p = 0; p < kQvgaPixels; ++p) {
        const int nearest = NearestCell(p % kQvgaWidth, p / kQvgaWidth, 45.0);
        const int cell = t.pixelToCell[ROTATION_45][p];
        // Counted before the check, so that 2 means this pixel is the later of the pair. That
        // depends on walking the pixels in row order.
        ++seenNearest[nearest];
        if (cell != nearest) {
            // Only the later pixel of a shared cell, into a diagonal hole, one pixel per hole.
            ++moved;
            ASSERT_EQ(nearestCount[nearest], 2);
            ASSERT_EQ(seenNearest[nearest], 2) << p;
            ASSERT_EQ(nearestCount[cell], 0);
            ASSERT_EQ(std::abs(cell / kCellFrameSide - nearest / kCellFrameSide), 1);
            ASSERT_EQ(std::abs(cell % kCellFrameSide - nearest % kCellFrameSide), 1);
        }
        ++placed[cell];
        lastPixel[cell] = p;
    }
    int kept = 0;
    int distinct = 0;
    for (int cell = 0; cell < kCellCount; ++cell) {
        // A cell that is nearest to no pixel may take one moved pixel; the others hold at most
        // two.
        ASSERT_LE(placed[cell], nearestCount[cell] == 0 ? 1 : 2);
        kept += placed[cell] == 2;
        distinct += placed[cell] > 0;
        // Where two pixels share a cell, the later one is read back. The -1 of an unused cell
        // becomes 0.
        ASSERT_EQ(t.cellToPixel[ROTATION_45][cell], std::max(lastPixel[cell], 0));
    }
    // A shared cell either loses its later pixel to a hole or keeps both: 12584 + 510 = 13094. The
    // 510 kept pairs leave 76800 - 510 = 76290 distinct cells.
    EXPECT_EQ(moved + kept, shared);
    EXPECT_EQ(moved, 12584);
    EXPECT_EQ(kept, 510);
    EXPECT_EQ(distinct, 76290);
}

TEST(RotationTables, AntiDiagonalFrameIsAQuarterTurnOfTheDiagonalOne)
{
    const RotationTables& t = GetRotationTables();
    // Turns a cell a quarter about (199, 199): its row becomes the column and 398 minus its column
    // becomes the row. Column 2, row 227 goes to column 227, row 396, while the centre stays put.
    auto turn = [](int cell) {
        return Cell(cell / kCellFrameSide, 398 - cell % kCellFrameSide);
    };
    for (int p = 0; p < kQvgaPixels; ++p) {
        const int c45 = t.pixelToCell[ROTATION_45][p];
        ASSERT_EQ(t.pixelToCell[ROTATION_135][p], turn(c45));
        // Also the choice between two pixels of one cell must carry over, so the reverse table is
        // compared through the turned cell.
        ASSERT_EQ(t.cellToPixel[ROTATION_135][turn(c45)], t.cellToPixel[ROTATION_45][c45]);
        // A pixel on its nearest cell at 45 degrees is on its nearest cell at 135 too.
        if (c45 == NearestCell(p % kQvgaWidth, p / kQvgaWidth, 45.0)) {
            ASSERT_EQ(t.pixelToCell[ROTATION_135][p], NearestCell(p % kQvgaWidth, p / kQvgaWidth, 135.0)) << p;
        }
    }
}

TEST(RotationTables, CompactDiagonalCellsReadAsTheTables)
{
    const RotationTables& t = GetRotationTables();
    const DiagonalFrames* compact = DiagonalFrames::Get();
    ASSERT_NE(compact, nullptr);
    for (int y = 0; y < kQvgaHeight; ++y) {
        for (int x = 0; x < kQvgaWidth; ++x) {
            int row = -1;
            int column = -1;
            compact->Cell45(x, y, row, column);
            ASSERT_EQ(Cell(column, row), t.pixelToCell[ROTATION_45][Pixel(x, y)]) << x << "," << y;
            // The compact form yields the 45 degree cell, and the 135 degree one follows from it
            // by the same quarter turn, without a second lookup.
            ASSERT_EQ(Cell(row, 398 - column), t.pixelToCell[ROTATION_135][Pixel(x, y)]) << x << "," << y;
        }
    }
}
