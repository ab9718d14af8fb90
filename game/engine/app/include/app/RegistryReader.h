#pragma once
// Reading string values from the per-user settings store that stands in for the registry.
#include <string>

#include "core/ResultCodes.h"
#include "platform/os/Settings.h"

namespace brisko {

// An open key: a store, its hive ("HKEY_CURRENT_USER") and the backslash-separated key path.
struct RegistryKey {
    const os::SettingsStore* store = nullptr;
    std::string hive = "HKEY_CURRENT_USER";
    std::string path;
};

// Values longer than this, the terminating zero included, cannot be read.
constexpr size_t kRegistryStringBufferSize = 512;

// 0 with the value's text, terminating zero included as its last character (a four-letter value
// gives a five-character string), when the value exists and is a string that fits the buffer;
// kGenericFailure otherwise, with `out` unchanged.
Result ReadRegistryString(const RegistryKey& key, const std::string& valueName, std::string* out);

}  // namespace brisko
