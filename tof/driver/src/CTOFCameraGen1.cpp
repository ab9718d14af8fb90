/*
 * Runs camera models 41, 42 and 43 through device registers, turning frame rate, light intensity
 * and region requests into batches of settings. Each derived constructor runs Construct, which
 * creates and commits the settings before a rate is timed, because the timing reads the committed
 * frame size. TimeFramerate keeps the applied rate and the full illumination time, and later
 * ambient and intensity changes on models 41 and 42 start from these. While dual sampling is on,
 * rate and intensity requests leave the settings alone. Frame offsets and range are derived from
 * committed settings when asked for.
 */
#include "CTOFCameraGen1.h"

#include <algorithm>
#include <cmath>

#include "DriverExceptions.h"
#include "ManagerHooks.h"

namespace celdra {

namespace {

constexpr float kHalfLightSpeed = 149896224.0f;

SettingModel ModelOf(int32_t model) {
    return model == 41 ? SettingModel::k41 : model == 42 ? SettingModel::k42 : SettingModel::k43;
}

}  // namespace

float RangeOfFrequency(int32_t hertz) { return kHalfLightSpeed / static_cast<float>(hertz); }

// The range test is negated so that NaN is refused together with zero and negative values.
int32_t FrequencyOfRange(float metres) {
    // 149896224 / range would be undefined or wrap.
    if (!(metres > 0.0f) || !std::isfinite(metres))
        throw SettingOutOfRangeException();
    const float f = kHalfLightSpeed / metres;
    // 2^63 is about 9.223e18, so whatever passes this bound fits int64_t and the conversion below
    // is defined.
    if (!std::isfinite(f) || f >= 9.2e18f)
        throw SettingOutOfRangeException();
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(f)));
}

CTOFCameraGen1::CTOFCameraGen1(int32_t model, int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCamera(handle, backendType, device), m_model(model) {}

// Has to run from the derived constructors: SetFramerate is virtual, and during the base
// constructor the call would not reach the override of model 41 or 42.
void CTOFCameraGen1::Construct() {
    CreateSettings(ModelOf(m_model));
    if (m_model == 41) {
        ControlWord(0xFF0B);
    } else {
        const int32_t ids[3] = {kParameterA, kParameterB, kParameterC};
        // Registers 12, 13 and 14 fill kParameterA, kParameterB and kParameterC in that order.
        for (int32_t i = 0; i < 3; ++i) {
            uint8_t value = 0;
            m_device->readRegister8(static_cast<uint16_t>(12 + i), &value);
            SetSettingValue(ids[i], value);
        }
    }
    CommitAllSettings();
    // Model 43 has no rate calculation in its class and keeps the default m_frameRate of 25.
    if (m_model != 43) {
        int32_t fps = 25;
        SetFramerate(&fps);
    }
    SetResolution(m_model == 43 ? 160 : 120, m_model == 43 ? 120 : 90);
    if (m_model != 41) {
        ControlWord(0x0021);
        WriteRegister(27, 0x0000);
    }
}

int32_t CTOFCameraGen1::WriteRegister(uint8_t reg, uint16_t value) {
    // The high byte goes first: 0xFF0B is sent as FF 0B. Model 61 uses the opposite order.
    const uint8_t data[2] = {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
    return m_device->write(data, 2, 170, reg, 0);
}

int32_t CTOFCameraGen1::Command(uint8_t command) { return m_device->write(nullptr, 0, 170, command, 0); }

// Model 41 carries the flag in the high byte, so code 0x0B gives 0xFF0B for on and 0x000B for off.
// The others use neighbouring words: code 0x0E gives 0x0F for on and 0x0E for off.
int32_t CTOFCameraGen1::SendControl(uint16_t code, bool on) {
    const uint16_t word = m_model == 41 ? static_cast<uint16_t>((on ? 0xFF00 : 0) | (code & 0xFF))
                                        : static_cast<uint16_t>(on ? code + 1 : code);
    return ControlWord(word);
}

int32_t CTOFCameraGen1::Enable() {
    if (m_model == 41) {
        Command(14);
        for (uint16_t word : {0x000F, 0xFF0F, 0xFF00, 0xFF01, 0xFF02, 0xFF03, 0xFF04, 0xFF05, 0x0006, 0xFF0E})
            ControlWord(word);
        Command(15);
    } else {
        for (uint16_t word : {0x000E, 0x0018, 0x001D, 0x0001, 0x001E, 0x0003, 0x0005, 0x0007, 0x0009, 0x000C,
                              0x000B, 0x0017, 0x0019, 0x000F})
            ControlWord(word);
    }
    Start();
    return 0;
}

int32_t CTOFCameraGen1::Disable() {
    Stop();
    if (m_model == 41)
        Command(14);
    else
        ControlWord(0x000E);
    return 0;
}

void CTOFCameraGen1::CreateController() { m_controller = std::make_unique<CDravoController>(*this); }

void CTOFCameraGen1::DestroyController() { m_controller.reset(); }

void CTOFCameraGen1::GetSensorSize(float* width, float* height) {
    *width = m_model == 43 ? 4.8f : 3.6f;
    *height = m_model == 43 ? 3.6f : 2.7f;
}

float CTOFCameraGen1::GetRange() { return RangeOfFrequency(Committed(kModulationFrequency)); }

// Offsets of four phases, then four more for the second sample. With s = 20000, m = 2 and both
// timing differences 100, the first four are 100, 40100, 80100 and 120100, and the second four
// 20100, 60100, 100100 and 140100. In other modes the second four repeat the first.
void CTOFCameraGen1::GetFrameLayout(int32_t o[8]) {
    const int32_t s = Committed(kFrameSize);
    const int32_t m = Committed(kAcquisitionMode);
    const int32_t a = m * s;
    const int32_t o1 = Committed(kTimingA1) - Committed(kTimingA2);
    const int32_t o2 = Committed(kTimingB1) - Committed(kTimingB2);
    for (int32_t k = 0; k < 4; ++k) {
        o[k] = o1 + k * a;
        o[k + 4] = m == 2 ? o2 + s + k * a : o[k];
    }
}

int32_t CTOFCameraGen1::GetPhaseDelay() {
    if (m_model == 41)
        return 10430;
    // Model 43 keeps register 6; model 42 has one calibration register for each supported device
    // value of the modulation frequency.
    uint16_t reg = 6;
    if (m_model == 42) {
        switch (CSettingsHost::GetSetting(kModulationFrequency)->GetDeviceValue()) {
        case 0: reg = 6; break;
        case 1: reg = 8; break;
        case 3: reg = 10; break;
        default: throw InvalidCaseException();
        }
    }
    uint16_t v = 0;
    m_device->readRegister16(reg, &v);
    return PhaseOfRegister(v);
}

// Writes the values that SetSettingValue returns back through first and last, so the caller sees
// what was taken.
void CTOFCameraGen1::SelectRegion(int32_t firstId, int32_t lastId, int32_t* first, int32_t* last) {
    // The frame size changes with the region, and with it the controller's buffers: the capture
    // stays off the buffers while the batch runs.
    BeginCommitPause();
    // The pause begins outside the try block, so the handler ends only a pause that did begin.
    // Both ways out must restore auto-commit and end it.
    try {
        SetAutoCommit(false);
        *last = SetSettingValue(lastId, *last);
        *first = SetSettingValue(firstId, *first);
        SetSettingValue(kFrameSize, 0);
        CommitSettings({lastId, firstId, kFrameSize});
        SetAutoCommit(true);
    } catch (...) {
        SetAutoCommit(true);
        EndCommitPause();
        throw;
    }
    EndCommitPause();
}

void CTOFCameraGen1::SetSelectedColumns(int32_t* first, int32_t* last) {
    SelectRegion(kFirstColumn, kLastColumn, first, last);
}

void CTOFCameraGen1::SetSelectedRows(int32_t* first, int32_t* last) { SelectRegion(kFirstRow, kLastRow, first, last); }

void CTOFCameraGen1::GetSelectedColumns(int32_t* first, int32_t* last) {
    *first = Committed(kFirstColumn);
    *last = Committed(kLastColumn);
}

void CTOFCameraGen1::GetSelectedRows(int32_t* first, int32_t* last) {
    *first = Committed(kFirstRow);
    *last = Committed(kLastRow);
}

void CTOFCameraGen1::GetSelectedResolution(int32_t* width, int32_t* height) {
    *width = Committed(kLastColumn) - Committed(kFirstColumn) + 1;
    *height = Committed(kLastRow) - Committed(kFirstRow) + 1;
}

void CTOFCameraGen1::TimeFramerate(int32_t* fps) {
    if (m_dualSampling) {
        *fps = static_cast<int32_t>(m_frameRate);
        return;
    }
    // The export hands an unsigned rate through this pointer: 0x80000000 and up are large rates.
    const uint32_t requested = static_cast<uint32_t>(*fps);
    // The clamp is unsigned, so a request of -1 counts as a huge rate and gives 60.
    uint32_t r = std::clamp<uint32_t>(requested, 25, 60);
    *fps = static_cast<int32_t>(r);
    const uint32_t t = static_cast<uint32_t>(Committed(kFrameSize)) / 20;
    uint32_t d, n, l;
    if (m_ambient) {
        d = HalfMainsPeriodUs(static_cast<uint32_t>(MainsFrequency()));
        // The exports refuse a frequency without a timing; a period of 0 would divide by 0.
        if (d == 0)
            throw SettingOutOfRangeException();
        n = 1;
        l = (d + 5) / 10;
    } else {
        // Frame period in microseconds, rounded. Example for 60 fps and a frame size of 20000: p =
        // 16667, l = 417, t = 1000, q = 1417, n = 2, rem = 5331, d = 2083. Then x = 16664 and the
        // applied rate is 60.
        const uint32_t p = (r / 2 + 1000000) / r;
        l = std::min<uint32_t>(1000, (p / 4 + 5) / 10);
        const uint32_t q = l + std::max(t, l);
        n = p / (4 * q);
        const uint32_t rem = p % (4 * q);
        // Spreads the time left over across all 4 * n cycles, rounded to nearest, so that the
        // frame fills its period.
        d = q + (rem + 2 * n) / (4 * n);
    }
    const uint32_t x = 4 * n * d;
    const uint32_t applied = (x / 2 + 1000000) / x;
    *fps = static_cast<int32_t>(applied);
    m_frameRate = applied;
    m_maxIlluminationTime = l;

    // Equal A and B words make the timing differences in GetFrameLayout zero.
    const int32_t timing = static_cast<int32_t>(20 * l);
    ApplyBatch({{kCyclePeriod, static_cast<int32_t>(d)},
                {kCycleCount, static_cast<int32_t>(n)},
                {kIlluminationTime, static_cast<int32_t>((m_lightIntensity * l + 50) / 100)},
                {kTimingA1, timing},
                {kTimingA2, timing},
                {kTimingB1, timing},
                {kTimingB2, timing}});
}

int32_t CTOFCameraGen1::SetLightIntensity(uint32_t percent) {
    if (m_dualSampling)
        return 0;
    const uint32_t p = percent == 0 ? 1 : percent > 100 ? 100 : percent;
    m_lightIntensity = p;
    // Model 43 never gets m_maxIlluminationTime from TimeFramerate, so it scales from a fixed
    // 1000.
    const uint32_t full = m_model == 43 ? 1000 : m_maxIlluminationTime;
    SetSettingValue(kIlluminationTime, static_cast<int32_t>((p * full + 50) / 100));
    return 0;
}

// Times again from the applied rate, not the one first requested. During dual sampling only the
// flag changes.
void CTOFCameraGen1::SetAmbient(bool on) {
    m_ambient = on;
    int32_t fps = static_cast<int32_t>(m_frameRate);
    SetFramerate(&fps);
}

void CTOFCameraGen1::SetDual(uint8_t on) {
    m_dualSampling = on != 0;
    SetSettingValue(kAcquisitionMode, on + 1);
    SetSettingValue(kCyclePeriod, 5000);
    SetSettingValue(kIlluminationTime, 1500);
    SetSettingValue(kCycleCount, m_model == 41 ? 2 : 1);
    // Each pair differs by 100, which GetFrameLayout uses as the start offset.
    SetSettingValue(kTimingA1, 1000);
    SetSettingValue(kTimingA2, 900);
    SetSettingValue(kTimingB1, 30101);
    SetSettingValue(kTimingB2, 30001);
}

int32_t CTOFCameraGen1::QueryFirmware(uint8_t command) {
    Command(command);
    uint8_t b[2] = {};
    if (m_device->read(b, 2, -1, -1, -1) < 0)
        return -1;
    return b[0] << 8 | b[1];
}

CTOFCamera41::CTOFCamera41(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCameraGen1(41, handle, backendType, device) {
    Construct();
}

CTOFCamera42::CTOFCamera42(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCameraGen1(42, handle, backendType, device) {
    Construct();
}


CTOFCamera43::CTOFCamera43(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCameraGen1(43, handle, backendType, device) {
    Construct();
}

int32_t CTOFCameraGen1::ReadCameraId() {
    uint32_t id = 0;
    m_device->readRegister32(2, &id);
    return static_cast<int32_t>(id);
}

// Register 32 is written before command 253; the major version query goes without this step.
int32_t CTOFCameraGen1::QueryFirmwareMinor() {
    WriteRegister(32, 0x0064);
    return QueryFirmware(253);
}

}  // namespace celdra
