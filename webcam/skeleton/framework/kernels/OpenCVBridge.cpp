/*
 * Wraps raw pixel buffers and CImage records in OpenCV matrix headers so that OpenCV reads and
 * writes them in place. Dilation and erosion first check whether the engine's own square kernel
 * can take the job, and otherwise call OpenCV with an n by n rectangle.
 */
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/kernels/ImageOps.h"
#include "framework/kernels/OpenCVBridge.h"
#include "framework/kernels/WindowKernels.h"

namespace {

// Copies nothing: the matrix shares the caller's rows, taken as gapless. The const is cast away
// because cv::Mat has no read-only form, so views of sources must only be read.
cv::Mat View(const uint8_t* data, int w, int h, int channels)
{
    return cv::Mat(h, w, CV_8UC(channels), const_cast<uint8_t*>(data));
}

cv::Mat Rect(int n)
{
    return cv::getStructuringElement(cv::MORPH_RECT, cv::Size(n, n), cv::Point(-1, -1));
}

} // namespace

void ComputeIntegralImageData(const uint8_t* src, int w, int h, int32_t* dst)
{
    if (dst == nullptr) {
        return;
    }
    // Size and type match what cv::integral produces, so it keeps this header and writes into dst.
    // dst needs (w + 1) * (h + 1) entries; the first row and column are zero.
    cv::Mat sum(h + 1, w + 1, CV_32SC1, dst);
    cv::integral(View(src, w, h, 1), sum, CV_32S);
}

namespace {

// One-channel odd squares between distinct buffers go to the engine's own kernel, which gives the
// same pixels; the other shapes stay with OpenCV.
bool OwnSquareKernel(const uint8_t* src, const uint8_t* dst, int w, int h, int channels, int n)
{
    return channels == 1 && n >= 1 && n % 2 == 1 && src != dst && w > 0 && h > 0;
}

} // namespace

void DilateImageData(const uint8_t* src, uint8_t* dst, int w, int h, int channels, int n)
{
    if (OwnSquareKernel(src, dst, w, h, channels, n)) {
        std::vector<uint8_t> row(static_cast<size_t>(w));
        DilateSquareData(src, dst, row.data(), w, h, n);
        return;
    }
    cv::Mat out = View(dst, w, h, channels);
    // The default border value keeps pixels outside the image from affecting the result.
    cv::dilate(View(src, w, h, channels), out, Rect(n), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
               cv::morphologyDefaultBorderValue());
}

void ErodeImageData(const uint8_t* src, uint8_t* dst, int w, int h, int channels, int n)
{
    if (OwnSquareKernel(src, dst, w, h, channels, n)) {
        std::vector<uint8_t> row(static_cast<size_t>(w));
        ErodeSquareData(src, dst, row.data(), w, h, n);
        return;
    }
    cv::Mat out = View(dst, w, h, channels);
    cv::erode(View(src, w, h, channels), out, Rect(n), cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
              cv::morphologyDefaultBorderValue());
}

void FillPolygonData(uint8_t* image, int w, int h, int channels, const int* xy, int count, int value)
{
    std::vector<cv::Point> points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Coordinates are interleaved: point 1 is xy[2], xy[3].
        points.emplace_back(xy[2 * i], xy[2 * i + 1]);
    }
    const cv::Point* contour = points.data();
    const int npts = count;
    cv::Mat out = View(image, w, h, channels);
    // Only the first channel receives value; further channels inside the polygon are set to 0.
    cv::fillPoly(out, &contour, &npts, 1, cv::Scalar(value, 0, 0, 0), cv::LINE_8, 0, cv::Point(0, 0));
}

cv::Mat CImageToMat(const CImage& image, bool copy)
{
    const int type = CV_8UC(image.m_bitsPerPixel / 8);
    // Rows are taken as gapless: 10 pixels at 24 bits give a step of 30 bytes.
    const size_t step = static_cast<size_t>(image.m_width) * static_cast<size_t>(image.m_bitsPerPixel / 8);
    const cv::Mat view(image.m_height, image.m_width, type, image.m_data, step);
    return copy ? view.clone() : view;
}

void AssignCImageToMat(const CImage& image, cv::Mat& mat, bool copy)
{
    // Assignment makes mat refer to the new matrix; pixels it referred to before are not
    // overwritten.
    mat = CImageToMat(image, copy);
}
