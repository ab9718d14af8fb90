/*
 * Wraps a signal kernel chosen by type, together with its two parameters and an active flag.
 * Values are brought into the range for the type before they are stored and handed to the kernel.
 * The control methods that read or change this state take the system's mutex; Process, which the
 * DSP chain calls for each block, takes no lock itself.
 */
#include "platform/sound/Dsp.h"

#include <algorithm>
#include <cmath>

#include "DspChain.h"
#include "PitchShifter.h"
#include "ResonantFilter.h"
#include "platform/sound/System.h"

namespace sound {

namespace {

struct ParameterRange {
    float minimum, maximum, initial;
};

// Any index other than 0 gets the second range, so callers check the index first. The two filter
// types share their ranges.
ParameterRange RangeOf(DspType type, int32_t index) {
    if (type == DspType::PitchShift)
        return index == 0 ? ParameterRange{0.5f, 2.0f, 1.0f} : ParameterRange{256.0f, 4096.0f, 1024.0f};
    return index == 0 ? ParameterRange{10.0f, 22000.0f, 5000.0f} : ParameterRange{1.0f, 10.0f, 1.0f};
}

// FFT sizes are powers of two: take the nearest one in the range.
float NearestPowerOfTwo(float value) {
    // Nearest on a logarithmic scale: 1000 becomes 1024, but 1500 becomes 2048, as its logarithm
    // of about 10.55 rounds up to 11. The range ends are powers of two themselves, so a clamped
    // value stays in range.
    const float exponent = std::round(std::log2(value));
    return std::exp2(exponent);
}

}  // namespace

Dsp::Dsp(System& system, uint32_t id, DspType type) : m_system(system), m_id(id), m_type(type) {
    m_params[0] = RangeOf(type, 0).initial;
    m_params[1] = RangeOf(type, 1).initial;
    // Each type needs a case here, or m_kernel would be null at the SetParameters call below.
    switch (type) {
    case DspType::LowPass:
        m_kernel = std::make_unique<ResonantFilter>(ResonantFilter::Kind::LowPass, kMixRate);
        break;
    case DspType::HighPass:
        m_kernel = std::make_unique<ResonantFilter>(ResonantFilter::Kind::HighPass, kMixRate);
        break;
    case DspType::PitchShift: m_kernel = std::make_unique<PitchShifter>(); break;
    }
    m_kernel->SetParameters(m_params[0], m_params[1]);
}

// Leaves no dangling pointer in the chain. If the chain went first, its Clear has already set
// m_chain to null.
Dsp::~Dsp() {
    if (m_chain != nullptr) m_chain->Remove(this);
}

Result Dsp::Release() {
    // The reference is copied because the lock guard releases the system's mutex after this object
    // is gone.
    System& system = m_system;
    std::lock_guard lock(system.m_mutex);
    system.Record("DSP.release D%u", m_id);
    system.ReleaseDspLocked(this);   // destroys this object
    return kOk;
}

// An inactive DSP keeps its place in the chain, which skips it.
Result Dsp::SetActive(bool active) {
    std::lock_guard lock(m_system.m_mutex);
    m_system.Record("DSP.setActive D%u %d", m_id, active);
    m_active = active;
    return kOk;
}

Result Dsp::GetActive(bool* active) const {
    if (active == nullptr) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *active = m_active;
    return kOk;
}

Result Dsp::Remove() {
    std::lock_guard lock(m_system.m_mutex);
    m_system.Record("DSP.remove D%u", m_id);
    m_system.DetachDspLocked(this);
    return kOk;
}

Result Dsp::SetParameter(int32_t index, float value) {
    std::lock_guard lock(m_system.m_mutex);
    m_system.Record("DSP.setParameter D%u %d %g", m_id, index, value);
    // Infinities pass this test and are clamped to an end of the range.
    if (index < 0 || index > 1 || std::isnan(value)) return kErrInvalidParam;
    const ParameterRange range = RangeOf(m_type, index);
    value = std::clamp(value, range.minimum, range.maximum);
    if (m_type == DspType::PitchShift && index == 1) value = NearestPowerOfTwo(value);
    m_params[index] = value;
    m_kernel->SetParameters(m_params[0], m_params[1]);
    return kOk;
}

// Returns the value as adjusted: a pitch shifter given 1000 for parameter 1 reports 1024.
Result Dsp::GetParameter(int32_t index, float* value) const {
    if (value == nullptr || index < 0 || index > 1) return kErrInvalidParam;
    std::lock_guard lock(m_system.m_mutex);
    *value = m_params[index];
    return kOk;
}

Result Dsp::GetType(DspType* type) const {
    if (type == nullptr) return kErrInvalidParam;
    *type = m_type;
    return kOk;
}

Result Dsp::GetNumParameters(int32_t* count) const {
    if (count == nullptr) return kErrInvalidParam;
    *count = 2;
    return kOk;
}

void Dsp::Process(float* stereo, uint32_t frames) {
    m_kernel->Process(stereo, frames);
}

}  // namespace sound
