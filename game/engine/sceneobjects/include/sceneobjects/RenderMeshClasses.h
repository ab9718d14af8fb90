#pragma once
// Registration of the mesh, primitive-drawing and font classes, in the order of the game's
// class list (the scene classes they build on first).
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* RenderMeshClassTable(size_t& count);
void RegisterRenderMeshClasses();

}  // namespace brisko
