#pragma once
// The three language packs: loads exactly the pack of the chosen language, keeps the choice in the
// settings store and, while none is stored, takes the language the installer recorded. Single
// instance.
#include <array>
#include <cstdint>
#include <string>

#include "core/CPackageList.h"
#include "core/ClassMacros.h"
#include "wall/WallFields.h"

namespace brisko {

class CLanguageManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLanguageManager, CBaseClass)
public:
    static constexpr const char* kHive = "HKEY_LOCAL_MACHINE";
    static constexpr const char* kKey = "Software\\Morvane Studios\\Brisko";
    static constexpr const char* kLanguageValue = "Language";
    static constexpr const char* kInstallerValue = "Language Installer";
    enum ELanguage : int32_t { kEnglish = 0, kSimplifiedChinese = 1, kTraditionalChinese = 2 };

    static CLanguageManager* GetInstance();
    static CLanguageManager* Get();
    CLanguageManager();
    ~CLanguageManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void UnloadAllPacks();
    void SelectLanguage(int32_t index);
    void ReadFromRegistry();
    void WriteToRegistry();

    int32_t GetCurrentLanguage() const { return m_currentLanguage; }
    int32_t GetPendingLanguage() const { return m_pendingLanguage; }
    void SetPendingLanguage(int32_t index) { m_pendingLanguage = index; }
    const std::array<std::string, 3>& GetLocales() const { return m_locales; }
    CPackageList* GetPack(int32_t index) const;

    BRISKO_WALL_LINK(CPackageList, English)
    BRISKO_WALL_LINK(CPackageList, SimplifiedChinese)
    BRISKO_WALL_LINK(CPackageList, TraditionalChinese)

private:
    int32_t m_currentLanguage = 0;
    int32_t m_pendingLanguage = 0;
    std::array<std::string, 3> m_locales;
};

}  // namespace brisko
