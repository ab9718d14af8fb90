#pragma once
// Registers the track objects, walls, shapes and track records with the level's records.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* WallObjectClassTable(size_t& count);
void RegisterWallObjectClasses();

}  // namespace brisko
