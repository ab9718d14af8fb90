#pragma once
// Selectable levels, each a scene and a gameplay package list; one level loaded at a time.
#include <cstdint>
#include <functional>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "core/CPackageList.h"
#include "core/Converters.h"

namespace brisko {

class CPackageList;

enum ELevelGameType : int32_t {
    LEVEL_GAME_TYPE_Single = 0,
    LEVEL_GAME_TYPE_Coop = 1,
    LEVEL_GAME_TYPE_Versus = 2,
    LEVEL_GAME_TYPE_None = 3,
};
enum ELevelDifficulty : int32_t {
    LEVEL_DIFFICULTY_Casual = 0,
    LEVEL_DIFFICULTY_Normal = 1,
    LEVEL_DIFFICULTY_Advanced = 2,
    LEVEL_DIFFICULTY_SuperStar = 3,
};
const CStringConverterEnum& LevelGameTypeConverter();
const CSerializerEnum& LevelGameTypeSerializer();
const CStringConverterEnum& LevelDifficultyConverter();
const CSerializerEnum& LevelDifficultySerializer();

class CLevelSelectorEntry : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLevelSelectorEntry, CBaseClass)
public:
    CLevelSelectorEntry() { BRISKO_CONSTRUCT_CLASS(); }

    virtual void Load();
    virtual void Unload();

    const std::string& GetDescription() const { return m_description; }
    void SetDescription(const std::string& d) { m_description = d; }
    CPackageList* GetScene() const;
    void SetScene(CPackageList* l) { m_scene.Set(l); }
    CPackageList* GetGameplay() const;
    void SetGameplay(CPackageList* l) { m_gameplay.Set(l); }
    CBaseClass* GetTexture() const { return m_texture.Get(); }
    void SetTexture(CBaseClass* t) { m_texture.Set(t); }

private:
    std::string m_description;
    CObjectRef m_scene;
    CObjectRef m_gameplay;
    CObjectRef m_texture;
};

class CLevelSelector : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLevelSelector, CBaseClass)
public:
    enum CurrentKind : int32_t { kCurrentLevel = 0, kCurrentPackageList = 1 };
    using LevelLoadedListener = std::function<void()>;

    CLevelSelector() { BRISKO_CONSTRUCT_CLASS(); }

    void ReleaseLevelPackages();
    void LoadDefaultLevel() { LoadLevel(GetDefaultLevel()); }
    void LoadSelectedLevel() { LoadLevel(GetSelectedLevelEntry()); }
    void SetLevelLoadedListener(LevelLoadedListener l) { m_listener = std::move(l); }
    CBaseClass* GetCurrentItem() const { return m_current.Get(); }
    int32_t GetCurrentKind() const { return m_currentKind; }

    int32_t GetLevelEntryCount() const { return static_cast<int32_t>(m_entries.Count()); }
    CLevelSelectorEntry* GetLevelEntryAt(int32_t i) const {
        return static_cast<CLevelSelectorEntry*>(m_entries[static_cast<size_t>(i)]);
    }
    void AddLevelEntry(CLevelSelectorEntry* e) { m_entries.Add(e); }
    void SetLevelEntryAt(int32_t i, CLevelSelectorEntry* e) { m_entries.SetAt(static_cast<size_t>(i), e); }
    void RemoveLevelEntryAt(int32_t i) { m_entries.RemoveAt(static_cast<size_t>(i)); }
    void ClearLevelEntries() { m_entries.Clear(); }
    CLevelSelectorEntry* GetDefaultLevel() const { return static_cast<CLevelSelectorEntry*>(m_default.Get()); }
    void SetDefaultLevel(CLevelSelectorEntry* e) { m_default.Set(e); }
    CPackageList* GetBackgroundLevel() const;
    void SetBackgroundLevel(CPackageList* l) { m_background.Set(l); }
    CLevelSelectorEntry* GetSelectedLevelEntry() const {
        return static_cast<CLevelSelectorEntry*>(m_selected.Get());
    }
    void SetSelectedLevelEntry(CLevelSelectorEntry* e) { m_selected.Set(e); }

private:
    struct EntryListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static EntryListener s_entryListener;

    void LoadLevel(CLevelSelectorEntry* entry);

    CObjectRefArray m_entries{this, &s_entryListener};
    CObjectRef m_default;
    CObjectRef m_background;
    CObjectRef m_selected;
    int32_t m_currentKind = kCurrentLevel;
    CObjectRef m_current;
    LevelLoadedListener m_listener;
};

}  // namespace brisko
