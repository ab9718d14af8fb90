#pragma once
// Region filling and resampling of the segmentation stages that rest on OpenCV's contour search
// and resize. Only ContourOps.cpp includes OpenCV; callers see plain buffers and CImage records.
#include <cstdint>
#include <memory>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"

// dst = 255 inside every outer boundary of the non-zero regions of src (holes included), else 0.
// src and dst are w x h; they may be the same buffer.
VYR3D_SKELETON_API void FillHolesData(const uint8_t* src, uint8_t* dst, int w, int h);

// A new 8-bit image of the source's size holding FillHolesData of it. A source that is not 8-bit
// single-channel raises the OpenCV assertion error "_src.type()==CV_8UC1" (cv::Exception, -215).
VYR3D_SKELETON_API std::shared_ptr<CImage> FillHolesCV(const CImage& src);

// Keeps, holes filled, the regions of a 0/255 map whose outer boundary encloses more than
// minArea (the polygon area through the boundary pixels' centres); clears the rest.
VYR3D_SKELETON_API void KeepBlobsLargerThan(uint8_t* map, int w, int h, double minArea);

// Bilinear resampling of a three-byte-per-pixel image (pixel centres aligned).
VYR3D_SKELETON_API void ResizeRGBBilinear(const uint8_t* src, int srcWidth, int srcHeight, uint8_t* dst,
                                          int dstWidth, int dstHeight);
