/*
 * Walks a raw frame and hands it to the controller pixel by pixel. LoopOverData picks the single
 * or dual loop by dual_sampling_; the loop gets the buffer from Frame, which checks the sizes,
 * then places one pixel's values in memory_ and calls ProcessPixel with the target index. The
 * samples array is reused, so it has to be filled before each call. With the ambient flag, several
 * single loops first pass over the frame to find a mean correction and apply it in a second pass.
 */
#include "dravo/TOFSamplers.h"

#include <algorithm>
#include <stdexcept>

#include "dravo/CTOFControllerSlave.h"
#include "dravo/DravoExceptions.h"
#include "dravo/PhaseKernels.h"
#include "LaneOps.h"

namespace Dravo {

namespace {

using lanes::Wrap;

// Mirrors the rows and keeps the column. With 3 rows of 4 columns, pixel 1 goes to (3 - 1 - 0) * 4
// + 1 = 9. i has to be below rows * columns, or the unsigned row wraps round.
inline uint32_t Flipped(const CTOFMemory& m, uint32_t i) {
    return (m.rows - 1 - i / m.columns) * m.columns + i % m.columns;
}

inline int16_t Scale102(int32_t v) { return Wrap(v * 102 / 100); }

}  // namespace

ATOFSampler::~ATOFSampler() = default;

void ATOFSampler::SetDualSampling(bool) { throw NotImplementedException(); }

// needed counts 16-bit samples, so the byte size is halved for the comparison; pixels is how many
// the loop will process. Throwing here, before the first read, lets the loops index without checks
// of their own.
const int16_t* CTOFSampler41::Frame(uint64_t needed, uint32_t pixels) const {
    const auto [buffer, bytes] = controller_.ProcessingBuffer();
    if (!buffer || bytes / 2 < needed || memory_.pixel_count < pixels || !memory_.HasArrays())
        throw std::length_error("raw frame or region too small for this camera's layout");
    return static_cast<const int16_t*>(buffer);
}

bool CTOFSampler41::Ambient() const { return (controller_.Flags() & DRAVO_FLAG_AMBIENT_CORRECTION) != 0; }

void CTOFSampler41::LoopOverData() {
    if (dual_sampling_) LoopDualSampling();
    else LoopSingleSampling();
}

void CTOFSampler41::LoopPlanes(bool mask14, bool flip) {
    CTOFMemory& m = memory_;
    const uint32_t n = m.pixel_count;
    const int16_t* raw = Frame(RequiredSamples(RawLayout::Planes, m), n);
    const int16_t* plane[4];
    for (int k = 0; k < 4; ++k) plane[k] = raw + m.sample_offsets[k];
    // Masking keeps the low 14 bits and drops the sign, so a raw -1 reads as 16383.
    auto sample = [&](int k, uint32_t i) -> int32_t { return mask14 ? (plane[k][i] & 0x3FFF) : plane[k][i]; };
    const bool ambient = Ambient();
    int32_t cI = 0, cQ = 0;
    if (ambient) {
        int64_t sI = 0, sQ = 0;
        for (uint32_t i = 0; i < n; ++i) {
            sI += sample(0, i) - sample(2, i);
            sQ += sample(1, i) - sample(3, i);
        }
        // Dividing by 50 * n gives a fiftieth of the mean difference, to match the fiftieth added
        // to each pixel below.
        const int64_t divisor = 50ll * n;
        cI = static_cast<int32_t>(static_cast<int32_t>(sI) / divisor);
        cQ = static_cast<int32_t>(static_cast<int32_t>(sQ) / divisor);
    }
    for (uint32_t i = 0; i < n; ++i) {
        const int32_t s0 = sample(0, i), s1 = sample(1, i), s2 = sample(2, i), s3 = sample(3, i);
        if (ambient) {
            // Samples 2 and 3 stay as read, so the whole correction reaches the differences s0 -
            // s2 and s1 - s3. With s0 = 1000, s2 = 500 and cI = 2, sample 0 becomes 1000 + 10 - 2
            // = 1008.
            m.samples[0] = Wrap(s0 + (s0 - s2) / 50 - cI);
            m.samples[1] = Wrap(s1 + (s1 - s3) / 50 - cQ);
        } else {
            m.samples[0] = Wrap(s0);
            m.samples[1] = Wrap(s1);
        }
        m.samples[2] = Wrap(s2);
        m.samples[3] = Wrap(s3);
        controller_.ProcessPixel(flip ? Flipped(m, i) : i);
    }
}

void CTOFSampler41::LoopDual(bool mask14, bool flip) {
    CTOFMemory& m = memory_;
    const uint32_t n = m.pixel_count;
    uint64_t last = 0;
    // The plane with the highest offset ends last, so last + n samples cover all eight; 64 bits
    // keep the sum from wrapping.
    for (uint32_t off : m.sample_offsets) last = std::max<uint64_t>(last, off);
    const int16_t* raw = Frame(last + n, n);
    for (uint32_t i = 0; i < n; ++i) {
        for (int k = 0; k < 8; ++k) {
            const int16_t v = raw[m.sample_offsets[k] + i];
            m.samples[k] = mask14 ? static_cast<int16_t>(v & 0x3FFF) : v;
        }
        controller_.ProcessPixel(flip ? Flipped(m, i) : i);
    }
}

// Samples are cut to 14 bits and rows mirrored here, while CTOFSampler42 takes both as they come.
void CTOFSampler41::LoopSingleSampling() { LoopPlanes(true, true); }
void CTOFSampler41::LoopDualSampling() { LoopDual(true, true); }

void CTOFSampler42::LoopSingleSampling() { LoopPlanes(false, false); }
void CTOFSampler42::LoopDualSampling() { LoopDual(false, false); }

void CTOFSampler61::LoopSingleSampling() {
    CTOFMemory& m = memory_;
    const int16_t* raw = Frame(RequiredSamples(RawLayout::Window, m), kWindowPixels);
    auto at = [&](int k, uint32_t i) -> int32_t {
        // Rows lie kWindowRowSamples apart in the raw plane, so i is split into row and column
        // rather than used as an offset.
        return raw[k * kWindowPlaneSamples + (i / kWindowColumns) * kWindowRowSamples + i % kWindowColumns];
    };
    const bool ambient = Ambient();
    int32_t cI = 0, cQ = 0;
    if (ambient) {
        int32_t sI = 0, sQ = 0;
        for (uint32_t i = 0; i < kWindowPixels; ++i) {
            sI += at(0, i) - at(2, i);
            sQ += at(1, i) - at(3, i);
        }
        // 960000 is 50 times the 19200 window pixels. If every difference is 500, the sum is
        // 9600000 and cI is 10, which cancels the two percent that a difference of 500 gains.
        cI = sI / 960000;
        cQ = sQ / 960000;
    }
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        for (int k = 0; k < 4; ++k) m.samples[k] = ambient ? Scale102(at(k, i)) : Wrap(at(k, i));
        if (ambient) {
            m.samples[0] = Wrap(m.samples[0] - cI);
            m.samples[1] = Wrap(m.samples[1] - cQ);
        }
        controller_.ProcessPixel(i);
    }
}
void CTOFSampler61::LoopDualSampling() { LoopDual(false, false); }

void CTOFSampler61p6::LoopSingleSampling() {
    CTOFMemory& m = memory_;
    const int16_t* raw = Frame(RequiredSamples(RawLayout::IQ, m), kWindowPixels);
    const bool ambient = Ambient();
    int32_t cI = 0, cQ = 0;
    if (ambient) {
        int32_t sI = 0, sQ = 0;
        for (uint32_t i = 0; i < kWindowPixels; ++i) {
            sI += raw[i];
            sQ += raw[kWindowPixels + i];
        }
        cI = sI / 960000;
        cQ = sQ / 960000;
    }
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        const int16_t I = raw[i], Q = raw[kWindowPixels + i];
        m.i_map[i] = ambient ? Wrap(I * 102 / 100 - cI) : I;
        m.q_map[i] = ambient ? Wrap(Q * 102 / 100 - cQ) : Q;
        controller_.ProcessPixel(i);
    }
}
void CTOFSampler61p6::LoopDualSampling() { LoopDual(false, false); }

void CTOFSampler61p7::LoopSingleSampling() {
    CTOFMemory& m = memory_;
    const int16_t* raw = Frame(RequiredSamples(RawLayout::IQ, m), kWindowPixels);
    const bool ambient = Ambient();
    int32_t cI = 0, cQ = 0;
    if (ambient) {
        // The correction is the mean over the pixels that are not saturated; none leaves it at 0.
        int64_t sI = 0, sQ = 0;
        int64_t count = 0;
        for (uint32_t i = 0; i < kWindowPixels; ++i) {
            const int16_t I = raw[i], Q = raw[kWindowPixels + i];
            if (I == 32767 || Q == 32767) continue;
            sI += I;
            sQ += Q;
            ++count;
        }
        if (count) {
            cI = static_cast<int32_t>(sI / (50 * count));
            cQ = static_cast<int32_t>(sQ / (50 * count));
        }
    }
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        const int16_t I = raw[i], Q = raw[kWindowPixels + i];
        const bool saturated = I == 32767 || Q == 32767;
        // A saturated pixel passes unchanged because 32767 is the value CTB_RAWPHASE_NONE tests
        // for; scaled, it would be 33422 and no longer fit in 16 bits.
        m.i_map[i] = ambient && !saturated ? Wrap(I * 102 / 100 - cI) : I;
        m.q_map[i] = ambient && !saturated ? Wrap(Q * 102 / 100 - cQ) : Q;
        controller_.ProcessPixel(i);
    }
}
void CTOFSampler61p7::LoopDualSampling() { LoopDual(false, false); }

void CTOFSampler71::LoopSingleSampling() {
    CTOFMemory& m = memory_;
    // Four consecutive planes of 19200 samples; the ambient variant loads them unchanged too.
    const int16_t* raw = Frame(4ull * kWindowPixels, kWindowPixels);
    for (uint32_t i = 0; i < kWindowPixels; ++i) {
        for (int k = 0; k < 4; ++k) m.samples[k] = raw[k * kWindowPixels + i];
        controller_.ProcessPixel(i);
    }
}
void CTOFSampler71::LoopDualSampling() { LoopDual(false, false); }

}  // namespace Dravo
