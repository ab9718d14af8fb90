#pragma once
// What mesh drawing reads from its neighbours: the basic shaders of the primitive drawing (by
// shader name, null while not loaded) and the default shaders of the render pipeline being run
// (installed by the pipeline; null while none runs).
#include "core/CBaseClass.h"

namespace brisko {

class CShaderEffect;

struct MeshPipelineHooks {
    CShaderEffect* (*defaultMeshShader)() = nullptr;
    CShaderEffect* (*defaultDepthAndWorldPosWriteShader)() = nullptr;
    CShaderEffect* (*defaultShadowShader)() = nullptr;
};
MeshPipelineHooks& GetMeshPipelineHooks();

CShaderEffect* GetPipelineMeshShader();
CShaderEffect* GetPipelineDepthShader();
CShaderEffect* GetPipelineShadowShader();

// The loaded basic shader of that name of the installed primitive drawing, or null.
CShaderEffect* GetBasicShader(const char* name);
using BasicShaderLookup = CShaderEffect* (*)(const char* name);
void SetBasicShaderLookup(BasicShaderLookup lookup);

// True when the effect's current (or first) technique is skinned or has a skinned variant
// named after it with "Skinned" appended; false for anything but an effect.
bool HasSkinnedTechnique(CBaseClass* effect);

}  // namespace brisko
