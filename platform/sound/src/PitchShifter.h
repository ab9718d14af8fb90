#pragma once
// Pitch shift without a change of duration: a phase vocoder over Hann-windowed frames of
// the FFT size with four-fold overlap. Each spectral peak's true frequency is estimated
// from its phase advance; the peak and its neighbouring bins move together to `pitch`
// times that frequency and are resynthesised with phases locked to the peak's. The output lags the input by the FFT size in frames.
#include <complex>
#include <memory>
#include <vector>

#include "DspKernel.h"
#include "Fft.h"

namespace sound {

class PitchShifter : public DspKernel {
public:
    PitchShifter();
    void SetParameters(float pitch, float fftSize) override;
    void Reset() override;
    void Process(float* stereo, uint32_t frames) override;

    static constexpr uint32_t kOverlap = 4;

private:
    struct Side {   // the state of one of the two output sides
        std::vector<float> input;      // last fftSize input samples
        std::vector<float> output;     // samples ready to leave, one hop
        std::vector<float> accumulator;
        std::vector<float> lastPhase;
        std::vector<float> sumPhase;
    };
    void Resize(uint32_t size);
    void ProcessFrame(Side& side);

    float m_pitch = 1.0f;
    uint32_t m_size = 0;
    uint32_t m_hop = 0;
    uint32_t m_fill = 0;   // position in the current hop
    std::unique_ptr<Fft> m_fft;
    std::vector<float> m_window;
    std::vector<std::complex<float>> m_spectrum;
    std::vector<float> m_magnitude, m_phase, m_frequency, m_synthMagnitude, m_synthPhase;
    Side m_sides[2];
};

}  // namespace sound
