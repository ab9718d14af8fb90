#pragma once
// One configurable quantity of a camera: the value the driver wants, normalised to what the
// hardware can do, and the register contents derived from it. A change reaches the dependent
// settings first and is written to the device when committed.
#include <cstdint>

#include "CDependencyNode.h"
#include "SettingTables.h"

namespace celdra {

class CSettingsHost;

class CSetting : public CDependencyNode {
public:
    // Does not convert: the creating camera calls Convert right after construction.
    CSetting(CSettingsHost& camera, SettingModel model, const SettingRow& row);

    void OnChanged() override { Update(); }
    void OnCommitted() override { Commit(false); }

    int32_t GetCommittedValue() const { return m_committedValue; }
    int32_t GetDefaultValue() const { return m_defaultValue; }
    int32_t GetValue() const { return m_value; }
    uint32_t GetDeviceValue() const { return m_deviceValue; }
    bool IsCommitted() const { return m_committed; }
    const SettingRow& Row() const { return m_row; }

    // Nothing happens when `value` is the current value. Otherwise the setting converts, tells
    // its dependents and hands back the value in effect (SettingOutOfRangeException leaves it).
    void SetValue(int32_t& value);
    int32_t Reset();
    // Replaces the default and the value and converts; no notification, no commit.
    void SetDefaultValue(int32_t value);
    // Writes the device value unless committed. With `pause`, the capture is paused and the
    // write is bracketed by the model's commands. A failed write raises CommunicationException
    // and leaves the setting pending.
    void Commit(bool pause);
    void Update();
    // Normalises the value and derives the device value; SettingOutOfRangeException when the
    // result does not fit the registers.
    void Convert();

private:
    int32_t WriteToDevice();
    int32_t WriteWord(uint8_t reg, uint16_t word);
    uint32_t ValueOf(int32_t id) const;
    uint32_t DeviceValueOf(int32_t id) const;

    CSettingsHost& m_camera;
    const SettingModel m_model;
    const SettingRow m_row;
    int32_t m_defaultValue;
    bool m_committed = false;
    int32_t m_committedValue = 0;
    int32_t m_value;
    uint32_t m_deviceValue = 0;
};

}  // namespace celdra
