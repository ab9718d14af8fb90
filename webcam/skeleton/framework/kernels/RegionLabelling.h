#pragma once
// Connected regions of binary maps: 8-connected growth from seeds into a label map, and the
// 4-connected components of a bit map.
#include <cstdint>

#include "framework/SkeletonExport.h"

// A packed bit map: pixel (x, y) is bit y * rowBits + x; rowBits is the width rounded up to 32;
// bits beyond the width are 0.
class VYR3D_SKELETON_API CBitMap {
public:
    CBitMap() = default;
    // Owning map of height * rowBits / 32 words, cleared; no buffer for a non-positive size.
    CBitMap(int width, int height);
    // Over a caller's buffer of height * rowBits / 32 words (not owned).
    CBitMap(uint32_t* words, int width, int height);
    ~CBitMap();
    CBitMap(const CBitMap&) = delete;
    CBitMap& operator=(const CBitMap&) = delete;

    void Clear();
    void SetAll();
    // Word by word; the other map has the same geometry.
    void And(const CBitMap& other);
    // Drops the buffer without freeing it.
    void Forget();
    // Frees an owned buffer.
    void Free();

    bool Get(int x, int y) const;
    void Set(int x, int y, bool on);

    uint32_t* Words() const { return m_words; }
    int WordCount() const { return m_wordCount; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int RowBits() const { return m_rowBits; }

private:
    void SetGeometry(int width, int height);

    uint32_t* m_words = nullptr;
    int m_wordCount = 0;
    int m_height = 0;
    int m_width = 0;
    int m_rowBits = 0;
    bool m_owns = false;
};

// Grows 8-connected regions of mask pixels from the seed rectangle [left, right) x [top, bottom),
// clipped to columns 1 .. w - 3 and rows 1 .. h - 3. Labelled pixels get the label and 255 in
// visited; border pixels are labelled but never expanded. stack holds w * h entries.
VYR3D_SKELETON_API void GrowRegionData(int32_t* stack, int w, int h, const uint8_t* mask, uint8_t* labels,
                                       uint8_t* visited, int left, int top, int right, int bottom,
                                       int labelValue, int* count);
// The same with a stack of its own.
VYR3D_SKELETON_API void GrowRegionAllocData(const uint8_t* mask, uint8_t* labels, uint8_t* visited, int left,
                                            int top, int right, int bottom, int labelValue, int* count, int w,
                                            int h);
// Marks with 255 the first pixel of every region smaller than sizeLimit, for at most
// labelLimit - 1 regions; returns the final label counter.
VYR3D_SKELETON_API int MarkSmallBlobSeeds(const uint8_t* mask, uint8_t* out, int labelLimit, int sizeLimit,
                                          int w, int h);

// Labels the 8-connected components of mask pixels 1, 2, ... (labels holds each label modulo 256)
// and their sizes into areas[label], as a 1 x 1 growth (GrowRegionData) from each not yet labelled
// mask pixel in raster order would: components grow through pixels off the image's frame only, a
// frame pixel joins the lowest-labelled component next to it, and a component without a pixel in
// columns 1 .. w - 3 of rows 1 .. h - 3 gets no label. Labels at most maxLabels - 1 components and
// returns one more than the last label. work holds w * h entries.
VYR3D_SKELETON_API int LabelComponentsData(const uint8_t* mask, uint8_t* labels, int32_t* areas, int maxLabels,
                                           int w, int h, int32_t* work);

// Receives each component: coordinates (the seed listed twice, at 0 and 1) and their count.
using BitmapComponentCallback = void (*)(void* user, const int16_t* xs, const int16_t* ys, int count);

// 4-connected components of a map of up to 640 x 480, away from its one-pixel frame. Works in
// static storage: one call at a time. Larger maps are refused without a callback.
VYR3D_SKELETON_API void LabelBitmapComponents(const CBitMap& map, BitmapComponentCallback callback,
                                              void* user);

namespace scalar {
// Pixel by pixel, in the neighbour order up-left, up, up-right, left, down-left, down,
// down-right, right.
VYR3D_SKELETON_API void GrowRegionData(int32_t* stack, int w, int h, const uint8_t* mask, uint8_t* labels,
                                       uint8_t* visited, int left, int top, int right, int bottom, int labelValue,
                                       int* count);
// The growth from each not yet visited mask pixel in raster order; stack holds w * h entries and
// visited w * h bytes.
VYR3D_SKELETON_API int LabelComponentsData(const uint8_t* mask, uint8_t* labels, int32_t* areas, int maxLabels,
                                           int w, int h, int32_t* stack, uint8_t* visited);
} // namespace scalar
