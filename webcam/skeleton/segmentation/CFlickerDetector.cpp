/*
 * Keeps the frame count and the previous-frame buffer that a derived detector compares against.
 */
#include "segmentation/CFlickerDetector.h"

#include "segmentation/DctBasis.h"

CFlickerDetector::CFlickerDetector(int32_t rows, int32_t bytesPerPixel) : m_bytesPerPixel(bytesPerPixel)
{
    const int32_t width = FlickerFrameWidth(rows);
    if (width != 0) {
        m_prevImage = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, width, rows,
                                               bytesPerPixel == 1 ? 8 : 24, true, false);
    }
}

CFlickerDetector::~CFlickerDetector() = default;

void CFlickerDetector::AddFrame(const std::shared_ptr<CImage>& image)
{
    static_cast<void>(image);
    // Counts calls, so a null frame counts too.
    ++m_numFrames;
}

void CFlickerDetector::Reset()
{
    // The previous image keeps its pixels; only the count restarts.
    m_numFrames = 0;
}
