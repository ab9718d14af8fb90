/*
 * Keeps the current language as an index, loads the package list that belongs to it and stores the
 * choice in the settings. ReadFromRegistry sets only the index; the pack is loaded by
 * SelectLanguage. The same index is used by GetPack, by m_locales and in the stored value, so
 * their order has to agree.
 */
#include "wallgame/CLanguageManager.h"

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "platform/os/Settings.h"

namespace brisko {

namespace {
CLanguageManager* g_languageManager = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CLanguageManager, CBaseClass, true, &CLanguageManager::CreateInstance)
CBaseClass* CLanguageManager::CreateInstance() {
    if (g_languageManager) return g_languageManager;
    g_languageManager = new CLanguageManager();
    CObjectRegistry::Get()->AddLiveObject(g_languageManager);
    return g_languageManager;
}

CLanguageManager* CLanguageManager::GetInstance() { return static_cast<CLanguageManager*>(CreateInstance()); }
CLanguageManager* CLanguageManager::Get() { return g_languageManager; }

void CLanguageManager::RegisterProperties(CClassInfo* ci) {
    using C = CLanguageManager;
    BRISKO_WALL_REGISTER_LINK(CPackageList, English);
    BRISKO_WALL_REGISTER_LINK(CPackageList, SimplifiedChinese);
    BRISKO_WALL_REGISTER_LINK(CPackageList, TraditionalChinese);
}

CLanguageManager::CLanguageManager() {
    BRISKO_CONSTRUCT_CLASS();
    m_currentLanguage = 0;
    m_pendingLanguage = 0;
    // Windows locale identifiers in decimal, in index order: English, Simplified Chinese,
    // Traditional Chinese.
    m_locales = {"1033", "2052", "1028"};
}

CLanguageManager::~CLanguageManager() {
    for (CObjectRef* ref : {&m_English, &m_SimplifiedChinese, &m_TraditionalChinese}) ref->Reset();
    if (g_languageManager == this) g_languageManager = nullptr;
}

Result CLanguageManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_BRISKO_LANGUAGUE_ENGLISH_PACK")->AddReference(this, FindProperty("English"));
    ids.GetEntry("ID_BRISKO_LANGUAGUE_SIMPLIFIED_CHINESE_PACK")->AddReference(this, FindProperty("SimplifiedChinese"));
    ids.GetEntry("ID_BRISKO_LANGUAGUE_TRADITIONAL_CHINESE_PACK")
        ->AddReference(this, FindProperty("TraditionalChinese"));
    return kOk;
}

Result CLanguageManager::Uninitialize() {
    // The packs are unloaded before the base is uninitialized, while the links still lead to them.
    UnloadAllPacks();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

CPackageList* CLanguageManager::GetPack(int32_t index) const {
    switch (index) {
    case kEnglish: return GetEnglish();
    case kSimplifiedChinese: return GetSimplifiedChinese();
    case kTraditionalChinese: return GetTraditionalChinese();
    default: return nullptr;
    }
}

void CLanguageManager::UnloadAllPacks() {
    for (int32_t i = 0; i < 3; ++i)
        if (CPackageList* pack = GetPack(i); pack && pack->IsLoaded()) pack->UnloadPackages();
}

void CLanguageManager::SelectLanguage(int32_t index) {
    // A pack that is already loaded is not loaded again. Otherwise the old packs go first, so that
    // two languages are not loaded together. If there is no pack for the index, the loaded one
    // stays and only the index changes.
    if (CPackageList* pack = GetPack(index); pack && !pack->IsLoaded()) {
        UnloadAllPacks();
        pack->LoadPackages();
    }
    m_currentLanguage = index;
}

void CLanguageManager::ReadFromRegistry() {
    // English is the result of every early return below.
    m_currentLanguage = kEnglish;
    const os::SettingsStore store;
    if (store.KeyExists(kHive, kKey) != os::SettingResult::Ok) return;
    uint32_t value = 0;
    const os::SettingResult stored = store.ReadDword(kHive, kKey, kLanguageValue, value);
    if (stored == os::SettingResult::Ok) {
        // A stored number settles the matter even when it is out of range: 7 gives English, and
        // the installer's value is not read.
        if (value <= 2) m_currentLanguage = static_cast<int32_t>(value);
        return;
    }
    std::string installer;
    if (store.ReadString(kHive, kKey, kInstallerValue, installer) != os::SettingResult::Ok) return;
    if (installer.size() < 4) return;
    // Only the first four characters count, so a text beginning with 1028 selects index 2. A
    // shorter text has returned above and leaves English.
    const std::string prefix = installer.substr(0, 4);
    for (int32_t i = 0; i < 3; ++i)
        if (prefix == m_locales[static_cast<size_t>(i)]) {
            m_currentLanguage = i;
            return;
        }
}

void CLanguageManager::WriteToRegistry() {
    os::SettingsStore store;
    store.WriteDword(kHive, kKey, kLanguageValue, static_cast<uint32_t>(m_currentLanguage));
}

}  // namespace brisko
