/*
 * Manages selectable levels and makes sure the packages of the current one are loaded. An entry
 * ties together two package lists, scene and gameplay, which it loads and unloads as a pair. The
 * selector remembers what is current in m_current and its type in m_currentKind; the two must
 * change together. LoadLevel releases the old packages, loads the new ones and then tells its
 * listener.
 */
#include "core/CLevelSelector.h"

#include "core/CPackageList.h"
#include "core/PropertyRegistration.h"

namespace brisko {

const CStringConverterEnum& LevelGameTypeConverter() {
    static const CStringConverterEnum c("LEVEL_GAME_TYPE_", {{"LEVEL_GAME_TYPE_Single", LEVEL_GAME_TYPE_Single},
                                                             {"LEVEL_GAME_TYPE_Coop", LEVEL_GAME_TYPE_Coop},
                                                             {"LEVEL_GAME_TYPE_Versus", LEVEL_GAME_TYPE_Versus},
                                                             {"LEVEL_GAME_TYPE_None", LEVEL_GAME_TYPE_None}});
    return c;
}
const CSerializerEnum& LevelGameTypeSerializer() {
    // Fetching the converter here forces it to be built before the serializer and destroyed after
    // it, whichever of the two is asked for first.
    static const CSerializerEnum s(LevelGameTypeConverter());
    return s;
}
const CStringConverterEnum& LevelDifficultyConverter() {
    static const CStringConverterEnum c("LEVEL_DIFFICULTY_",
                                        {{"LEVEL_DIFFICULTY_Casual", LEVEL_DIFFICULTY_Casual},
                                         {"LEVEL_DIFFICULTY_Normal", LEVEL_DIFFICULTY_Normal},
                                         {"LEVEL_DIFFICULTY_Advanced", LEVEL_DIFFICULTY_Advanced},
                                         {"LEVEL_DIFFICULTY_SuperStar", LEVEL_DIFFICULTY_SuperStar}});
    return c;
}
const CSerializerEnum& LevelDifficultySerializer() {
    static const CSerializerEnum s(LevelDifficultyConverter());
    return s;
}

BRISKO_IMPLEMENT_CLASS(CLevelSelectorEntry, CBaseClass, false)
void CLevelSelectorEntry::RegisterProperties(CClassInfo* ci) {
    using C = CLevelSelectorEntry;
    RegisterValueProperty<std::string, C>(ci, "Description", &C::GetDescription, nullptr, &C::SetDescription,
                                          std::string());
    RegisterPointerProperty<CPackageList, C>(ci, "Scene", "CPackageList", &C::m_scene, &C::GetScene, nullptr,
                                             &C::SetScene);
    RegisterPointerProperty<CPackageList, C>(ci, "Gameplay", "CPackageList", &C::m_gameplay, &C::GetGameplay,
                                             nullptr, &C::SetGameplay);
    // The texture is handled as a CBaseClass and its real type appears only as a name, so the
    // CTextureAsset definition is not needed here.
    RegisterPointerProperty<CBaseClass, C>(ci, "Texture", "CTextureAsset", &C::m_texture, &C::GetTexture, nullptr,
                                           &C::SetTexture);
}

// The cast is not checked at run time: it relies on m_scene holding a CPackageList or null.
CPackageList* CLevelSelectorEntry::GetScene() const { return static_cast<CPackageList*>(m_scene.Get()); }
CPackageList* CLevelSelectorEntry::GetGameplay() const { return static_cast<CPackageList*>(m_gameplay.Get()); }

// Either list may be null. Lists already loaded are skipped, so a repeated call does not load them
// twice.
void CLevelSelectorEntry::Load() {
    for (CPackageList* l : {GetScene(), GetGameplay()})
        if (l && !l->IsLoaded()) l->LoadPackages();
}

// Goes by the state of the lists, not by who loaded them: a list that another entry also uses is
// unloaded as well.
void CLevelSelectorEntry::Unload() {
    for (CPackageList* l : {GetScene(), GetGameplay()})
        if (l && l->IsLoaded()) l->UnloadPackages();
}

// One listener without state serves every selector, because the owner and the index arrive with
// each call.
CLevelSelector::EntryListener CLevelSelector::s_entryListener;
void CLevelSelector::EntryListener::OnReferenceCleared(CBaseClass* owner, int32_t index) {
    // When a referenced entry goes away its slot is removed too, and later entries move down
    // instead of leaving a hole.
    static_cast<CLevelSelector*>(owner)->RemoveLevelEntryAt(index);
}

BRISKO_IMPLEMENT_CLASS(CLevelSelector, CBaseClass, false)
void CLevelSelector::RegisterProperties(CClassInfo* ci) {
    using C = CLevelSelector;
    ArrayOperations<C, CLevelSelectorEntry*> entries;
    entries.add = &C::AddLevelEntry;
    entries.clear = &C::ClearLevelEntries;
    entries.getCount = &C::GetLevelEntryCount;
    entries.getAt = &C::GetLevelEntryAt;
    entries.setAt = &C::SetLevelEntryAt;
    entries.removeAt = &C::RemoveLevelEntryAt;
    // The array is reached only through the operations filled in above, so edits made through the
    // property run the same methods as direct calls.
    RegisterArrayProperty<CLevelSelectorEntry*>(ci, "LevelEntries", entries, "CLevelSelectorEntry");
    RegisterPointerProperty<CLevelSelectorEntry, C>(ci, "DefaultLevel", "CLevelSelectorEntry", &C::m_default,
                                                    &C::GetDefaultLevel, nullptr, &C::SetDefaultLevel);
    RegisterPointerProperty<CPackageList, C>(ci, "BackgroundLevel", "CPackageList", &C::m_background,
                                             &C::GetBackgroundLevel, nullptr, &C::SetBackgroundLevel);
    RegisterPointerProperty<CLevelSelectorEntry, C>(ci, "SelectedLevelEntry", "CLevelSelectorEntry", &C::m_selected,
                                                    &C::GetSelectedLevelEntry, nullptr, &C::SetSelectedLevelEntry);
}

CPackageList* CLevelSelector::GetBackgroundLevel() const { return static_cast<CPackageList*>(m_background.Get()); }

// m_currentKind decides which type m_current is cast to, so a wrong kind would mean a cast to the
// wrong class. For any other kind nothing is touched.
void CLevelSelector::ReleaseLevelPackages() {
    if (m_currentKind == kCurrentLevel) {
        if (auto* entry = static_cast<CLevelSelectorEntry*>(m_current.Get())) entry->Unload();
    } else if (m_currentKind == kCurrentPackageList) {
        auto* list = static_cast<CPackageList*>(m_current.Get());
        if (list && list->IsLoaded()) list->UnloadPackages();
    } else {
        return;
    }
    // The kind stays as it was; a second call then finds null and unloads nothing.
    m_current.Set(nullptr);
}

void CLevelSelector::LoadLevel(CLevelSelectorEntry* entry) {
    // Choosing the current entry again neither reloads it nor calls the listener.
    if (entry == m_current.Get()) return;
    // Releasing first keeps the old and the new level from being loaded side by side. With a null
    // entry this is all that happens to the packages, and nothing is current afterwards.
    ReleaseLevelPackages();
    if (entry) entry->Load();
    m_currentKind = kCurrentLevel;
    m_current.Set(entry);
    // Called last, so the listener already sees the new level as current.
    if (m_listener) m_listener();
}

}  // namespace brisko
