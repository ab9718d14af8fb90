#pragma once
// Registers the wall game's classes (and the engine classes they build on).
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* WallClassTable(size_t& count);
void RegisterWallClasses();

}  // namespace brisko
