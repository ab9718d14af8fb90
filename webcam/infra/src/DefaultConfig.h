#pragma once
#include <cstddef>

enum class ConfigValueType { Integer, Float, Boolean, Wstring, None };

struct DefaultConfigKey {
    const wchar_t* key;
    ConfigValueType type;   // the getter its reader uses
    const wchar_t* value;
};

extern const DefaultConfigKey kDefaultConfigKeys[];
extern const size_t kDefaultConfigKeyCount;
