/*
 * Thin adapters that unpack CImage records and geometry types into the raw pointers, sizes and
 * channel counts the plain-buffer kernels take. Where a call has two images, the size comes from
 * one of them: the source, or the destination in the two calls that shrink the picture. The other
 * image must already own a buffer that fits, since it is neither checked nor allocated here.
 */
#include "framework/kernels/CImageKernels.h"

#include <cstdlib>

#include "framework/kernels/ColorKernels.h"
#include "framework/kernels/EdgeKernels.h"
#include "framework/kernels/ImageOps.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/RegionLabelling.h"
#include "framework/kernels/WindowKernels.h"

namespace {

int Channels(const CImage& image)
{
    // Whole bytes per pixel: 8 bits give 1, 24 give 3 and 32 give 4.
    return image.m_bitsPerPixel / 8;
}

} // namespace

image_type* CImageToImageType(const std::shared_ptr<CImage>& image)
{
    const int channels = Channels(*image);
    image_type* header = CreateImageType(image->m_height, image->m_width, channels, 1, image->m_data);
    // Rows are described as packed, so 640 pixels of 3 channels get a step of 1920 bytes. A null
    // header is passed back as it is.
    if (header != nullptr) {
        header->rowPadding = 0;
        header->step = image->m_width * channels;
    }
    return header;
}

void ComputeIntegralImage(const std::shared_ptr<CImage>& src, int32_t* dst)
{
    if (dst == nullptr) {
        return;
    }
    ComputeIntegralImageData(src->m_data, src->m_width, src->m_height, dst);
}

void DilateImage(const CImage& src, CImage& dst, int n)
{
    DilateImageData(src.m_data, dst.m_data, src.m_width, src.m_height, Channels(src), n);
}

void ErodeImage(const CImage& src, CImage& dst, int n)
{
    ErodeImageData(src.m_data, dst.m_data, src.m_width, src.m_height, Channels(src), n);
}

void FillPolygon(const std::shared_ptr<CImage>& image, const std::vector<CPoint>& points, int value)
{
    std::vector<int> xy;
    xy.reserve(points.size() * 2);
    for (const CPoint& p : points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    // The count is in points, not ints: four corners give eight values in xy and a count of 4.
    FillPolygonData(image->m_data, image->m_width, image->m_height, Channels(*image), xy.data(),
                    static_cast<int>(points.size()), value);
}

void ConvertRGBToGray(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst)
{
    ConvertRGBDataToGray(src->m_data, dst->m_data, src->m_width, src->m_height);
}

void ConvertRGBAToGray(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst)
{
    RGBAToGrayTable(src->m_width, src->m_height, src->m_data, dst->m_data);
}

void HalveImage(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst)
{
    // The kernel steps source rows at twice the destination width, so the source must be exactly
    // twice as wide.
    HalveImageData(dst->m_data, src->m_data, dst->m_width, dst->m_height, Channels(*src));
}

void DecimateRGBA(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst)
{
    DecimateRGBAData(src->m_data, dst->m_data, dst->m_width, dst->m_height);
}

void GaussianLPF(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst)
{
    GaussianLPFData(src->m_data, dst->m_data, src->m_width, src->m_height);
}

void ErodeOnHalfGrid(CArray2D<int32_t>& work, const CImage& src, CImage& dst, int a)
{
    // Reallocates only when the array is empty or its size differs, so a caller that keeps passing
    // the same one for equal frames pays for it once.
    if (work.m_data == nullptr || work.m_width != src.m_width || work.m_height != src.m_height) {
        work.AllocateData(src.m_width, src.m_height);
    }
    ErodeOnHalfGridData(work.m_data, src.m_data, dst.m_data, src.m_width, src.m_height, a);
}

void DrawThickLine(CPoint p1, CPoint p2, int c, int w, int h, uint8_t* image, uint8_t value)
{
    DrawThickLine(p1.x, p1.y, p2.x, p2.y, c, w, h, image, value);
}

void MedianOfSetPixels(const std::shared_ptr<CImage>& image, CPoint& median)
{
    median.Invalidate();
    // The point ends up as (-1, -1) if the kernel leaves these two alone.
    int x = -1;
    int y = -1;
    MedianOfSetPixelsData(image->m_data, image->m_width, image->m_height, image->m_stride, &x, &y);
    median.Set(x, y);
}

void GrowRegion(CArray2D<int32_t>& stack, const uint8_t* mask, uint8_t* labels, uint8_t* visited,
                const CRect& seeds, int labelValue, int* count)
{
    // The stack must be allocated before the call, unlike the work array of ErodeOnHalfGrid, which
    // is sized on demand.
    GrowRegionData(stack.m_data, stack.m_width, stack.m_height, mask, labels, visited, seeds.left, seeds.top,
                   seeds.right, seeds.bottom, labelValue, count);
}

void GrowRegionAlloc(const uint8_t* mask, uint8_t* labels, uint8_t* visited, const CRect& seeds, int labelValue,
                     int* count, int w, int h)
{
    GrowRegionAllocData(mask, labels, visited, seeds.left, seeds.top, seeds.right, seeds.bottom, labelValue, count,
                        w, h);
}
