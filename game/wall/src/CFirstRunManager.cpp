/*
 * Holds a first-run flag and a tutorial index that persist in the settings store under one hive
 * and key. Initialize loads both once the base class has succeeded. Later changes to the fields
 * reach the store only through the matching save method. One shared instance is created on first
 * demand and forgotten again by its destructor.
 */
#include "wall/CFirstRunManager.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "platform/os/Settings.h"

namespace brisko {

namespace {
CFirstRunManager* g_firstRunManager = nullptr;

// True only for a clean read; on any other result the callers use their defaults.
bool ReadValue(const char* name, uint32_t& value) {
    return os::SettingsStore().ReadDword(CFirstRunManager::kHive, CFirstRunManager::kKey, name, value) ==
           os::SettingResult::Ok;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CFirstRunManager, CBaseClass, true, &CFirstRunManager::CreateInstance)
CBaseClass* CFirstRunManager::CreateInstance() {
    if (g_firstRunManager) return g_firstRunManager;
    g_firstRunManager = new CFirstRunManager();
    CObjectRegistry::Get()->AddLiveObject(g_firstRunManager);
    return g_firstRunManager;
}

CFirstRunManager* CFirstRunManager::GetInstance() { return static_cast<CFirstRunManager*>(CreateInstance()); }

void CFirstRunManager::RegisterProperties(CClassInfo* ci) {
    using C = CFirstRunManager;
    RegisterPointerProperty<CBaseClass, C>(ci, "LevelSelector", "CLevelSelector", &C::m_LevelSelector,
                                           &C::GetLevelSelector, nullptr, &C::SetLevelSelector);
}

CFirstRunManager::CFirstRunManager() { BRISKO_CONSTRUCT_CLASS(); }

CFirstRunManager::~CFirstRunManager() {
    m_LevelSelector.Reset();
    if (g_firstRunManager == this) g_firstRunManager = nullptr;
}

Result CFirstRunManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable::Global().GetEntry("ID_LEVEL_SELECTOR")->AddReference(this, FindProperty("LevelSelector"));
    LoadFirstRun();
    LoadTutorialIndex();
    return kOk;
}

void CFirstRunManager::LoadFirstRun() {
    uint32_t value = 0;
    // A value that cannot be read counts as a first run. A stored 0 means false and any other
    // number true.
    FirstRun = ReadValue("FirstRun", value) ? value != 0 : true;
}

void CFirstRunManager::LoadTutorialIndex() {
    uint32_t value = 0;
    TutorialIndex = ReadValue("TutorialIndex", value) ? static_cast<int32_t>(value) : 0;
}

void CFirstRunManager::SaveFirstRun() {
    os::SettingsStore().WriteDword(kHive, kKey, "FirstRun", FirstRun ? 1u : 0u);
}

void CFirstRunManager::SaveTutorialIndex() {
    // The store takes unsigned values. An index of -1 is written as 4294967295, and the cast in
    // LoadTutorialIndex turns it back into -1.
    os::SettingsStore().WriteDword(kHive, kKey, "TutorialIndex", static_cast<uint32_t>(TutorialIndex));
}

}  // namespace brisko
