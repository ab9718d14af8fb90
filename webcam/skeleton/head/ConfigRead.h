#pragma once
// One configuration read as the head stages do it: the value, then the status of that very
// request; a failed read is logged at error level as "Failed reading <NAME>".
#include <cstdint>
#include <string_view>

#include "Vyr3dLogger/Logger.h"
#include "infra/CConfig.h"

inline bool ReadConfigValue(CConfig& config, const wchar_t* key, int32_t& out)
{
    out = config.GetInteger(key);
    return config.GetLastRequestError() == CConfig::STATUS_OK;
}

inline bool ReadConfigValue(CConfig& config, const wchar_t* key, float& out)
{
    out = config.GetFloat(key);
    return config.GetLastRequestError() == CConfig::STATUS_OK;
}

template <class T>
bool ReadConfigKey(const ILoggerPointer& logger, std::string_view where, const wchar_t* key, const char* name, T& out)
{
    if (ReadConfigValue(CConfig::GetInstance(), key, out)) {
        return true;
    }
    VYR_LOG_AS(logger, LogLevel::Error, where, "Failed reading " << name);
    return false;
}

// The initial face-search grid: both block counts, each at least 1 (a smaller count is refused
// like a failed read, with the key's message, as it would divide by zero or leave no block).
inline bool ReadSearchBlockCounts(const ILoggerPointer& logger, std::string_view where, int32_t& blocksX,
                                  int32_t& blocksY)
{
    const struct {
        const wchar_t* key;
        const char* name;
        int32_t& out;
    } reads[] = {{L"/Skeleton/Initialization/NumBlocksXField", "INITIALIZATION_NUM_BLOCKS_X_FIELD", blocksX},
                 {L"/Skeleton/Initialization/NumBlocksYField", "INITIALIZATION_NUM_BLOCKS_Y_FIELD", blocksY}};
    for (const auto& r : reads) {
        if (!ReadConfigKey(logger, where, r.key, r.name, r.out)) {
            return false;
        }
        if (r.out < 1) {
            VYR_LOG_AS(logger, LogLevel::Error, where, "Failed reading " << r.name);
            return false;
        }
    }
    return true;
}
