/*
 * Measures how the picture's brightness changed since the previous frame, accumulates the changes
 * into a gain and shift per channel, and maps pixels back through lookup tables. ProcessFrame runs
 * the sequence: estimate, accumulate or freeze, rebuild the tables, then keep the uncorrected
 * input as the next reference. Tables persist between frames and are rebuilt when a change is
 * reported, so a steady picture keeps its last correction. The histograms are scratch shared by
 * estimation and table building, so one instance cannot serve two threads at once.
 */
#include "segmentation/CColorStabilizer.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Vyr3dLogger/Logger.h"
#include "framework/kernels/SimdLevel.h"
#include "infra/TimeMeas.h"

ILoggerPointer CColorStabilizer::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CColorStabilizer");

namespace {

constexpr int32_t kFrameWidth = 640;
constexpr int32_t kFrameHeight = 480;
constexpr int32_t kMaxBlocks = 64;

int32_t RoundHalfAwayF(float v)
{
    return v > 0 ? static_cast<int32_t>(v + 0.5f) : static_cast<int32_t>(v - 0.5f);
}

// Clip level at one end of a channel's histogram: bins walked in the given order.
int32_t ClipLevel(const int32_t* histogram, const int32_t* bins, int32_t count, int32_t none)
{
    int32_t largest = -1;
    int32_t largestBin = none;
    int32_t second = -1;
    int32_t smallest = 999999;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t h = histogram[bins[i]];
        // The strict comparison keeps the first of equal bins, which is the one nearest black or
        // white, as the callers list bins from the end inward.
        if (h > largest) {
            second = largest;
            largest = h;
            largestBin = bins[i];
        } else if (h > second) {
            second = h;
        }
        smallest = std::min(smallest, h);
    }
    second = std::max(second, 0);
    // A bin with more than 36 samples is accepted outright; a smaller one must stand out. Counts
    // of 20, 10 and a smallest of 3 pass, since 20 exceeds both 1.5 * 10 and 5 * 3; with a
    // smallest of 4 they fail.
    const bool peaked = static_cast<double>(largest) > 1.5 * second && largest > 18 && largest > 5 * smallest;
    return (peaked || largest > 36) ? largestBin : none;
}

} // namespace

// The joint histogram can stay uninitialised because BuildIntensityMapping clears it before
// counting.
CColorStabilizer::CColorStabilizer() : m_jointHistogram(std::make_unique_for_overwrite<int32_t[]>(256 * 256))
{
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t v = 0; v < 256; ++v) {
            m_lut[c][v] = static_cast<uint8_t>(v);
            m_baseLut[c][v] = static_cast<uint8_t>(v);
        }
    }
}

CColorStabilizer::~CColorStabilizer()
{
    m_prevImage.reset();
}

// The tables are not touched; they follow at the next CalcTransformLUTs call with changed set.
void CColorStabilizer::ResetParameters()
{
    for (int32_t c = 0; c < 3; ++c) {
        m_cummShift[c] = 0.0f;
        m_cummMul[c] = 1.0f;
    }
    m_framesWithoutChange = 0;
    m_frozen = false;
}

bool CColorStabilizer::TablesAreIdentity() const
{
    for (int32_t c = 0; c < 3; ++c) {
        for (int32_t v = 0; v < 256; ++v) {
            if (m_lut[c][v] != v) {
                return false;
            }
        }
    }
    return true;
}

// The stored previous image shares the input's buffer, and so does output while the tables are the
// identity. Writing to those pixels before the next call would distort the next estimate.
void CColorStabilizer::ProcessFrame(const std::shared_ptr<CImage>& input, std::shared_ptr<CImage>& output,
                                    bool& applied)
{
    if (!m_prevImage) {
        ResetParameters();
        m_prevImage = input;
    } else {
        const Transform t = EstimateTransform(*input);
        if (t.changed) {
            m_framesWithoutChange = 0;
            if (!m_frozen) {
                UpdateCumulativeParameters(t);
            }
        } else {
            const int32_t n = m_framesWithoutChange + 1;
            // The eighth unchanged frame in a row ends a freeze, and drift is measured afresh from
            // there. A changed frame in between restarts the count.
            if (n > 7 && m_frozen) {
                ResetParameters();
            } else {
                m_framesWithoutChange = n;
            }
        }
        bool outOfRange = false;
        for (int32_t c = 0; c < 3; ++c) {
            // The gain limits are reciprocal, 3/2 and 2/3, so brightening and darkening are
            // bounded alike.
            outOfRange = outOfRange || std::fabs(m_cummShift[c]) > 50.0f || m_cummMul[c] > 1.5f ||
                         m_cummMul[c] < 0.6666667f;
        }
        if (outOfRange) {
            ResetParameters();
            // Has to follow ResetParameters, which clears the flag. While it is set, changes are
            // still estimated but no longer accumulated.
            m_frozen = true;
        }
        // Runs before m_prevImage is replaced, because clipping is judged on the previous image.
        CalcTransformLUTs(t.changed);
        m_prevImage = input;
    }

    if (!TablesAreIdentity()) {
        applied = true;
        const int frameId = static_cast<int>(input->m_frameId);
        TimeMeasTic("CColorStabilizer::ApplyInverseCameraParameters", frameId);
        ApplyInverseCameraParameters(*input, *output);
        TimeMeasToc("CColorStabilizer::ApplyInverseCameraParameters", frameId);
    } else {
        applied = false;
        output = input;
    }
}

namespace {

// Sums of current - previous per channel over one block's samples: every other pixel of every
// other row, samples x samples of them from (x0, y0).
void BlockChangeSums(const CImage& input, const CImage& prev, int32_t x0, int32_t y0, int32_t samples,
                     int32_t sum[3])
{
    sum[0] = sum[1] = sum[2] = 0;
    for (int32_t i = 0; i < samples; ++i) {
        // With 40 samples the offsets run from 0 to 78 and so span an 80-pixel block.
        const int32_t y = y0 + 2 * i;
        const uint8_t* cur = input.m_data + static_cast<size_t>(y) * input.m_stride;
        const uint8_t* old = prev.m_data + static_cast<size_t>(y) * prev.m_stride;
        for (int32_t j = 0; j < samples; ++j) {
            const int32_t x = 3 * (x0 + 2 * j);
            sum[0] += cur[x] - old[x];
            sum[1] += cur[x + 1] - old[x + 1];
            sum[2] += cur[x + 2] - old[x + 2];
        }
    }
}

// Per byte of the first `bytes` of a row, current - previous summed over `samples` rows taken
// every other row from y0. Exact in 16 bits while samples * 255 fits.
__attribute__((target("avx2"))) void ColumnChangeSumsAvx2(const CImage& input, const CImage& prev, int32_t y0,
                                                         int32_t samples, int32_t bytes, int16_t* sums)
{
    const int32_t vectors = bytes / 32;
    for (int32_t v = 0; v < vectors; ++v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums) + 2 * v, _mm256_setzero_si256());
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums) + 2 * v + 1, _mm256_setzero_si256());
    }
    std::fill(sums + 32 * vectors, sums + bytes, int16_t{0});
    for (int32_t i = 0; i < samples; ++i) {
        const int32_t y = y0 + 2 * i;
        const uint8_t* cur = input.m_data + static_cast<size_t>(y) * input.m_stride;
        const uint8_t* old = prev.m_data + static_cast<size_t>(y) * prev.m_stride;
        for (int32_t v = 0; v < vectors; ++v) {
            // Bytes 0-15 and 16-31 of the chunk widened in order.
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cur) + v);
            const __m256i o = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(old) + v);
            const __m256i cLow = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(c));
            const __m256i cHigh = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(c, 1));
            const __m256i oLow = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(o));
            const __m256i oHigh = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(o, 1));
            __m256i* at = reinterpret_cast<__m256i*>(sums) + 2 * v;
            _mm256_storeu_si256(at, _mm256_add_epi16(_mm256_loadu_si256(at), _mm256_sub_epi16(cLow, oLow)));
            _mm256_storeu_si256(at + 1,
                                _mm256_add_epi16(_mm256_loadu_si256(at + 1), _mm256_sub_epi16(cHigh, oHigh)));
        }
        // Covers the bytes after the last full group of 32; a 1920-byte row makes 60 groups and
        // leaves none.
        for (int32_t x = 32 * vectors; x < bytes; ++x) {
            sums[x] = static_cast<int16_t>(sums[x] + cur[x] - old[x]);
        }
    }
}

} // namespace

void CColorStabilizer::EstimateBrightnessShift(const CImage& input, float shift[3])
{
    const int frameId = static_cast<int>(input.m_frameId);
    TimeMeasTic("CColorStabilizer::EstimateBrightnessShift", frameId);
    const CImage& prev = *m_prevImage;
    // A 640 x 480 input gives a = 80 and 6 x 8 blocks of 40 x 40 = 1600 samples. The block counts
    // are also limited by the previous image, so that both images contain every block.
    const int32_t a = input.m_width / 8;
    const int32_t blockRows = a > 0 ? std::min({6, input.m_height / a, prev.m_height / a}) : 0;
    const int32_t blockCols = a > 0 ? std::min(8, prev.m_width / a) : 0;
    const int32_t samples = (a + 1) / 2;
    const int32_t count = samples * samples;
    // The vector form sums whole rows of the blocks first; its 16-bit sums hold 128 rows.
    const int32_t bytes = 3 * blockCols * a;
    // 128 rows reach at most 128 * 255 = 32640, which fits int16_t; 129 could reach 32895.
    const bool columnSums = SimdAllows(SimdLevel::Avx2) && samples <= 128 && bytes <= 3 * kFrameWidth &&
                            bytes <= 3 * input.m_width;
    int16_t rowSums[3 * kFrameWidth];
    float lists[3][kMaxBlocks];
    int32_t lengths[3] = {0, 0, 0};
    for (int32_t br = 0; br < blockRows; ++br) {
        if (columnSums) {
            ColumnChangeSumsAvx2(input, prev, br * a, samples, bytes, rowSums);
        }
        for (int32_t bc = 0; bc < blockCols; ++bc) {
            int32_t sum[3] = {0, 0, 0};
            if (columnSums) {
                for (int32_t j = 0; j < samples; ++j) {
                    // Takes every other column, as BlockChangeSums does, so both paths give the
                    // same sums. With a = 80, sample 2 of block 1 is pixel 84, at index 252.
                    const int16_t* at = rowSums + 3 * (bc * a + 2 * j);
                    sum[0] += at[0];
                    sum[1] += at[1];
                    sum[2] += at[2];
                }
            } else {
                BlockChangeSums(input, prev, bc * a, br * a, samples, sum);
            }
            // The count is the same for all blocks, so either all contribute or none. It takes 32
            // x 32 samples, hence an input at least 504 wide; narrower input gets zero shifts.
            if (count > 1000) {
                for (int32_t c = 0; c < 3; ++c) {
                    lists[c][lengths[c]++] = static_cast<float>(sum[c]) / static_cast<float>(count);
                }
            }
        }
    }
    for (int32_t c = 0; c < 3; ++c) {
        // The median keeps a minority of blocks with moving content from setting the shift. Of 48
        // sorted blocks it takes entry 24.
        if (lengths[c] >= 25) {
            std::sort(lists[c], lists[c] + lengths[c]);
            shift[c] = lists[c][lengths[c] / 2];
        } else {
            shift[c] = 0.0f;
        }
    }
    TimeMeasToc("CColorStabilizer::EstimateBrightnessShift", frameId);
}

void CColorStabilizer::BuildIntensityMapping(const CImage& input, int32_t channel, int32_t mapping[256])
{
    const CImage& prev = *m_prevImage;
    int32_t* joint = m_jointHistogram.get();
    std::memset(m_histogram, 0, sizeof(m_histogram));
    std::memset(joint, 0, sizeof(int32_t) * 256 * 256);
    const int32_t height = std::min({kFrameHeight, input.m_height, prev.m_height});
    const int32_t width = std::min({kFrameWidth, input.m_width, prev.m_width});
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* cur = input.m_data + static_cast<size_t>(y) * input.m_stride + channel;
        const uint8_t* old = prev.m_data + static_cast<size_t>(y) * prev.m_stride + channel;
        for (int32_t x = 0; x < width; ++x) {
            const int32_t p = old[3 * x];
            ++m_histogram[p];
            ++joint[p * 256 + cur[3 * x]];
        }
    }
    for (int32_t v = 0; v < 256; ++v) {
        const int32_t n = m_histogram[v];
        if (n < 60) {
            mapping[v] = -1;
            continue;
        }
        const int32_t* h = joint + v * 256;
        int32_t median = 255;
        int32_t running = 0;
        for (int32_t q = 0; q < 256; ++q) {
            running += h[q];
            // Row v of the joint histogram sums to n, so this is always reached and the initial
            // 255 is just a placeholder.
            if (running >= n / 2) {
                median = q;
                break;
            }
        }
        int32_t mode = 0;
        for (int32_t q = 1; q < 256; ++q) {
            if (h[q] > h[mode]) {
                mode = q;
            }
        }
        int32_t aroundMode = 0;
        for (int32_t q = std::max(mode - 10, 0); q <= std::min(mode + 9, 255); ++q) {
            aroundMode += h[q];
        }
        int32_t aroundMedian = 0;
        for (int32_t q = std::max(median - 9, 0); q <= std::min(median + 10, 255); ++q) {
            aroundMedian += h[q];
        }
        // Rejects values that split into separate groups. If 45 pixels went to 60, 15 to 100 and
        // 40 to 140, the median is 100 with 15 around it against 45 around the mode, so the result
        // is -1.
        mapping[v] = aroundMedian >= aroundMode ? median : -1;
    }
}

CColorStabilizer::Transform CColorStabilizer::EstimateTransform(const CImage& input)
{
    float b[3];
    EstimateBrightnessShift(input, b);
    Transform t{};
    float frameGain = 1.0f;
    float frameOffset = 0.0f;
    // A gain is fitted only if all three channels moved by more than 5 levels; otherwise the
    // change is taken as a pure offset, the mean of the three shifts.
    if (std::fabs(b[0]) > 5.0f && std::fabs(b[1]) > 5.0f && std::fabs(b[2]) > 5.0f) {
        float gains[3];
        float offsets[3];
        int32_t mapping[256];
        for (int32_t c = 0; c < 3; ++c) {
            gains[c] = 1.0f;
            offsets[c] = b[c];
            BuildIntensityMapping(input, c, mapping);
            int32_t n = 0;
            int32_t sx = 0, sy = 0, sxy = 0, sxx = 0;
            // This range also keeps the fit within int32_t: sx is at most 19120 and sy at most
            // 40800, so sx * sy stays below 781 million.
            for (int32_t x = 40; x <= 199; ++x) {
                if (mapping[x] == -1) {
                    continue;
                }
                ++n;
                sx += x;
                sy += mapping[x];
                sxy += x * mapping[x];
                sxx += x * x;
            }
            float slope = 1.0f;
            float intercept = 0.0f;
            if (n > 0) {
                // Least-squares line through the mapped values. For 100 to 110 and 150 to 170, den
                // = 32500 - 31250 = 1250 and num = 36500 - 35000 = 1500, so the slope is 1.2 and
                // the intercept (280 - 300) / 2 = -10. A single point gives den 0 and falls back
                // to slope 1.
                const int32_t den = sxx - (sx * sx) / n;
                const int32_t num = sxy - (sx * sy) / n;
                slope = den > 0 ? static_cast<float>(num) / static_cast<float>(den) : 1.0f;
                intercept = (static_cast<float>(sy) - static_cast<float>(sx) * slope) / static_cast<float>(n);
            }
            // A slope within 5 percent of 1 is not used: the channel keeps gain 1 and its median
            // shift instead of the fitted intercept.
            if (std::fabs(slope - 1.0f) > 0.05f) {
                gains[c] = slope;
                offsets[c] = intercept;
            }
        }
        // The channels are averaged into one gain and one offset, which all three then receive.
        frameGain = (gains[0] + gains[1] + gains[2]) / 3.0f;
        frameOffset = (offsets[0] + offsets[1] + offsets[2]) / 3.0f;
    } else {
        frameOffset = (b[0] + b[1] + b[2]) / 3.0f;
    }
    for (int32_t c = 0; c < 3; ++c) {
        t.gain[c] = frameGain;
        t.offset[c] = frameOffset;
    }
    // One channel moving by half a level is enough, though the offset applied is the mean: shifts
    // of 0.6, 0 and 0 flag a change with offset 0.2.
    t.changed = std::fabs(b[0]) >= 0.5f || std::fabs(b[1]) >= 0.5f || std::fabs(b[2]) >= 0.5f || frameGain != 1.0f;
    return t;
}

void CColorStabilizer::UpdateCumulativeParameters(const Transform& frame)
{
    for (int32_t c = 0; c < 3; ++c) {
        m_cummMul[c] = m_cummMul[c] * frame.gain[c];
        // Composes the frame's step after the existing model: shift 10 with frame gain 1.2 and
        // offset -4 becomes 8. Rounding to whole levels means that, at gain 1, offsets below half
        // a level leave the shift unchanged and do not add up over frames.
        m_cummShift[c] = static_cast<float>(RoundHalfAwayF(m_cummShift[c] * frame.gain[c] + frame.offset[c]));
    }
}

void CColorStabilizer::CalcTransformLUTs(bool changed)
{
    if (!changed) {
        return;
    }
    for (int32_t c = 0; c < 3; ++c) {
        const float gain = m_cummMul[c];
        // Gains within 2 percent of 1 are treated as 1, leaving a pure shift.
        const float inverse = std::fabs(static_cast<double>(gain) - 1.0) > 0.02 ? 1.0f / gain : 1.0f;
        for (int32_t v = 0; v < 256; ++v) {
            // Inverts current = gain * reference + shift: with shift 20 and gain 1.25, level 120
            // maps to 100 * 0.8 = 80. Clamping comes before the cast because the result indexes a
            // 256-entry table.
            const float t = std::clamp((static_cast<float>(v) - m_cummShift[c]) * inverse, 0.0f, 255.0f);
            m_lut[c][v] = m_baseLut[c][static_cast<int32_t>(t)];
        }
    }
    if (!m_prevImage) {
        return;
    }
    // Values piled up at black or white are the sensor's clipping: they stay where they are.
    static constexpr int32_t kLowBins[7] = {0, 1, 2, 3, 4, 5, 6};
    static constexpr int32_t kHighBins[7] = {255, 254, 253, 252, 251, 250, 249};
    const CImage& prev = *m_prevImage;
    const int32_t height = std::min(kFrameHeight, prev.m_height);
    const int32_t width = std::min(kFrameWidth, prev.m_width);
    for (int32_t c = 0; c < 3; ++c) {
        std::memset(m_histogram, 0, sizeof(m_histogram));
        // Every eighth pixel of every eighth row gives 4800 samples at full size, the scale on
        // which ClipLevel's limits of 18 and 36 work.
        for (int32_t y = 0; y < height; y += 8) {
            const uint8_t* row = prev.m_data + static_cast<size_t>(y) * prev.m_stride + c;
            for (int32_t x = 0; x < width; x += 8) {
                ++m_histogram[row[3 * x]];
            }
        }
        const int32_t low = ClipLevel(m_histogram, kLowBins, 7, 0);
        const int32_t high = ClipLevel(m_histogram, kHighBins, 7, 255);
        // Overwrites the mapping computed above, so it has to come after it. A pile-up at level 3
        // pins 0 to 3; without one, 0 and 255 are still pinned to themselves.
        for (int32_t v = 0; v <= low; ++v) {
            m_lut[c][v] = static_cast<uint8_t>(v);
        }
        for (int32_t v = high; v <= 255; ++v) {
            m_lut[c][v] = static_cast<uint8_t>(v);
        }
    }
}

void CColorStabilizer::ApplyInverseCameraParameters(const CImage& input, CImage& output) const
{
    const int64_t size = std::min<int64_t>(input.m_size, output.m_size);
    // The first 9 bytes, three whole pixels, pass through uncorrected. As 9 is a multiple of 3,
    // the loop below still starts on channel 0.
    const int64_t head = std::min<int64_t>(9, size);
    // In-place use is allowed: memcpy must not be given overlapping buffers, and the loop below
    // reads each byte just before replacing it.
    if (input.m_data != output.m_data) {
        std::memcpy(output.m_data, input.m_data, static_cast<size_t>(head));
    }
    const uint8_t* src = input.m_data;
    uint8_t* dst = output.m_data;
    const uint8_t* lr = m_lut[0];
    const uint8_t* lg = m_lut[1];
    const uint8_t* lb = m_lut[2];
    // The data is walked as one run of triples, so the row stride must be a multiple of 3 for the
    // channels to stay aligned. One or two bytes left at the end are not written.
    for (int64_t i = head; i + 2 < size; i += 3) {
        dst[i] = lr[src[i]];
        dst[i + 1] = lg[src[i + 1]];
        dst[i + 2] = lb[src[i + 2]];
    }
}
