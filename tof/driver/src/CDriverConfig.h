#pragma once
// The process-wide table of typed driver settings, filled from the environment variables
// "CELDRA_<key>" when the guarding object is created.
#include <cstdint>
#include <functional>
#include <memory>


namespace celdra {

enum class ConfigKey : int32_t {
#define CELDRA_CONFIG_KEY(index, id, name, type, def, mask) id = index,
#include "ConfigKeys.h"
#undef CELDRA_CONFIG_KEY
};

class CDriverConfig {
public:
    enum ValueType : int32_t { kInteger = 0, kString = 1, kFloat = 2 };
    static constexpr int32_t kEntryCount = 17;
    static constexpr int32_t kReapplyMask = 3;

    // Integer and float rows changed earlier in the process keep their values unless the
    // environment overrides them again.
    CDriverConfig();
    ~CDriverConfig();
    CDriverConfig(const CDriverConfig&) = delete;
    CDriverConfig& operator=(const CDriverConfig&) = delete;

    // Typed read by index: 0, -9 (too small; the needed length is still reported, and the
    // first byte is zeroed when there is one), -10 or -11.
    int32_t GetEntry(int32_t index, void* destination, uint32_t size, uint32_t* length = nullptr);
    // Typed write by index: 0 or -11; the row's re-apply mask goes to `mask`.
    int32_t SetEntry(int32_t index, const void* value, int32_t* mask = nullptr);
    int32_t GetEntry(ConfigKey key, void* destination, uint32_t size, uint32_t* length = nullptr) {
        return GetEntry(static_cast<int32_t>(key), destination, size, length);
    }
    int32_t SetEntry(ConfigKey key, const void* value, int32_t* mask = nullptr) {
        return SetEntry(static_cast<int32_t>(key), value, mask);
    }
    int32_t GetByName(const char* key, void* destination, uint32_t size, uint32_t* length = nullptr);
    int32_t SetByName(const char* key, const void* value, int32_t* mask = nullptr);

    // Convenience for driver code: the integer of an integer row (0 when the read fails).
    int32_t GetInt(int32_t index);
    int32_t GetInt(ConfigKey key) { return GetInt(static_cast<int32_t>(key)); }

    static int32_t IndexOf(const char* key);   // -1 when absent
    static const char* KeyName(int32_t index);
    static int32_t TypeOf(int32_t index);

    // The shared object: created on first use, destroyed by Destroy (driver end), which
    // releases every string value and leaves the rows without value.
    static std::shared_ptr<CDriverConfig> Acquire();
    static std::shared_ptr<CDriverConfig> Existing();
    static void Destroy();

    // Re-applies the configuration on the current depth camera after a change of a key with a
    // re-apply mask; installed by the device manager. Without one there is no camera: -2.
    using ReapplyHandler = std::function<int32_t()>;
    static void SetReapplyHandler(ReapplyHandler handler);
    static int32_t Reapply();

private:
    int32_t Read(int32_t index, void* destination, uint32_t size, uint32_t* length);
};

}  // namespace celdra
