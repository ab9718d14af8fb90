#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "framework/CMatrix.h"

TEST(Matrix, OwnsOrBorrowsItsElementsRowMajor)
{
    CMatrix owned(3, 4);
    EXPECT_EQ(owned.Rows(), 3);
    EXPECT_EQ(owned.Columns(), 4);
    EXPECT_EQ(owned.RowStride(), 4);
    EXPECT_EQ(owned.ColumnStride(), 1);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            owned(r, c) = 10 * r + c;
        }
    }
    EXPECT_EQ(owned.Data()[2 * 4 + 3], 23.0);
    EXPECT_EQ(owned.Row(1)[2], 12.0);

    // A copy shares the elements, and keeps them after the original has gone.
    auto original = std::make_unique<CMatrix>(2, 2);
    (*original)(1, 1) = 7.5;
    const CMatrix copy = *original;
    original.reset();
    EXPECT_EQ(copy(1, 1), 7.5);

    std::vector<double> buffer(6, 0.0);
    {
        CMatrix borrowed(2, 3, buffer.data());
        EXPECT_EQ(borrowed.Data(), buffer.data());
        borrowed(1, 0) = -1.0;
    }
    // The borrowed buffer outlives the matrix untouched by any release.
    EXPECT_EQ(buffer[3], -1.0);
    buffer[0] = 4.0;
    EXPECT_EQ(buffer[0], 4.0);
}
