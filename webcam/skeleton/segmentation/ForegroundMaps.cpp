/*
 * Creates and handles whole maps, leaving the resampling itself to the pixel kernels. Images other
 * than NewMap's result are used without a null check.
 */
#include "segmentation/ForegroundMaps.h"

#include <cstring>

#include "segmentation/ForegroundKernels.h"

namespace foreground {

ImagePtr NewMap(int w, int h, int bitsPerPixel)
{
    auto image = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, w, h, bitsPerPixel,
                                          true, true);
    // The image object can exist without pixels, so callers get null rather than an image with no
    // data.
    return image->m_data != nullptr ? image : nullptr;
}

void Clear(const ImagePtr& image)
{
    std::memset(image->m_data, 0, static_cast<size_t>(image->m_size));
}

void CopyPixels(const ImagePtr& from, const ImagePtr& to)
{
    // The byte count is the target's, so the source must hold at least as many.
    std::memcpy(to->m_data, from->m_data, static_cast<size_t>(to->m_size));
}

void Complement(const uint8_t* src, uint8_t* dst, int n)
{
    for (int i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(~src[i]);
    }
}

void UpSample(const ImagePtr& source, const ImagePtr& target)
{
    UpSample2x(source->m_data, target->m_data, source->m_width, source->m_height);
}

void DownSample(const ImagePtr& source, const ImagePtr& target)
{
    DownSample2x(source->m_data, target->m_data, target->m_width, target->m_height);
}

} // namespace foreground
