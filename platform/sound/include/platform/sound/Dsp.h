#pragma once
// A DSP effect created by type. It sits in at most one chain: a channel's or the whole
// output's. Parameters are clamped to their ranges:
//   LowPass, HighPass: 0 cutoff in Hz (10..22000, default 5000), 1 resonance (1..10, default 1)
//   PitchShift: 0 pitch ratio (0.5..2, default 1), 1 FFT size (256..4096 in powers of two,
//   default 1024)
#include <cstdint>
#include <memory>

#include "platform/sound/Types.h"

namespace sound {

class DspChain;
class DspKernel;
class System;

class Dsp {
public:
    // Removes it from its chain and destroys it.
    Result Release();
    Result SetActive(bool active);
    Result GetActive(bool* active) const;
    // Takes it out of its chain; it keeps its active flag.
    Result Remove();
    Result SetParameter(int32_t index, float value);
    Result GetParameter(int32_t index, float* value) const;
    Result GetType(DspType* type) const;
    Result GetNumParameters(int32_t* count) const;

    Dsp(const Dsp&) = delete;
    Dsp& operator=(const Dsp&) = delete;
    ~Dsp();

private:
    friend class DspChain;
    friend class System;
    friend class Channel;

    Dsp(System& system, uint32_t id, DspType type);
    void Process(float* stereo, uint32_t frames);

    System& m_system;
    uint32_t m_id;
    DspType m_type;
    bool m_active = false;
    DspChain* m_chain = nullptr;
    float m_params[2] = {};
    std::unique_ptr<DspKernel> m_kernel;
};

}  // namespace sound
