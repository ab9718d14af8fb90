// The two lighting checks of the warning manager and their image kernels.
#include <algorithm>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "Vyr3dLogger/Logger.h"
#include "framework/kernels/ColorKernels.h"
#include "framework/records/RecordImages.h"
#include "infra/CConfig.h"
#include "skeleton/CWarningManager.h"

namespace {

// Uses the same logger name as the warning manager, so messages of both lighting checks appear
// under that name.
ILoggerPointer s_lowLightLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CWarningManager");

// Each bin spans four grey levels, since pixels are shifted right by two before counting.
constexpr int32_t kBins = 64;
constexpr int32_t kLastBin = kBins - 1;
constexpr int32_t kLumaBytes = kQvgaPixels;

// Asks for the error of the latest config request, so it must run directly after the read it
// judges; another read in between would replace the status.
bool ReadFailed(const char* where, const char* name)
{
    if (CConfig::GetInstance().GetLastRequestError() != CConfig::STATUS_OK) {
        VYR_LOG_AS(s_lowLightLogger, LogLevel::Error, where, "Failed reading " << name);
        return true;
    }
    return false;
}

// An out-of-range setting is logged and pulled to the nearest end of 0 to 1 instead of failing
// Init, so 1.4 becomes 1.0.
float ClampUnit(float value, const char* where, const char* name)
{
    if (value < 0.0f || value > 1.0f) {
        VYR_LOG_AS(s_lowLightLogger, LogLevel::Warning, where, name << " out of legitimate bounds.");
        return std::clamp(value, 0.0f, 1.0f);
    }
    return value;
}

// Top-left corners of the half-overlapping blocks of side s along one axis of length n.
template <class F>
void ForEachBlock(int32_t s, F&& f)
{
    // The lower limit of 1 keeps both loops advancing: a side of 1 would otherwise give a step of
    // 0. A side of 16 steps by 8, so tops run 0, 8 and so on up to 224 in a 240-row image.
    const int32_t step = std::max(s / 2, 1);
    for (int32_t top = 0; top <= kQvgaHeight - s; top += step) {
        for (int32_t left = 0; left <= kQvgaWidth - s; left += step) {
            f(top, left);
        }
    }
}

// Smallest cell side for which summing cells beats counting each block.
constexpr int32_t kMinCell = 8;

// Counts nonzero mask pixels in a rectangle that must lie inside the mask. The stride comes from
// the caller, which passes the luma stride, so mask and luma must share one row layout.
int32_t CountCovered(const CImage& mask, int32_t stride, int32_t top, int32_t left, int32_t width, int32_t height)
{
    int32_t covered = 0;
    for (int32_t r = top; r < top + height; ++r) {
        const uint8_t* row = mask.m_data + static_cast<ptrdiff_t>(r) * stride + left;
        for (int32_t c = 0; c < width; ++c) {
            covered += row[c] != 0 ? 1 : 0;
        }
    }
    return covered;
}

void AddHistogram(int32_t* into, const int32_t* bins)
{
    for (int32_t b = 0; b < kBins; ++b) {
        into[b] += bins[b];
    }
}

} // namespace

// Overwrites bins with the counts of one rectangle, which must lie inside the image. The counts
// add up to width times height.
void CalcBlockHistogram(const uint8_t* pixels, int32_t stride, int32_t top, int32_t left, int32_t width,
                        int32_t height, int32_t bins[64])
{
    // Four partial histograms, so runs of equal pixels do not wait on one counter.
    int32_t part[4][kBins] = {};
    for (int32_t r = top; r < top + height; ++r) {
        const uint8_t* row = pixels + static_cast<ptrdiff_t>(r) * stride + left;
        int32_t c = 0;
        for (; c + 4 <= width; c += 4) {
            // The shift maps 0..255 onto bins 0..63, so a pixel of 203 lands in bin 50 and no
            // index can leave the array.
            ++part[0][row[c] >> 2];
            ++part[1][row[c + 1] >> 2];
            ++part[2][row[c + 2] >> 2];
            ++part[3][row[c + 3] >> 2];
        }
        // Takes the pixels left over when the width is not a multiple of four: a width of 10
        // leaves two.
        for (; c < width; ++c) {
            ++part[0][row[c] >> 2];
        }
    }
    for (int32_t b = 0; b < kBins; ++b) {
        bins[b] = part[0][b] + part[1][b] + part[2][b] + part[3][b];
    }
}

// Halves a VGA colour image into colourWork and turns that into grey in dst. colourWork must hold
// a tightly packed QVGA image with three bytes per pixel, and its previous content is lost.
void ReduceRgbToGrey(const uint8_t* src, int32_t srcStride, uint8_t* colourWork, uint8_t* dst, int32_t dstStride)
{
    constexpr int32_t kRowBytes = kVgaWidth * 3;
    const int32_t workStride = kQvgaWidth * 3;
    // HalveImageData receives no stride, so it can only serve rows without padding; any other
    // stride goes through ReduceRgbRows.
    if (srcStride == kRowBytes) {
        HalveImageData(colourWork, src, kQvgaWidth, kQvgaHeight, 3);
    } else {
        ReduceRgbRows(src, srcStride, colourWork);
    }
    // Both matrices wrap the given buffers without copying. Since grey already has the size and
    // type cvtColor needs, the result is written directly into dst instead of a new allocation.
    const cv::Mat colour(kQvgaHeight, kQvgaWidth, CV_8UC3, colourWork, static_cast<size_t>(workStride));
    cv::Mat grey(kQvgaHeight, kQvgaWidth, CV_8UC1, dst, static_cast<size_t>(dstStride));
    cv::cvtColor(colour, grey, cv::COLOR_RGB2GRAY);
}

// Averages every 2 x 2 pixel group per channel, first adding two rows and then neighbouring
// columns. The division truncates: 10, 11, 12 and 14 sum to 47 and give 11.
void ReduceRgbRows(const uint8_t* src, int32_t srcStride, uint8_t* colourWork)
{
    constexpr int32_t kRowBytes = kVgaWidth * 3;
    const int32_t workStride = kQvgaWidth * 3;
    // Sixteen bits are needed because two bytes can sum to 510. The later sum of two pairs is at
    // most 1020, which the shift brings back to 255.
    uint16_t pairs[kRowBytes];
    for (int32_t y = 0; y < kQvgaHeight; ++y) {
        const uint8_t* r0 = src + static_cast<ptrdiff_t>(2 * y) * srcStride;
        const uint8_t* r1 = r0 + srcStride;
        for (int32_t i = 0; i < kRowBytes; ++i) {
            pairs[i] = static_cast<uint16_t>(r0[i] + r1[i]);
        }
        uint8_t* out = colourWork + static_cast<ptrdiff_t>(y) * workStride;
        for (int32_t x = 0; x < kQvgaWidth; ++x) {
            // One output pixel consumes two source pixels of three channels, hence six entries;
            // p[0] and p[3] are the same channel of neighbouring pixels.
            const uint16_t* p = pairs + 6 * x;
            out[3 * x] = static_cast<uint8_t>((p[0] + p[3]) >> 2);
            out[3 * x + 1] = static_cast<uint8_t>((p[1] + p[4]) >> 2);
            out[3 * x + 2] = static_cast<uint8_t>((p[2] + p[5]) >> 2);
        }
    }
}

// ---- low light

EReturnCode CWarningManager::CLowLight::Init()
{
    const char* where = "CWarningManager::CLowLight::Init";
    CConfig& config = CConfig::GetInstance();
    // Each value is read into a local and stored only after its status check. A failure therefore
    // leaves that threshold and the later ones as they were, while earlier ones already hold their
    // new values.
    const int32_t avg = config.GetInteger(L"/Skeleton/Warnings/ThresholdImgAvgPixel");
    if (ReadFailed(where, "WARNINGS_THRESHOLD_IMG_AVG_PIXEL")) {
        return RC_ERROR;
    }
    m_thresholdImgAvgPixel = avg;
    const int32_t stdDev = config.GetInteger(L"/Skeleton/Warnings/ThresholdImgStd");
    if (ReadFailed(where, "WARNINGS_THRESHOLD_IMG_STD")) {
        return RC_ERROR;
    }
    m_thresholdImgStd = stdDev;
    const int32_t high = config.GetInteger(L"/Skeleton/Warnings/ThresholdLightHigh");
    if (ReadFailed(where, "WARNINGS_THRESHOLD_LIGHT_HIGH")) {
        return RC_ERROR;
    }
    m_thresholdLightHigh = high;
    const float ratio = config.GetFloat(L"/Skeleton/Warnings/ThresholdLightHighRatio");
    if (ReadFailed(where, "WARNINGS_THRESHOLD_LIGHT_HIGH_RATIO")) {
        return RC_ERROR;
    }
    m_thresholdLightHighRatio = ratio;
    return RC_OK;
}

// Warns when the picture is dark on average and has few bright pixels, provided there is a static
// user or a face has been seen. Once a face has been seen, the picture must also have low
// contrast.
bool CWarningManager::CLowLight::CheckIssueWarning(CWarningManager& manager) const
{
    const CImage& luma = *manager.Inputs().m_yQVGA;
    const uint8_t* pixels = luma.m_data;
    // Limits reading to the actual buffer. The divisors below stay at the full image size, so
    // pixels absent from a shorter buffer weigh as zero.
    const int32_t bytes = std::min(kLumaBytes, luma.m_size);
    constexpr int32_t kSamples = kLumaBytes / 4;
    int64_t sum = 0;
    int32_t high = 0;
    // Every fourth pixel is enough for the mean and the bright share, which matches kSamples being
    // a quarter of the image.
    for (int32_t i = 0; i < bytes; i += 4) {
        sum += pixels[i];
        high += pixels[i] > m_thresholdLightHigh ? 1 : 0;
    }
    const float mean = static_cast<float>(sum) / static_cast<float>(kSamples);
    const float percHigh = static_cast<float>(high) / static_cast<float>(kSamples);
    VYR_LOG_AS(s_lowLightLogger, LogLevel::Debug, "CWarningManager::CLowLight::CheckIssueWarning",
               "Low Light warning: avg = " << mean);
    VYR_LOG_AS(s_lowLightLogger, LogLevel::Debug, "CWarningManager::CLowLight::CheckIssueWarning",
               "Low Light warning: percHigh = " << percHigh);
    // Both conditions must hold: a dark scene with a large enough bright area, such as a lamp or
    // window, is not reported here.
    if (!(mean < static_cast<float>(m_thresholdImgAvgPixel) && percHigh < m_thresholdLightHighRatio)) {
        return false;
    }
    const bool faceKnown = manager.m_lastFaceTimestamp != kNone;
    if (!manager.m_isStaticUser && !faceKnown) {
        return false;
    }
    // The costlier contrast test reads all pixels and runs only once a face has been seen; with
    // just a static user, darkness alone decides.
    if (faceKnown) {
        // Needs 64 bits: 76800 pixels of 255 give a sum of squares near 4.99 billion, beyond a
        // 32-bit integer.
        int64_t squares = 0;
        for (int32_t i = 0; i < bytes; ++i) {
            squares += static_cast<int64_t>(pixels[i]) * pixels[i];
        }
        // Variance is the mean of the squares minus the square of the mean. Half the pixels at 10
        // and half at 30 give 500 - 400 = 100, a deviation of 10. The mean comes from the quarter
        // sample, so this is an approximation. Comparing with the squared threshold avoids a
        // square root.
        const double variance = static_cast<double>(squares) / kLumaBytes - static_cast<double>(mean) * mean;
        if (variance > static_cast<double>(m_thresholdImgStd) * m_thresholdImgStd) {
            return false;
        }
    }
    return true;
}

// ---- strong backlighting

EReturnCode CWarningManager::CStrongBacklighting::Init()
{
    const char* where = "CWarningManager::CStrongBacklighting::Init";
    CConfig& config = CConfig::GetInstance();
    // Ties a config key to the name used in messages and to the member it fills, so one loop can
    // read, check and clamp all the fractions.
    struct FloatKey {
        const wchar_t* key;
        const char* name;
        float* member;
    };
    const FloatKey floats[] = {
        {L"/Skeleton/Warnings/BacklightingFgdThresh", "WARNINGS_BACKLIGHTING_FGD_THRESH", &m_fgdThresh},
        {L"/Skeleton/Warnings/BacklightingGlobalSatMinBrightness", "WARNINGS_BACKLIGHTING_GLOBAL_SAT_MIN_BRIGHTNESS",
         &m_globalSatMinBrightness},
        {L"/Skeleton/Warnings/BacklightingGlobalSatRatioThresh", "WARNINGS_BACKLIGHTING_GLOBAL_SAT_RATIO_THRESH",
         &m_globalSatRatioThresh},
        {L"/Skeleton/Warnings/BacklightingBlackMassThresh", "WARNINGS_BACKLIGHTING_BLACK_MASS_THRESH",
         &m_blackMassThresh},
        {L"/Skeleton/Warnings/BacklightingWhiteMassThresh", "WARNINGS_BACKLIGHTING_WHITE_MASS_THRESH",
         &m_whiteMassThresh},
        {L"/Skeleton/Warnings/BacklightingSatMinBrightnessWhite", "WARNINGS_BACKLIGHTING_SAT_MIN_BRIGHTNESS_WHITE",
         &m_satMinBrightnessWhite},
        {L"/Skeleton/Warnings/BacklightingSatMinBrightnessBlack", "WARNINGS_BACKLIGHTING_SAT_MIN_BRIGHTNESS_BLACK",
         &m_satMinBrightnessBlack},
    };
    for (const FloatKey& k : floats) {
        const float value = config.GetFloat(k.key);
        if (ReadFailed(where, k.name)) {
            // Leaving here skips the work images allocated at the end, and CheckIssueWarning
            // relies on them to know whether it may judge.
            return RC_ERROR;
        }
        *k.member = ClampUnit(value, where, k.name);
    }
    const int32_t blockSize = config.GetInteger(L"/Skeleton/Warnings/BacklightingBlockSize");
    if (ReadFailed(where, "WARNINGS_BACKLIGHTING_BLOCK_SIZE")) {
        return RC_ERROR;
    }
    m_blockSize = blockSize;
    // The block must fit the image height and still be large enough to halve: 300 becomes 240 and
    // 2 becomes 5. As with the fractions, a bad value only logs a warning.
    if (blockSize < 5 || blockSize > kQvgaHeight) {
        VYR_LOG_AS(s_lowLightLogger, LogLevel::Warning, where,
                   "WARNINGS_BACKLIGHTING_BLOCK_SIZE out of legitimate bounds.");
        m_blockSize = std::clamp(blockSize, 5, static_cast<int32_t>(kQvgaHeight));
    }
    const bool useMask = config.GetBoolean(L"/Skeleton/Warnings/BacklightingUseFgdMaskForBlackMass");
    if (ReadFailed(where, "WARNINGS_BACKLIGHTING_USE_FGD_MASK_FOR_BLACK_MASS")) {
        return RC_ERROR;
    }
    m_useFgdMaskForBlackMass = useMask;
    const FloatKey tail[] = {
        {L"/Skeleton/Warnings/BacklightingBlockInFgdThresh", "WARNINGS_BACKLIGHTING_BLOCK_IN_FGD_THRESH",
         &m_blockInFgdThresh},
        {L"/Skeleton/Warnings/BacklightingWhiteBlackDiffThresh", "WARNINGS_BACKLIGHTING_WHITE_BLACK_DIFF_THRESH",
         &m_whiteBlackDiffThresh},
    };
    for (const FloatKey& k : tail) {
        const float value = config.GetFloat(k.key);
        if (ReadFailed(where, k.name)) {
            return RC_ERROR;
        }
        *k.member = ClampUnit(value, where, k.name);
    }
    // Allocated after every read has succeeded, so on a first Init their presence means that all
    // settings are loaded.
    m_lumaWork = NewRecordImage(kQvgaWidth, kQvgaHeight, 8);
    m_colourWork = NewRecordImage(kQvgaWidth, kQvgaHeight, 24);
    return RC_OK;
}

// Looks for the outermost occupied bin at each end of the histogram and accepts it only when it is
// extreme enough for minBrightness. An end that fails the test keeps its default bin and a mass of
// 0, so the two ends are judged independently.
CWarningManager::SaturatedBins CWarningManager::CStrongBacklighting::FindSaturatedBins(const int32_t bins[64],
                                                                                       float minBrightness)
{
    SaturatedBins result;   // an empty histogram keeps dark 0, bright 63 and both masses 0
    int32_t b = kLastBin;
    while (b >= 0 && bins[b] == 0) {
        --b;
    }
    // With minBrightness 0.8 the limit is 50.4, so the brightest occupied bin must be 51 or
    // higher.
    if (b >= 0 && static_cast<float>(b) >= static_cast<float>(kLastBin) * minBrightness) {
        result.bright = b;
        result.brightMass = bins[b];
        // If the next bin inward is fuller, the peak moves there but the mass includes both. With
        // 5 pixels in bin 63 and 40 in bin 62, bright becomes 62 and brightMass 45.
        if (b > 0 && bins[b - 1] > bins[b]) {
            result.bright = b - 1;
            result.brightMass += bins[b - 1];
        }
    }
    int32_t d = 0;
    while (d < kBins && bins[d] == 0) {
        ++d;
    }
    // The mirrored limit for the dark end: minBrightness 0.8 gives 12.6, so the darkest occupied
    // bin must be 12 or lower. The neighbour rule below mirrors the bright end too.
    if (d < kBins && static_cast<double>(kLastBin) * (1.0 - static_cast<double>(minBrightness)) >= d) {
        result.dark = d;
        result.darkMass = bins[d];
        if (d < kLastBin && bins[d + 1] > bins[d]) {
            result.dark = d + 1;
            result.darkMass += bins[d + 1];
        }
    }
    return result;
}

// Calls f(top, left, covered, histogram) for every block in row order: covered counts the
// foreground pixels of the block (0 without a foreground), histogram() gives its 64 bins. With
// whole, also the histogram of the whole image.
template <class F>
void CWarningManager::CStrongBacklighting::ForEachBlockHistogram(const CImage& luma, const CImage* foreground,
                                                                 int32_t* whole, F&& f) const
{
    // Chooses between two ways of producing the same block histograms. Counting each block
    // directly works for every side, while summing shared cells avoids counting overlapping pixels
    // again.
    const int32_t s = m_blockSize;
    const int32_t step = s / 2;
    int32_t histogram[kBins];
    // Cells need an even side, because two halves must make up exactly one block, and a side of at
    // least 16. Sides 15 and 17 therefore take the direct path, and 16 uses cells.
    if (s % 2 != 0 || step < kMinCell || s > kQvgaHeight) {
        ForEachBlock(s, [&](int32_t top, int32_t left) {
            const int32_t covered = foreground != nullptr ? CountCovered(*foreground, luma.m_stride, top, left, s, s) : 0;
            // The histogram is built only if f asks for it, so a block rejected on its coverage
            // costs no histogram. The returned pointer refers to one shared buffer that the next
            // request overwrites, so f must not keep it.
            f(top, left, covered, [&]() -> const int32_t* {
                CalcBlockHistogram(luma.m_data, luma.m_stride, top, left, s, s, histogram);
                return histogram;
            });
        });
        // Blocks overlap, so their histograms cannot be added up for the whole image; it is
        // counted separately.
        if (whole != nullptr) {
            CalcBlockHistogram(luma.m_data, luma.m_stride, 0, 0, kQvgaWidth, kQvgaHeight, whole);
        }
        return;
    }
    // Each block is 2 x 2 cells of side step; the cells tile [0, cellsX * step) x [0, cellsY * step).
    const int32_t cellsX = (kQvgaWidth - s) / step + 2;
    // A side of 32 gives step 16 and 20 x 15 cells, which cover 320 x 240 exactly. A side of 50
    // gives step 25 and 12 x 9 cells, which cover only 300 x 225.
    const int32_t cellsY = (kQvgaHeight - s) / step + 2;
    if (whole != nullptr) {
        std::fill(whole, whole + kBins, 0);
    }
    // Two rows of cells suffice, because a block spans just two. Zeroing the coverage makes the
    // sums passed to f come out as 0 without a foreground. These buffers are kept in the object,
    // so calls on one instance must not overlap.
    for (int32_t i = 0; i < 2; ++i) {
        m_cells.bins[i].resize(static_cast<size_t>(cellsX) * kBins);
        m_cells.covered[i].assign(static_cast<size_t>(cellsX), 0);
    }
    // Counts one row of cells into the given slot. Cells do not overlap, so adding each to whole
    // here counts its pixels once.
    const auto fillRow = [&](int32_t row, int32_t slot) {
        int32_t* bins = m_cells.bins[slot].data();
        for (int32_t j = 0; j < cellsX; ++j) {
            CalcBlockHistogram(luma.m_data, luma.m_stride, row * step, j * step, step, step, bins + j * kBins);
            if (whole != nullptr) {
                AddHistogram(whole, bins + j * kBins);
            }
            if (foreground != nullptr) {
                m_cells.covered[slot][j] = CountCovered(*foreground, luma.m_stride, row * step, j * step, step, step);
            }
        }
    };
    // The first row must be ready before the loop, which fills only the row below the current one.
    fillRow(0, 0);
    for (int32_t k = 0; k + 1 < cellsY; ++k) {
        // The slots swap roles each round: at k = 0 row 1 goes into slot 1, and at k = 1 row 2
        // overwrites row 0 in slot 0, which no later block needs.
        const int32_t upper = k % 2;
        const int32_t lower = 1 - upper;
        fillRow(k + 1, lower);
        const int32_t* a = m_cells.bins[upper].data();
        const int32_t* b = m_cells.bins[lower].data();
        const int32_t* ca = m_cells.covered[upper].data();
        const int32_t* cb = m_cells.covered[lower].data();
        for (int32_t j = 0; j + 1 < cellsX; ++j) {
            f(k * step, j * step, ca[j] + ca[j + 1] + cb[j] + cb[j + 1], [&]() -> const int32_t* {
                const int32_t* a0 = a + j * kBins;
                const int32_t* b0 = b + j * kBins;
                for (int32_t i = 0; i < kBins; ++i) {
                    // Adding kBins to the index reaches the cell to the right, so this sums the
                    // upper pair and the lower pair of the block.
                    histogram[i] = a0[i] + a0[i + kBins] + b0[i] + b0[i + kBins];
                }
                return histogram;
            });
        }
    }
    // Adds the strips the cells did not reach. With a side of 50 these are 20 columns on the
    // right, only 225 rows high, and 15 full-width rows at the bottom, so the corner is counted
    // once. The block buffer is free for reuse because the callbacks are done.
    if (whole != nullptr) {
        const int32_t coveredWidth = cellsX * step;
        const int32_t coveredHeight = cellsY * step;
        if (coveredWidth < kQvgaWidth) {
            CalcBlockHistogram(luma.m_data, luma.m_stride, 0, coveredWidth, kQvgaWidth - coveredWidth, coveredHeight,
                               histogram);
            AddHistogram(whole, histogram);
        }
        if (coveredHeight < kQvgaHeight) {
            CalcBlockHistogram(luma.m_data, luma.m_stride, coveredHeight, 0, kQvgaWidth, kQvgaHeight - coveredHeight,
                               histogram);
            AddHistogram(whole, histogram);
        }
    }
}

// Finds the block whose dark peak stands out most and returns its score and bin. The pass also
// fills whole for the entire image, including blocks skipped by the mask, which saves the caller
// another count.
void CWarningManager::CStrongBacklighting::CalcBlackMass(const CImage& luma, const CImage* foreground, float& score,
                                                          int32_t& bin, int32_t* whole) const
{
    // Any judged block scores at least 0 and so replaces this start value. If the mask rejects all
    // blocks, -1 and the last bin remain.
    score = -1.0f;
    bin = kLastBin;
    const int32_t s = m_blockSize;
    const CImage* mask = m_useFgdMaskForBlackMass ? foreground : nullptr;
    ForEachBlockHistogram(luma, mask, whole, [&](int32_t, int32_t, int32_t covered, auto&& histogramOf) {
        // Skips blocks with too little foreground before asking for a histogram. With a side of
        // 32, 512 covered pixels of 1024 give 0.5.
        if (mask != nullptr && static_cast<float>(covered) / static_cast<float>(s * s) < m_blockInFgdThresh) {
            return;
        }
        const int32_t* histogram = histogramOf();
        const SaturatedBins bins = FindSaturatedBins(histogram, m_satMinBrightnessBlack);
        int32_t sum = 0;
        // The bright peak is left out, so the score compares the dark peak with everything below
        // the bright one. 400 dark pixels and 599 in between give 400 / 1000 = 0.4; the added 1
        // prevents a division by zero.
        for (int32_t i = bins.dark; i < bins.bright; ++i) {
            sum += histogram[i];
        }
        const float blockScore = static_cast<float>(histogram[bins.dark]) / static_cast<float>(sum + 1);
        // The strict comparison keeps the first block in row order when scores tie.
        if (blockScore > score) {
            score = blockScore;
            bin = bins.dark;
        }
    });
}

// The mirror of CalcBlackMass: it scores the bright peak against the pixels above the dark one. It
// considers every block without a foreground mask.
void CWarningManager::CStrongBacklighting::CalcWhiteMass(const CImage& luma, float& score, int32_t& bin) const
{
    score = -1.0f;
    bin = 0;
    ForEachBlockHistogram(luma, nullptr, nullptr, [&](int32_t, int32_t, int32_t, auto&& histogramOf) {
        const int32_t* histogram = histogramOf();
        const SaturatedBins bins = FindSaturatedBins(histogram, m_satMinBrightnessWhite);
        int32_t sum = 0;
        for (int32_t i = bins.dark + 1; i <= bins.bright; ++i) {
            sum += histogram[i];
        }
        const float blockScore = static_cast<float>(histogram[bins.bright]) / static_cast<float>(sum + 1);
        if (blockScore > score) {
            score = blockScore;
            bin = bins.bright;
        }
    });
}

// Counts the image itself, for use when no whole-image histogram is at hand; CheckIssueWarning
// instead reuses the one from CalcBlackMass.
float CWarningManager::CStrongBacklighting::CalcGlobalSaturationRatio(const CImage& luma) const
{
    int32_t histogram[kBins];
    CalcBlockHistogram(luma.m_data, luma.m_stride, 0, 0, kQvgaWidth, kQvgaHeight, histogram);
    return GlobalSaturationRatio(histogram);
}

// Share of the image lying in the two extreme peaks: 7680 dark and 15360 bright pixels of 76800
// give 0.3. The histogram must cover the full QVGA image for the divisor to fit.
float CWarningManager::CStrongBacklighting::GlobalSaturationRatio(const int32_t whole[64]) const
{
    const SaturatedBins bins = FindSaturatedBins(whole, m_globalSatMinBrightness);
    return static_cast<float>(bins.darkMass + bins.brightMass) / static_cast<float>(kLumaBytes);
}

// Makes a QVGA luma image from the original frame, or returns null when the image is too small or
// is neither 24 nor 32 bits deep. The result still belongs to this object and is overwritten by
// the next call.
const CImage* CWarningManager::CStrongBacklighting::ReduceOriginal(const CImage& original)
{
    if (!m_lumaWork || !m_colourWork || original.m_data == nullptr || original.m_width < kVgaWidth ||
        original.m_height < kVgaHeight) {
        return nullptr;
    }
    if (original.m_bitsPerPixel == 32) {
        // Allocated on first use, since only 32-bit originals need it, and then kept for later
        // frames.
        if (!m_wideWork) {
            m_wideWork = NewRecordImage(kQvgaWidth, kQvgaHeight, 32);
        }
        // The wide work image holds the picked pixels; the luma comes from it.
        for (int32_t y = 0; y < kQvgaHeight; ++y) {
            // Takes the top-left pixel of each 2 x 2 group without averaging, unlike the 24-bit
            // path. Stepping by 8 bytes skips one 4-byte pixel.
            const uint8_t* in = original.m_data + static_cast<ptrdiff_t>(2 * y) * original.m_stride;
            uint32_t* out = reinterpret_cast<uint32_t*>(m_wideWork->m_data + static_cast<ptrdiff_t>(y) * m_wideWork->m_stride);
            for (int32_t x = 0; x < kQvgaWidth; ++x) {
                std::memcpy(&out[x], in + 8 * x, 4);
            }
        }
        for (int32_t y = 0; y < kQvgaHeight; ++y) {
            const uint8_t* p = m_wideWork->m_data + static_cast<ptrdiff_t>(y) * m_wideWork->m_stride;
            uint8_t* out = m_lumaWork->m_data + static_cast<ptrdiff_t>(y) * m_lumaWork->m_stride;
            for (int32_t x = 0; x < kQvgaWidth; ++x, p += 4) {
                // Fixed-point luma with weights 0.299, 0.587 and 0.114 that sum to 65536, so the
                // result cannot exceed 255. Adding 32768 rounds to nearest: 100, 150, 50 gives
                // 124.
                out[x] = static_cast<uint8_t>((19595u * p[0] + 38470u * p[1] + 7471u * p[2] + 32768u) >> 16);
            }
        }
    } else if (original.m_bitsPerPixel == 24) {
        ReduceRgbToGrey(original.m_data, original.m_stride, m_colourWork->m_data, m_lumaWork->m_data,
                        m_lumaWork->m_stride);
    } else {
        return nullptr;
    }
    return m_lumaWork.get();
}

// Runs the inexpensive conditions first and touches pixels only when no head is present, no face
// was seen recently, and a static user fills enough of the picture. Then a dark peak, a bright
// peak, their distance and the overall saturation must each pass.
bool CWarningManager::CStrongBacklighting::CheckIssueWarning(CWarningManager& manager)
{
    // Without work images Init failed: no judgement.
    if (!m_lumaWork || !m_colourWork) {
        return false;
    }
    const CWarningManagerInput& in = manager.Inputs();
    if (in.m_head) {
        return false;
    }
    if (manager.m_lastFaceFrameId != kNone) {
        const int64_t since = static_cast<int64_t>(manager.m_currentFrameId) - manager.m_lastFaceFrameId;
        // Waits for more than five frames, or one search cycle if longer, after the last face.
        // With 3 search blocks and a face in frame 100, checking resumes at frame 106.
        if (since <= std::max<int64_t>(in.m_searchBlocksNum, 5)) {
            return false;
        }
    }
    if (!(manager.m_foregroundRatio > m_fgdThresh) || !manager.m_isStaticUser) {
        return false;
    }
    const CImage& luma = *in.m_yQVGA;
    float blackScore = 0.0f;
    int32_t blackBin = 0;
    int32_t whole[kBins];
    CalcBlackMass(luma, in.m_fgdMapB.get(), blackScore, blackBin, whole);
    if (!(blackScore > m_blackMassThresh)) {
        return false;
    }
    const CImage* whiteImage = &luma;
    // After a colour transformation the luma no longer shows the original brightness, so white is
    // measured on the untransformed image. Without a usable original there is no warning.
    if (in.m_colorTransformed) {
        whiteImage = in.m_image ? ReduceOriginal(*in.m_image) : nullptr;
        if (whiteImage == nullptr) {
            return false;
        }
    }
    float whiteScore = 0.0f;
    int32_t whiteBin = 0;
    CalcWhiteMass(*whiteImage, whiteScore, whiteBin);
    // The distance threshold is a fraction of the 256 grey levels, and the factor 0.25 converts
    // levels to bins: 0.25 requires more than 16 bins between the peaks.
    if (!(whiteScore > m_whiteMassThresh) ||
        !(static_cast<float>(whiteBin - blackBin) > m_whiteBlackDiffThresh * 256.0f * 0.25f)) {
        return false;
    }
    return GlobalSaturationRatio(whole) > m_globalSatRatioThresh;
}
