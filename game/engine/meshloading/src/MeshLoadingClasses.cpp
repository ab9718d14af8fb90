/*
 * Lists this module's classes in a static table and registers them after the render mesh classes
 * they build on.
 */
#include "meshloading/MeshLoadingClasses.h"

#include "meshloading/CMeshAsset.h"
#include "sceneobjects/RenderMeshClasses.h"

namespace brisko {

const ClassInfoGetter* MeshLoadingClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CMeshAsset::GetClassInfo,
    };
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterMeshLoadingClasses() {
    // Goes first, since the Mesh property of CMeshAsset refers to CMesh.
    RegisterRenderMeshClasses();
    size_t count = 0;
    const ClassInfoGetter* table = MeshLoadingClassTable(count);
    RegisterClassTable(table, count);
}

}  // namespace brisko
