#include "CTOFCameraTZ44.h"

#include <algorithm>

#include "CDriverConfig.h"
#include "CTOFCameraGen1.h"
#include "DriverExceptions.h"
#include "ManagerHooks.h"
#include "SettingTables.h"

namespace celdra {

CTOFCameraTZ44::CTOFCameraTZ44(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCamera(handle, backendType, device) {
    WriteRegister(13, 14);
    CreateSettings(SettingModel::k44);
    int32_t frequency = 0;
    if (CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz44Modfreq, &frequency, sizeof frequency) == 0 &&
        frequency >= 5000000 && frequency <= 20000000) {
        // As if created with it: the settings after it convert again in creation order.
        CSettingsHost::GetSetting(kModulationFrequency)->SetDefaultValue(frequency);
        for (const SettingRow& row : SettingRows(SettingModel::k44))
            if (row.id > kModulationFrequency)
                CSettingsHost::GetSetting(row.id)->Convert();
    }
    for (int32_t i = 0; i < 3; ++i) {
        uint8_t value = 0;
        m_device->readRegister8(static_cast<uint16_t>(10 + i), &value);
        SetSettingValue(kParameterA + i, value);
    }
    CommitAllSettings();
    int32_t fps = 25;
    SetFramerate(&fps);
    SetResolution(160, 120);
}

int32_t CTOFCameraTZ44::WriteRegister(uint8_t reg, uint16_t value) {
    return m_device->write(nullptr, 0, 0xF0, reg, value);
}

int32_t CTOFCameraTZ44::IdentityRead(int32_t value, int32_t index) {
    uint8_t b[2] = {};
    if (m_device->read(b, 2, 0xE0, value, index) < 0)
        return -1;
    return b[0] | b[1] << 8;
}

int32_t CTOFCameraTZ44::Enable() {
    const int32_t block = GetTransferBlockSize();
    if (block != m_lastBlockSize) {
        SetSettingValue(kFrameSize, 0);
        m_lastBlockSize = block;
    }
    for (uint16_t code : {1, 7, 5, 3, 10, 12, 9, 15})
        WriteRegister(13, code);
    Start();
    return 0;
}

int32_t CTOFCameraTZ44::Disable() {
    Stop();
    WriteRegister(13, 14);
    return 0;
}

void CTOFCameraTZ44::GetSensorSize(float* width, float* height) {
    *width = 4.8f;
    *height = 3.6f;
}

float CTOFCameraTZ44::GetRange() { return RangeOfFrequency(Committed(kModulationFrequency)); }

void CTOFCameraTZ44::GetSelectedColumns(int32_t* first, int32_t* last) {
    *first = Committed(kFirstColumn);
    *last = Committed(kLastColumn);
}

void CTOFCameraTZ44::GetSelectedRows(int32_t* first, int32_t* last) {
    *first = Committed(kFirstRow);
    *last = Committed(kLastRow);
}

void CTOFCameraTZ44::GetSelectedResolution(int32_t* width, int32_t* height) {
    *width = Committed(kLastColumn) - Committed(kFirstColumn) + 1;
    *height = Committed(kLastRow) - Committed(kFirstRow) + 1;
}

void CTOFCameraTZ44::GetFrameLayout(int32_t o[8]) {
    const int32_t s = Committed(kFrameSize);
    const int32_t offset = Committed(kTimingA1) - Committed(kTimingA2);
    for (int32_t k = 0; k < 4; ++k)
        o[k] = o[k + 4] = offset + k * s;
}

int32_t CTOFCameraTZ44::GetPhaseDelay() {
    uint16_t reg;
    switch (CSettingsHost::GetSetting(kModulationFrequency)->GetDeviceValue()) {
    case 0: reg = 18; break;
    case 1: reg = 16; break;
    case 3: reg = 14; break;
    default: throw InvalidCaseException();
    }
    uint16_t v = 0;
    m_device->readRegister16(reg, &v);
    return PhaseOfRegister(v);
}

void CTOFCameraTZ44::SetFramerate(int32_t* fps) {
    const uint32_t a = static_cast<uint32_t>(Committed(kFrameSize));
    // Unsigned, as the export hands it over: 0x80000000 and up are large rates.
    uint32_t requested = static_cast<uint32_t>(*fps);
    uint32_t k, c0;
    if (requested <= 14) {
        requested = 15;
        k = 10;
        c0 = 750;
    } else if (requested > 60) {
        requested = 60;
        k = 12;
        c0 = 900;
    } else if (requested < 26) {
        k = 10;
        c0 = 750;
    } else {
        k = 12;
        c0 = 900;
    }
    *fps = static_cast<int32_t>(requested);
    const uint32_t r = requested;
    uint32_t d, bigD, c, e;
    if (m_ambient) {
        const uint32_t g = static_cast<uint32_t>(MainsFrequency());
        bigD = ((g / 2 + 1000000) / g) / 2;
        d = 1;
        c = (bigD * k + 50) / 100;
        if (c > 1200) {
            c = 1200;
            e = 24000;
        } else {
            e = 20 * c;
        }
    } else {
        uint32_t p;
        if (r == 33) {
            p = 30000;
            c = c0;
        } else {
            p = (r / 2 + 1000000) / r;
            c = std::min<uint32_t>(1200, ((p * k) / 100 + 2) / 4);
        }
        const uint32_t f = c + (a + 19) / 20 + 10;
        d = p / (4 * f);
        const uint32_t rem = p % (4 * f);
        bigD = f + (rem + 2 * d) / (4 * d);
        e = 20 * c;
    }
    const uint32_t x = 4 * d * bigD;
    const uint32_t applied = (x / 2 + 1000000) / x;
    *fps = static_cast<int32_t>(applied);
    m_frameRate = applied;
    m_maxIlluminationTime = c;

    ApplyBatch({{kCyclePeriod, static_cast<int32_t>(bigD)},
                {kCycleCount, static_cast<int32_t>(d - 1)},
                {kAuxWord, 1},
                {kIlluminationTime, static_cast<int32_t>((c * m_lightIntensity + 50) / 100)},
                {kTimingA1, static_cast<int32_t>(e)},
                {kTimingA2, static_cast<int32_t>(e)}});
}

int32_t CTOFCameraTZ44::SetLightIntensity(uint32_t percent) {
    const uint32_t p = percent == 0 ? 1 : percent > 100 ? 100 : percent;
    m_lightIntensity = p;
    SetSettingValue(kIlluminationTime, static_cast<int32_t>((p * m_maxIlluminationTime + 50) / 100));
    return 0;
}

void CTOFCameraTZ44::SetOptimizedForAmbientLight(bool on) {
    m_ambient = on;
    int32_t fps = static_cast<int32_t>(m_frameRate);
    SetFramerate(&fps);
}

}  // namespace celdra
