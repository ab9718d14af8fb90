/*
 * Accumulates, frame by frame, how strongly the row brightness changes follow each low cosine,
 * then scores how far the strongest one stands out. AddFrame compares each frame with the stored
 * previous one and adds to the coefficient sums; Detect only reads those sums, and Reset clears
 * them for the next run.
 */
#include "segmentation/CFlickerDetectorDCT.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "segmentation/DctBasis.h"

CFlickerDetectorDCT::CFlickerDetectorDCT()
    : CFlickerDetector(480, 3),
      m_dct(MakeDctBasis(480)),
      m_coefficientSums(std::make_unique<float[]>(480))
{
}

CFlickerDetectorDCT::~CFlickerDetectorDCT() = default;

void CFlickerDetectorDCT::AddFrame(const std::shared_ptr<CImage>& image)
{
    CFlickerDetector::AddFrame(image);
    if (!image || !m_prevImage) {
        return;
    }
    const CImage& cur = *image;
    CImage& prev = *m_prevImage;
    const size_t bytes = static_cast<size_t>(std::min(cur.m_size, prev.m_size));
    // The first frame after construction or Reset has no predecessor to compare with, so it only
    // becomes the reference.
    if (m_numFrames == 1) {
        std::memcpy(prev.m_data, cur.m_data, bytes);
        return;
    }

    // Capping at m_rows keeps the row index inside rowValues.
    const int32_t height = std::min({cur.m_height, prev.m_height, m_rows});
    const int32_t rowEnd = std::min(cur.m_width, prev.m_width) * m_bytesPerPixel;
    float rowValues[480];
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* c = cur.m_data + static_cast<size_t>(r) * cur.m_stride;
        const uint8_t* p = prev.m_data + static_cast<size_t>(r) * prev.m_stride;
        int32_t sum = 0;
        int32_t count = 0;
        for (int32_t j = m_channelOffset; j < rowEnd; j += m_bytesPerPixel) {
            const int32_t d = c[j] - p[j];
            // Large changes count as motion and are left out: differences of 3, 5 and 40 average
            // to 4.
            if (std::abs(d) < m_maxPixelDiff) {
                sum += d;
                ++count;
            }
        }
        // A row where everything moved says nothing about the light: it counts as no change.
        rowValues[r] = count != 0 ? static_cast<float>(sum) / static_cast<float>(count) : 0.0f;
    }
    const int32_t coefficients = std::min(m_numCoefficients, height);
    for (int32_t k = 0; k < coefficients; ++k) {
        const double* basis = m_dct.Row(k);
        float ck = 0.0f;
        for (int32_t j = 0; j < height; ++j) {
            ck += static_cast<float>(basis[j]) * rowValues[j];
        }
        // Magnitudes are summed because a rolling band changes sign between frames and signed
        // values would cancel.
        m_coefficientSums[k] += std::fabs(ck);
    }
    std::memcpy(prev.m_data, cur.m_data, bytes);
}

bool CFlickerDetectorDCT::Detect(float& score)
{
    const int32_t n = m_numFrames;
    if (n < 2) {
        return false;
    }
    float largest = -std::numeric_limits<float>::infinity();
    float smallest = std::numeric_limits<float>::infinity();
    // Coefficient 0 is the change common to all rows, such as an exposure step, so judging starts
    // after it.
    for (int32_t k = m_firstCoefficient; k < m_numCoefficients; ++k) {
        largest = std::max(largest, m_coefficientSums[k]);
        smallest = std::min(smallest, m_coefficientSums[k]);
    }
    float normalised = 0.0f;
    for (int32_t k = m_firstCoefficient; k < m_numCoefficients; ++k) {
        normalised += (m_coefficientSums[k] - smallest) / (largest - smallest);
    }
    const float judged = static_cast<float>(m_numCoefficients - m_firstCoefficient);
    // n frames give n - 1 differences. With n = 10, one sum of 900 and 48 sums of 0, this is
    // log(100 / (1 / 49)), about 8.5, which exceeds 4.4.
    score = std::log((largest / static_cast<float>(n - 1)) / (normalised / judged));
    // A flat set of sums gives 0 / 0: not a number, and no flicker.
    return m_scoreThreshold < score;
}

void CFlickerDetectorDCT::Reset()
{
    CFlickerDetector::Reset();
    std::fill_n(m_coefficientSums.get(), m_numCoefficients, 0.0f);
}
