/*
 * Keeps the list and each DSP's m_chain pointer in step, and runs the active DSPs in the order
 * they were added.
 */
#include "DspChain.h"

#include <algorithm>

#include "platform/sound/Dsp.h"

namespace sound {

// Does not check for membership: the DSP must have left its earlier chain.
void DspChain::Add(Dsp* dsp) {
    m_dsps.push_back(dsp);
    dsp->m_chain = this;
}

void DspChain::Remove(Dsp* dsp) {
    std::erase(m_dsps, dsp);
    dsp->m_chain = nullptr;
}

void DspChain::Clear(bool deactivate) {
    for (Dsp* dsp : m_dsps) {
        dsp->m_chain = nullptr;
        if (deactivate) dsp->m_active = false;
    }
    m_dsps.clear();
}

void DspChain::Process(float* stereo, uint32_t frames) {
    for (Dsp* dsp : m_dsps)
        if (dsp->m_active) dsp->Process(stereo, frames);
}

}  // namespace sound
