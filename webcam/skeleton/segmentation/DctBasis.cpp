/*
 * Fills a square matrix with scaled cosine rows; row 0 gets an extra division because its cosine
 * is 1 throughout, doubling its squared length.
 */
#include "segmentation/DctBasis.h"

#include <cmath>
#include <numbers>

CMatrix MakeDctBasis(int32_t rows)
{
    CMatrix basis(rows, rows);
    const double scale = std::sqrt(2.0 / rows);
    for (int32_t k = 0; k < rows; ++k) {
        for (int32_t n = 0; n < rows; ++n) {
            basis(k, n) = scale * std::cos(std::numbers::pi * (2 * n + 1) * k / (2.0 * rows));
        }
    }
    for (int32_t n = 0; n < rows; ++n) {
        basis(0, n) /= std::sqrt(2.0);
    }
    return basis;
}
