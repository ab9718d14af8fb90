/*
 * Learns the colours of a 32 x 32 foreground window around a given point and later looks for the
 * windows nearby that resemble it most. Reposition builds the mask, the integrals and the model
 * and arms the tracker; the next DoProcess rotates the current colours under that mask, scores
 * windows on a coarse grid for each angle, refines the peaks pixel by pixel and hands the best to
 * the output. Both paths measure windows with GetSpatialDescriptor, so their descriptors are
 * comparable. Init must run first, as it allocates the buffers that the other methods reuse from
 * call to call.
 */
#include "limbs/CPalmTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/RegionLabelling.h"
#include "framework/kernels/WindowKernels.h"
#include "framework/model/CImageROIRotationData.h"
#include "framework/model/CMFCandidate.h"
#include "infra/CImage.h"
#include "infra/TimeMeas.h"

ILoggerPointer CPalmTracker::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CPalmTracker");

namespace {

constexpr int kCellSide = 8;
// Half of the 64 pixels of an 8 x 8 cell, as kMinCells is half of the 16 cells of a window.
constexpr int kMinCount = 32;     // mask pixels of a valid cell
constexpr int kMinCells = 8;
constexpr int kWindowHalf = 16;
// Window centres of the coarse pass. A window at 17 starts at row 1, which leaves the row above
// that RectSum reads; one at 165 ends with row 180, inside the 182 of the area. Steps of 4 land on
// grid indices 17 / 4 = 4 up to 165 / 4 = 41.
constexpr int kCoarseFirst = 17;
constexpr int kCoarseLast = 165;
constexpr int kCoarseStep = 4;
// Start value of each rotation's minimum, and also the cost limit in ChooseDistantMaxima, so a
// candidate still at kNoScore is passed over there.
constexpr int kBestStart = 99999;

ImagePtr NewImage(int w, int h)
{
    return std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, w, h, 8, true, true);
}

template <class T>
std::shared_ptr<T[]> NewArray(size_t n)
{
    // The trailing () zeroes the elements.
    return std::shared_ptr<T[]>(new T[n]());
}

// Sum of an inclusive integral over rows r1 .. r2 - 1 and columns c1 .. c2 - 1; r1 and c1 are at
// least 1 (the row above and the column to the left are part of the integral).
inline int32_t RectSum(const int32_t* integral, int r1, int c1, int r2, int c2, int rowWidth, int stride, int offset)
{
    // stride and offset let one routine serve both kinds of integral: 1 and 0 for the mask, kBins
    // and b for bin b of the interleaved histograms. A cell of rows and columns 1..8 is asked for
    // with r2 = c2 = 9 and reads the corners at 8 and 0.
    const auto at = [&](int r, int c) { return integral[(static_cast<size_t>(r) * rowWidth + c) * stride + offset]; };
    return at(r2 - 1, c2 - 1) - at(r1 - 1, c2 - 1) - at(r2 - 1, c1 - 1) + at(r1 - 1, c1 - 1);
}

}  // namespace

CPalmTracker::CPalmTracker(std::string description) : CCyclicProcessor(std::move(description)) {}

CPalmTracker::~CPalmTracker() = default;

// Allocates every working buffer once, so that Reposition and DoProcess allocate no images or
// integrals per frame. If the base class fails, nothing is allocated and the tracker is left as it
// was. The arrays are held by shared pointers, so a copy of the tracker works on the same memory.
EReturnCode CPalmTracker::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_LOG_AS(s_logger, LogLevel::Warning, "CPalmTracker::Init", "Error calling CProcessor::Init()");
        return rc;
    }
    m_isActive = false;
    for (int c = 0; c < 3; ++c) {
        m_channelImages[c] = NewImage(kFrameWidth, kFrameHeight);
        m_rotatedChannels[c] = NewImage(kArea, kArea);
        m_frameHistograms[c] = NewArray<int32_t>(static_cast<size_t>(kFrameWidth) * kFrameHeight * kBins);
    }
    m_rotatedMask = NewImage(kArea, kArea);
    m_modelDescriptor = NewArray<int16_t>(kDescriptorLength);
    m_modelCellCounts = NewArray<int32_t>(kDescriptorLength);
    m_descriptor = NewArray<int16_t>(kDescriptorLength);
    m_cellCounts = NewArray<int32_t>(kDescriptorLength);
    // One histogram set per rotation and channel, at index j * 3 + c: the refinement in DoProcess
    // needs the sets of all rotations after the coarse pass has reused the rotated images.
    for (auto& h : m_roiHistograms) {
        h = NewArray<int32_t>(static_cast<size_t>(kArea) * kArea * kBins);
    }
    m_maskIntegral = NewArray<int32_t>(static_cast<size_t>(kFrameWidth) * kFrameHeight);
    m_trackMask = NewImage(kFrameWidth, kFrameHeight);
    for (auto& image : m_areaImages) {
        image = NewImage(kFrameWidth / 2, kFrameHeight / 2);
    }
    for (int j = 0; j < kRotations; ++j) {
        m_rotatedMaskIntegrals[j] = NewArray<int32_t>(static_cast<size_t>(kArea) * kArea);
        m_descriptorMaps[j] = NewArray<int32_t>(kGrid * kGrid);
        m_invertedMaps[j] = NewArray<int32_t>(kGrid * kGrid);
        m_maximaMaps[j] = NewImage(kGrid, kGrid);
        m_peakMaps[j] = NewImage(kGrid, kGrid);
    }
    // -1 marks a cell as invalid. Left at zero, the cells of a model not yet learnt would take
    // part in CalcDescDist.
    std::fill_n(m_modelCellCounts.get(), kDescriptorLength, -1);
    return RC_OK;
}

EReturnCode CPalmTracker::GetInput()
{
    m_currentFrameData->FillPalmTrackerInput(Inputs());
    return RC_OK;
}

EReturnCode CPalmTracker::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromPalmTrackerOutput(Outputs());
    return RC_OK;
}

// Shares 32 units between two neighbouring bins, so a small change of brightness moves weight
// gradually instead of flipping a bin. Bin b has its full weight at value 16 + 32 * b. Value 40
// gives k = 24: bin 0 gets 8 units and bin 1 gets 24. Values below 16 wrap round to bin 7; 0 gives
// k = 240, with 16 units each way.
void CPalmTracker::SoftBins(uint8_t value, int32_t& bin, int32_t& lower, int32_t& upper)
{
    const int k = (static_cast<int>(value) - 16) & 255;
    bin = k >> 5;
    upper = k & 31;
    lower = 32 - upper;
}

// Each entry becomes the running sum of its own row plus the finished entry above it. The first
// row has nothing above, so stale data outside the rectangle is never read, nor is it cleared.
// Sums start at x0, y0, and RectSum is valid only for rectangles whose row above and column to the
// left were filled too.
void CPalmTracker::CreateHistAccum(int32_t* histogram, const uint8_t* channel, int rowWidth, int x0, int y0, int x1,
                                   int y1)
{
    int32_t rowSums[kBins];
    for (int y = y0; y < y1; ++y) {
        std::fill_n(rowSums, kBins, 0);
        for (int x = x0; x < x1; ++x) {
            int32_t bin, lower, upper;
            SoftBins(channel[static_cast<size_t>(y) * rowWidth + x], bin, lower, upper);
            rowSums[bin] += lower;
            // The upper share of bin 7 has no bin to go to and is dropped.
            if (bin + 1 < kBins) {
                rowSums[bin + 1] += upper;
            }
            int32_t* out = &histogram[(static_cast<size_t>(y) * rowWidth + x) * kBins];
            const int32_t* above = y > y0 ? out - static_cast<size_t>(rowWidth) * kBins : nullptr;
            for (int b = 0; b < kBins; ++b) {
                out[b] = rowSums[b] + (above != nullptr ? above[b] : 0);
            }
        }
    }
}

// Counts mask pixels per cell first and then fills the colour entries. top and left must be at
// least 1 for RectSum. Counts are rewritten on each call, even when too few cells are valid and
// the descriptor keeps its old content, so a caller must check the result before using the
// descriptor.
int32_t CPalmTracker::GetSpatialDescriptor(const int32_t* maskIntegral, const int32_t* const histograms[3],
                                           int16_t* descriptor, int32_t* counts, int top, int left, int bottom,
                                           int right, int rowWidth) const
{
    // Rounded up, so a window cut short at the frame edge still gets a narrower last cell: 25
    // columns make 4 cells, the last one column wide.
    const int cellRows = (bottom - top + kCellSide - 1) / kCellSide;
    const int cellCols = (right - left + kCellSide - 1) / kCellSide;
    const int cells = std::min(cellRows * cellCols, kCells);
    std::fill_n(counts, kDescriptorLength, -1);
    int32_t n[kCells];
    int valid = 0;
    for (int i = 0; i < cells; ++i) {
        const int r1 = top + (i / cellCols) * kCellSide;
        const int c1 = left + (i % cellCols) * kCellSide;
        const int r2 = std::min(r1 + kCellSide, bottom);
        const int c2 = std::min(c1 + kCellSide, right);
        n[i] = RectSum(maskIntegral, r1, c1, r2, c2, rowWidth, 1, 0);
        if (n[i] < kMinCount) {
            n[i] = -1;
        } else {
            ++valid;
        }
        // The count is repeated over the cell's 24 entries, so counts and descriptor share one
        // index.
        std::fill_n(counts + i * kCellEntries, kCellEntries, n[i]);
    }
    if (valid < kMinCells) {
        return valid;
    }
    for (int c = 0; c < 3; ++c) {
        // The channel offset gives the layout cell * 24 + channel * 8 + bin: cell 2, channel 1,
        // bin 3 is entry 59.
        GetColorHistTracking(histograms[c], descriptor + c * kBins, top, left, bottom, right, counts, rowWidth);
    }
    return valid;
}

int32_t CPalmTracker::DescriptorDistance(const int16_t* a, const int32_t* countsA, const int16_t* b,
                                         const int32_t* countsB)
{
    return CalcDescDist(a, b, countsA, countsB, kDescriptorLength, kCells);
}

// Sums absolute differences over the cells valid in both descriptors; 0 means equal, lower is more
// alike. Since kNoValue is negative, callers must test for it before they look for a minimum.
int32_t CPalmTracker::CalcDescDist(const int16_t* a, const int16_t* b, const int32_t* countsA, const int32_t* countsB,
                                   int length, int minCells)
{
    int32_t sum = 0;
    int32_t entries = 0;
    for (int i = 0; i + kCellEntries <= length; i += kCellEntries) {
        if (countsA[i] == -1 || countsB[i] == -1) {
            continue;
        }
        for (int e = i; e < i + kCellEntries; ++e) {
            sum += std::abs(a[e] - b[e]);
        }
        entries += kCellEntries;
    }
    const int cells = entries / kCellEntries;
    // With minCells = 16 at least 8 common cells are needed, which also keeps the division below
    // away from zero.
    if (minCells <= 0 || static_cast<float>(cells) / static_cast<float>(minCells) < 0.5f) {
        return kNoValue;
    }
    // Dividing by the square of the cell count, not the count itself, favours windows that share
    // more cells with the model. 16 cells with a sum of 2560 give 256000 / 256 / 32 = 31.25,
    // returned as 31.
    return static_cast<int32_t>(static_cast<float>(100 * sum) / static_cast<float>(cells * cells) * 0.03125f);
}

// Normalises by the cell's mask pixels, so cells with different coverage can be compared. One
// pixel carries 32 units, so a bin holding the full weight of a cell reads 64 * 32 = 2048. With
// count = 40 and s = 640, half the weight, bins 1 to 7 read 1024.
void CPalmTracker::GetHistTracking(const int32_t* histogram, int16_t* entries, int top, int left, int bottom, int right,
                                   int32_t count, int rowWidth)
{
    if (count <= 0) {
        std::fill_n(entries, kBins, static_cast<int16_t>(-1));
        return;
    }
    for (int b = 0; b < kBins; ++b) {
        const int32_t s = RectSum(histogram, top, left, bottom, right, rowWidth, kBins, b);
        // For a full cell of 64 pixels the bin 0 formula gives the same result as the other one.
        entries[b] = static_cast<int16_t>(b == 0 ? (64 * (s + count) - 4096) / count : 64 * s / count);
    }
}

void CPalmTracker::GetColorHistTracking(const int32_t* histogram, int16_t* descriptor, int top, int left, int bottom,
                                        int right, const int32_t* counts, int rowWidth)
{
    const int cellCols = (right - left + kCellSide - 1) / kCellSide;
    const int cells = std::min(((bottom - top + kCellSide - 1) / kCellSide) * cellCols, kCells);
    for (int i = 0; i < cells; ++i) {
        const int r1 = top + (i / cellCols) * kCellSide;
        const int c1 = left + (i % cellCols) * kCellSide;
        GetHistTracking(histogram, descriptor + i * kCellEntries, r1, c1, std::min(r1 + kCellSide, bottom),
                        std::min(c1 + kCellSide, right), counts[i * kCellEntries], rowWidth);
    }
}

int32_t CPalmTracker::GetIndicators(const int32_t* maskIntegral, int32_t* counts, int top, int left, int bottom,
                                    int right, int rowWidth)
{
    const int cellCols = (right - left + kCellSide - 1) / kCellSide;
    const int cells = std::min(((bottom - top + kCellSide - 1) / kCellSide) * cellCols, kCells);
    int valid = 0;
    for (int i = 0; i < cells; ++i) {
        const int r1 = top + (i / cellCols) * kCellSide + 1;
        const int c1 = left + (i % cellCols) * kCellSide + 1;
        int32_t n = RectSum(maskIntegral, r1, c1, std::min(r1 + kCellSide, bottom + 1), std::min(c1 + kCellSide, right + 1),
                            rowWidth, 1, 0);
        if (n < kMinCount) {
            n = -1;
        } else {
            ++valid;
        }
        std::fill_n(counts + i * kCellEntries, kCellEntries, n);
    }
    return valid;
}

void CPalmTracker::ImageRotateCoords(const std::shared_ptr<CImageROIRotationData>& r, int x, int y, int& col, int& row)
{
    const float a = static_cast<float>(r->m_angle) * std::numbers::pi_v<float> / 180.0f;
    const float hw = static_cast<float>(r->m_roiWidth) * 0.5f;
    const float hh = static_cast<float>(r->m_roiHeight) * 0.5f;
    const float dx = static_cast<float>(x - r->m_centerX);
    const float dy = static_cast<float>(y - r->m_centerY);
    col = static_cast<int>(hw + dx * std::cos(a) - dy * std::sin(a));
    row = static_cast<int>(hh + dx * std::sin(a) + dy * std::cos(a));
}

// Uses the same signs and the same whole-number half sizes as ImageRotate_Int, so a place found in
// a rotated area leads back to the frame pixel it was sampled from, give or take the rounding. The
// two must be changed together.
void CPalmTracker::ImageRotateCoordsBackwards(const std::shared_ptr<CImageROIRotationData>& r, int col, int row, int& x,
                                              int& y)
{
    const float a = static_cast<float>(r->m_angle) * std::numbers::pi_v<float> / 180.0f;
    const float hw = static_cast<float>(static_cast<int>(r->m_roiWidth * 0.5f));
    const float hh = static_cast<float>(static_cast<int>(r->m_roiHeight * 0.5f));
    const float dc = static_cast<float>(col) - hw;
    const float dr = static_cast<float>(row) - hh;
    x = static_cast<int>(static_cast<float>(r->m_centerX) + dc * std::cos(a) + dr * std::sin(a));
    y = static_cast<int>(static_cast<float>(r->m_centerY) - dc * std::sin(a) + dr * std::cos(a));
}

// Walks the destination and looks up the source place of each pixel, so the rotated area has no
// holes. The centre of the area maps to m_centerX, m_centerY, and at angle 0 the fractions are
// zero and pixels are copied unchanged.
void CPalmTracker::ImageRotate_Int(const uint8_t* source, const std::shared_ptr<CImageROIRotationData>& r,
                                   uint8_t* destination)
{
    const float a = static_cast<float>(r->m_angle) * std::numbers::pi_v<float> / 180.0f;
    const int32_t C = static_cast<int32_t>(32768.0f * std::cos(a));
    const int32_t S = static_cast<int32_t>(32768.0f * std::sin(a));
    const int32_t hw = static_cast<int32_t>(r->m_roiWidth * 0.5f);
    const int32_t hh = static_cast<int32_t>(r->m_roiHeight * 0.5f);
    const int32_t w = r->m_imageWidth;
    for (int32_t i = 0; i < r->m_roiHeight; ++i) {
        for (int32_t j = 0; j < r->m_roiWidth; ++j) {
            const int32_t xs = 32768 * r->m_centerX + C * (j - hw) + S * (i - hh);
            const int32_t ys = 32768 * r->m_centerY - S * (j - hw) + C * (i - hh);
            const int32_t X = xs >> 15;
            const int32_t Y = ys >> 15;
            // The interpolation reads the right and lower neighbours too, so both must lie in the
            // image. Skipped pixels keep what the caller put there, which is why DoProcess clears
            // the destinations first.
            if (X < 0 || Y < 0 || Y + 1 >= r->m_imageHeight || X + 1 >= w) {
                continue;
            }
            const int32_t fx = xs & 32767;
            const int32_t fy = ys & 32767;
            const uint8_t* p = source + static_cast<size_t>(Y) * w + X;
            const int32_t top = (p[0] * (32768 - fx) + p[1] * fx) >> 15;
            const int32_t bottom = (p[w] * (32768 - fx) + p[w + 1] * fx) >> 15;
            destination[static_cast<size_t>(i) * r->m_roiWidth + j] =
                static_cast<uint8_t>((top * (32768 - fy) + bottom * fy) >> 15);
        }
    }
}

// Each source pixel fills a 2 x 2 block, so the source must be 320 x 240. The result holds 0 or 1,
// which lets its integral count pixels.
void CPalmTracker::UpSampleAndBinarize(const ImagePtr& source, const ImagePtr& destination) const
{
    const uint8_t* s = source->m_data;
    uint8_t* d = destination->m_data;
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            d[y * kFrameWidth + x] = s[(y / 2) * (kFrameWidth / 2) + x / 2] != 0 ? 1 : 0;
        }
    }
}

// Takes interleaved three-byte pixels apart and blackens those off the mask, so background colours
// don't reach the histograms. All images must be full frame size.
void CPalmTracker::SplitChannels(const uint8_t* rgb, const uint8_t* mask, const std::array<ImagePtr, 3>& channels) const
{
    for (int p = 0; p < kFrameWidth * kFrameHeight; ++p) {
        for (int c = 0; c < 3; ++c) {
            channels[c]->m_data[p] = mask[p] != 0 ? rgb[p * 3 + c] : 0;
        }
    }
}

// Expects p in 640 x 480 coordinates, although the foreground map has half that size. It reads
// Inputs(), so these must be filled beforehand; with an image missing, or before Init, it changes
// nothing and still returns RC_OK.
EReturnCode CPalmTracker::Reposition(CPoint p)
{
    const CPalmTrackerInput& in = Inputs();
    if (!in.m_rgbImage || !in.m_fgdMap || !m_trackMask) {
        return RC_OK;
    }
    UpSampleAndBinarize(in.m_fgdMap, m_trackMask);
    SplitChannels(in.m_rgbImage->m_data, m_trackMask->m_data, m_channelImages);
    // The window starts at 1 or later, because its integral needs one more row and column before
    // it. At x = 100 it covers 84..115; at x = 10 it shrinks to 1..25; at x = 635 it is pushed
    // back to 608..639.
    const int left = p.x - kWindowHalf <= 0 ? 1 : std::min(p.x - kWindowHalf, kFrameWidth - 32);
    const int right = std::min(p.x + kWindowHalf, kFrameWidth);
    const int top = p.y - kWindowHalf <= 0 ? 1 : std::min(p.y - kWindowHalf, kFrameHeight - 32);
    const int bottom = std::min(p.y + kWindowHalf, kFrameHeight);
    const int32_t* histograms[3];
    for (int c = 0; c < 3; ++c) {
        // Starts one row and column early so that every corner RectSum reads is filled; the rest
        // of the frame is left out to save time.
        CreateHistAccum(m_frameHistograms[c].get(), m_channelImages[c]->m_data, kFrameWidth, left - 1, top - 1, right, bottom);
        histograms[c] = m_frameHistograms[c].get();
    }
    IntegrateImage(m_maskIntegral.get(), m_trackMask->m_data, kFrameWidth, kFrameHeight);
    m_previousPosition = m_position;
    m_position = p;
    // The counts are always the new window's; the descriptor only when the window is valid.
    const int32_t valid = GetSpatialDescriptor(m_maskIntegral.get(), histograms, m_modelDescriptor.get(),
                                               m_modelCellCounts.get(), top, left, bottom, right, kFrameWidth);
    // True from 8 valid cells, the same limit at which GetSpatialDescriptor writes the descriptor.
    if (valid * 0.0625f >= 0.5f) {
        m_isActive = true;
    }
    return RC_OK;
}

// Compares each window with the model through the scratch buffers m_descriptor and m_cellCounts,
// so calls must not overlap. best is both input and output: bestRow and bestCol change only when a
// window beats the value passed in, and on a tie the first one met stays. Windows must start at
// row and column 1 or later and end within the area.
bool CPalmTracker::CreateDescMap(const int32_t* maskIntegral, const int32_t* const histograms[3], int32_t* map,
                                 int32_t& best, int32_t& /*unused*/, int& bestRow, int& bestCol, int firstRow,
                                 int rowEnd, int firstCol, int colEnd, int halfHeight, int halfWidth, int step,
                                 bool store)
{
    bool any = false;
    for (int R = firstRow; R < rowEnd; R += step) {
        for (int C = firstCol; C < colEnd; C += step) {
            if (GetSpatialDescriptor(maskIntegral, histograms, m_descriptor.get(), m_cellCounts.get(), R - halfHeight,
                                     C - halfWidth, R + halfHeight, C + halfWidth, kArea) < kMinCells) {
                continue;
            }
            const int32_t v = DescriptorDistance(m_descriptor.get(), m_cellCounts.get(), m_modelDescriptor.get(),
                                                 m_modelCellCounts.get());
            if (v == kNoValue) {
                continue;
            }
            if (store && map != nullptr) {
                // With step 4, a window centred at row 41, column 17 goes to grid row 10, column
                // 4.
                map[(R / step) * kGrid + C / step] = v;
            }
            any = true;
            if (v < best) {
                best = v;
                bestRow = R;
                bestCol = C;
            }
        }
    }
    return any;
}

// Turns low distances into high scores, as FindLocalMaxima looks for high values. value is the
// rotation's lowest distance: with 30 the limit is 60, so 45 scores 49955 and 61 scores 0.
// kNoValue needs its own test, since being negative it would pass the limit and score highest.
void CPalmTracker::InvertDescMap(int j, int32_t value)
{
    const int32_t thr = static_cast<int32_t>(2.0f * static_cast<float>(value));
    const int32_t* map = m_descriptorMaps[j].get();
    int32_t* inverted = m_invertedMaps[j].get();
    for (int k = 0; k < kGrid * kGrid; ++k) {
        inverted[k] = map[k] == kNoValue || map[k] > thr ? 0 : 50000 - map[k];
    }
}

// Works at half frame size, and rect must be in those coordinates. Dilating each map by one pixel
// closes narrow gaps, so parts that nearly touch count as connected in the flood fill.
void CPalmTracker::PrepareAreaToTrack(const uint8_t* first, const uint8_t* second, const CRect& rect)
{
    constexpr int w = kFrameWidth / 2;
    constexpr int h = kFrameHeight / 2;
    const uint8_t* sources[2] = {first, second};
    for (int m = 0; m < 2; ++m) {
        uint8_t* d = m_areaImages[m]->m_data;
        std::memset(d, 0, w * h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (sources[m][y * w + x] == 0) {
                    continue;
                }
                for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
                    for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                        d[yy * w + xx] = 255;
                    }
                }
            }
        }
    }
    for (int p = 0; p < w * h; ++p) {
        const bool on = m_areaImages[0]->m_data[p] == 255 || m_areaImages[1]->m_data[p] == 255;
        m_areaImages[2]->m_data[p] = on ? 1 : 0;
        m_areaImages[3]->m_data[p] = on ? 255 : 0;
    }
    // Seeds: marked pixels inside the rectangle, away from the map's outer rows and columns.
    const uint8_t* mark = m_areaImages[3]->m_data;
    std::vector<uint8_t> reached(static_cast<size_t>(w) * h, 0);
    std::vector<int32_t> stack;
    for (int y = std::max(rect.top, 1); y < std::min(rect.bottom, h - 1); ++y) {
        for (int x = std::max(rect.left, 1); x < std::min(rect.right, w - 1); ++x) {
            if (mark[y * w + x] != 0 && reached[y * w + x] == 0) {
                reached[y * w + x] = 1;
                stack.push_back(y * w + x);
            }
        }
    }
    while (!stack.empty()) {
        const int p = stack.back();
        stack.pop_back();
        const int x = p % w;
        const int y = p / w;
        for (int yy = std::max(y - 1, 0); yy <= std::min(y + 1, h - 1); ++yy) {
            for (int xx = std::max(x - 1, 0); xx <= std::min(x + 1, w - 1); ++xx) {
                const int q = yy * w + xx;
                // Pixels are flagged when pushed, not when popped, so each enters the stack at
                // most once.
                if (mark[q] != 0 && reached[q] == 0) {
                    reached[q] = 1;
                    stack.push_back(q);
                }
            }
        }
    }
    for (int p = 0; p < w * h; ++p) {
        m_areaImages[4]->m_data[p] = reached[p] != 0 ? 1 : 0;
        m_areaImages[5]->m_data[p] = reached[p] != 0 ? 255 : 0;
    }
}

void CPalmTracker::GetSearchArea(int& left, int& top, int& right, int& bottom) const
{
    left = m_position.x - kHalfSearch;
    top = m_position.y - kHalfSearch;
    right = m_position.x + kHalfSearch;
    bottom = m_position.y + kHalfSearch;
}

// With a = b = 16 the row bands run from 16 / 4 to below 32 / 4 and from 37 to below 166 / 4 = 41,
// each over columns 0..40; the column bands mirror them. Grid rows 4..7 are the first four coarse
// centres, 17 to 29. Both helpers clamp to the grid, so larger arguments can't write outside it.
void CPalmTracker::DismissMaxOnEdges(uint8_t* maxima, int a, int b)
{
    const auto clearRows = [&](int r0, int r1, int cols) {
        for (int r = std::max(r0, 0); r < std::min(r1, kGrid); ++r) {
            std::fill_n(maxima + r * kGrid, std::min(cols, kGrid), 0);
        }
    };
    const auto clearCols = [&](int c0, int c1, int rows) {
        for (int r = 0; r < std::min(rows, kGrid); ++r) {
            for (int c = std::max(c0, 0); c < std::min(c1, kGrid); ++c) {
                maxima[r * kGrid + c] = 0;
            }
        }
    };
    clearRows(b / 4, 2 * b / 4, (a + 150) / 4);
    clearRows(37, (b + 150) / 4, (a + 150) / 4);
    clearCols(a / 4, 2 * a / 4, (b + 150) / 4);
    clearCols(37, (a + 150) / 4, (b + 150) / 4);
}

void CPalmTracker::FindBlobPeaks(const uint8_t* maxima, uint8_t* peaks)
{
    // The same image serves every search, so marks of an earlier one must go first.
    std::memset(peaks, 0, kGrid * kGrid);
    MarkSmallBlobSeeds(maxima, peaks, kMaxCandidates, 4, kGrid, kGrid);
}

// Picks greedily: the cheapest candidate, then the cheapest of those far enough from it. With
// costs of 30, 35 at 20 pixels away and 55 at 90 pixels away, the first and the third are
// returned. m_numPalms tells how many entries of m_palms were written; later entries are left
// alone.
void CPalmTracker::ChooseDistantMaxima(int count, int capacity, std::vector<std::shared_ptr<CMFCandidate>>& candidates,
                                       int* chosen)
{
    CPalmTrackerOutput& out = Outputs();
    out.m_numPalms = std::min(count, 2);
    std::vector<bool> available(static_cast<size_t>(kMaxCandidates), false);
    for (int i = 0; i < std::min(capacity, kMaxCandidates); ++i) {
        available[i] = true;
    }
    if (out.m_numPalms < 1) {
        return;
    }
    for (int index = 0; index < out.m_numPalms; ++index) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            if (available[i] && candidates[i]->m_cost < kBestStart && (best < 0 || candidates[i]->m_cost < candidates[best]->m_cost)) {
                best = i;
            }
        }
        // A second palm may cost at most twice the first, so beside a cost of 30 one of 61 is
        // dropped.
        if (best < 0 || (index > 0 && candidates[best]->m_cost > 2 * candidates[chosen[0]]->m_cost)) {
            out.m_numPalms = index;
            break;
        }
        chosen[index] = best;
        for (int i = 0; i < count; ++i) {
            // Removes the chosen candidate as well, being at distance 0 from itself. Distances are
            // taken in frame coordinates, since places in differently rotated areas can't be
            // compared directly.
            if (PointDistance(candidates[i]->m_x, candidates[i]->m_y, candidates[best]->m_x, candidates[best]->m_y) <
                kMinDistance) {
                available[i] = false;
            }
        }
    }
    for (int i = 0; i < out.m_numPalms; ++i) {
        out.m_palms[i] = candidates[chosen[i]];
    }
}

// Runs in two passes: the first scores all rotations on the coarse grid, the second refines each
// rotation's peaks into candidates. On the early return this method sets just m_wasActive and
// m_found, so m_numPalms and m_palms say nothing about this frame.
EReturnCode CPalmTracker::DoProcess()
{
    CPalmTrackerOutput& out = Outputs();
    out.m_wasActive = m_isActive;
    out.m_found = false;
    const CPalmTrackerInput& in = Inputs();
    if (!m_isActive || !in.m_rgbImage || !m_trackMask) {
        return RC_OK;
    }
    const int frameId = static_cast<int>(m_currentFrameId);
    int left, top, right, bottom;
    GetSearchArea(left, top, right, bottom);
    const CPoint centre(left + kHalfSearch, top + kHalfSearch);
    int32_t minimum[kRotations];
    std::fill_n(minimum, kRotations, kBestStart);
    // The colours are those of the current input, but the mask is still the one built by the last
    // Reposition.
    SplitChannels(in.m_rgbImage->m_data, m_trackMask->m_data, m_channelImages);
    const auto makeRecord = [&](int j) {
        auto r = std::make_shared<CImageROIRotationData>();
        r->m_imageWidth = kFrameWidth;
        r->m_imageHeight = kFrameHeight;
        r->m_angle = m_rotationAngles[j];
        r->m_centerX = centre.x;
        r->m_centerY = centre.y;
        r->m_roiWidth = kArea;
        r->m_roiHeight = kArea;
        return r;
    };
    const auto histogramsOf = [&](int j, const int32_t* h[3]) {
        for (int c = 0; c < 3; ++c) {
            h[c] = m_roiHistograms[j * 3 + c].get();
        }
    };
    for (int j = 0; j < kRotations; ++j) {
        for (int c = 0; c < 3; ++c) {
            // ImageRotate_Int skips pixels that fall outside the frame; without clearing, they
            // would show the previous rotation.
            std::memset(m_rotatedChannels[c]->m_data, 0, kArea * kArea);
        }
        std::memset(m_rotatedMask->m_data, 0, kArea * kArea);
        const auto rotation = makeRecord(j);
        for (int c = 0; c < 3; ++c) {
            ImageRotate_Int(m_channelImages[c]->m_data, rotation, m_rotatedChannels[c]->m_data);
            CreateHistAccum(m_roiHistograms[j * 3 + c].get(), m_rotatedChannels[c]->m_data, kArea, 0, 0, kArea, kArea);
        }
        TimeMeasTic("TrkForg", frameId);
        // The interpolation truncates, so a rotated mask pixel is 1 only where every source pixel
        // with a weight in it is 1. Pixels mixed with background drop out.
        ImageRotate_Int(m_trackMask->m_data, rotation, m_rotatedMask->m_data);
        BinarizeToOne(m_rotatedMask->m_data, m_rotatedMask->m_data, kArea * kArea);
        IntegrateImage(m_rotatedMaskIntegrals[j].get(), m_rotatedMask->m_data, kArea, kArea);
        TimeMeasToc("TrkForg", frameId);
        // CreateDescMap stores just the windows that have a value, so the rest of the grid must
        // already say that it has none.
        std::fill_n(m_descriptorMaps[j].get(), kGrid * kGrid, kNoValue);
        const int32_t* h[3];
        histogramsOf(j, h);
        int32_t unused = 0;
        int bestRow = -1, bestCol = -1;
        const bool found = CreateDescMap(m_rotatedMaskIntegrals[j].get(), h, m_descriptorMaps[j].get(), minimum[j],
                                         unused, bestRow, bestCol, kCoarseFirst, kCoarseLast + 1, kCoarseFirst,
                                         kCoarseLast + 1, kWindowHalf, kWindowHalf, kCoarseStep, true);
        out.m_found = found;
    }

    std::vector<std::shared_ptr<CMFCandidate>> candidates(kMaxCandidates);
    for (auto& c : candidates) {
        c = std::make_shared<CMFCandidate>(CBasicElement::kUnstamped, CBasicElement::kUnstamped);
    }
    int count = 0;
    for (int j = 0; j < kRotations; ++j) {
        TimeMeasTic("NewLogic", frameId);
        // Each rotation is limited by its own minimum, so a poor angle can still supply peaks;
        // ChooseDistantMaxima weighs the angles against each other later.
        InvertDescMap(j, minimum[j]);
        const int32_t* map = m_descriptorMaps[j].get();
        uint8_t* maxima = m_maximaMaps[j]->m_data;
        FindLocalMaxima(m_invertedMaps[j].get(), maxima, 6, 0, kGrid, kGrid);
        // Grid cells without a scored window must not become peaks.
        for (int k = 0; k < kGrid * kGrid; ++k) {
            if (map[k] == kNoValue) {
                maxima[k] = 0;
            }
        }
        DismissMaxOnEdges(maxima);
        FindBlobPeaks(maxima, m_peakMaps[j]->m_data);
        const auto rotation = makeRecord(j);
        const int32_t* h[3];
        histogramsOf(j, h);
        for (int k = 0; k < kGrid * kGrid; ++k) {
            if (m_peakMaps[j]->m_data[k] == 0) {
                continue;
            }
            const int r = k / kGrid;
            const int c = k % kGrid;
            int32_t best = kNoScore, unused = 0;
            int bestRow = -1, bestCol = -1;
            // Searches every pixel within 8 of 4 * r and 4 * c, clamped to the coarse range so
            // that windows stay inside the area. Grid row 10, coarse centre 41, is refined over
            // rows 32..48. Nothing is stored, because the grid has no room for single-pixel steps.
            CreateDescMap(m_rotatedMaskIntegrals[j].get(), h, nullptr, best, unused, bestRow, bestCol,
                          std::max(4 * r - 8, kCoarseFirst), std::min(4 * r + 9, kCoarseLast + 1),
                          std::max(4 * c - 8, kCoarseFirst), std::min(4 * c + 9, kCoarseLast + 1), kWindowHalf,
                          kWindowHalf, 1, false);
            // Keeps count within the candidates allocated above; further peaks are dropped.
            if (count > kMaxCandidates - 1) {
                break;
            }
            CMFCandidate& cand = *candidates[count++];
            cand.m_cost = best;
            cand.m_binValue = m_rotationAngles[j];
            cand.m_binIndex = j;
            cand.m_roiX = bestCol;
            cand.m_roiY = bestRow;
            // Candidates of one rotation share its record, which maps their place in the area back
            // to the frame.
            cand.m_roiRotation = rotation;
            ImageRotateCoordsBackwards(rotation, bestCol, bestRow, cand.m_x, cand.m_y);
        }
    }
    TimeMeasToc("NewLogic", frameId);
    int chosen[2] = {0, 0};
    ChooseDistantMaxima(count, kMaxCandidates, candidates, chosen);
    // Disarms the tracker, so later calls return early until Reposition finds a valid window
    // again.
    m_isActive = false;
    return RC_OK;
}
