#pragma once
// The signal processing behind a Dsp: works in place on interleaved stereo at kMixRate.
#include <cstdint>

namespace sound {

class DspKernel {
public:
    virtual ~DspKernel() = default;
    virtual void SetParameters(float p0, float p1) = 0;
    virtual void Reset() = 0;   // forget the history (the DSP moved to another chain)
    virtual void Process(float* stereo, uint32_t frames) = 0;
};

}  // namespace sound
