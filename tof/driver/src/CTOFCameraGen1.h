#pragma once
// The first-generation cameras 41, 42 and 43: registers written with vendor request 170, the
// sensor timing derived from frame rate, light intensity, mains frequency and image size, and
// the frame description the host-side controller is built from. The three differ only in the
// places the model tells.
#include <memory>

#include "CDravoController.h"
#include "CTOFCamera.h"

namespace celdra {

class CTOFCameraGen1 : public CTOFCamera {
public:
    int32_t Enable() override;
    int32_t Disable() override;
    void CreateController() override;
    void DestroyController() override;
    CBufferController* GetController() override { return m_controller.get(); }

    void GetFrameLayout(int32_t offsets[8]) override;
    int32_t GetPhaseDelay() override;
    int32_t GetCameraVersion() override { return m_model; }
    void GetSensorSize(float* width, float* height) override;
    float GetDefaultFocalLength() override { return 4.0f; }
    float GetMinimumRange() override { return 7.494811f; }
    float GetMaximumRange() override { return m_model == 42 ? 29.979244f : 7.494811f; }
    float GetRange() override;
    int32_t GetMinimumFramerate() override { return 25; }
    int32_t GetMaximumFramerate() override { return m_model == 43 ? 25 : 60; }
    int32_t GetFramerate() override { return static_cast<int32_t>(m_frameRate); }
    int32_t GetLightIntensity() override { return static_cast<int32_t>(m_lightIntensity); }
    int32_t GetPlaneSize() override { return Committed(kFrameSize); }
    void SetSelectedColumns(int32_t* first, int32_t* last) override;
    void GetSelectedColumns(int32_t* first, int32_t* last) override;
    void SetSelectedRows(int32_t* first, int32_t* last) override;
    void GetSelectedRows(int32_t* first, int32_t* last) override;
    void GetSelectedResolution(int32_t* width, int32_t* height) override;
    int32_t SetLightIntensity(uint32_t percent) override;

    // The control word of a code and an on/off flag, written to register 13.
    int32_t SendControl(uint16_t code, bool on);
    uint32_t MaximumIlluminationTime() const { return m_maxIlluminationTime; }

protected:
    enum SettingId : int32_t {
        kModulationFrequency = 0, kFirstRow = 1, kLastRow = 2, kFirstColumn = 3, kLastColumn = 4,
        kCyclePeriod = 5, kCycleCount = 6, kIlluminationTime = 7, kTimingA1 = 9, kTimingB1 = 10,
        kTimingA2 = 12, kTimingB2 = 13, kAcquisitionMode = 14, kFrameSize = 15,
        kParameterA = 19, kParameterB = 20, kParameterC = 21,
    };

    CTOFCameraGen1(int32_t model, int32_t handle, int32_t backendType, IDevice* device);
    // The constructor steps that call model operations.
    void Construct();

    int32_t WriteRegister(uint8_t reg, uint16_t value);
    int32_t Command(uint8_t command);
    int32_t ControlWord(uint16_t word) { return WriteRegister(13, word); }
    // Models 41 and 42.
    void TimeFramerate(int32_t* fps);
    void SetAmbient(bool on);
    void SetDual(uint8_t on);
    // Models 42 and 43: a big-endian two-byte answer after a command, or -1.
    int32_t QueryFirmware(uint8_t command);
    int32_t QueryFirmwareMinor();
    // Models 42 and 43: the 32-bit register 2.
    int32_t ReadCameraId();

    const int32_t m_model;
    uint32_t m_frameRate = 25;
    uint32_t m_lightIntensity = 100;
    uint32_t m_maxIlluminationTime = 0;
    bool m_ambient = false;
    bool m_dualSampling = false;
    std::unique_ptr<CDravoController> m_controller;

private:
    void SelectRegion(int32_t firstId, int32_t lastId, int32_t* first, int32_t* last);
};

class CTOFCamera41 : public CTOFCameraGen1 {
public:
    CTOFCamera41(int32_t handle, int32_t backendType, IDevice* device);
    void SetFramerate(int32_t* fps) override { TimeFramerate(fps); }
    void SetOptimizedForAmbientLight(bool on) override { SetAmbient(on); }
    bool IsOptimizedForAmbientLight() override { return m_ambient; }
    void SetDualSampling(uint8_t on) override { SetDual(on); }
    bool IsDualSampling() override { return m_dualSampling; }
};

class CTOFCamera42 : public CTOFCameraGen1 {
public:
    CTOFCamera42(int32_t handle, int32_t backendType, IDevice* device);
    int32_t GetCameraId() override { return ReadCameraId(); }
    void SetFramerate(int32_t* fps) override { TimeFramerate(fps); }
    void SetRange(float* metres) override { SetRangeByModulation(metres); }
    void SetOptimizedForAmbientLight(bool on) override { SetAmbient(on); }
    bool IsOptimizedForAmbientLight() override { return m_ambient; }
    void SetDualSampling(uint8_t on) override { SetDual(on); }
    bool IsDualSampling() override { return m_dualSampling; }
    int32_t GetFirmwareVersionMajor() override { return QueryFirmware(252); }
    int32_t GetFirmwareVersionMinor() override { return QueryFirmwareMinor(); }
};

class CTOFCamera43 : public CTOFCameraGen1 {
public:
    CTOFCamera43(int32_t handle, int32_t backendType, IDevice* device);
    int32_t GetCameraId() override { return ReadCameraId(); }
    int32_t GetFirmwareVersionMajor() override { return QueryFirmware(252); }
    int32_t GetFirmwareVersionMinor() override { return QueryFirmwareMinor(); }
};

// Shared by the first-generation models and model 44.
float RangeOfFrequency(int32_t hertz);
// f := 149896224 / range, truncated to 64 bits and taken modulo 2^32; SettingOutOfRangeException
// for a range that is not a positive finite number.
int32_t FrequencyOfRange(float metres);
// The phase delay of a 16-bit calibration value: 0..65535 onto 0..32768.
inline int32_t PhaseOfRegister(uint32_t v) { return static_cast<int32_t>(v * 32768u / 65535u); }

}  // namespace celdra
