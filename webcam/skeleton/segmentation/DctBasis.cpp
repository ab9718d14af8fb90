#include "segmentation/DctBasis.h"

#include <cmath>
#include <numbers>

std::unique_ptr<double[]> MakeDctBasis(int32_t rows)
{
    auto basis = std::make_unique<double[]>(static_cast<size_t>(rows) * static_cast<size_t>(rows));
    const double scale = std::sqrt(2.0 / rows);
    for (int32_t k = 0; k < rows; ++k) {
        for (int32_t n = 0; n < rows; ++n) {
            basis[static_cast<size_t>(k) * rows + n] =
                scale * std::cos(std::numbers::pi * (2 * n + 1) * k / (2.0 * rows));
        }
    }
    for (int32_t n = 0; n < rows; ++n) {
        basis[n] /= std::sqrt(2.0);
    }
    return basis;
}
