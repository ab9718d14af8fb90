// The one source of the library that includes OpenCV.
#include <opencv2/core.hpp>

#include "acquisition/PixelRoutines.h"

void FlipImage(uint8_t* image, int width, int height, bool mirror) {
    if (width <= 0 || height <= 0) return;
    cv::Mat view(height, width, CV_8UC3, image);
    cv::flip(view, view, mirror ? -1 : 0);
}
