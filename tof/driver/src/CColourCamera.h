#pragma once
// The colour sensor: a UVC stream whose samples reach the colour handlers without a copy.
#include <memory>

#include "CColourController.h"
#include "CTOFCamera.h"

namespace celdra {

class CColourCamera : public CTOFCamera {
public:
    using CTOFCamera::CTOFCamera;

    int32_t Enable() override;
    // With colour events on, a disable from outside the handlers waits, without a time limit,
    // until a handler still holding its frame returns; one from inside a handler does not. A
    // handler that holds its frame and waits for another thread's disable deadlocks.
    int32_t Disable() override;
    void CreateController() override { m_controller = std::make_unique<CColourController>(*this); }
    void DestroyController() override { m_controller.reset(); }
    CBufferController* GetController() override { return m_controller.get(); }
    void UnlockBuffers() override;
    bool UnlockBuffersOnStop(bool captureEnded) override;
    void WaitForHandlers() override;
    void GetSelectedResolution(int32_t* width, int32_t* height) override { m_device->getResolution(width, height); }
    // A new value restarts a running stream.
    void SetPowerLineFrequency(int32_t hertz) override;
    int32_t GetPowerLineFrequency() override { return m_powerLineFrequency; }

private:
    bool m_enabled = false;
    CLock m_lock;
    int32_t m_powerLineFrequency = 0;
    std::unique_ptr<CColourController> m_controller;
};

}  // namespace celdra
