#pragma once
// Registration of the renderer-core classes, in the order of the game's class list.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* RenderClassTable(size_t& count);
void RegisterRenderClasses();

}  // namespace brisko
