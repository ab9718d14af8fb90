/*
 * Learns the shirt's colour and texture from a rectangle below the head, then marks the foreground
 * samples that match, on every second row and column of the 320 x 240 planes. The steps of
 * DoProcess depend on their order: the sample lists and blurred planes feed learning, the
 * histograms feed segmentation, and the raw map gives the shirt's angle. That angle is carried to
 * the next frame, where it places the training rectangle. The histograms are rebuilt on each
 * frame. Init must have allocated the buffers first.
 */
#include "segmentation/CShirtDetector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/CFrameData.h"
#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/MaskKernels.h"
#include "infra/TimeMeas.h"
#include "segmentation/ShirtKernels.h"

ILoggerPointer CShirtDetector::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CShirtDetector");

// The dumps' logger, named in log configurations; no dump is written to it.
namespace {
[[maybe_unused]] const ILoggerPointer s_shirtDumpLogger =
    LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CShirtDetectorDumper");
}  // namespace

namespace {

constexpr int kW = kQvgaWidth;
constexpr int kH = kQvgaHeight;
constexpr int kIntegralStride = kW + 1;   // integral image rows
constexpr int kMaxTexture = CShirtDetector::kTextureLevels - 1;
constexpr int kBins = CShirtDetector::kChromaBins;

// Chromatic means that either plane is further than threshold from the neutral 128. With threshold
// 5, a Cb of 134 is chromatic and 133 is not.
inline bool IsCbCr(int cb, int cr, int threshold)
{
    return std::abs(cr - 128) > threshold || std::abs(cb - 128) > threshold;
}

// Rounds to the nearest multiple of 4, so that neutral lies inside a bin and not on its edge: 126
// to 129 all give bin 32. Values 254 and 255 give 64, one past the last bin, which callers have to
// limit.
inline int ChromaBin(int v)
{
    return (v + 2) / 4;
}

// Bins a chroma sample spreads over: b - 1 .. b + 1 within 0..63; the neutral bin 32 only
// upwards.
inline void BinSpread(int b, int& lo, int& hi)
{
    // The bounds also bring bin 64 back into the table: it gives lo = hi = 63. Bin 0 spreads over
    // 0 and 1.
    lo = b == 32 ? 32 : std::max(b - 1, 0);
    hi = std::min(b + 1, kBins - 1);
}

} // namespace

CShirtDetector::CShirtDetector(std::string description)
    : CCyclicProcessor<CShirtDetectorInput, CShirtDetectorOutput>(std::move(description))
{
}

CShirtDetector::~CShirtDetector()
{
    delete[] m_greyHistogram;
    delete[] m_colourHistogram;
    delete[] m_integralImage;
    delete[] m_sampleRows;
    delete[] m_edgeIndexes;
}

std::string CShirtDetector::Description()
{
    return "ShirtDetector";
}

EReturnCode CShirtDetector::Init()
{
    const EReturnCode rc = CProcessor::Init();
    if (rc != RC_OK) {
        VYR_WARNING(s_logger, "Error calling CProcessor::Init()");
        return rc;
    }
    m_edgeIndexes = new int32_t[kQvgaPixels];
    for (std::shared_ptr<CImage>* image :
         {&m_blurredY, &m_blurredCb, &m_blurredCr, &m_edgeMap, &m_edgeDensity, &m_rawShirtMap}) {
        *image = NewRecordImage(kW, kH, 8);
    }
    m_greyHistogram = new uint16_t[256 * kTextureLevels]();
    m_integralImage = new int32_t[(kH + 1) * kIntegralStride]();
    m_colourHistogram = new uint16_t[kTextureLevels * kBins * kBins]();
    m_sampleRows = new int16_t[kQvgaPixels];
    Reset();
    return RC_OK;
}

// Only the state carried between frames is dropped, no buffer is touched. Without an angle the
// next training rectangle lies straight below the head.
EReturnCode CShirtDetector::Reset()
{
    m_lastShirtAngle = kNoAngle;
    m_lastLearnTime = -1;
    m_chromaticCount = 0;
    m_achromaticCount = 0;
    return RC_OK;
}

EReturnCode CShirtDetector::GetInput()
{
    m_currentFrameData->FillShirtInput(Inputs());
    return RC_OK;
}

EReturnCode CShirtDetector::UpdateWithOutput()
{
    m_currentFrameData->UpdateFromShirtOutput(Outputs());
    return RC_OK;
}

EReturnCode CShirtDetector::OnSuccessfulCalibration(std::shared_ptr<CFrameData> /*frame*/)
{
    m_lastShirtAngle = kNoAngle;
    return RC_OK;
}

EReturnCode CShirtDetector::DoProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("CShirtDetector::Process", frameId);
    // While learning is on, the angle is forgotten on each frame, so the training rectangle does
    // not follow a tilt measured earlier.
    if (Inputs().m_isLearning) {
        m_lastShirtAngle = kNoAngle;
    }
    PreProcess();
    EstimateShirtTrainingRect();
    LearnShirt();
    SegmentShirt();
    PrepareShirtForMapsCombiner();
    // Runs last because it replaces m_lastShirtAngle, which EstimateShirtTrainingRect needed from
    // the previous frame. It takes the raw map, not the dilated one.
    CalcShirtAngle(m_rawShirtMap);
    TimeMeasToc("CShirtDetector::Process", frameId);
    return RC_OK;
}

void CShirtDetector::PreProcess()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    CShirtDetectorInput& in = Inputs();
    TimeMeasTic("Shirt:PreProcess1", frameId);
    // p + 1 and p + 320 stay inside the plane.
    FindNonZeroIndices(in.m_fgdMapC->m_data, kQvgaPixels - kW - 1, m_edgeIndexes, &m_edgeIndexesNum);
    // Rows that the loop below skips keep a count of 0.
    std::memset(m_sampleCounts, 0, sizeof(m_sampleCounts));
    const uint8_t* fgd = in.m_fgdMapB->m_data;
    for (int y = 6; y <= 234; y += 2) {
        const uint8_t* row = fgd + y * kW;
        int16_t* list = m_sampleRows + y * kW;
        int n = 0;
        for (int x = 6; x <= 314; x += 2) {
            // The column is always written, but n advances only on foreground, so the next
            // candidate overwrites a rejected one. With foreground at 6 and 10 but not at 8, the
            // list ends as 6, 10. Entries from n onwards are leftovers, and readers must stop at
            // m_sampleCounts[y].
            list[n] = static_cast<int16_t>(x);
            n += row[x] != 0 ? 1 : 0;
        }
        m_sampleCounts[y] = static_cast<int16_t>(n);
    }
    TimeMeasToc("Shirt:PreProcess1", frameId);

    TimeMeasTic("Shirt:PreProcess2", frameId);
    // A shift of 6 divides by 64, the number of pixels in an 8 x 8 window, which makes the result
    // a mean.
    Blur8x8(*in.m_yQVGA, *m_blurredY, 6);
    Blur8x8(*in.m_crQVGA, *m_blurredCr, 6);
    Blur8x8(*in.m_cbQVGA, *m_blurredCb, 6);
    TimeMeasToc("Shirt:PreProcess2", frameId);

    TimeMeasTic("Shirt:PreProcess3", frameId);
    // The edge map holds only 0 to 2 per pixel, so its blur uses a shift of 2 to keep small counts
    // apart: a sum of 20 gives 5, where a shift of 6 would give 0. Saturate then limits the result
    // to the texture levels of the histograms.
    FindLargeGaps(in.m_yQVGA->m_data, m_edgeMap->m_data, 10);
    Blur8x8(*m_edgeMap, *m_edgeDensity, 2);
    Saturate(m_edgeDensity->m_data, kMaxTexture);
    TimeMeasToc("Shirt:PreProcess3", frameId);
}

void CShirtDetector::Blur8x8(const CImage& src, CImage& dst, int shift)
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("Shirt:Blur8x8", frameId);
    BlurSamples8x8(src.m_data, dst.m_data, m_integralImage, m_sampleRows, m_sampleCounts, shift);
    TimeMeasToc("Shirt:Blur8x8", frameId);
}

// Counts how many of the right and lower neighbours differ by more than threshold. With threshold
// 10, a value of 100 beside 111 and above 110 gives 1. The index list ends before the last row,
// which keeps both reads inside the plane.
void CShirtDetector::FindLargeGaps(const uint8_t* src, uint8_t* dst, int threshold)
{
    for (int i = 0; i < m_edgeIndexesNum; ++i) {
        const int p = m_edgeIndexes[i];
        const int v = src[p];
        dst[p] = static_cast<uint8_t>((std::abs(v - src[p + 1]) > threshold ? 1 : 0) +
                                      (std::abs(v - src[p + kW]) > threshold ? 1 : 0));
    }
}

void CShirtDetector::Saturate(uint8_t* plane, int limit)
{
    const CShirtDetectorInput& in = Inputs();
    for (int i = 0; i < in.m_foregroundIndexesNum; ++i) {
        uint8_t& v = plane[in.m_foregroundIndexes[i]];
        v = static_cast<uint8_t>(std::min<int>(v, limit));
    }
}

// The head position is halved to reach 320 x 240, while the half-width is used as it is. A head at
// (320, 160) with half-width 20 and no tilt puts the centre 52 below (160, 80), at (160, 132), and
// the rectangle becomes 145, 111 to 176, 154. A known angle swings the centre sideways around the
// head.
void CShirtDetector::EstimateShirtTrainingRect()
{
    const CHead& head = *Inputs().m_head;
    const float w = head.m_halfWidth;
    const float a = static_cast<float>(std::max(0.75 * w, 1.0));
    const float b = static_cast<float>(std::max(1.05 * w, 1.0));
    const float theta = m_lastShirtAngle == kNoAngle ? 0.0f : m_lastShirtAngle;
    const int d = static_cast<int>(2.6 * w);
    const float cx = head.m_pos.x * 0.5f + static_cast<float>(d) * std::sin(theta);
    const float cy = head.m_pos.y * 0.5f + static_cast<float>(d) * std::cos(theta);
    // The limits keep the rectangle at least one pixel wide and high even when the head is outside
    // the image. They also keep its even coordinates within 6 to 314 and 6 to 234, the range that
    // PreProcess samples.
    const int left = std::clamp(static_cast<int>(cx - a), 5, 314);
    const int top = std::clamp(static_cast<int>(cy - b), 5, 234);
    const int right = std::clamp(static_cast<int>(cx + a) + 1, 6, 315);
    const int bottom = std::clamp(static_cast<int>(cy + b) + 1, 6, 235);
    m_trainingRect.Set(left, top, right, bottom, CRect::kCorners);
    VYR_TRACE(s_logger, "Shirt Training Rect: " << "left=" << left << ", " << "top=" << top << ", " << "right="
                                                << right << ", " << "bottom=" << bottom);
}

// Two passes over the same samples: the first decides whether skin pixels may count as shirt, the
// second fills the histograms. Each sample adds at most one to a cell, so a cell holds the number
// of training samples close to it, and SegmentShirt compares that number with its limits. The
// rectangle yields fewer than 18000 samples, so the 16-bit cells cannot overflow.
void CShirtDetector::LearnShirt()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    const CShirtDetectorInput& in = Inputs();
    const uint8_t* fgd = in.m_fgdMapB->m_data;
    const uint8_t* skin = in.m_dilatedSkinMap->m_data;
    // Rounding up to even coordinates puts the loops on the same grid as the sample lists used for
    // the blurs; a left edge of 145 starts at 146.
    const int top = m_trainingRect.top + (m_trainingRect.top & 1);
    const int left = m_trainingRect.left + (m_trainingRect.left & 1);
    int nonSkin = 0;
    for (int y = top; y < m_trainingRect.bottom; y += 2) {
        for (int x = left; x < m_trainingRect.right; x += 2) {
            const int p = y * kW + x;
            nonSkin += fgd[p] != 0 && skin[p] == 0 ? 1 : 0;
        }
    }
    std::memset(m_greyHistogram, 0, sizeof(uint16_t) * 256 * kTextureLevels);
    std::memset(m_colourHistogram, 0, sizeof(uint16_t) * kTextureLevels * kBins * kBins);
    m_chromaticCount = 0;
    m_achromaticCount = 0;
    // With fewer than 50 samples free of skin, the rectangle is mostly skin-coloured or nearly
    // empty, and skin pixels are then learnt too. On this grid 50 samples stand for about 200
    // pixels.
    const bool withSkin = nonSkin < 50;
    TimeMeasTic("Shirt:LearnShirt3", frameId);
    for (int y = top; y < m_trainingRect.bottom; y += 2) {
        for (int x = left; x < m_trainingRect.right; x += 2) {
            const int p = y * kW + x;
            if (fgd[p] == 0 || (skin[p] != 0 && !withSkin)) {
                continue;
            }
            const int cb = m_blurredCb->m_data[p];
            const int cr = m_blurredCr->m_data[p];
            // The limit is applied again because Saturate covers only the pixels in the input's
            // index list, and e indexes the histograms.
            const int e = std::min<int>(m_edgeDensity->m_data[p], kMaxTexture);
            // Each sample also counts for neighbouring texture levels, one below and two above,
            // within the table; level 0 spreads over 0 to 2.
            const int e0 = std::max(e - 1, 0);
            const int e1 = std::min(e + 2, kMaxTexture);
            if (IsCbCr(cb, cr, 5)) {
                ++m_chromaticCount;
                int b0, b1, r0, r1;
                BinSpread(ChromaBin(cb), b0, b1);
                BinSpread(ChromaBin(cr), r0, r1);
                for (int t = e0; t <= e1; ++t) {
                    for (int bb = b0; bb <= b1; ++bb) {
                        // Cells are ordered by texture, then Cb, then Cr, and SegmentShirt must
                        // index them in the same way.
                        uint16_t* cell = m_colourHistogram + (t * kBins + bb) * kBins;
                        for (int rr = r0; rr <= r1; ++rr) {
                            ++cell[rr];
                        }
                    }
                }
            } else {
                ++m_achromaticCount;
                const int lum = m_blurredY->m_data[p];
                // Grey samples spread over nine luma levels on each side, which tolerates mild
                // shading; luma 5 fills 0 to 14.
                for (int l = std::max(lum - 9, 0); l <= std::min(lum + 9, 255); ++l) {
                    uint16_t* row = m_greyHistogram + l * kTextureLevels;
                    for (int t = e0; t <= e1; ++t) {
                        ++row[t];
                    }
                }
            }
        }
    }
    TimeMeasToc("Shirt:LearnShirt3", frameId);
    m_lastLearnTime = static_cast<int32_t>(in.m_timestamp);
}

void CShirtDetector::SegmentShirt()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("Shirt:SegmentShirt1", frameId);
    uint8_t* raw = m_rawShirtMap->m_data;
    std::memset(raw, 0, kQvgaPixels);
    // The added 1 avoids 0 / 0 when nothing was learnt. The share is then 0 and grey mode is
    // chosen, where the empty histogram matches no pixel.
    const float rho = static_cast<float>(m_chromaticCount) /
                      static_cast<float>(m_chromaticCount + m_achromaticCount + 1);
    enum { kGrey, kColoured, kMixed } mode = kMixed;
    // One class below five percent is ignored altogether. 97 chromatic and 2 achromatic samples
    // give 0.97 and coloured mode, while 60 and 39 give 0.6 and mixed mode.
    if (rho < 0.05) {
        mode = kGrey;
    } else if (1.0f - rho < 0.05) {
        mode = kColoured;
    }
    // Mixed mode asks for five percent of the class's own samples, at most 7, so that the smaller
    // class can still match. 60 samples give a limit of 3, and 200 reach the cap.
    const double colourLimit = std::min(0.05 * m_chromaticCount, 7.0);
    const double greyLimit = std::min(0.05 * m_achromaticCount, 7.0);
    for (int y = 6; y <= 234; y += 2) {
        const int n = m_sampleCounts[y];
        const int16_t* list = m_sampleRows + y * kW;
        for (int i = 0; i < n; ++i) {
            const int p = y * kW + list[i];
            const int lum = m_blurredY->m_data[p];
            const int cb = m_blurredCb->m_data[p];
            const int cr = m_blurredCr->m_data[p];
            const int e = std::min<int>(m_edgeDensity->m_data[p], kMaxTexture);
            const int cbBin = std::min(ChromaBin(cb), kBins - 1);
            const int crBin = std::min(ChromaBin(cr), kBins - 1);
            const int colour = m_colourHistogram[(e * kBins + cbBin) * kBins + crBin];
            const int grey = m_greyHistogram[lum * kTextureLevels + e];
            bool shirt = false;
            switch (mode) {
            case kGrey:
                // The chroma tolerance is 8 here against 5 in learning, and coloured mode likewise
                // accepts from just above 3, so pixels near the border between the classes are not
                // lost when only one class is in use.
                shirt = std::abs(cr - 128) <= 8 && std::abs(cb - 128) <= 8 && grey > 7;
                break;
            case kColoured:
                shirt = IsCbCr(cb, cr, 3) && colour > 7;
                break;
            case kMixed:
                // The threshold has to equal the one in LearnShirt, so that a pixel is looked up
                // in the histogram that a sample of the same colour went into.
                shirt = IsCbCr(cb, cr, 5) ? colour > colourLimit : grey > greyLimit;
                break;
            }
            raw[p] = shirt ? 255 : 0;
        }
    }
    TimeMeasToc("Shirt:SegmentShirt1", frameId);
    TimeMeasTic("Shirt:SegmentShirt2", frameId);
    // The raw map has marks only on even rows and columns; dilation joins them into areas. It goes
    // to the output and leaves the raw map as it is for CalcShirtAngle.
    DilateImage(*m_rawShirtMap, *Outputs().m_shirtMap, 5);
    TimeMeasToc("Shirt:SegmentShirt2", frameId);
}

void CShirtDetector::PrepareShirtForMapsCombiner()
{
    const int frameId = static_cast<int>(m_currentFrameId);
    TimeMeasTic("Shirt:PrepareShirtForMapsCombiner1", frameId);
    const CShirtDetectorInput& in = Inputs();
    CShirtDetectorOutput& out = Outputs();
    uint8_t* map = out.m_shirtOrSkinMap->m_data;
    const uint8_t* shirt = out.m_shirtMap->m_data;
    const uint8_t* skin = in.m_skinMap->m_data;
    // Only listed foreground pixels are set below, which also cuts off what the dilation spread
    // beyond the silhouette.
    std::memset(map, 0, kQvgaPixels);
    for (int i = 0; i < in.m_foregroundIndexesNum; ++i) {
        const int p = in.m_foregroundIndexes[i];
        map[p] = (shirt[p] | skin[p]) != 0 ? 255 : 0;
    }
    TimeMeasToc("Shirt:PrepareShirtForMapsCombiner1", frameId);
    // The skin map can include the face, so the head is cleared after the two maps are joined.
    RemoveHead(map);
}

// Clears the head rectangle with its two upper corners cut at 45 degrees. With a half-width of 20
// the first row is inset by 10 on each side, the tenth by 1, and later rows are cleared in full.
// The inset counts from rect.top even when that is above the image, so the cut keeps its place.
void CShirtDetector::RemoveHead(uint8_t* map)
{
    const CShirtDetectorInput& in = Inputs();
    const CRect& rect = in.m_headRect;
    const int h = static_cast<int>(0.5f * in.m_head->m_halfWidth);
    const int top = std::max(rect.top, 0);
    const int bottom = std::min(rect.bottom, kH);
    for (int y = top; y < bottom; ++y) {
        const int m = std::max(h - (y - rect.top), 0);
        const int from = std::max(rect.left + m, 0);
        const int to = std::min(rect.right - m, kW);
        // In a narrow rectangle the insets can cross, and a negative length would turn into a huge
        // size for memset.
        if (from < to) {
            std::memset(map + y * kW + from, 0, static_cast<size_t>(to - from));
        }
    }
}

// Takes the median column of the shirt pixels below the head and turns its sideways offset from
// the head into an angle from the vertical. Positive means towards larger x, as in
// EstimateShirtTrainingRect.
void CShirtDetector::CalcShirtAngle(const std::shared_ptr<CImage>& shirtMap)
{
    const CHead& head = *Inputs().m_head;
    const float hx = head.m_pos.x;
    const float hy = head.m_pos.y;
    const float w = head.m_halfWidth;
    const float hh = head.m_halfHeight;
    const int xc = static_cast<int>(0.5f * hx);
    const int yc = static_cast<int>(0.5f * hy);
    const int width = shirtMap->m_width;
    const int height = shirtMap->m_height;
    const int reach = static_cast<int>(2.5f * hh);
    const int x0 = std::max(xc - reach, 0);
    const int x1 = std::min(xc + reach, width - 1);
    const int ys = static_cast<int>(std::min(hh + static_cast<float>(yc), static_cast<float>(height - 1)));
    const int r = static_cast<int>(4.5f * hh);
    const int64_t r2 = static_cast<int64_t>(r) * r;
    int columnCounts[kW] = {};
    int total = 0;
    const uint8_t* image = shirtMap->m_data;
    for (int y = std::max(ys, 0); y < height; ++y) {
        const int dy = y - yc;
        const uint8_t* row = image + static_cast<size_t>(y) * shirtMap->m_stride;
        for (int x = x0; x < x1; ++x) {
            const int dx = x - xc;
            // Keeps a sector below the head centre, 45 degrees to each side and limited in radius.
            // An offset of dx 10, dy 30 passes the first test, dx 30, dy 20 does not.
            if (row[x] != 0 && dy >= std::abs(dx) && static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dy) * dy <= r2) {
                ++columnCounts[x];
                ++total;
            }
        }
    }
    // Without shirt pixels the median stays at the head's column, which makes the offset 0.
    int mc = xc;
    if (x0 < x1 && total > 0) {
        // The median column is the first at which half the pixels are reached, so a few stray
        // pixels far to one side hardly move it. Counts of 1, 3, 1 give a half of 3 and select the
        // second column.
        const int half = (total + 1) / 2;
        int running = 0;
        for (int x = x0; x < x1; ++x) {
            running += columnCounts[x];
            if (running >= half) {
                mc = x;
                break;
            }
        }
    }
    const float theta = m_lastShirtAngle == kNoAngle ? 0.0f : m_lastShirtAngle;
    const float yl = static_cast<float>(static_cast<int>(3.0f * w)) * std::cos(theta) + 0.5f * hy;
    float angle = kNoAngle;
    // The offset is divided by the height of a reference point below the head, tilted by the
    // previous angle. With half-width 20, a head at y = 160 and no earlier tilt, that height is
    // 60, and an offset of 12 gives atan(0.2), about 0.197. When the point falls on the head's own
    // row there is no usable divisor.
    if (static_cast<int>(yl) != yc) {
        angle = std::atan(static_cast<float>(mc - xc) / (yl - static_cast<float>(yc)));
    }
    // The next training rectangle uses the full angle; only the output is limited, to about 20
    // degrees each way.
    m_lastShirtAngle = angle;
    Outputs().m_shirtAngle = std::clamp(angle, -0.35f, 0.35f);
}
