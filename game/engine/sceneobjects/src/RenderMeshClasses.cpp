#include "render/RenderMeshClasses.h"

#include "render/CBone.h"
#include "render/CDrawPrimitives.h"
#include "render/CFont.h"
#include "render/CMesh.h"
#include "render/CMeshInstance.h"
#include "render/CMeshMorphingInfo.h"
#include "render/CMeshSkeletonInfo.h"
#include "render/CMeshSkinningInfo.h"
#include "render/CPrimitiveSet.h"
#include "scene/SceneClasses.h"

namespace brisko {

const ClassInfoGetter* RenderMeshClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CMeshInstance::GetClassInfo,     &CMesh::GetClassInfo,             &CFont::GetClassInfo,
        &CDrawPrimitives::GetClassInfo,   &CPrimitiveSet::GetClassInfo,     &CMeshMorphingInfo::GetClassInfo,
        &CMeshSkinningInfo::GetClassInfo, &CBone::GetClassInfo,             &CMeshSkeletonInfo::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterRenderMeshClasses() {
    RegisterSceneClasses();
    size_t count = 0;
    const ClassInfoGetter* table = RenderMeshClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
