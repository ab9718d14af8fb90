#pragma once
// Window tracker over an 8-bit image: a template is the descriptor of a window, a grid of
// cells each holding an 8-bin histogram of v >> 5; a search scores every position of a
// rectangle by the L1 distance to the template (coarse 3-pixel grid, then +-4 around the best)
// and keeps the best position and a cost map of the scores.
#include <cstdint>
#include <vector>

#include "framework/SkeletonExport.h"
#include "framework/records/RecordImages.h"
#include "osutils/CPoint.h"
#include "osutils/CRect.h"

class VYR3D_SKELETON_API SiftTracker {
public:
    static constexpr int kBins = 8;

    SiftTracker() = default;
    SiftTracker(const SiftTracker&) = delete;
    SiftTracker& operator=(const SiftTracker&) = delete;

    void Init(int imageWidth, int imageHeight, int roiWidth, int roiHeight, int cellSize, bool keepCostMap);
    // Template of the window at (max(x, 1), max(y, 1)), moved inside the image when it would
    // reach past the right or bottom edge; the search centre becomes the given position.
    void SetTarget(const ImagePtr& image, const CPoint& position);
    void Track(const ImagePtr& image, const CRect& search, CPoint& position, int& distance, bool& onSearchBorder,
               bool& onImageBorder, bool updateTemplate);

    // Descriptor of the window at (x, y) counted pixel by pixel (length m_descriptorLength).
    void CountDescriptor(const CImage& image, int x, int y, uint8_t* out) const;
    int32_t CostAt(int x, int y) const { return m_costMap[static_cast<size_t>(y * m_imageWidth + x)]; }
    const uint8_t* TargetDescriptor() const { return m_targetDescriptor.data(); }

    int m_roiWidth = -1;
    int m_roiHeight = -1;
    int m_cellSize = -1;
    int m_imageWidth = -1;
    int m_imageHeight = -1;
    int m_descriptorLength = -1;
    bool m_keepCostMap = false;
    std::vector<int32_t> m_costMap;   // image-sized; 0 where the last search did not score
    CPoint m_targetPos{0, 0};
    CPoint m_bestPos{0, 0};
    CRect m_searchRect;
    int m_bestDistance = 0;

private:
    // Cell histograms for every cell position of the region [x0, x1) x [y0, y1) of the image.
    void ComputeCells(const CImage& image, int x0, int y0, int x1, int y1);
    int Score(int x, int y) const;

    int m_cellsX = 0;
    int m_cellsY = 0;
    std::vector<uint8_t> m_targetDescriptor;
    std::vector<uint8_t> m_bestDescriptor;
    std::vector<int32_t> m_integralHistogram;   // (region + 1)^2 x 8, interleaved by bin
    std::vector<uint8_t> m_cellHistograms;      // 8 counts per cell position of the region
    int m_regionX = 0;
    int m_regionY = 0;
    int m_regionWidth = 0;
};

// L1 distance between cells (8 bytes each, gathered from cell pointers) and a template of
// cellCount x 8 bytes.
VYR3D_SKELETON_API int CellsL1(const uint8_t* const* cells, const uint8_t* target, int cellCount);
namespace scalar {
VYR3D_SKELETON_API int CellsL1(const uint8_t* const* cells, const uint8_t* target, int cellCount);
} // namespace scalar
