/*
 * Lists the class descriptions of the mesh-related types and registers them in one go.
 */
#include "sceneobjects/RenderMeshClasses.h"

#include "sceneobjects/CBone.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "sceneobjects/CFont.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "sceneobjects/CMeshMorphingInfo.h"
#include "sceneobjects/CMeshSkeletonInfo.h"
#include "sceneobjects/CMeshSkinningInfo.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "scene/SceneClasses.h"

namespace brisko {

const ClassInfoGetter* RenderMeshClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CMeshInstance::GetClassInfo,     &CMesh::GetClassInfo,             &CFont::GetClassInfo,
        &CDrawPrimitives::GetClassInfo,   &CPrimitiveSet::GetClassInfo,     &CMeshMorphingInfo::GetClassInfo,
        &CMeshSkinningInfo::GetClassInfo, &CBone::GetClassInfo,             &CMeshSkeletonInfo::GetClassInfo,
    };
    // The count follows the table, so a new class only needs an entry above.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterRenderMeshClasses() {
    // The scene classes go first because mesh classes build on them: CMeshInstance, for one,
    // derives from CSceneFrame.
    RegisterSceneClasses();
    size_t count = 0;
    const ClassInfoGetter* table = RenderMeshClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
