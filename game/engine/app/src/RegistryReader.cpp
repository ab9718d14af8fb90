#include "app/RegistryReader.h"

namespace brisko {

Result ReadRegistryString(const RegistryKey& key, const std::string& valueName, std::string* out) {
    if (!key.store || !out) return kGenericFailure;
    std::string text;
    // Numbers and missing values fail alike.
    if (key.store->ReadString(key.hive, key.path, valueName, text) != os::SettingResult::Ok) return kGenericFailure;
    // The value is handed over with its terminating zero, which must fit the buffer too.
    if (text.size() + 1 > kRegistryStringBufferSize) return kGenericFailure;
    text.push_back('\0');
    *out = std::move(text);
    return kOk;
}

}  // namespace brisko
