/*
 * Gathers the class-info getters of the animation classes in one static table, and registers the
 * mesh loading classes first and then that table.
 */
#include "animation/SceneAnimationClasses.h"

#include "animation/CAnimationController.h"
#include "animation/CFreeObject.h"
#include "animation/CSkeletalAnimationController.h"
#include "meshloading/MeshLoadingClasses.h"

namespace brisko {

const ClassInfoGetter* SceneAnimationClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CFreeObject::GetClassInfo,
        &CAnimationControllerBase::GetClassInfo,
        &CAnimationController::GetClassInfo,
        &CSkeletalAnimationController::GetClassInfo,
        &CSkeletalAnimationBlender::GetClassInfo,
        &CSkeletalAnimationClipController::GetClassInfo,
        &CPhysicalControllerBase::GetClassInfo,
    };
    // The count comes from the array itself, so a getter added to the table is registered without
    // another edit.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterSceneAnimationClasses() {
    RegisterMeshLoadingClasses();
    size_t count = 0;
    const ClassInfoGetter* table = SceneAnimationClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
