#include "CSettingsHost.h"

#include "DriverExceptions.h"

namespace celdra {

CSettingsHost::~CSettingsHost() {
    while (!m_settings.empty())
        m_settings.erase(m_settings.begin());
}

CSetting* CSettingsHost::GetSetting(int32_t id) const {
    auto it = m_settings.find(id);
    return it == m_settings.end() ? nullptr : it->second.get();
}

void CSettingsHost::CreateSettings(SettingModel model) {
    m_model = model;
    for (const SettingRow& row : SettingRows(model)) {
        auto setting = std::make_unique<CSetting>(*this, model, row);
        CSetting* created = setting.get();
        m_settings[row.id] = std::move(setting);
        created->Convert();
    }
    for (const auto& [id, dependent] : SettingDependencies(model))
        GetSetting(id)->AddDependent(dependent == kCameraNode ? static_cast<CDependencyNode*>(this)
                                                              : GetSetting(dependent));
}

int32_t CSettingsHost::WriteBracket(bool opening) {
    const auto [open, close] = CommitBracket(m_model);
    const uint16_t word = opening ? open : close;
    if (word == 0)
        return 0;
    IDevice* device = GetDevice();
    if (device == nullptr)
        return -1;
    const uint8_t data[2] = {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF)};
    return device->write(data, 2, 0xAA, 13, 0);
}

void CSettingsHost::CommitSettings(const std::vector<int32_t>& ids) {
    if (WriteBracket(true) < 0)
        throw CommunicationException();
    for (int32_t id : ids)
        if (CSetting* setting = GetSetting(id))
            setting->Commit(false);
    if (WriteBracket(false) < 0)
        throw CommunicationException();
}

void CSettingsHost::CommitAllSettings() {
    SetAutoCommit(false);
    std::vector<int32_t> ids;
    for (const auto& entry : m_settings)
        ids.push_back(entry.first);
    CommitSettings(ids);
    SetAutoCommit(true);
}

void CSettingsHost::BeginCommitPause() {
    m_paused = true;
    m_bufferLock.Enter();
}

void CSettingsHost::EndCommitPause() {
    m_paused = false;
    m_bufferLock.Leave();
}

}  // namespace celdra
