#pragma once
// Registration of the mesh-loading classes in the class table (the mesh, scene and renderer
// classes they build on first).
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* MeshLoadingClassTable(size_t& count);
void RegisterMeshLoadingClasses();

}  // namespace brisko
