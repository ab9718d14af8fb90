#include "dravo/TOFBlocks.h"

#include <cstdlib>

#include "dravo/DravoExceptions.h"
#include "dravo/PhaseKernels.h"
#include "LaneOps.h"

namespace Dravo {

namespace {

using lanes::Wrap;
using lanes::Abs16;

// 0 for a saturated component, else |I| + |Q| in 16 bits.
inline int16_t RawConfidence(int16_t i, int16_t q) {
    if (i == 32767 || q == 32767) return 0;
    return Wrap(Abs16(i) + Abs16(q));
}

// A block touches only pixels the memory holds.
inline bool Holds(const CTOFMemory& m, uint32_t p) { return p < m.pixel_count && !m.phase.empty(); }

}  // namespace

ATOFBlock& ATOFBlock::operator=(const ATOFBlock&) { throw NotImplementedException(); }

ATOFBlock::~ATOFBlock() = default;

void CTB_IQ_NONE::Run(uint32_t p) {
    if (!Holds(memory_, p)) return;
    const int16_t* s = memory_.samples;
    memory_.i_map[p] = Wrap(s[0] - s[2]);
    memory_.q_map[p] = Wrap(s[1] - s[3]);
}

void CTB_IQ_HDR::Run(uint32_t p) {
    if (!Holds(memory_, p)) return;
    const int16_t* s = memory_.samples;
    // One alternative pair serves all pixels, so CTB_RAWCONF_HDR has to run for p before this
    // block moves on to the next pixel.
    alternative_i = Wrap(s[0] - s[2]);
    alternative_q = Wrap(s[1] - s[3]);
    memory_.i_map[p] = Wrap(s[4] - s[6]);
    memory_.q_map[p] = Wrap(s[5] - s[7]);
}

void CTB_RAWCONF_NONE::Run(uint32_t p) {
    if (!Holds(memory_, p)) return;
    memory_.confidence[p] = RawConfidence(memory_.i_map[p], memory_.q_map[p]);
}

void CTB_RAWCONF_HDR::Reset() {
    selection_.Allocate(memory_.pixel_count);
}

void CTB_RAWCONF_HDR::Run(uint32_t p) {
    if (!Holds(memory_, p) || p >= selection_.size()) return;
    const int16_t c2 = RawConfidence(iq_.alternative_i, iq_.alternative_q);
    const int16_t c1 = RawConfidence(memory_.i_map[p], memory_.q_map[p]);
    memory_.confidence[p] = c1;
    // Between half of c1 and c1 the last choice stands, so a pixel does not flicker. With c1 =
    // 100, c2 = 50 takes the main pair, c2 = 70 keeps the choice of the previous run, and c2 = 101
    // takes the alternative.
    if (c2 <= (c1 >> 1)) {
        selection_[p] = 0;
        return;
    }
    if (c2 > c1 || selection_[p] == 1) {
        memory_.i_map[p] = iq_.alternative_i;
        memory_.q_map[p] = iq_.alternative_q;
        memory_.confidence[p] = c2;
        selection_[p] = 1;
    }
}

CTB_CONF_SMARTAVG::CTB_CONF_SMARTAVG(CTOFMemory& memory) : ATB_CONF(memory) { Reset(); }

void CTB_CONF_SMARTAVG::Reset() {
    const uint32_t n = memory_.pixel_count;
    // Run tests only the size of counts_, so the four tables are kept together: if one allocation
    // fails, all are released.
    if (!(sum_i_.Allocate(n) && sum_q_.Allocate(n) && sum_conf_.Allocate(n) && counts_.Allocate(n))) {
        sum_i_.Release();
        sum_q_.Release();
        sum_conf_.Release();
        counts_.Release();
        return;
    }
    for (uint32_t p = 0; p < n; ++p) counts_[p] = 1;
}

void CTB_CONF_SMARTAVG::Run(uint32_t p) {
    if (!Holds(memory_, p) || p >= counts_.size()) return;
    CTOFMemory& m = memory_;
    const int32_t n = counts_[p];
    const int32_t dI = m.i_map[p] - sum_i_[p] / n;
    const int32_t dQ = m.q_map[p] - sum_q_[p] / n;
    // The squared distance from the running mean is held against 20 times the confidence. With
    // confidence 500 the limit is 10000: a shift of (60, 70) gives 8500 and is averaged, while
    // (80, 70) gives 11300 and restarts the average from this frame.
    const bool moved = 20 * m.confidence[p] < dI * dI + dQ * dQ;
    m.movement[p] = moved ? 1 : 0;
    if (moved) {
        sum_i_[p] = m.i_map[p];
        sum_q_[p] = m.q_map[p];
        sum_conf_[p] = m.confidence[p];
        counts_[p] = 1;
        return;
    }
    const int32_t a = m.i_map[p] + sum_i_[p];
    const int32_t b = m.q_map[p] + sum_q_[p];
    const int32_t c = m.confidence[p] + sum_conf_[p];
    if (c > 32767 || a > 32767 || b > 32767) {
        sum_i_[p] = Wrap(a >> 1);
        sum_q_[p] = Wrap(b >> 1);
        sum_conf_[p] = Wrap(c >> 1);
        // Halving sums and count together keeps the mean and makes room in 16 bits. At a count of
        // 32, a = 33000 is stored as 16500 and the count becomes 17, which is 33 frames halved and
        // rounded up.
        counts_[p] = static_cast<uint16_t>((counts_[p] >> 1) + 1);
    } else {
        sum_i_[p] = Wrap(a);
        sum_q_[p] = Wrap(b);
        sum_conf_[p] = Wrap(c);
        counts_[p] = static_cast<uint16_t>(counts_[p] + 1);
    }
    // The sums have the angle of the mean, so they serve as I and Q directly.
    m.i_map[p] = sum_i_[p];
    m.q_map[p] = sum_q_[p];
    m.confidence[p] = Wrap(sum_conf_[p] / counts_[p]);
}

void CTB_RAWPHASE_NONE::Run(uint32_t p) {
    if (!Holds(memory_, p)) return;
    CTOFMemory& m = memory_;
    const int16_t I = m.i_map[p], Q = m.q_map[p];
    uint8_t valid = 0;
    // Saturation is tested first because RawConfidence gives such a pixel 0, which a positive
    // threshold would report as low confidence.
    if (I == 32767 || Q == 32767) {
        m.phase[p] = DRAVO_PHASE_SATURATED;
    } else if (m.confidence[p] < m.confidence_threshold) {
        m.phase[p] = DRAVO_PHASE_LOW_CONFIDENCE;
    } else {
        m.phase[p] = fiatan2(I, Q);
        valid = 1;
    }
    m.valid[p] = valid;
    // CTB_VERT_NONE skips invalid pixels, so their vertices are written here.
    if (!valid) {
        m.vertices[3 * p] = 0;
        m.vertices[3 * p + 1] = 0;
        m.vertices[3 * p + 2] = m.phase[p];
        m.vertices_float[3 * p] = 0.0f;
        m.vertices_float[3 * p + 1] = 0.0f;
        m.vertices_float[3 * p + 2] = m.phase[p] == DRAVO_PHASE_SATURATED ? -2.0f : -1.0f;
    }
}

void CTB_PHASE_NONE::Run(uint32_t p) {
    if (!Holds(memory_, p) || !memory_.valid[p]) return;
    int16_t v = Wrap(memory_.phase[p] - memory_.phase_delay);
    // The phase circle has 32768 units: phase 1000 with a delay of 1500 gives -500, which becomes
    // 32268.
    if (v < 0) v = Wrap(v + 32768);
    memory_.phase[p] = v;
}

void CTB_PHASE_HDR::Run(uint32_t p) {
    const auto& selection = rawconf_.Selection();
    if (!Holds(memory_, p) || p >= selection.size() || selection[p] != 1) return;
    const int16_t c = memory_.confidence[p];
    int32_t offset;
    if (c <= 49) offset = 0x826;
    else if (c <= 99) offset = 0xAAD;
    else if (c <= 149) offset = 0x471;
    else if (c <= 199) offset = 0x51D;
    else offset = 0x3E9;
    memory_.phase[p] = Wrap(memory_.phase[p] + offset);
}

void CTB_VERT_NONE::Run(uint32_t p) {
    if (!Holds(memory_, p) || !memory_.valid[p]) return;
    CTOFMemory& m = memory_;
    const int32_t P = m.phase[p];
    const _Vertex& d = m.directions[p];
    // The directions are fixed point with 15 fractional bits: P = 16384 and d.z = 32767 give
    // 16383.
    m.vertices[3 * p] = Wrap((P * d.x) >> 15);
    m.vertices[3 * p + 1] = Wrap((P * d.y) >> 15);
    m.vertices[3 * p + 2] = Wrap((P * d.z) >> 15);
    const _VertexFloatingPoint& f = m.directions_float[p];
    const float pf = static_cast<float>(P);
    m.vertices_float[3 * p] = pf * f.x;
    m.vertices_float[3 * p + 1] = pf * f.y;
    m.vertices_float[3 * p + 2] = pf * f.z;
}

}  // namespace Dravo
