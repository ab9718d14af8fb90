#include "menus/CQuillmoorLevelSelectorEntry.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {

void SetUserCount(int32_t count) {
    if (DepthBridge().Exists()) DepthBridge().SetIntParameter(count, bridge::ParamUserCount, -1);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CQuillmoorLevelSelectorEntry, CLevelSelectorEntry, false)
void CQuillmoorLevelSelectorEntry::RegisterProperties(CClassInfo* ci) {
    using C = CQuillmoorLevelSelectorEntry;
    RegisterEnumProperty<ELevelGameType, C>(ci, "GameType", "ELevelGameType", LevelGameTypeConverter(),
                                            LevelGameTypeSerializer(), &C::GetGameType, &C::SetGameType,
                                            &C::SetGameType, LEVEL_GAME_TYPE_Single);
    RegisterEnumProperty<ELevelDifficulty, C>(ci, "LevelDifficulty", "ELevelDifficulty", LevelDifficultyConverter(),
                                              LevelDifficultySerializer(), &C::GetLevelDifficulty,
                                              &C::SetLevelDifficulty, &C::SetLevelDifficulty, LEVEL_DIFFICULTY_Normal);
    for (CPropertyInfo* p : {BRISKO_WALL_REGISTER_LINK(CPackageList, SingleCommon),
                             BRISKO_WALL_REGISTER_LINK(CPackageList, CoopCommon),
                             BRISKO_WALL_REGISTER_LINK(CPackageList, VersusCommon)}) {
        p->SetSaved(false);
        p->SetEditorVisibility(0);
    }
}

CQuillmoorLevelSelectorEntry::~CQuillmoorLevelSelectorEntry() {
    m_SingleCommon.Reset();
    m_CoopCommon.Reset();
    m_VersusCommon.Reset();
}

Result CQuillmoorLevelSelectorEntry::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_SINGLE_PLAYER_COMMON")->AddReference(this, FindProperty("SingleCommon"));
    ids.GetEntry("ID_COOP_COMMON")->AddReference(this, FindProperty("CoopCommon"));
    ids.GetEntry("ID_VERSUS_COMMON")->AddReference(this, FindProperty("VersusCommon"));
    return kOk;
}

CPackageList* CQuillmoorLevelSelectorEntry::CommonList() const {
    switch (GetGameType()) {
    case LEVEL_GAME_TYPE_Single: return GetSingleCommon();
    case LEVEL_GAME_TYPE_Coop: return GetCoopCommon();
    case LEVEL_GAME_TYPE_Versus: return GetVersusCommon();
    default: return nullptr;
    }
}

void CQuillmoorLevelSelectorEntry::Load() {
    SetUserCount(GetGameType() == LEVEL_GAME_TYPE_Coop || GetGameType() == LEVEL_GAME_TYPE_Versus ? 2 : 1);
    for (CPackageList* list : {GetScene(), GetGameplay(), CommonList()})
        if (list && !list->IsLoaded()) list->LoadPackages();
}

void CQuillmoorLevelSelectorEntry::Unload() {
    SetUserCount(1);
    for (CPackageList* list : {GetScene(), GetGameplay(), CommonList()})
        if (list && list->IsLoaded()) list->UnloadPackages();
}

}  // namespace brisko
