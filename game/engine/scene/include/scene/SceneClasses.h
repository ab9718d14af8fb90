#pragma once
// Registers the scene's reflected classes (and the engine core's) in the class table,
// parents first.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* SceneClassTable(size_t& count);
// Also installs the scene's lights into the renderer's effect binding and the nodes'
// queued drawing into the render queue.
void RegisterSceneClasses();
void InstallSceneLightHooks();

}  // namespace brisko
