#include "PitchShifter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Sum of the squared Hann window over four overlapping frames: the gain that analysis
// and synthesis windowing put on the signal together.
constexpr float kWindowGain = 1.5f;

float Wrap(float phase) {
    return phase - kTwoPi * std::floor((phase + std::numbers::pi_v<float>) / kTwoPi);
}
}  // namespace

PitchShifter::PitchShifter() {
    Resize(1024);
}

void PitchShifter::SetParameters(float pitch, float fftSize) {
    m_pitch = pitch;
    const auto size = static_cast<uint32_t>(fftSize);
    if (size != m_size) Resize(size);
}

void PitchShifter::Resize(uint32_t size) {
    m_size = size;
    m_hop = size / kOverlap;
    m_fft = std::make_unique<Fft>(size);
    m_window.resize(size);
    for (uint32_t n = 0; n < size; ++n)
        m_window[n] = 0.5f - 0.5f * std::cos(kTwoPi * static_cast<float>(n) / static_cast<float>(size));
    m_spectrum.assign(size, {});
    const uint32_t bins = size / 2 + 1;
    m_magnitude.assign(bins, 0.0f);
    m_frequency.assign(bins, 0.0f);
    m_synthMagnitude.assign(bins, 0.0f);
    m_phase.assign(bins, 0.0f);
    m_synthPhase.assign(bins, 0.0f);
    for (Side& side : m_sides) {
        side.input.assign(size, 0.0f);
        side.output.assign(m_hop, 0.0f);
        side.accumulator.assign(size, 0.0f);
        side.lastPhase.assign(bins, 0.0f);
        side.sumPhase.assign(bins, 0.0f);
    }
    m_fill = 0;
}

void PitchShifter::Reset() {
    Resize(m_size);
}

void PitchShifter::Process(float* stereo, uint32_t frames) {
    const uint32_t base = m_size - m_hop;
    for (uint32_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            Side& side = m_sides[c];
            side.input[base + m_fill] = stereo[2 * i + c];
            stereo[2 * i + c] = side.output[m_fill];
        }
        if (++m_fill < m_hop) continue;
        m_fill = 0;
        for (Side& side : m_sides) {
            ProcessFrame(side);
            std::copy(side.input.begin() + m_hop, side.input.end(), side.input.begin());
            std::copy(side.accumulator.begin(), side.accumulator.begin() + m_hop, side.output.begin());
            std::copy(side.accumulator.begin() + m_hop, side.accumulator.end(), side.accumulator.begin());
            std::fill(side.accumulator.end() - m_hop, side.accumulator.end(), 0.0f);
        }
    }
}

void PitchShifter::ProcessFrame(Side& side) {
    const uint32_t n = m_size;
    const uint32_t half = n / 2;
    // Expected phase advance of bin k over one hop is k * expected.
    const float expected = kTwoPi / static_cast<float>(kOverlap);

    for (uint32_t i = 0; i < n; ++i) m_spectrum[i] = {side.input[i] * m_window[i], 0.0f};
    m_fft->Forward(m_spectrum.data());

    // Analysis: magnitude, phase and true frequency (in bins) of each bin.
    for (uint32_t k = 0; k <= half; ++k) {
        const float phase = std::arg(m_spectrum[k]);
        const float delta = Wrap(phase - side.lastPhase[k] - static_cast<float>(k) * expected);
        side.lastPhase[k] = phase;
        m_magnitude[k] = std::abs(m_spectrum[k]);
        m_phase[k] = phase;
        m_frequency[k] = static_cast<float>(k) + delta / expected;
    }

    // Each spectral peak moves, with the bins around it down to the neighbouring minima,
    // to `pitch` times its frequency. The peak's phase runs on from the last frame at
    // its new frequency; the bins around it keep their phase relative to the peak, so a
    // tone's spread over neighbouring bins stays coherent and keeps its level.
    std::fill(m_synthMagnitude.begin(), m_synthMagnitude.end(), 0.0f);
    std::fill(m_synthPhase.begin(), m_synthPhase.end(), 0.0f);
    uint32_t lo = 0;
    while (lo <= half) {
        // The region [lo, hi] holds one peak: rising to it, falling after it.
        uint32_t peak = lo;
        while (peak < half && m_magnitude[peak + 1] >= m_magnitude[peak]) ++peak;
        uint32_t hi = peak;
        while (hi < half && m_magnitude[hi + 1] < m_magnitude[hi]) ++hi;
        const float target = m_frequency[peak] * m_pitch;
        const auto moved = static_cast<int64_t>(std::lround(target));
        if (moved >= 0 && moved <= static_cast<int64_t>(half)) {
            const float peakPhase = Wrap(side.sumPhase[moved] + target * expected);
            const int64_t shift = moved - static_cast<int64_t>(peak);
            for (uint32_t k = lo; k <= hi; ++k) {
                const int64_t j = static_cast<int64_t>(k) + shift;
                if (j < 0 || j > static_cast<int64_t>(half)) continue;
                m_synthMagnitude[j] += m_magnitude[k];
                m_synthPhase[j] = peakPhase + m_phase[k] - m_phase[peak];
            }
        }
        lo = hi + 1;
    }

    // Synthesis: rebuild a real signal from the moved bins.
    for (uint32_t k = 0; k <= half; ++k) {
        side.sumPhase[k] = Wrap(m_synthPhase[k]);
        m_spectrum[k] = std::polar(m_synthMagnitude[k], side.sumPhase[k]);
    }
    m_spectrum[0] = {m_spectrum[0].real(), 0.0f};
    m_spectrum[half] = {m_spectrum[half].real(), 0.0f};
    for (uint32_t k = 1; k < half; ++k) m_spectrum[n - k] = std::conj(m_spectrum[k]);
    m_fft->Inverse(m_spectrum.data());

    const float scale = 1.0f / (static_cast<float>(n) * kWindowGain);
    for (uint32_t i = 0; i < n; ++i) side.accumulator[i] += m_spectrum[i].real() * m_window[i] * scale;
}

}  // namespace sound
