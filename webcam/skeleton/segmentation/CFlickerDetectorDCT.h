#pragma once
// Mains flicker shows as a change of the image rows between frames that follows one cosine down
// the image. The detector sums, over a run of frames, the magnitude of the low DCT coefficients of
// the per-row mean change, and reports flicker when one coefficient stands far above the others.
#include <cstdint>
#include <memory>

#include "framework/CMatrix.h"
#include "framework/SkeletonExport.h"
#include "segmentation/CFlickerDetector.h"

class VYR3D_SKELETON_API CFlickerDetectorDCT : public CFlickerDetector {
public:
    static constexpr float kScoreThreshold = 4.4f;

    // A 640 x 480 24-bit detector judging coefficients 1 to 49 of the third byte of each pixel.
    CFlickerDetectorDCT();
    ~CFlickerDetectorDCT() override;

    void AddFrame(const std::shared_ptr<CImage>& image) override;
    // False while fewer than two frames were added (score untouched) and when the sums are flat.
    bool Detect(float& score) override;
    void Reset() override;

    const float* CoefficientSums() const { return m_coefficientSums.get(); }

private:
    int32_t m_rows = 480;
    int32_t m_numCoefficients = 50;
    int32_t m_firstCoefficient = 1;
    CMatrix m_dct;   // m_rows x m_rows
    std::unique_ptr<float[]> m_coefficientSums;
    float m_scoreThreshold = kScoreThreshold;
    int32_t m_channelOffset = 2;
    int32_t m_maxPixelDiff = 20;
};
