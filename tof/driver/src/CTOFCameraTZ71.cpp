#include "CTOFCameraTZ71.h"

#include "CDriverConfig.h"
#include "CDriverLog.h"
#include "CTOFCameraGen1.h"
#include "DriverExceptions.h"
#include "SettingTables.h"

namespace celdra {

namespace {

// One sequence for all four tables: A, D, D2 and F vary.
#define CELDRA_TZ71_TABLE(A, D, D2, F)                                                                    \
    {{0, A}, {18, 0}, {2, 0}, {3, D}, {19, 0}, {4, 0}, {17, 0}, {5, 0}, {6, 159}, {7, 0}, {8, 119},       \
     {9, 19200}, {40, 0}, {11, 4000}, {16, D2}, {20, 0}, {25, 20000}, {26, 0}, {39, F}, {43, 50},        \
     {44, 240}, {45, 0}, {46, 140}, {13, 1}, {13, 3}, {13, 5}, {13, 7}, {13, 9}, {13, 10}, {13, 12},     \
     {13, 16}, {13, 18}, {13, 21}, {13, 30}, {41, 0}, {31, 0}}

const uint16_t kR25[36][2] = CELDRA_TZ71_TABLE(40000, 20200, 20365, 5);
const uint16_t kR17[36][2] = CELDRA_TZ71_TABLE(50000, 20199, 20199, 6);
const uint16_t kR20[36][2] = CELDRA_TZ71_TABLE(50000, 20200, 20365, 5);
const uint16_t kR30[36][2] = CELDRA_TZ71_TABLE(41667, 20200, 20365, 4);

#undef CELDRA_TZ71_TABLE

}  // namespace

Tz71Table Tz71TableFor(int32_t n) {
    switch (n) {
    case 16:
    case 17: return {17, kR17};
    case 20: return {20, kR20};
    case 30: return {30, kR30};
    default: return {25, kR25};
    }
}

CTOFCameraTZ71::CTOFCameraTZ71(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCamera(handle, backendType, device) {
    CreateSettings(SettingModel::k71);
    CommitAllSettings();
    m_lightIntensity = 100;
    int32_t n = 0;
    const bool configured =
        CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz71Framerate, &n, sizeof n) == 0 && n >= 16 && n <= 30;
    const Tz71Table table = Tz71TableFor(configured ? n : 25);
    m_frameRate = table.frameRate;
    for (int32_t i = 0; i < 36; ++i)
        WriteRegister(static_cast<uint8_t>(table.entries[i][0]), table.entries[i][1]);
    SetResolution(160, 120);
}

int32_t CTOFCameraTZ71::WriteRegister(uint8_t reg, uint16_t value) {
    const uint8_t data[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return m_device->write(data, 2, 1, 0, reg);
}

int32_t CTOFCameraTZ71::Enable() {
    CLockGuard guard(m_modelLock);
    WriteRegister(13, 15);
    Start();
    m_enabled = true;
    return 0;
}

int32_t CTOFCameraTZ71::Disable() {
    CLockGuard guard(m_modelLock);
    StopReleasing(m_modelLock);
    WriteRegister(13, 14);
    m_enabled = false;
    return 0;
}

void CTOFCameraTZ71::GetSensorSize(float* width, float* height) {
    *width = 4.8f;
    *height = 3.6f;
}

float CTOFCameraTZ71::GetRange() { return RangeOfFrequency(Committed(0)); }

void CTOFCameraTZ71::GetSelectedResolution(int32_t* width, int32_t* height) {
    *width = Committed(4) - Committed(3) + 1;
    *height = Committed(2) - Committed(1) + 1;
}

void CTOFCameraTZ71::GetFrameLayout(int32_t o[8]) { FrameLayoutFromTimings(o); }

int32_t CTOFCameraTZ71::GetPhaseDelay() { return CalibratedPhaseDelay(false); }

int32_t CTOFCameraTZ71::SetLightIntensity(uint32_t percent) {
    int32_t value;
    if (percent > 100) {
        percent = 100;
        value = 1000;
    } else if (percent == 0) {
        percent = 1;
        value = 10;
    } else {
        value = static_cast<int32_t>((percent * 1000 + 50) / 100);
    }
    m_lightIntensity = percent;
    SetSettingValue(7, value);
    return 0;
}

void CTOFCameraTZ71::SetConfidenceThreshold(int16_t threshold) {
    if (threshold == GetConfidenceThreshold())
        return;
    CTOFCamera::SetConfidenceThreshold(threshold);
    if (m_backendType != kBackendEthernet)
        return;
    if (m_device->write(&threshold, 2, 9, 0, 0) != 0) {
        LogError("TZ71: could not send the new confidence value %d to the device\n", threshold);
        return;
    }
    CLockGuard guard(m_modelLock);
    if (!m_enabled || !m_controller)
        return;
    const void* before = m_controller->GetReadBuffer(nullptr);
    UnlockBuffers();
    for (int32_t i = 0; i < kThresholdPolls && m_controller->GetReadBuffer(nullptr) == before; ++i)
        CDriverThread::Sleep(kThresholdPollMs);
}

}  // namespace celdra
