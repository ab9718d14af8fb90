/*
 * Starts and stops the colour stream and returns the lent sample, through the controller while one
 * exists and straight to the device otherwise. Only the controller can put a give-back off until
 * the handlers finish.
 */
#include "CColourCamera.h"

namespace celdra {

void CColourCamera::UnlockBuffers() {
    if (m_controller)
        m_controller->GiveBack(*m_device);
    else
        m_device->releaseFrame();
}

bool CColourCamera::UnlockBuffersOnStop(bool captureEnded) {
    if (m_controller)
        return m_controller->GiveBackOnStop(*m_device, captureEnded);
    m_device->releaseFrame();
    return false;
}

void CColourCamera::WaitForHandlers() {
    if (m_controller)
        m_controller->WaitForHand();
}

int32_t CColourCamera::Enable() {
    CLockGuard guard(m_lock);
    if (m_enabled)
        return 0;
    m_device->setPowerLineFrequency(m_powerLineFrequency);
    const int32_t r = Start();
    if (r < 0)
        return r;
    m_enabled = true;
    return 0;
}

int32_t CColourCamera::Disable() {
    CLockGuard guard(m_lock);
    if (!m_enabled)
        return 0;
    // A failed stop still ends the capture: the camera is disabled either way.
    struct Disabled {
        bool& enabled;
        ~Disabled() { enabled = false; }
    } disabled{m_enabled};
    // The enabled flag falls only after this call has returned, so it still reads true while the
    // stop runs.
    return StopReleasing(m_lock);
}

void CColourCamera::SetPowerLineFrequency(int32_t hertz) {
    if (hertz == m_powerLineFrequency)
        return;
    m_device->setPowerLineFrequency(hertz);
    // Stored before the restart, because Enable sends this member to the device again.
    m_powerLineFrequency = hertz;
    if (m_enabled) {
        Disable();
        Enable();
    }
}

}  // namespace celdra
