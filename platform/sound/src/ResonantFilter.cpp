/*
 * Turns a cutoff and a resonance into five biquad coefficients and runs interleaved stereo through
 * them in place. SetParameters replaces only the coefficients, so the history in m_z1 and m_z2
 * carries over from one Process call to the next until Reset zeroes it.
 */
#include "ResonantFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

ResonantFilter::ResonantFilter(Kind kind, float sampleRate) : m_kind(kind), m_rate(sampleRate) {}

void ResonantFilter::SetParameters(float cutoffHz, float resonance) {
    // Keep the cutoff below Nyquist, where the bilinear design stays stable.
    const double f0 = std::clamp(static_cast<double>(cutoffHz), 1.0, 0.49 * m_rate);
    // The floor of 0.1 keeps q above zero for the division in alpha. Resonance 1 gives q = 0.707,
    // resonance 10 gives 7.07.
    const double q = std::max(0.1, static_cast<double>(resonance)) * std::numbers::sqrt2 / 2.0;
    const double w0 = 2.0 * std::numbers::pi * f0 / m_rate;
    const double cosw = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    if (m_kind == Kind::LowPass) {
        m_b0 = (1.0 - cosw) / 2.0 / a0;
        m_b1 = (1.0 - cosw) / a0;
    } else {
        m_b0 = (1.0 + cosw) / 2.0 / a0;
        m_b1 = -(1.0 + cosw) / a0;
    }
    // The outer two taps are equal in both shapes. For the low-pass the taps sum to 2(1 -
    // cosw)/a0, the same as 1 + a1 + a2, so a constant input passes at gain 1.
    m_b2 = m_b0;
    m_a1 = -2.0 * cosw / a0;
    m_a2 = (1.0 - alpha) / a0;
}

void ResonantFilter::Reset() {
    m_z1[0] = m_z1[1] = m_z2[0] = m_z2[1] = 0.0;
}

void ResonantFilter::Process(float* stereo, uint32_t frames) {
    for (int c = 0; c < 2; ++c) {
        double z1 = m_z1[c], z2 = m_z2[c];
        float* p = stereo + c;
        for (uint32_t i = 0; i < frames; ++i, p += 2) {
            const double x = *p;
            const double y = m_b0 * x + z1;
            z1 = m_b1 * x - m_a1 * y + z2;
            z2 = m_b2 * x - m_a2 * y;
            *p = static_cast<float>(y);
        }
        // Flush a decayed tail before it turns into slow denormals.
        m_z1[c] = std::abs(z1) < 1e-25 ? 0.0 : z1;
        m_z2[c] = std::abs(z2) < 1e-25 ? 0.0 : z2;
    }
}

}  // namespace sound
