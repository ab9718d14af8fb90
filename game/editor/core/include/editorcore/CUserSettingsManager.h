#pragma once
// The editor's user settings: a singleton a package can hold, created by its class name.
#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CUserSettingsManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CUserSettingsManager, CBaseClass)
public:
    CUserSettingsManager();
    ~CUserSettingsManager() override;

    // The instance when there is one.
    static CUserSettingsManager* Instance();
};

}  // namespace brisko
