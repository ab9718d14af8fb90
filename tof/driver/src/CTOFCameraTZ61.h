#pragma once
// Models 61, 62 and 63: UVC depth cameras whose sensor, bridge and memory are reached through
// register requests. The class chooses the frame rate and the register table that programs
// it, scales the light intensity into registers, starts and stops the sensor by a register
// handshake and reads the registration calibration and identity strings from the camera.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CDravoController.h"
#include "CTOFCamera.h"

namespace celdra {

class CTOFCameraTZ61 : public CTOFCamera {
public:
    static constexpr uint32_t kPollMs = 10;

    CTOFCameraTZ61(int32_t handle, int32_t backendType, IDevice* device);
    ~CTOFCameraTZ61() override = default;

    int32_t Enable() override;
    int32_t Disable() override;
    void CreateController() override { m_controller = std::make_unique<CDravoController>(*this); }
    void DestroyController() override { m_controller.reset(); }
    CBufferController* GetController() override { return m_controller.get(); }

    void GetFrameLayout(int32_t offsets[8]) override { FrameLayoutFromTimings(offsets); }
    int32_t GetPhaseDelay() override { return CalibratedPhaseDelay((ProcessingFlags() & 0x200) != 0); }
    int32_t GetCameraVersion() override;
    void GetSensorSize(float* width, float* height) override;
    float GetDefaultFocalLength() override { return IsWideCamera() ? 3.9f : 4.9f; }
    float GetMinimumRange() override { return 9.993082f; }
    float GetMaximumRange() override { return 9.993082f; }
    float GetRange() override;
    void SetRange(float* metres) override { SetRangeByModulation(metres); }
    int32_t GetMinimumFramerate() override { return 24; }
    int32_t GetMaximumFramerate() override { return 60; }
    int32_t GetFramerate() override { return m_frameRate; }
    int32_t GetLightIntensity() override { return static_cast<int32_t>(m_lightIntensity); }
    int32_t GetPlaneSize() override { return Committed(15); }
    void GetSelectedResolution(int32_t* width, int32_t* height) override;
    void SetFramerate(int32_t* fps) override;
    void ApplyConfiguration() override;
    int32_t SetLightIntensity(uint32_t percent) override;
    int32_t GetRegistrationCalibration(const uint8_t** data, int32_t* size) override;
    const char* GetInternalSerialNumber() override { return ReadIdentity(0x0210, m_internalSerial); }
    const char* GetCustomerId() override { return ReadIdentity(0x0E00, m_customerId); }
    void SetFocalLength(float millimetres) override;

    // Uploads the selected register table and the light intensity.
    int32_t WriteConfiguration();
    int32_t SelectedTable() const { return m_table; }
    uint32_t LightScale() const { return m_scale; }

private:
    bool IsWideCamera();
    bool CloseMode() { return (ProcessingFlags() & 0x200) != 0; }
    void SelectTable(bool ambient, bool usb);
    // The register value of a light intensity at the current scale, floored at the base.
    uint32_t LightRegister(uint32_t percent, uint32_t* e);
    int32_t WriteRegister(uint8_t reg, uint16_t value);
    int32_t ReadRegister(uint8_t reg, uint16_t* value);
    int32_t ReadBridge(uint16_t address, uint8_t* value);
    int32_t WriteBridge(uint16_t address, uint8_t value);
    // Sets (or clears) bit 0 of bridge byte 0xB064 when the driver drives it, then waits until
    // it reads so. -1 on a failed access or when the time runs out.
    int32_t WaitBridgeBit(bool set, uint32_t limitMs);
    int32_t CheckSensorHandshake();
    void WaitBridgeReady();
    bool ReadCalibration();
    const char* ReadIdentity(uint16_t base, std::optional<std::string>& cache);

    std::unique_ptr<CDravoController> m_controller;
    int32_t m_frameRate = 0;
    uint32_t m_lightIntensity = 100;
    bool m_enabled = false;
    CLock m_modelLock;
    std::vector<uint8_t> m_calibration;   // empty until read
    int32_t m_table = 0;                  // 0: none selected
    uint32_t m_scale = 0;
    std::optional<std::string> m_internalSerial;
    std::optional<std::string> m_customerId;
};

}  // namespace celdra
