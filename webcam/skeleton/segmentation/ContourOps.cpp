/*
 * Fills holes in masks, removes small blobs and resizes colour images by handing plain buffers to
 * OpenCV. The mask functions trace all boundaries first and then redraw them as solid shapes in a
 * cleared image.
 */
#include "segmentation/ContourOps.h"

#include <climits>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

// Wraps the caller's memory without copying, so rows must be packed without padding and the buffer
// must outlive the view. A view of const data may only be read.
cv::Mat View(const uint8_t* data, int w, int h, int channels)
{
    return cv::Mat(h, w, CV_8UC(channels), const_cast<uint8_t*>(data));
}

// Outer and hole boundaries of the non-zero pixels of a copy of the map.
std::vector<std::vector<cv::Point>> Boundaries(const cv::Mat& map)
{
    cv::Mat work = map.clone();   // the search overwrites its input
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(work, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_SIMPLE, cv::Point(0, 0));
    return contours;
}

void DrawFilled(cv::Mat& out, const std::vector<std::vector<cv::Point>>& contours, size_t index)
{
    // Without a hierarchy each contour is filled by itself, so an outer boundary covers its holes
    // too.
    cv::drawContours(out, contours, static_cast<int>(index), cv::Scalar(255), cv::FILLED, cv::LINE_8,
                     cv::noArray(), INT_MAX, cv::Point(0, 0));
}

} // namespace

void FillHolesData(const uint8_t* src, uint8_t* dst, int w, int h)
{
    // Traced from a copy before the output is cleared, so src and dst may be the same buffer.
    const auto contours = Boundaries(View(src, w, h, 1));
    cv::Mat out = View(dst, w, h, 1);
    out.setTo(cv::Scalar(0));
    for (size_t i = 0; i < contours.size(); ++i) {
        DrawFilled(out, contours, i);
    }
}

std::shared_ptr<CImage> FillHolesCV(const CImage& src)
{
    if (src.m_bitsPerPixel != 8 || src.m_data == nullptr) {
        // Throws, so no image is created for such input.
        cv::error(cv::Error::StsAssert, "_src.type()==CV_8UC1", "FillHolesCV", "ForegroundExtractor\\ForegroundExtractor",
                  187);
    }
    auto out = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, src.m_width,
                                        src.m_height, 8, true, false);
    FillHolesData(src.m_data, out->m_data, src.m_width, src.m_height);
    return out;
}

void KeepBlobsLargerThan(uint8_t* map, int w, int h, double minArea)
{
    cv::Mat view = View(map, w, h, 1);
    // A separate 0/255 image, unaffected when the view is cleared below.
    cv::Mat binary = view > 0;
    const auto contours = Boundaries(binary);
    view.setTo(cv::Scalar(0));
    for (size_t i = 0; i < contours.size(); ++i) {
        // The area is that of the polygon through the boundary pixels' centres: a 10 x 10 block
        // measures 81, and a line one pixel wide measures 0. Blobs that stay come back with their
        // holes filled.
        if (cv::contourArea(contours[i], false) > minArea) {
            DrawFilled(view, contours, i);
        }
    }
}

void ResizeRGBBilinear(const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst, int dstWidth, int dstHeight)
{
    // Already has the target size and type, so resize writes into dst instead of allocating a new
    // image.
    cv::Mat out = View(dst, dstWidth, dstHeight, 3);
    cv::resize(View(src, srcWidth, srcHeight, 3), out, cv::Size(dstWidth, dstHeight), 0, 0, cv::INTER_LINEAR);
}
