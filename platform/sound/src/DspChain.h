#pragma once
// An ordered list of DSPs applied to one signal: a channel's or the whole output's.
#include <cstdint>
#include <vector>

namespace sound {

class Dsp;

class DspChain {
public:
    ~DspChain() { Clear(false); }
    void Add(Dsp* dsp);
    void Remove(Dsp* dsp);
    // Empties the chain; `deactivate` also clears the DSPs' active flags.
    void Clear(bool deactivate);
    bool Empty() const { return m_dsps.empty(); }
    void Process(float* stereo, uint32_t frames);

private:
    std::vector<Dsp*> m_dsps;
};

}  // namespace sound
