#pragma once
// Registration of the free objects, animation controllers and skeletal animation layers in the
// class table (the mesh-loading classes they build on first).
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* SceneAnimationClassTable(size_t& count);
void RegisterSceneAnimationClasses();

}  // namespace brisko
