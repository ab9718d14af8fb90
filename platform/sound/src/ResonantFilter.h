#pragma once
// Second-order resonant low- or high-pass (a biquad in transposed direct form II).
// Resonance 1 gives the flattest response without a peak (Q = 1/sqrt 2); higher values
// raise a peak at the cutoff.
#include "DspKernel.h"

namespace sound {

class ResonantFilter : public DspKernel {
public:
    enum class Kind { LowPass, HighPass };
    ResonantFilter(Kind kind, float sampleRate);
    void SetParameters(float cutoffHz, float resonance) override;
    void Reset() override;
    void Process(float* stereo, uint32_t frames) override;

private:
    Kind m_kind;
    float m_rate;
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_z1[2] = {}, m_z2[2] = {};
};

}  // namespace sound
