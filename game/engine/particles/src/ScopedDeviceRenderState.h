#pragma once
// A render state changed for the duration of a draw: the shadowed value is remembered and put back
// by Restore (or at the end of the scope), each time through SetDeviceRenderState, so a locked or
// unchanged state makes no device call.
#include <cstdint>
#include <cstring>

#include "render/DeviceRenderStates.h"

namespace brisko {

class ScopedDeviceRenderState {
public:
    ScopedDeviceRenderState(uint32_t state, uint32_t value) : m_state(state) {
        DeviceStateShadow& shadow = GetDeviceStateShadow();
        m_previous = shadow.Get(state);
        m_changed = !shadow.IsLocked(state) && m_previous != value;
        SetDeviceRenderState(state, value);
    }
    ~ScopedDeviceRenderState() { Restore(); }
    ScopedDeviceRenderState(const ScopedDeviceRenderState&) = delete;
    ScopedDeviceRenderState& operator=(const ScopedDeviceRenderState&) = delete;

    void Restore() {
        if (m_changed) SetDeviceRenderState(m_state, m_previous);
        m_changed = false;
    }

private:
    uint32_t m_state;
    uint32_t m_previous = 0;
    bool m_changed = false;
};

inline uint32_t FloatStateValue(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace brisko
