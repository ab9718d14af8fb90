#pragma once
// The asset loader's settings: how much the loaders report. Warnings of missing files reach the
// warning hook only above verbosity 1.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CAssetLoaderContext : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CAssetLoaderContext, CBaseClass)
public:
    CAssetLoaderContext() { BRISKO_CONSTRUCT_CLASS(); }
    ~CAssetLoaderContext() override;

    // The singleton, created on first use (not initialised).
    static CAssetLoaderContext* Get();
    // The verbosity of the singleton, 0 when there is none.
    static int32_t GetVerbosity();

    int32_t GetLogVerbosity() const { return m_logVerbosity; }
    void SetLogVerbosity(int32_t v) { m_logVerbosity = v; }

private:
    int32_t m_logVerbosity = 0;
};

}  // namespace brisko
