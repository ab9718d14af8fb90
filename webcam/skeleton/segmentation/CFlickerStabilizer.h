#pragma once
// Removes rolling mains-flicker bands: each row's mean change against the previous stabilised
// frame, over the pixels that did not move, is reduced to its dominant cosine component, which
// is then subtracted from those pixels. The first frame only becomes the reference.
#include <array>
#include <cstdint>
#include <memory>

#include "framework/CMatrix.h"
#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

class VYR3D_SKELETON_API CFlickerStabilizer {
public:
    // Indices of the cosine components removed from a frame: the peak and up to two neighbours.
    struct CoefficientList {
        std::array<int32_t, 3> index{};
        int32_t count = 0;
    };

    // rows 480 makes 640 x 480 buffers, rows 240 makes 320 x 240 ones; channels 1 means 8-bit images.
    CFlickerStabilizer(int32_t rows, int32_t channels, int32_t firstCoefficient, int32_t numCoefficients,
                       int32_t stabilityThreshold, bool skipFirstChannel);
    CFlickerStabilizer(const CFlickerStabilizer&) = delete;
    CFlickerStabilizer& operator=(const CFlickerStabilizer&) = delete;
    ~CFlickerStabilizer();

    // Output may be the current image itself (in-place correction).
    void ProcessFrame(const std::shared_ptr<CImage>& current, const std::shared_ptr<CImage>& output);

    // Per-channel mean change of each row over the still pixels, and the mask of those pixels.
    void CalcRowSumDiffsAndMask(const CImage& current, const CImage& reference, double* rowDiffs, uint8_t* mask);
    void CalcRowSumDiffsAndMask(const CImage& current, const CImage& reference, double* rowDiffs, uint8_t* mask,
                                int32_t channel);
    void ReconstructImage(const CImage& current, const CImage& reference, const int32_t* rowOffsets,
                          const uint8_t* mask, CImage& output);
    CoefficientList SelectCoefficients(const double* coefficients) const;

    const std::shared_ptr<CImage>& Reference() const { return m_reference; }
    const uint8_t* Mask() const { return m_mask.get(); }
    const double* Coefficients() const { return m_coefficients.get(); }
    const int32_t* RowOffsets() const { return m_rowOffsets.get(); }
    const double* RowDiffs() const { return m_rowDiffs.get(); }
    const CMatrix& DctBasis() const { return m_dctBasis; }

private:
    std::shared_ptr<CImage> m_reference;
    std::unique_ptr<uint8_t[]> m_mask;
    int64_t m_maskSize = 0;
    CMatrix m_dctBasis;   // rows x rows: row k is frequency k over image rows
    bool m_firstFrame = true;
    int32_t m_rows;
    int32_t m_channels;
    int32_t m_firstCoefficient;
    int32_t m_numCoefficients;
    int32_t m_stabilityThreshold;
    bool m_skipFirstChannel;
    std::unique_ptr<double[]> m_rowDiffs;     // channels x rows
    std::unique_ptr<int32_t[]> m_rowOffsets;  // rows x channels
    std::unique_ptr<double[]> m_coefficients; // rows
};
