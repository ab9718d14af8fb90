#include "DefaultConfig.h"

const DefaultConfigKey kDefaultConfigKeys[] = {
#define VYR_CONFIG_KEY(key, type, value) {key, ConfigValueType::type, value},
#include "DefaultConfigKeys.def"
#undef VYR_CONFIG_KEY
};

const size_t kDefaultConfigKeyCount = sizeof(kDefaultConfigKeys) / sizeof(kDefaultConfigKeys[0]);
