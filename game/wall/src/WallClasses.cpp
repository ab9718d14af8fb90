/*
 * Lists the wall classes that the class system must know and registers them after the scene
 * animation and filter classes. It also holds the replaceable function that supplies shader groups
 * for the batch buffer.
 */
#include "wall/WallClasses.h"

#include "animation/SceneAnimationClasses.h"
#include "filters/FilterClasses.h"
#include "wall/CAvatarManager.h"
#include "wall/CCalibrationHelper.h"
#include "wall/CDirectShowPlayer.h"
#include "wall/CFirstRunManager.h"
#include "wall/CFlashManager.h"
#include "wall/CHighScoreManager.h"
#include "wall/CHitEffect.h"

namespace brisko {

// Returns a reference so that a caller can assign the source as well as call it. Until one is
// assigned the function is empty, and calling it would throw std::bad_function_call.
std::function<std::vector<CShaderGroup*>()>& GetBatchBufferShaderGroups() {
    static std::function<std::vector<CShaderGroup*>()> source;
    return source;
}

// The table is static, so the returned pointer stays valid; count receives its length. A class
// added here is picked up by RegisterWallClasses with no other change.
const ClassInfoGetter* WallClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CGameData::GetClassInfo,
        &CCompletionData::GetClassInfo,
        &CBattleWallGameData::GetClassInfo,
        &CCameraControllerData::GetClassInfo,
        &CAvatarManagerData::GetClassInfo,
        &CUpdateChecker::GetClassInfo,
        &CCameraController::GetClassInfo,
        &CHitEffect::GetClassInfo,
        &CHitEffectManager::GetClassInfo,
        &CFlashManager::GetClassInfo,
        &CGameAvatar::GetClassInfo,
        &CAvatarManager::GetClassInfo,
        &CCalibrationHelper::GetClassInfo,
        &CHighScoreManager::GetClassInfo,
        &CFirstRunManager::GetClassInfo,
        &CDirectShowPlayer::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterWallClasses() {
    RegisterSceneAnimationClasses();
    RegisterFilterClasses();
    size_t count = 0;
    const ClassInfoGetter* table = WallClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
