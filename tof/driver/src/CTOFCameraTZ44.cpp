/*
 * Runs camera model 44: it sets up the settings, starts and stops the sensor through register 13,
 * and derives the frame timing. The constructor commits the settings before calling SetFramerate,
 * which needs the committed frame size. SetFramerate stores the applied rate and the full
 * illumination time, and SetLightIntensity and SetOptimizedForAmbientLight build on those values.
 * Enable compares the device's transfer block size with the last one seen before it sends the
 * start codes.
 */
#include "CTOFCameraTZ44.h"

#include <algorithm>

#include "CDriverConfig.h"
#include "CTOFCameraGen1.h"
#include "DriverExceptions.h"
#include "ManagerHooks.h"
#include "SettingTables.h"

namespace celdra {

namespace {

constexpr uint32_t kMinFramerate = 15;
constexpr uint32_t kMaxFramerate = 60;
constexpr uint32_t kMicrosecondsPerSecond = 1000000;
// Illumination per cycle: a share (per cent) of the phase's time, capped.
constexpr uint32_t kLowRateIlluminationShare = 10;
constexpr uint32_t kHighRateIlluminationShare = 12;
constexpr uint32_t kMaxIlluminationUs = 1200;
// 33 fps has a fixed frame period of 30 ms and a fixed illumination time.
constexpr uint32_t k33FpsFramePeriodUs = 30000;
constexpr uint32_t k33FpsIlluminationUs = 900;
// Both timing words hold twenty times the illumination time.
constexpr uint32_t kTimingPerIlluminationUs = 20;

}  // namespace

// Register 13 gets word 14 first, the same word that Disable ends with, before settings are
// created or registers read.
CTOFCameraTZ44::CTOFCameraTZ44(int32_t handle, int32_t backendType, IDevice* device)
    : CTOFCamera(handle, backendType, device) {
    WriteRegister(13, 14);
    CreateSettings(SettingModel::k44);
    int32_t frequency = 0;
    // A configured frequency counts only if the entry is found and lies within 5 to 20 MHz, which
    // matches the range limits of 29.979244 m and 7.494811 m. Otherwise the default setting stays.
    if (CDriverConfig::Acquire()->GetEntry(ConfigKey::Tz44Modfreq, &frequency, sizeof frequency) == 0 &&
        frequency >= 5000000 && frequency <= 20000000) {
        // As if created with it: the settings after it convert again in creation order.
        CSettingsHost::GetSetting(kModulationFrequency)->SetDefaultValue(frequency);
        for (const SettingRow& row : SettingRows(SettingModel::k44))
            if (row.id > kModulationFrequency)
                CSettingsHost::GetSetting(row.id)->Convert();
    }
    // Registers 10, 11 and 12 fill settings 15, 16 and 17, so the three ids must stay consecutive.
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
    // The value travels in the request's index and there is no payload, so byte order plays no
    // part.
    return m_device->write(nullptr, 0, 0xF0, reg, value);
}

int32_t CTOFCameraTZ44::IdentityRead(int32_t value, int32_t index) {
    uint8_t b[2] = {};
    if (m_device->read(b, 2, 0xE0, value, index) < 0)
        return -1;
    // The low byte comes first: an answer of 34 12 reads as 0x1234.
    return b[0] | b[1] << 8;
}

int32_t CTOFCameraTZ44::Enable() {
    const int32_t block = GetTransferBlockSize();
    // m_lastBlockSize starts at 0, so the first start with a non-zero block size sets kFrameSize
    // again; later starts do so only after a change.
    if (block != m_lastBlockSize) {
        SetSettingValue(kFrameSize, 0);
        m_lastBlockSize = block;
    }
    // The sequence ends on 15, which is code 14 with the on flag of SendControl.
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

// There is no second sample, so the last four offsets repeat the first. With a frame size of 20000
// and equal timing words they are 0, 20000, 40000 and 60000.
void CTOFCameraTZ44::GetFrameLayout(int32_t o[8]) {
    const int32_t s = Committed(kFrameSize);
    const int32_t offset = Committed(kTimingA1) - Committed(kTimingA2);
    for (int32_t k = 0; k < 4; ++k)
        o[k] = o[k + 4] = offset + k * s;
}

int32_t CTOFCameraTZ44::GetPhaseDelay() {
    uint16_t reg;
    // Only device values 0, 1 and 3 have a calibration register; another value throws before the
    // device is read.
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

// Writes the applied rate back through fps. Example for 30 fps and a frame size of 20000: the
// period is 33333, the illumination 1000, the shortest cycle 2010, which gives 4 cycles of 2083
// and an applied rate of 30.
void CTOFCameraTZ44::SetFramerate(int32_t* fps) {
    const uint32_t frameSize = static_cast<uint32_t>(Committed(kFrameSize));
    // Unsigned, as the export hands it over: 0x80000000 and up are large rates.
    uint32_t requested = static_cast<uint32_t>(*fps);
    if (requested < kMinFramerate)
        requested = kMinFramerate;
    else if (requested > kMaxFramerate)
        requested = kMaxFramerate;
    // Up to 25 fps the illumination gets the smaller share of the frame.
    const bool lowRate = requested < 26;
    const uint32_t sharePercent = lowRate ? kLowRateIlluminationShare : kHighRateIlluminationShare;
    *fps = static_cast<int32_t>(requested);
    uint32_t cyclesPerPhase, cyclePeriodUs, illuminationUs, timingA;
    if (m_ambient) {
        // One cycle per phase, lasting half a mains period.
        cyclePeriodUs = HalfMainsPeriodUs(static_cast<uint32_t>(MainsFrequency()));
        // The exports refuse a frequency without a timing; a period of 0 would divide by 0.
        if (cyclePeriodUs == 0)
            throw SettingOutOfRangeException();
        cyclesPerPhase = 1;
        // For a half period of 10000 the smaller share gives 1000 and the larger one 1200, which
        // is also the cap.
        illuminationUs = std::min(kMaxIlluminationUs, (cyclePeriodUs * sharePercent + 50) / 100);
    } else {
        uint32_t framePeriodUs;
        if (requested == 33) {
            framePeriodUs = k33FpsFramePeriodUs;
            illuminationUs = k33FpsIlluminationUs;
        } else {
            framePeriodUs = (requested / 2 + kMicrosecondsPerSecond) / requested;
            // The share is taken from the whole frame and divided by the four phases, rounded. At
            // 15 fps this gives 1667, so the cap of 1200 applies.
            illuminationUs = std::min(kMaxIlluminationUs, ((framePeriodUs * sharePercent) / 100 + 2) / 4);
        }
        // Four phases share the frame; a cycle holds the illumination and the read-out.
        const uint32_t minCyclePeriodUs = illuminationUs + (frameSize + 19) / 20 + 10;
        cyclesPerPhase = framePeriodUs / (4 * minCyclePeriodUs);
        const uint32_t rem = framePeriodUs % (4 * minCyclePeriodUs);
        // Divides the remainder among all cycles of the four phases; the term 2 * cyclesPerPhase
        // rounds to nearest.
        cyclePeriodUs = minCyclePeriodUs + (rem + 2 * cyclesPerPhase) / (4 * cyclesPerPhase);
    }
    timingA = kTimingPerIlluminationUs * illuminationUs;
    const uint32_t appliedPeriodUs = 4 * cyclesPerPhase * cyclePeriodUs;
    const uint32_t applied = (appliedPeriodUs / 2 + kMicrosecondsPerSecond) / appliedPeriodUs;
    *fps = static_cast<int32_t>(applied);
    m_frameRate = applied;
    m_maxIlluminationTime = illuminationUs;

    // kCycleCount holds one less than the number of cycles, so the single ambient cycle is stored
    // as 0. The first-generation models store the number itself.
    ApplyBatch({{kCyclePeriod, static_cast<int32_t>(cyclePeriodUs)},
                {kCycleCount, static_cast<int32_t>(cyclesPerPhase - 1)},
                {kAuxWord, 1},
                {kIlluminationTime, static_cast<int32_t>((illuminationUs * m_lightIntensity + 50) / 100)},
                {kTimingA1, static_cast<int32_t>(timingA)},
                {kTimingA2, static_cast<int32_t>(timingA)}});
}

int32_t CTOFCameraTZ44::SetLightIntensity(uint32_t percent) {
    const uint32_t p = percent == 0 ? 1 : percent > 100 ? 100 : percent;
    m_lightIntensity = p;
    // Adding 50 rounds to nearest: 50 per cent of 1000 is stored as 500.
    SetSettingValue(kIlluminationTime, static_cast<int32_t>((p * m_maxIlluminationTime + 50) / 100));
    return 0;
}

void CTOFCameraTZ44::SetOptimizedForAmbientLight(bool on) {
    m_ambient = on;
    // Starts from the applied rate. With a half period of 10000, ambient mode turns 60 fps into
    // 25, and switching it off then keeps 25.
    int32_t fps = static_cast<int32_t>(m_frameRate);
    SetFramerate(&fps);
}

}  // namespace celdra
