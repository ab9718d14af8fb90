#pragma once
// The camera side of the settings: the settings map, the device they are written to, the
// auto-commit switch, and the pause flag and buffer lock that keep the capture thread off the
// device while registers change.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "CDependencyNode.h"
#include "CLock.h"
#include "CSetting.h"
#include "IDevice.h"
#include "SettingTables.h"

namespace celdra {

// The camera is a dependent of its settings: it hears of their commits (OnCommitted, its
// broadcast of the change) and ignores their changes.
class CSettingsHost : public CDependencyNode {
public:
    CSettingsHost() = default;
    // Deletes the settings in id order, without notifications.
    virtual ~CSettingsHost();
    CSettingsHost(const CSettingsHost&) = delete;
    CSettingsHost& operator=(const CSettingsHost&) = delete;

    virtual IDevice* GetDevice() = 0;
    // Frame sizes of model 44 are multiples of this; 0 counts as 512.
    virtual int32_t GetTransferBlockSize() { return 512; }

    CSetting* GetSetting(int32_t id) const;
    SettingModel Model() const { return m_model; }

    void OnChanged() override {}

    // Creates the model's settings in id order, each converted at once, and registers the
    // dependencies between them and on the camera.
    void CreateSettings(SettingModel model);
    // Commits every setting in id order between the model's bracket commands, with auto-commit
    // off, then turns auto-commit on: the end of a camera's construction.
    void CommitAllSettings();
    // Commits the given settings, in order and without pausing, between the bracket commands.
    void CommitSettings(const std::vector<int32_t>& ids);
    // The opening or closing bracket command of the model (none on models 44, 61, 71).
    int32_t WriteBracket(bool opening);

    // When on, a setting whose device value changes is written at once. One switch per camera,
    // so cameras driven from different threads do not switch each other's commits off.
    bool AutoCommit() const { return m_autoCommit.load(); }
    void SetAutoCommit(bool on) { m_autoCommit.store(on); }

    // Set while a commit reprograms the device; the capture thread sleeps meanwhile.
    bool IsPaused() const { return m_paused.load(); }
    void BeginCommitPause();
    void EndCommitPause();
    CLock& BufferLock() { return m_bufferLock; }

private:
    SettingModel m_model = SettingModel::k41;
    std::map<int32_t, std::unique_ptr<CSetting>> m_settings;
    std::atomic<bool> m_autoCommit{false};
    std::atomic<bool> m_paused{false};
    CLock m_bufferLock;
};

}  // namespace celdra
