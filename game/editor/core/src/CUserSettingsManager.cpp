/*
 * Keeps one user settings object: CreateInstance returns the live one or makes it, and the
 * constructor and destructor maintain the pointer Instance gives out.
 */
#include "editorcore/CUserSettingsManager.h"

namespace brisko {

namespace {
CUserSettingsManager* g_userSettings = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CUserSettingsManager, CBaseClass, true, &CUserSettingsManager::CreateInstance)

CBaseClass* CUserSettingsManager::CreateInstance() {
    if (g_userSettings) return g_userSettings;
    return CreateRegisteredObject<CUserSettingsManager>();
}

void CUserSettingsManager::RegisterProperties(CClassInfo*) {}

CUserSettingsManager::CUserSettingsManager() {
    BRISKO_CONSTRUCT_CLASS();
    g_userSettings = this;
}

CUserSettingsManager::~CUserSettingsManager() {
    // Another object may have taken the pointer since, so only its current holder clears it.
    if (g_userSettings == this) g_userSettings = nullptr;
}

CUserSettingsManager* CUserSettingsManager::Instance() { return g_userSettings; }

}  // namespace brisko
