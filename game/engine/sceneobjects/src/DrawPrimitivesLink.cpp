/*
 * Gives the mesh code its default shaders through function pointers installed at run time, so each
 * getter returns null until its pointer is set.
 */
#include "sceneobjects/DrawPrimitivesLink.h"

namespace brisko {

namespace {
BasicShaderLookup g_lookup = nullptr;
}

MeshPipelineHooks& GetMeshPipelineHooks() {
    // One shared set, handed out by reference: whatever a caller assigns takes effect for
    // everyone.
    static MeshPipelineHooks hooks;
    return hooks;
}

CShaderEffect* GetPipelineMeshShader() {
    auto f = GetMeshPipelineHooks().defaultMeshShader;
    return f ? f() : nullptr;
}

CShaderEffect* GetPipelineDepthShader() {
    auto f = GetMeshPipelineHooks().defaultDepthAndWorldPosWriteShader;
    return f ? f() : nullptr;
}

CShaderEffect* GetPipelineShadowShader() {
    auto f = GetMeshPipelineHooks().defaultShadowShader;
    return f ? f() : nullptr;
}

void SetBasicShaderLookup(BasicShaderLookup lookup) { g_lookup = lookup; }

CShaderEffect* GetBasicShader(const char* name) { return g_lookup ? g_lookup(name) : nullptr; }

}  // namespace brisko
