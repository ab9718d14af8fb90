#include "CSetting.h"

#include <algorithm>

#include "CSettingsHost.h"
#include "DriverExceptions.h"

namespace celdra {

namespace {

constexpr uint32_t kBaseFrequency = 20000000;

uint32_t CheckLimit(uint8_t bits) {
    switch (bits) {
    case 15: return 32767;
    case 16: return 65535;
    case 30: return 1073741823;
    default: return 0xFFFFFFFFu;
    }
}

// In 64 bits, so that a huge multiple (a failed block-size query) drives the result out of
// range instead of wrapping to a small number.
uint32_t RoundUp(uint32_t n, uint32_t multiple) {
    const uint64_t r = (uint64_t{n} + multiple - 1) / multiple * multiple;
    return r > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
}

// Pauses the capture and writes the opening command for a paused commit; on every way out the
// closing command is attempted and the pause flag and buffer lock are given back.
class CommitPause {
public:
    CommitPause(CSettingsHost& camera, bool pause) : m_camera(camera), m_active(pause) {
        if (!m_active)
            return;
        m_camera.BeginCommitPause();
        if (m_camera.WriteBracket(true) < 0) {
            m_camera.EndCommitPause();
            m_active = false;
            throw CommunicationException();
        }
    }
    // The normal end: a failed closing command is reported after the pause is over.
    void Finish() {
        if (!m_active)
            return;
        m_active = false;
        const int32_t r = m_camera.WriteBracket(false);
        m_camera.EndCommitPause();
        if (r < 0)
            throw CommunicationException();
    }
    ~CommitPause() {
        if (!m_active)
            return;
        try {
            m_camera.WriteBracket(false);
        } catch (...) {
        }
        m_camera.EndCommitPause();
    }

private:
    CSettingsHost& m_camera;
    bool m_active;
};

}  // namespace

CSetting::CSetting(CSettingsHost& camera, SettingModel model, const SettingRow& row)
    : m_camera(camera), m_model(model), m_row(row), m_defaultValue(row.defaultValue), m_value(row.defaultValue) {}

void CSetting::SetValue(int32_t& value) {
    if (value == m_value)
        return;
    m_value = value;
    Update();
    value = m_value;
}

int32_t CSetting::Reset() {
    int32_t value = m_defaultValue;
    SetValue(value);
    return value;
}

void CSetting::SetDefaultValue(int32_t value) {
    m_defaultValue = value;
    m_value = value;
    Convert();
}

void CSetting::Update() {
    const uint32_t before = m_deviceValue;
    Convert();
    if (m_deviceValue == before)
        return;
    m_committed = false;
    const bool autoCommit = m_camera.AutoCommit();
    m_camera.SetAutoCommit(false);
    try {
        NotifyChanged();
        if (autoCommit)
            Commit(true);
    } catch (...) {
        m_camera.SetAutoCommit(autoCommit);
        throw;
    }
    m_camera.SetAutoCommit(autoCommit);
}

void CSetting::Commit(bool pause) {
    if (m_committed)
        return;
    CommitPause bracket(m_camera, pause);
    if (WriteToDevice() < 0)
        throw CommunicationException();
    m_committedValue = m_value;
    m_committed = true;
    NotifyCommitted();
    bracket.Finish();
}

uint32_t CSetting::ValueOf(int32_t id) const {
    const CSetting* s = m_camera.GetSetting(id);
    return s ? static_cast<uint32_t>(s->GetValue()) : 0;
}

uint32_t CSetting::DeviceValueOf(int32_t id) const {
    const CSetting* s = m_camera.GetSetting(id);
    return s ? s->GetDeviceValue() : 0;
}

void CSetting::Convert() {
    const SettingLayout& layout = LayoutOf(m_model);
    const uint32_t limit = CheckLimit(m_row.checkBits);
    const uint32_t v = static_cast<uint32_t>(m_value);
    uint32_t value = v;
    uint32_t device = v;
    uint32_t checked = 0;
    bool check = true;

    switch (m_row.rule) {
    case ConvertRule::kFixed:
        value = m_row.param;
        device = 0;
        check = false;
        break;
    case ConvertRule::kDivider3:
    case ConvertRule::kDivider2: {
        const uint32_t lowest = m_row.rule == ConvertRule::kDivider3 ? 5000000 : 10000000;
        if (v >= kBaseFrequency) {
            value = kBaseFrequency;
            device = 0;
            break;
        }
        uint32_t d = kBaseFrequency / std::max(v, lowest);
        if (d == 3)
            d = 4;
        device = d - 1;
        value = kBaseFrequency / d;
        break;
    }
    case ConvertRule::kAtMost:
        value = device = std::min(v, m_row.param);
        break;
    case ConvertRule::kAtMostSetting: {
        // The limit does not exist yet while the first settings are created.
        const CSetting* last = m_camera.GetSetting(static_cast<int32_t>(m_row.param));
        value = device = last ? std::min(v, last->GetDeviceValue()) : v;
        break;
    }
    case ConvertRule::kTicks:
    case ConvertRule::kTicksCheckValue: {
        const uint32_t period = 4 * DeviceValueOf(layout.modulationFrequency) + 4;
        device = m_row.param / period * v;
        value = device * period / m_row.param;
        checked = m_row.rule == ConvertRule::kTicks ? device : value;
        break;
    }
    case ConvertRule::kMinusOne:
        value = v == 0 ? 1 : v;
        device = value - 1;
        break;
    case ConvertRule::kTimes:
        device = v * m_row.param;
        break;
    case ConvertRule::kMode:
        value = v <= 1 ? 1 : 2;
        device = v <= 1 ? (m_row.param & 0xFFFF) : (m_row.param >> 16);
        check = false;
        break;
    case ConvertRule::kFrameSize:
    case ConvertRule::kFrameSizeBlock: {
        uint32_t n = (ValueOf(layout.lastColumn) - ValueOf(layout.firstColumn) + 1) *
                     (ValueOf(layout.lastRow) - ValueOf(layout.firstRow) + 1);
        const uint32_t denominator = ValueOf(layout.sampleDenominator);
        n *= denominator ? ValueOf(layout.sampleNumerator) / denominator : 0;
        if (m_row.rule == ConvertRule::kFrameSizeBlock) {
            const int32_t block = m_camera.GetTransferBlockSize();
            value = RoundUp(n, block == 0 ? 512 : static_cast<uint32_t>(block));
        } else {
            if (m_row.param)
                n = RoundUp(n, m_row.param);
            value = std::max(v, n);
        }
        // The raised value stays even when it does not fit.
        m_value = static_cast<int32_t>(value);
        device = value;
        checked = value;
        break;
    }
    case ConvertRule::kByteOffset:
        value = std::min(v, 255u);
        device = value + m_row.offset;
        check = false;
        break;
    case ConvertRule::kMaskedByte:
        value = v & 0xFF;
        device = value * m_row.param + m_row.offset;
        check = false;
        break;
    case ConvertRule::kAsIs:
        break;
    }
    if (m_row.rule != ConvertRule::kTicks && m_row.rule != ConvertRule::kTicksCheckValue &&
        m_row.rule != ConvertRule::kFrameSize && m_row.rule != ConvertRule::kFrameSizeBlock)
        checked = device;
    if (check && checked > limit)
        throw SettingOutOfRangeException();
    m_value = static_cast<int32_t>(value);
    m_deviceValue = device;
}

int32_t CSetting::WriteWord(uint8_t reg, uint16_t word) {
    IDevice* device = m_camera.GetDevice();
    if (device == nullptr)
        return -1;
    const uint8_t data[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
    return device->write(data, 2, 0xAA, reg, 0);
}

int32_t CSetting::WriteToDevice() {
    const uint32_t dv = m_deviceValue;
    switch (m_model) {
    case SettingModel::k41:
        if (m_row.secondReg == 0)
            return WriteWord(m_row.reg, static_cast<uint16_t>(dv));
        if (WriteWord(m_row.reg, static_cast<uint16_t>(dv & 0x7FFF)) < 0)
            return -1;
        return WriteWord(m_row.secondReg, static_cast<uint16_t>((dv >> 15) & 1));
    case SettingModel::k42:
    case SettingModel::k43:
        if (WriteWord(m_row.reg, static_cast<uint16_t>(dv)) < 0)
            return -1;
        if (m_row.command != 0) {
            // A latched parameter takes effect with its command and the command after it.
            if (WriteWord(13, m_row.command) < 0)
                return -1;
            return WriteWord(13, static_cast<uint16_t>(m_row.command + 1));
        }
        if (m_row.secondReg != 0)
            return WriteWord(m_row.secondReg, static_cast<uint16_t>(dv >> 16));
        return 0;
    case SettingModel::k44: {
        IDevice* device = m_camera.GetDevice();
        if (device == nullptr)
            return -1;
        if (device->write(nullptr, 0, 0xF0, m_row.reg, static_cast<int32_t>(dv & 0xFFFF)) < 0)
            return -1;
        if (m_row.secondReg != 0)
            return device->write(nullptr, 0, 0xF0, m_row.secondReg, static_cast<int32_t>(dv >> 16));
        return 0;
    }
    case SettingModel::k61:
    case SettingModel::k71:
        break;   // these cameras apply their configuration themselves
    }
    return 0;
}

}  // namespace celdra
