/*
 * Gives model 44 its answers to the CTOFCamera interface: limits and sensor size are constants,
 * while region, plane size and range come from committed settings. Rate, intensity and ambient
 * flag are kept as members because a change to one of them recalculates the illumination time from
 * the others.
 */
#pragma once
// Model 44: the first-generation design with its own register protocol (values in the index of
// a data-less request 240, identity read with request 224), settings ids, frame timing and a
// transfer block size read from the device; no region selection, no dual sampling.
#include <memory>

#include "CDravoController.h"
#include "CTOFCamera.h"

namespace celdra {

class CTOFCameraTZ44 : public CTOFCamera {
public:
    CTOFCameraTZ44(int32_t handle, int32_t backendType, IDevice* device);

    int32_t Enable() override;
    int32_t Disable() override;
    // The controller is built from this camera and owned by it; a second call replaces the first
    // controller.
    void CreateController() override { m_controller = std::make_unique<CDravoController>(*this); }
    void DestroyController() override { m_controller.reset(); }
    // The pointer is not owned by the caller. It is null before CreateController and after
    // DestroyController.
    CBufferController* GetController() override { return m_controller.get(); }

    void GetFrameLayout(int32_t offsets[8]) override;
    int32_t GetPhaseDelay() override;
    int32_t GetCameraVersion() override { return 44; }
    void GetSensorSize(float* width, float* height) override;
    float GetDefaultFocalLength() override { return 4.0f; }
    // The limits belong to modulation frequencies of 20 MHz and 5 MHz, the same bounds the
    // constructor puts on a configured frequency.
    float GetMinimumRange() override { return 7.494811f; }
    float GetMaximumRange() override { return 29.979244f; }
    float GetRange() override;
    void SetRange(float* metres) override { SetRangeByModulation(metres); }
    int32_t GetMinimumFramerate() override { return 15; }
    int32_t GetMaximumFramerate() override { return 60; }
    int32_t GetFramerate() override { return static_cast<int32_t>(m_frameRate); }
    int32_t GetLightIntensity() override { return static_cast<int32_t>(m_lightIntensity); }
    int32_t GetPlaneSize() override { return Committed(kFrameSize); }
    void GetSelectedColumns(int32_t* first, int32_t* last) override;
    void GetSelectedRows(int32_t* first, int32_t* last) override;
    void GetSelectedResolution(int32_t* width, int32_t* height) override;
    void SetFramerate(int32_t* fps) override;
    int32_t SetLightIntensity(uint32_t percent) override;
    void SetOptimizedForAmbientLight(bool on) override;
    bool IsOptimizedForAmbientLight() override { return m_ambient; }
    // Both version calls and the block size query ask the device each time; nothing is cached.
    int32_t GetFirmwareVersionMajor() override { return IdentityRead(2, 0xFFFF); }
    int32_t GetFirmwareVersionMinor() override { return IdentityRead(0, 100); }
    int32_t GetTransferBlockSize() override { return IdentityRead(0, 50); }

    // The code or-ed with the flag, written to register 13.
    int32_t SendControl(uint16_t code, bool on) { return WriteRegister(13, static_cast<uint16_t>(code | (on ? 1 : 0))); }
    // Illumination time in microseconds at 100 per cent intensity, as last set by SetFramerate.
    uint32_t MaximumIlluminationTime() const { return m_maxIlluminationTime; }

private:
    // The numbers differ from the first-generation ids: here the last row and column come before
    // the first ones. The ids of one class must not be used with the settings of another.
    enum SettingId : int32_t {
        kModulationFrequency = 0, kLastRow = 1, kFirstRow = 2, kLastColumn = 3, kFirstColumn = 4,
        kFrameSize = 7, kIlluminationTime = 8, kCyclePeriod = 9, kTimingA1 = 10, kTimingA2 = 11,
        kCycleCount = 12, kAuxWord = 13, kParameterA = 15,
    };

    int32_t WriteRegister(uint8_t reg, uint16_t value);
    // A two-byte little-endian answer to request 224, or -1.
    int32_t IdentityRead(int32_t value, int32_t index);

    // The rate that the rounded timing really gives, which may differ from the request.
    uint32_t m_frameRate = 25;
    uint32_t m_lightIntensity = 100;
    // Zero until SetFramerate has run, which the constructor sees to; SetLightIntensity scales
    // from it.
    uint32_t m_maxIlluminationTime = 0;
    bool m_ambient = false;
    std::unique_ptr<CDravoController> m_controller;
    // The block size at the latest Enable that saw a change.
    int32_t m_lastBlockSize = 0;
};

}  // namespace celdra
