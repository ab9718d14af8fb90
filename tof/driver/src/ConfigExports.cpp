// Exported configuration access.
#include "CDriverConfig.h"
#include "celdra/celdra.h"

using celdra::CDriverConfig;

extern "C" CELDRA_API int celdra_set_property(const char* key, const void* value) {
    if (key == nullptr || value == nullptr)
        return CELDRA_ERR_NULL_ARGUMENT;
    std::shared_ptr<CDriverConfig> config;
    try {
        // Acquire may throw, and an exception must not cross the C interface, so it becomes an
        // error code here.
        config = CDriverConfig::Acquire();
    } catch (...) {
        return CELDRA_ERR_OTHER;
    }
    int32_t mask = 0;
    // The mask reports what the stored key affects. The call ends here if storing failed or no
    // reapply bit is set; otherwise Reapply's answer is returned.
    const int32_t r = config->SetByName(key, value, &mask);
    if (r != 0 || (mask & CDriverConfig::kReapplyMask) == 0)
        return r;
    // The value stays stored whatever the camera answers.
    return CDriverConfig::Reapply();
}

// Failing to acquire the configuration is reported as not enabled, unlike in the setter. The
// length pointer is passed on unchecked.
extern "C" CELDRA_API int celdra_get_property(const char* key, void* destination, uint32_t size, uint32_t* length) {
    if (key == nullptr || destination == nullptr || size == 0)
        return CELDRA_ERR_NULL_ARGUMENT;
    std::shared_ptr<CDriverConfig> config;
    try {
        config = CDriverConfig::Acquire();
    } catch (...) {
        return CELDRA_ERR_NOT_ENABLED;
    }
    return config->GetByName(key, destination, size, length);
}
