/*
 * Lists the class-info getters of the decoration module and registers them in one call. That call
 * also ties the module to the level, by naming the batch manager class, and to the flash code, by
 * giving decorations their rule.
 */
#include "decorations/DecorationClasses.h"

#include "decorations/CBatchBufferManager.h"
#include "decorations/CBatchObjects.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"
#include "wall/CFlashManager.h"
#include "walllevel/CLevel.h"

namespace brisko {

// The table is a function-local static, so the returned pointer stays valid for the rest of the
// program. The count is an output, taken from the array's size so that it follows added entries.
const ClassInfoGetter* DecorationClassTable(size_t& count) {
    // In the program's registration order.
    static const ClassInfoGetter table[] = {
        &CBatchObjects::GetClassInfo,
        &CDecorationAnimation::GetClassInfo,
        &CDecorationObject::GetClassInfo,
        &CDecorationType::GetClassInfo,
        &CDecorationAnimationColor::GetClassInfo,
        &CDecorationAnimationFloat::GetClassInfo,
        &CDecorationAnimationHardSkinned::GetClassInfo,
        &CDecorationAnimationPosition::GetClassInfo,
        &CDecorationAnimationRotation::GetClassInfo,
        &CBatchBufferManager::GetClassInfo,
        &CBatchBufferSwapData::GetClassInfo,
        &CBatchData::GetClassInfo,
        &CBatchRenderBuffer::GetClassInfo,
        &CBatchRenderBufferContainer::GetClassInfo,
        &CColorArrayShaderParameter::GetClassInfo,
        &CDecorationMeshInstance::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterDecorationClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = DecorationClassTable(count);
    RegisterClassTable(table, count);
    // The level batches its decorations through this manager.
    CLevel::SetBatchManagerClass(CBatchBufferManager::kClassName);
    // The rule is looked up by class name, so it is bound to the name and not to an object.
    SetFlashRule(CDecorationObject::kClassName, EFlashRule::Decoration);
}

}  // namespace brisko
