#pragma once
// The frames of the textured scene lit by a lamp on mains, as a camera at a given frame rate sees
// them (synth::LitFrame, rows read 1 / (500 fps) s apart), with an exposure drift and sensor noise.
#include <cstdint>
#include <memory>
#include <random>

#include "infra/CImage.h"

namespace synth {

class LitSequence {
public:
    // amplitude 0: steady light; drift: relative exposure change per frame; noise: deviation of
    // the Gaussian sensor noise (0: none).
    LitSequence(double mainsHz, double fps, double amplitude, double noise, double drift);

    // Frame f (from 0); the noise continues from the frame asked for before.
    std::shared_ptr<CImage> Frame(uint32_t f);

private:
    double m_mainsHz;
    double m_fps;
    double m_amplitude;
    double m_noiseDeviation;
    double m_drift;
    std::mt19937 m_rng{7};
    std::normal_distribution<double> m_noise;
};

} // namespace synth
