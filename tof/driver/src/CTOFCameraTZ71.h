#pragma once
// Model 71: computes depth on the camera and sends finished maps over Ethernet. The sensor is
// programmed from a frame-rate table once; the confidence threshold is applied on the camera
// and uploaded whenever a caller asks for the phase map with another one.
#include <memory>

#include "CDAVINCIController.h"
#include "CTOFCamera.h"

namespace celdra {

class CTOFCameraTZ71 : public CTOFCamera {
public:
    static constexpr int32_t kThresholdPolls = 25;
    static constexpr uint32_t kThresholdPollMs = 40;

    CTOFCameraTZ71(int32_t handle, int32_t backendType, IDevice* device);

    int32_t Enable() override;
    int32_t Disable() override;
    void CreateController() override { m_controller = std::make_unique<CDAVINCIController>(*this); }
    void DestroyController() override { m_controller.reset(); }
    CBufferController* GetController() override { return m_controller.get(); }

    void GetFrameLayout(int32_t offsets[8]) override;
    int32_t GetPhaseDelay() override;
    int32_t GetCameraVersion() override { return 71; }
    void GetSensorSize(float* width, float* height) override;
    float GetDefaultFocalLength() override { return 4.9f; }
    float GetMinimumRange() override { return 7.494811f; }
    float GetMaximumRange() override { return 14.989622f; }
    float GetRange() override;
    void SetRange(float* metres) override { SetRangeByModulation(metres); }
    int32_t GetMinimumFramerate() override { return 15; }
    int32_t GetMaximumFramerate() override { return 33; }
    int32_t GetFramerate() override { return m_frameRate; }
    int32_t GetLightIntensity() override { return static_cast<int32_t>(m_lightIntensity); }
    int32_t GetPlaneSize() override { return Committed(15); }
    void GetSelectedResolution(int32_t* width, int32_t* height) override;
    int32_t SetLightIntensity(uint32_t percent) override;
    // Uploads a new threshold and, while streaming, waits for a frame taken with it.
    void SetConfidenceThreshold(int16_t threshold) override;

private:
    int32_t WriteRegister(uint8_t reg, uint16_t value);

    std::unique_ptr<CDAVINCIController> m_controller;
    int32_t m_frameRate = 25;
    uint32_t m_lightIntensity = 100;
    bool m_enabled = false;
    CLock m_modelLock;
};

// The register table for a "TZ71_FRAMERATE" value and the frame rate it gives; 36 entries of
// (register, value).
struct Tz71Table {
    int32_t frameRate;
    const uint16_t (*entries)[2];
};
Tz71Table Tz71TableFor(int32_t configured);

}  // namespace celdra
