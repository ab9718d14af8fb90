#pragma once
// Base of the flicker detectors: frames are added one by one, then a decision is asked for.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

class VYR3D_SKELETON_API CFlickerDetector {
public:
    // rows 480 keeps a 640 x 480 previous frame, rows 240 a 320 x 240 one (8 bits when
    // bytesPerPixel is 1, else 24); other row counts keep none.
    CFlickerDetector(int32_t rows, int32_t bytesPerPixel);
    CFlickerDetector(const CFlickerDetector&) = delete;
    CFlickerDetector& operator=(const CFlickerDetector&) = delete;
    virtual ~CFlickerDetector();

    virtual void AddFrame(const std::shared_ptr<CImage>& image);
    // True for flicker; score receives the measure the decision was taken on.
    virtual bool Detect(float& score) = 0;
    virtual void Reset();

    int32_t NumFrames() const { return m_numFrames; }

protected:
    std::shared_ptr<CImage> m_prevImage;
    int32_t m_bytesPerPixel;
    int32_t m_numFrames = 0;
};
