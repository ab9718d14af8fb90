#pragma once
// Finds a palm again after a host showed where it is. Reposition learns a colour and layout
// model of the 32 x 32 foreground area around the point (4 x 4 cells, each a soft 8-bin histogram
// of each colour channel); the next DoProcess searches a 182 x 182 area around it under five
// rotations with integral histograms and returns up to two distant, scored candidates. One
// search follows each Reposition. No engine state creates the tracker.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/CCyclicProcessor.h"
#include "framework/records/LimbRecords.h"
#include "osutils/CPoint.h"
#include "osutils/CRect.h"

class CImageROIRotationData;

class IRepositionPalmTracker {
public:
    virtual ~IRepositionPalmTracker() = default;
    virtual EReturnCode Reposition(CPoint position) = 0;
};

class VYR3D_SKELETON_API CPalmTracker : public CCyclicProcessor<CPalmTrackerInput, CPalmTrackerOutput>,
                                        public IRepositionPalmTracker {
public:
    static constexpr int32_t kRotations = 5;
    static constexpr int32_t kCells = 16;
    static constexpr int32_t kCellEntries = 24;
    static constexpr int32_t kDescriptorLength = kCells * kCellEntries;   // 384
    static constexpr int32_t kBins = 8;
    static constexpr int32_t kArea = 182;          // side of the rotated search area
    static constexpr int32_t kHalfSearch = 75;
    static constexpr int32_t kGrid = 50;           // side of the coarse maps
    static constexpr int32_t kMaxCandidates = 200;
    static constexpr int32_t kNoValue = -9999999;
    static constexpr int32_t kNoScore = 9999999;
    static constexpr int32_t kMinDistance = 40;    // between the two candidates returned
    // Rotations of the five searches, in degrees: upright and two steps each way.
    static constexpr std::array<int32_t, kRotations> kRotationAngles = {0, -20, 20, -40, 40};

    explicit CPalmTracker(std::string description = "CPalmTracker");
    CPalmTracker(const CPalmTracker&) = default;
    CPalmTracker& operator=(const CPalmTracker&) = default;
    ~CPalmTracker() override;

    EReturnCode Init() override;
    EReturnCode Reset() override { return RC_OK; }
    std::string Description() override { return "PalmTracker"; }
    EReturnCode GetInput() override;
    EReturnCode UpdateWithOutput() override;
    EReturnCode Reposition(CPoint position) override;

    bool IsActive() const { return m_isActive; }
    CPoint Position() const { return m_position; }
    CPoint PreviousPosition() const { return m_previousPosition; }
    const CPalmTrackerOutput& Output() { return Outputs(); }
    CPalmTrackerInput& Input() { return Inputs(); }

    // 15-bit fixed-point bilinear rotation of an area of a one-byte source; pixels whose source
    // falls outside (or on the last row or column) are not written.
    static void ImageRotate_Int(const uint8_t* source, const std::shared_ptr<CImageROIRotationData>& rotation,
                                uint8_t* destination);
    // Soft 8-bin histogram of a byte: bin and the two shares.
    static void SoftBins(uint8_t value, int32_t& bin, int32_t& lower, int32_t& upper);
    // The distance of two descriptors over their common valid cells; kNoValue below 8 cells.
    static int32_t DescriptorDistance(const int16_t* a, const int32_t* countsA, const int16_t* b, const int32_t* countsB);
    // The same over length entries; kNoValue when the common cells are fewer than half of minCells.
    static int32_t CalcDescDist(const int16_t* a, const int16_t* b, const int32_t* countsA, const int32_t* countsB,
                                int length, int minCells);
    // Place of an image point in a rotated area, and back.
    static void ImageRotateCoords(const std::shared_ptr<CImageROIRotationData>& rotation, int x, int y, int& col,
                                  int& row);
    static void ImageRotateCoordsBackwards(const std::shared_ptr<CImageROIRotationData>& rotation, int col, int row,
                                           int& x, int& y);
    // Marks the first pixel of each 8-connected group of fewer than 4 maxima (at most 199 groups).
    static void FindBlobPeaks(const uint8_t* maxima, uint8_t* peaks);
    // Clears the maxima on the edge bands of the 50 x 50 grid (rows and columns 4..7 and 37..40).
    static void DismissMaxOnEdges(uint8_t* maxima, int a = 16, int b = 16);

protected:
    EReturnCode DoProcess() override;

    // Integral soft histograms of one channel over rows y0 .. y1 - 1 and columns x0 .. x1 - 1,
    // stored at full-image positions (rows of rowWidth entries of 8 bins).
    static void CreateHistAccum(int32_t* histogram, const uint8_t* channel, int rowWidth, int x0, int y0, int x1, int y1);
    // Number of valid cells of the window; the descriptor is written only with 8 or more.
    int32_t GetSpatialDescriptor(const int32_t* maskIntegral, const int32_t* const histograms[3], int16_t* descriptor,
                                 int32_t* counts, int top, int left, int bottom, int right, int rowWidth) const;
    void GetSearchArea(int& left, int& top, int& right, int& bottom) const;
    void ChooseDistantMaxima(int count, int capacity, std::vector<std::shared_ptr<CMFCandidate>>& candidates,
                             int* chosen);
    void UpSampleAndBinarize(const ImagePtr& source, const ImagePtr& destination) const;
    // Window descriptors at centres firstRow.. < rowEnd and firstCol.. < colEnd in steps of step
    // over a rotated area; stores each value in the 50 x 50 map when store is set and keeps the
    // lowest value below best with its place. Returns whether any window had a value.
    bool CreateDescMap(const int32_t* maskIntegral, const int32_t* const histograms[3], int32_t* map, int32_t& best,
                       int32_t& unused, int& bestRow, int& bestCol, int firstRow, int rowEnd, int firstCol, int colEnd,
                       int halfHeight, int halfWidth, int step, bool store);
    // The score map of rotation j: 50000 - distance up to twice the value, 0 elsewhere.
    void InvertDescMap(int j, int32_t value);
    // The eight entries of one channel for every cell of a window (entries at channel offset
    // inside each cell's 24), and for one cell of count pixels.
    static void GetColorHistTracking(const int32_t* histogram, int16_t* descriptor, int top, int left, int bottom,
                                     int right, const int32_t* counts, int rowWidth);
    static void GetHistTracking(const int32_t* histogram, int16_t* entries, int top, int left, int bottom, int right,
                                int32_t count, int rowWidth);
    // Cell counts of a window whose cells start one row and one column further on.
    static int32_t GetIndicators(const int32_t* maskIntegral, int32_t* counts, int top, int left, int bottom,
                                 int right, int rowWidth);
    // The parts of the two dilated 320 x 240 maps' union connected to the rectangle, in
    // m_areaImages[4] (1) and m_areaImages[5] (255).
    void PrepareAreaToTrack(const uint8_t* first, const uint8_t* second, const CRect& rect);
    const std::array<ImagePtr, 6>& AreaImages() const { return m_areaImages; }
    void SplitChannels(const uint8_t* rgb, const uint8_t* mask, const std::array<ImagePtr, 3>& channels) const;

private:
    static constexpr int32_t kFrameWidth = 640;
    static constexpr int32_t kFrameHeight = 480;

    bool m_isActive = false;
    CPoint m_position;
    CPoint m_previousPosition;
    std::shared_ptr<int16_t[]> m_modelDescriptor;
    std::shared_ptr<int32_t[]> m_modelCellCounts;
    std::shared_ptr<int16_t[]> m_descriptor;
    std::shared_ptr<int32_t[]> m_cellCounts;
    std::array<ImagePtr, 3> m_channelImages;
    std::array<ImagePtr, 3> m_rotatedChannels;
    ImagePtr m_rotatedMask;
    std::array<std::shared_ptr<int32_t[]>, 3> m_frameHistograms;
    std::array<std::shared_ptr<int32_t[]>, kRotations * 3> m_roiHistograms;
    std::shared_ptr<int32_t[]> m_maskIntegral;
    std::array<std::shared_ptr<int32_t[]>, kRotations> m_rotatedMaskIntegrals;
    ImagePtr m_trackMask;
    std::array<ImagePtr, 6> m_areaImages;
    std::array<std::shared_ptr<int32_t[]>, kRotations> m_descriptorMaps;
    std::array<int32_t, kRotations> m_rotationAngles = kRotationAngles;
    std::array<std::shared_ptr<int32_t[]>, kRotations> m_invertedMaps;
    std::array<ImagePtr, kRotations> m_maximaMaps;
    std::array<ImagePtr, kRotations> m_peakMaps;

    static ILoggerPointer s_logger;
};
