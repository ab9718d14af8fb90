#pragma once
// OpenCV views of CImage records. Only the few sources that call OpenCV include this header.
#include <opencv2/core.hpp>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

// A matrix of 8-bit channels (bits per pixel / 8 of them): a header over the image's pixels
// (the image must outlive it), or with copy an own copy of them.
VYR3D_SKELETON_API cv::Mat CImageToMat(const CImage& image, bool copy);
VYR3D_SKELETON_API void AssignCImageToMat(const CImage& image, cv::Mat& mat, bool copy);
