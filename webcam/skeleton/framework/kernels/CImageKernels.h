#pragma once
// The kernels in the form the processors call them: over CImage records and the geometry
// types. Each forwards to the plain-buffer kernel of the same name; no OpenCV type shows here.
#include <memory>
#include <vector>

#include "framework/SkeletonExport.h"
#include "infra/CImage.h"
#include "osutils/CArray2D.h"
#include "osutils/CPoint.h"
#include "osutils/CRect.h"
#include "osutils/ImageType.h"

// A header over the image's pixels (borrowed: release with freeData 0).
VYR3D_SKELETON_API image_type* CImageToImageType(const std::shared_ptr<CImage>& image);

// (height + 1) x (width + 1) int32 integral image of a one-channel image; nothing when dst is null.
VYR3D_SKELETON_API void ComputeIntegralImage(const std::shared_ptr<CImage>& src, int32_t* dst);
// n x n rectangular dilation and erosion; both images have the same size and type.
VYR3D_SKELETON_API void DilateImage(const CImage& src, CImage& dst, int n);
VYR3D_SKELETON_API void ErodeImage(const CImage& src, CImage& dst, int n);
// One polygon through all the points, filled with the value.
VYR3D_SKELETON_API void FillPolygon(const std::shared_ptr<CImage>& image, const std::vector<CPoint>& points,
                                    int value);

VYR3D_SKELETON_API void ConvertRGBToGray(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst);
VYR3D_SKELETON_API void ConvertRGBAToGray(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst);
// Destination of its own size from 2x2 means of the source (channels of the source: 1 or 3).
VYR3D_SKELETON_API void HalveImage(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst);
VYR3D_SKELETON_API void DecimateRGBA(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst);
VYR3D_SKELETON_API void GaussianLPF(const std::shared_ptr<CImage>& src, const std::shared_ptr<CImage>& dst);

// The integral image is kept in work, which the call sizes to the source.
VYR3D_SKELETON_API void ErodeOnHalfGrid(CArray2D<int32_t>& work, const CImage& src, CImage& dst, int a);
VYR3D_SKELETON_API void DrawThickLine(CPoint p1, CPoint p2, int c, int w, int h, uint8_t* image, uint8_t value);
// Median column and row of the pixels equal to 255; the centre when there are none.
VYR3D_SKELETON_API void MedianOfSetPixels(const std::shared_ptr<CImage>& image, CPoint& median);

// The map size is the stack's width and height.
VYR3D_SKELETON_API void GrowRegion(CArray2D<int32_t>& stack, const uint8_t* mask, uint8_t* labels,
                                   uint8_t* visited, const CRect& seeds, int labelValue, int* count);
VYR3D_SKELETON_API void GrowRegionAlloc(const uint8_t* mask, uint8_t* labels, uint8_t* visited,
                                        const CRect& seeds, int labelValue, int* count, int w, int h);
