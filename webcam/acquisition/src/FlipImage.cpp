// The one source of the library that includes OpenCV.
#include <opencv2/core.hpp>

#include <utility>

#include "acquisition/PixelRoutines.h"

// Works in place, since the Mat only wraps the caller's buffer; rows must be packed at 3 bytes per
// pixel. Code 0 reverses the row order, -1 the columns too.
void FlipImage(uint8_t* image, int width, int height, bool mirror) {
    if (width <= 0 || height <= 0) return;
    cv::Mat view(height, width, CV_8UC3, image);
    cv::flip(view, view, mirror ? -1 : 0);
}

void FlipPixels32(uint8_t* image, int width, int height, bool upsideDown, bool mirror, bool swapRedBlue) {
    if (width <= 0 || height <= 0) return;
    cv::Mat view(height, width, CV_8UC4, image);
    // Code 1 mirrors columns only; with neither flag set, no flip runs.
    if (upsideDown || mirror) cv::flip(view, view, upsideDown ? (mirror ? -1 : 0) : 1);
    if (swapRedBlue) {
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        for (size_t i = 0; i < pixels; ++i) std::swap(image[4 * i], image[4 * i + 2]);
    }
}
