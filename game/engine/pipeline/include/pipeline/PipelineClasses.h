#pragma once
// Registration of the render-pipeline classes.
#include <cstddef>

#include "core/ClassRegistration.h"

namespace brisko {

const ClassInfoGetter* PipelineClassTable(size_t& count);
void RegisterPipelineClasses();
// Lets effects, meshes and the renderer read the running pipeline's targets and shaders.
void InstallRenderPipelineHooks();

}  // namespace brisko
