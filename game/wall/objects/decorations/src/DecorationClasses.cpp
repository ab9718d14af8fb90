/*
 * Gathers the class-info getters of the decoration and batch classes in one table, which a second
 * function passes with its length to the class registration. A class added to the table is thereby
 * registered too.
 */
#include "decorations/DecorationClasses.h"

#include "decorations/CBatchBufferManager.h"
#include "decorations/CBatchObjects.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "decorations/DecorationAnimations.h"

namespace brisko {

const ClassInfoGetter* DecorationClassTable(size_t& count) {
    // Static, so the returned pointer stays valid after the call; the entries are addresses, and
    // no getter runs here.
    static const ClassInfoGetter table[] = {
        &CDecorationAnimation::GetClassInfo,
        &CDecorationAnimationColor::GetClassInfo,
        &CDecorationAnimationFloat::GetClassInfo,
        &CDecorationAnimationHardSkinned::GetClassInfo,
        &CDecorationAnimationPosition::GetClassInfo,
        &CDecorationAnimationRotation::GetClassInfo,
        &CDecorationMeshInstance::GetClassInfo,
        &CDecorationType::GetClassInfo,
        &CDecorationObject::GetClassInfo,
        &CBatchObjects::GetClassInfo,
        &CColorArrayShaderParameter::GetClassInfo,
        &CBatchBufferSwapData::GetClassInfo,
        &CBatchData::GetClassInfo,
        &CBatchRenderBuffer::GetClassInfo,
        &CBatchRenderBufferContainer::GetClassInfo,
        &CBatchBufferManager::GetClassInfo,
    };
    // Sixteen getters give 16. This works only on the array itself: on the returned pointer,
    // sizeof would measure the pointer.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterDecorationClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = DecorationClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
