#pragma once
// Per-user settings store in place of the registry: keys under a hive, each holding named
// DWORD and string values. One file under the XDG config folder ($XDG_CONFIG_HOME/brisko/
// settings.ini), or the file named by $BRISKO_SETTINGS_FILE. Every write replaces the file
// atomically (the target's, when the path is a symbolic link); every read sees what other
// processes wrote. A store that exists but cannot be read fails reads and writes alike.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace os {

enum class SettingResult { Ok, NotFound, Failed };

class SettingsStore {
public:
    explicit SettingsStore(std::string path = {});   // empty: the default location
    const std::string& Path() const { return m_path; }

    // hive: "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"; key: backslash-separated path.
    SettingResult ReadDword(const std::string& hive, const std::string& key, const std::string& name,
                            uint32_t& out) const;
    SettingResult ReadString(const std::string& hive, const std::string& key, const std::string& name,
                             std::string& out) const;
    SettingResult WriteDword(const std::string& hive, const std::string& key, const std::string& name,
                             uint32_t value);
    // Writes every value under one key in a single rewrite of the store: all or none.
    SettingResult WriteDwords(const std::string& hive, const std::string& key,
                              const std::vector<std::pair<std::string, uint32_t>>& values);
    SettingResult WriteString(const std::string& hive, const std::string& key, const std::string& name,
                              const std::string& value);
    SettingResult DeleteValue(const std::string& hive, const std::string& key, const std::string& name);
    SettingResult KeyExists(const std::string& hive, const std::string& key) const;

    static std::string DefaultPath();

private:
    std::string m_path;
};

}  // namespace os
