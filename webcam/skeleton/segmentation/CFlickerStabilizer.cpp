/*
 * Estimates a brightness offset for each image row and channel and subtracts it from the pixels
 * that look still. ProcessFrame runs the steps in a fixed order: mark still bytes and average
 * their change per row, project those averages onto cosines, keep the dominant ones, turn them
 * back into row offsets, then correct the image. The corrected output becomes the reference for
 * the next call, so frames must arrive in sequence. The mask, row means, coefficients and offsets
 * are member buffers that are reused from frame to frame.
 */
#include "segmentation/CFlickerStabilizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "infra/TimeMeas.h"
#include "segmentation/DctBasis.h"

namespace {

int FrameIdOf(const CImage& image)
{
    return static_cast<int>(image.m_frameId);
}

// Copies at most what both buffers hold.
void CopyBytes(CImage& dst, const CImage& src, int64_t size)
{
    const int64_t n = std::min<int64_t>({size, dst.m_size, src.m_size});
    // Copying a buffer onto itself is skipped, because memcpy does not allow overlapping ranges.
    if (n > 0 && dst.m_data != src.m_data) {
        std::memcpy(dst.m_data, src.m_data, static_cast<size_t>(n));
    }
}

constexpr int32_t kBlock = 48;   // 16 pixels of 3 bytes: lane i always holds channel i % 3

// One block of the row-difference pass; the three buffers never overlap (frame, reference, mask).
inline void StillBlock(const uint8_t* __restrict cur, const uint8_t* __restrict prev, uint8_t* __restrict mask,
                       int32_t threshold, int32_t* __restrict laneSum, int32_t* __restrict laneCount)
{
    for (int32_t i = 0; i < kBlock; ++i) {
        const int32_t v = cur[i];
        const int32_t d = v - prev[i];
        // The bitwise & joins four 0 or 1 results without branching, and the product below then
        // adds either d or 0. With a threshold of 10, a change from 97 to 100 counts with d = 3,
        // while one from 227 to 230 does not, because only values from 41 to 219 take part.
        const int32_t still = (d < threshold) & (d > -threshold) & (v > 40) & (v < 220);
        mask[i] = static_cast<uint8_t>(still);
        laneSum[i] += still * d;
        laneCount[i] += still;
    }
}

// One block of the correction: a masked byte loses its lane's offset, clamped to 0..255.
inline uint8_t Corrected(uint8_t source, uint8_t mask, int16_t offset)
{
    // Offsets are limited to -256..256 by the caller, so the difference stays within -256..511 and
    // fits int16_t. A masked 250 with offset -20 becomes 270 and is clamped to 255.
    const int16_t v = static_cast<int16_t>(source - (mask != 0 ? offset : 0));
    return static_cast<uint8_t>(std::clamp<int16_t>(v, 0, 255));
}

// Separate from CorrectBlock because that one promises the compiler, through __restrict, that
// source and destination do not overlap.
inline void CorrectBlockInPlace(uint8_t* data, const uint8_t* __restrict mask, const int16_t* __restrict offsets)
{
    for (int32_t i = 0; i < kBlock; ++i) {
        data[i] = Corrected(data[i], mask[i], offsets[i]);
    }
}

inline void CorrectBlock(const uint8_t* __restrict src, uint8_t* __restrict dst, const uint8_t* __restrict mask,
                         const int16_t* __restrict offsets)
{
    for (int32_t i = 0; i < kBlock; ++i) {
        dst[i] = Corrected(src[i], mask[i], offsets[i]);
    }
}

int32_t RoundHalfAway(double v)
{
    // The cast truncates towards zero, so the half is added with the sign of v: 2.5 gives 3 and
    // -2.5 gives -3.
    return v > 0 ? static_cast<int32_t>(v + 0.5) : static_cast<int32_t>(v - 0.5);
}

} // namespace

CFlickerStabilizer::CFlickerStabilizer(int32_t rows, int32_t channels, int32_t firstCoefficient,
                                       int32_t numCoefficients, int32_t stabilityThreshold, bool skipFirstChannel)
    : m_rows(rows),
      m_channels(channels),
      m_firstCoefficient(firstCoefficient),
      m_numCoefficients(numCoefficients),
      m_stabilityThreshold(stabilityThreshold),
      m_skipFirstChannel(skipFirstChannel)
{
    m_rowDiffs = std::make_unique_for_overwrite<double[]>(static_cast<size_t>(channels) * rows);
    m_coefficients = std::make_unique_for_overwrite<double[]>(static_cast<size_t>(rows));
    m_rowOffsets = std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(rows) * channels);
    m_dctBasis = MakeDctBasis(rows);

    const int32_t width = FlickerFrameWidth(rows);
    // Without a known width there is no reference and no mask, and ProcessFrame then returns
    // without touching the output.
    if (width != 0) {
        const int32_t bits = channels == 1 ? 8 : 24;
        m_reference = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, width, rows,
                                               bits, true, false);
        // One mask byte for each image byte, packed without row padding: 3 x 640 x 480 is 921600
        // bytes.
        m_maskSize = static_cast<int64_t>(channels) * width * rows;
        m_mask = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(m_maskSize));
    }
}

CFlickerStabilizer::~CFlickerStabilizer() = default;

void CFlickerStabilizer::ProcessFrame(const std::shared_ptr<CImage>& current, const std::shared_ptr<CImage>& output)
{
    if (!current || !output || !m_reference) {
        return;
    }
    const int frameId = FrameIdOf(*current);
    TimeMeasTic("CFlickerStabilizer::ProcessFrame", frameId);

    if (m_firstFrame) {
        m_firstFrame = false;
        if (output != current) {
            CopyBytes(*output, *current, current->m_size);
        }
        // Taken from the output, so the copy above has to come first.
        CopyBytes(*m_reference, *output, output->m_size);
        TimeMeasToc("CFlickerStabilizer::ProcessFrame", frameId);
        return;
    }

    TimeMeasTic("CFlickerStabilizer::memset", frameId);
    // The single-channel pass only ever writes ones, so marks from the last frame would otherwise
    // survive and correct pixels that have moved.
    std::memset(m_mask.get(), 0, static_cast<size_t>(std::min<int64_t>(current->m_size, m_maskSize)));
    TimeMeasToc("CFlickerStabilizer::memset", frameId);
    // This pass handles the three channels at once; when the first channel is skipped, the loop
    // below measures one channel at a time instead.
    if (m_channels == 3 && !m_skipFirstChannel) {
        CalcRowSumDiffsAndMask(*current, *m_reference, m_rowDiffs.get(), m_mask.get());
    }

    const int32_t height = std::min(current->m_height, m_rows);
    const int32_t numCoefficients = std::min(m_numCoefficients, m_rows);
    for (int32_t c = m_skipFirstChannel ? 1 : 0; c < m_channels; ++c) {
        if (m_skipFirstChannel) {
            CalcRowSumDiffsAndMask(*current, *m_reference, m_rowDiffs.get(), m_mask.get(), c);
        }
        // Row means are stored channel after channel, whereas the offsets further down are
        // interleaved by row.
        const double* diffs = m_rowDiffs.get() + static_cast<size_t>(c) * m_rows;

        TimeMeasTic("CFlickerStabilizer::Extract", frameId);
        // Projects the row means onto each cosine. An image shorter than m_rows contributes only
        // the rows it has.
        for (int32_t k = 0; k < numCoefficients; ++k) {
            const double* basis = m_dctBasis.Row(k);
            double sum = 0.0;
            for (int32_t r = 0; r < height; ++r) {
                sum += diffs[r] * basis[r];
            }
            m_coefficients[k] = sum;
        }
        TimeMeasToc("CFlickerStabilizer::Extract", frameId);

        // The coefficient buffer is shared by the channels, so selection and the inverse step must
        // finish before the next channel overwrites it.
        const CoefficientList selected = SelectCoefficients(m_coefficients.get());
        for (int32_t r = 0; r < height; ++r) {
            double v = 0.0;
            for (int32_t i = 0; i < selected.count; ++i) {
                const int32_t k = selected.index[i];
                // A neighbour of the peak can fall outside the computed range, for example index
                // -1 beside a peak of 0, and must not be read.
                if (k >= 0 && k < numCoefficients) {
                    v += m_coefficients[k] * m_dctBasis(k, r);
                }
            }
            // Summing only the selected cosines gives a smooth offset down the image, so noise in
            // a single row's mean is not subtracted with it.
            m_rowOffsets[static_cast<size_t>(r) * m_channels + c] = RoundHalfAway(v);
        }
    }

    // Runs after the channel loop because an in-place correction overwrites the current image that
    // the measuring passes still read.
    ReconstructImage(*current, *m_reference, m_rowOffsets.get(), m_mask.get(), *output);

    TimeMeasTic("CFlickerStabilizer::memcpy", frameId);
    // Storing the corrected frame means that the next differences show the new frame's band alone,
    // not a mix of two bands.
    CopyBytes(*m_reference, *output, output->m_size);
    TimeMeasToc("CFlickerStabilizer::memcpy", frameId);
    TimeMeasToc("CFlickerStabilizer::ProcessFrame", frameId);
}

// Measures three interleaved channels in one sweep and writes both zeros and ones into the mask
// for the bytes it covers.
void CFlickerStabilizer::CalcRowSumDiffsAndMask(const CImage& current, const CImage& reference, double* rowDiffs,
                                                uint8_t* mask)
{
    const int frameId = FrameIdOf(current);
    TimeMeasTic("CFlickerStabilizer::CalcRowSumDiffsAndMask", frameId);
    const int32_t height = std::min({current.m_height, reference.m_height, m_rows});
    // Counted in bytes: a 640-pixel row has 1920, exactly 40 blocks, so the tail loop below runs
    // only for widths that are not a multiple of 16.
    const int32_t rowBytes = 3 * std::min(current.m_width * m_channels / 3, reference.m_width);
    const int32_t maskRow = current.m_width * 3;
    const int32_t threshold = m_stabilityThreshold;
    // Lanes are summed separately and folded into the channels at the end of the row.
    const int32_t blocks = rowBytes / kBlock;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* cur = current.m_data + static_cast<size_t>(r) * current.m_stride;
        const uint8_t* prev = reference.m_data + static_cast<size_t>(r) * reference.m_stride;
        uint8_t* m = mask + static_cast<size_t>(r) * maskRow;
        int32_t laneSum[kBlock] = {};
        int32_t laneCount[kBlock] = {};
        for (int32_t b = 0; b < blocks; ++b) {
            StillBlock(cur + b * kBlock, prev + b * kBlock, m + b * kBlock, threshold, laneSum, laneCount);
        }
        int32_t sum[3] = {0, 0, 0};
        int32_t count[3] = {0, 0, 0};
        for (int32_t i = 0; i < kBlock; ++i) {
            // A block is a multiple of 3 bytes, so lane i belongs to channel i % 3 in every block.
            sum[i % 3] += laneSum[i];
            count[i % 3] += laneCount[i];
        }
        // Applies the same stillness test as StillBlock to the leftover bytes. The start is a
        // multiple of 48, so j % 3 still names the channel.
        for (int32_t j = blocks * kBlock; j < rowBytes; ++j) {
            const int32_t v = cur[j];
            const int32_t d = v - prev[j];
            const bool still = std::abs(d) < threshold && v > 40 && v < 220;
            m[j] = still ? 1 : 0;
            sum[j % 3] += still ? d : 0;
            count[j % 3] += still ? 1 : 0;
        }
        for (int32_t ch = 0; ch < 3; ++ch) {
            // A row without still pixels reports no change, which also avoids dividing by zero. A
            // sum of 300 over 100 pixels gives 3.0.
            rowDiffs[static_cast<size_t>(ch) * m_rows + r] =
                count[ch] != 0 ? static_cast<double>(sum[ch]) / count[ch] : 0.0;
        }
    }
    TimeMeasToc("CFlickerStabilizer::CalcRowSumDiffsAndMask", frameId);
}

// Measures one channel by stepping over whole pixels. It marks still bytes but never clears the
// others, so the caller must zero the mask first.
void CFlickerStabilizer::CalcRowSumDiffsAndMask(const CImage& current, const CImage& reference, double* rowDiffs,
                                                uint8_t* mask, int32_t channel)
{
    const int frameId = FrameIdOf(current);
    TimeMeasTic("CFlickerStabilizer::CalcRowSumDiffsAndMask", frameId);
    const int32_t height = std::min({current.m_height, reference.m_height, m_rows});
    const int32_t rowBytes = std::min(current.m_width, reference.m_width) * m_channels;
    const int32_t maskRow = current.m_width * m_channels;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* cur = current.m_data + static_cast<size_t>(r) * current.m_stride;
        const uint8_t* prev = reference.m_data + static_cast<size_t>(r) * reference.m_stride;
        uint8_t* m = mask + static_cast<size_t>(r) * maskRow;
        int32_t sum = 0;
        int32_t count = 0;
        for (int32_t j = channel; j < rowBytes; j += m_channels) {
            const int32_t c = cur[j];
            const int32_t d = c - prev[j];
            if (std::abs(d) < m_stabilityThreshold && c > 40 && c < 220) {
                m[j] = 1;
                sum += d;
                ++count;
            }
        }
        rowDiffs[static_cast<size_t>(channel) * m_rows + r] =
            count != 0 ? static_cast<double>(sum) / count : 0.0;
    }
    TimeMeasToc("CFlickerStabilizer::CalcRowSumDiffsAndMask", frameId);
}

// Subtracts each row's offsets from its masked bytes and copies the rest unchanged. The mask and
// the offsets must come from the same current image.
void CFlickerStabilizer::ReconstructImage(const CImage& current, const CImage& reference, const int32_t* rowOffsets,
                                          const uint8_t* mask, CImage& output)
{
    const int frameId = FrameIdOf(current);
    TimeMeasTic("CFlickerStabilizer::ReconstructImage", frameId);
    const int32_t height = std::min({current.m_height, output.m_height, m_rows});
    const int32_t rowBytes = std::min(current.m_width, reference.m_width) * 3;
    const int32_t maskRow = current.m_width * m_channels;
    const int32_t blocks = rowBytes / kBlock;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* src = current.m_data + static_cast<size_t>(r) * current.m_stride;
        uint8_t* dst = output.m_data + static_cast<size_t>(r) * reference.m_stride;
        const uint8_t* m = mask + static_cast<size_t>(r) * maskRow;
        const int32_t* offsets = rowOffsets + static_cast<size_t>(r) * m_channels;
        // A skipped first channel has no offset computed, so 0 stands in and its buffer entry is
        // not read.
        const int32_t channelOffset[3] = {m_skipFirstChannel ? 0 : offsets[0], offsets[1], offsets[2]};
        int16_t laneOffset[kBlock];
        for (int32_t i = 0; i < kBlock; ++i) {
            // The limit loses nothing: an offset of 256 already drives every byte value to 0, and
            // -256 drives every one to 255. It keeps the block arithmetic within 16 bits.
            laneOffset[i] = static_cast<int16_t>(std::clamp(channelOffset[i % 3], -256, 256));
        }
        for (int32_t b = 0; b < blocks; ++b) {
            if (src == dst) {
                CorrectBlockInPlace(dst + b * kBlock, m + b * kBlock, laneOffset);
            } else {
                CorrectBlock(src + b * kBlock, dst + b * kBlock, m + b * kBlock, laneOffset);
            }
        }
        for (int32_t j = blocks * kBlock; j < rowBytes; ++j) {
            const int32_t s = src[j];
            dst[j] = m[j] != 0 ? static_cast<uint8_t>(std::clamp(s - channelOffset[j % 3], 0, 255))
                               : static_cast<uint8_t>(s);
        }
    }
    TimeMeasToc("CFlickerStabilizer::ReconstructImage", frameId);
}

// Finds the largest coefficient, then tests whether one or both neighbours belong to it. Each
// candidate is scored by its mean magnitude over the mean of the remaining ones. Take ten judged
// coefficients with 12 at index 3, 9 at index 4 and 1 elsewhere: the peak alone scores about 6.4,
// with index 2 it scores 3.25, with index 4 it scores 10.5, and with both about 7.3, so 3 and 4
// are returned.
CFlickerStabilizer::CoefficientList CFlickerStabilizer::SelectCoefficients(const double* coefficients) const
{
    const int32_t first = m_firstCoefficient;
    const int32_t end = std::min(m_numCoefficients, m_rows);
    const int32_t others = end - first;
    // Indices outside the judged range count as 0, so such a neighbour lowers the candidate's
    // mean.
    auto mag = [&](int32_t i) { return (i >= first && i < end) ? std::fabs(coefficients[i]) : 0.0; };

    int32_t peak = 0;
    double best = 0.0;
    double total = 0.0;
    for (int32_t k = first; k < end; ++k) {
        const double a = std::fabs(coefficients[k]);
        // The strict comparison lets the lower index win a tie.
        if (a > best) {
            best = a;
            peak = k;
        }
        total += a;
    }

    const CoefficientList candidates[4] = {
        {{peak, 0, 0}, 1},
        {{peak, peak - 1, 0}, 2},
        {{peak, peak + 1, 0}, 2},
        {{peak, peak - 1, peak + 1}, 3},
    };
    int32_t chosen = 0;
    double bestRatio = 0.0;
    for (int32_t i = 0; i < 4; ++i) {
        const CoefficientList& list = candidates[i];
        double s = 0.0;
        for (int32_t m = 0; m < list.count; ++m) {
            s += mag(list.index[m]);
        }
        const double n = list.count;
        const double ratio = (s / n) / ((total - s) / (others - n));
        if (i == 0) {
            // When all judged coefficients are 0 the ratio is 0 / 0. It is replaced by 0, and
            // since comparisons with the other candidates' NaN are false, the first candidate
            // stands.
            bestRatio = (ratio < 0 || std::isnan(ratio)) ? 0.0 : ratio;
        } else if (ratio > bestRatio) {
            chosen = i;
            bestRatio = ratio;
        }
    }
    return candidates[chosen];
}
