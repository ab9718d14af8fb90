// Every pixel of every frame goes through here: compiled with the build's optimisation, apart
// from the rest of the test program.
#include "tests/LitSequence.h"

#include <algorithm>
#include <cmath>

#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace synth {

LitSequence::LitSequence(double mainsHz, double fps, double amplitude, double noise, double drift)
    : m_mainsHz(mainsHz), m_fps(fps), m_amplitude(amplitude), m_noiseDeviation(noise), m_drift(drift),
      m_noise(0.0, noise > 0 ? noise : 1.0)
{
}

std::shared_ptr<CImage> LitSequence::Frame(uint32_t f)
{
    auto frame = LitFrame(f, f / m_fps, m_mainsHz, 1.0 / (m_fps * 500.0), m_amplitude);
    for (int32_t i = 0; i < frame->m_size; ++i) {
        const double v = frame->m_data[i] * (1.0 + m_drift * f) + (m_noiseDeviation > 0 ? m_noise(m_rng) : 0.0);
        frame->m_data[i] = static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return frame;
}

} // namespace synth
