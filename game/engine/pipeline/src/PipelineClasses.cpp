/*
 * Connects the render pipeline to the engine in two ways: a table of class-info getters goes to
 * RegisterClassTable, and lambdas without captures go into the hook structs of the renderer and
 * the mesh code. A lambda looks up the current pipeline when it is called, so no pipeline pointer
 * is stored here. With no current pipeline it answers null or false, and callers must cope with
 * that.
 */
#include "pipeline/PipelineClasses.h"

#include "pipeline/CRenderPipeline.h"
#include "pipeline/CRenderPipelineStep.h"
#include "pipeline/CRenderPipelineTarget.h"
#include "pipeline/CRenderPipelineViewport.h"
#include "pipeline/CViewport.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/RendererHooks.h"
#include "sceneobjects/DrawPrimitivesLink.h"

namespace brisko {

const ClassInfoGetter* PipelineClassTable(size_t& count) {
    static const ClassInfoGetter table[] = {
        &CRenderPipelineTarget::GetClassInfo,
        &CRenderPipelineViewport::GetClassInfo,
        &CRenderPipelineStep::GetClassInfo,
        &CRenderPipeline::GetClassInfo,
        &CViewport::GetClassInfo,
    };
    // The count is taken from the array, so a new class needs just its row above. The table is
    // static, so the returned pointer stays valid after the call.
    count = sizeof table / sizeof table[0];
    return table;
}

void RegisterPipelineClasses() {
    size_t count = 0;
    const ClassInfoGetter* table = PipelineClassTable(count);
    RegisterClassTable(table, count);
}

void InstallRenderPipelineHooks() {
    RendererHooks& renderer = GetRendererHooks();
    renderer.findRenderedMap = [](const std::string& name) -> CBaseClass* {
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        return pipeline ? pipeline->FindTarget(name, true) : nullptr;
    };
    renderer.pipelineTargetSize = [](float* width, float* height) {
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        CRenderPipelineStep* step = pipeline ? pipeline->GetCurrentStep() : nullptr;
        // Leaves before writing, so the caller's width and height keep their old values when no
        // step is running.
        if (!step) return false;
        int32_t w = 0, h = 0;
        step->GetOutputSize(w, h);
        *width = static_cast<float>(w);
        *height = static_cast<float>(h);
        return true;
    };
    MeshPipelineHooks& mesh = GetMeshPipelineHooks();
    mesh.defaultMeshShader = [] {
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        return pipeline ? pipeline->GetDefaultMeshShader() : nullptr;
    };
    mesh.defaultDepthAndWorldPosWriteShader = [] {
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        return pipeline ? pipeline->GetDefaultDepthAndWorldPosWriteShader() : nullptr;
    };
    mesh.defaultShadowShader = [] {
        CRenderPipeline* pipeline = CRenderPipeline::GetCurrent();
        return pipeline ? pipeline->GetDefaultShadowShader() : nullptr;
    };
    InstallViewportSources();
}

}  // namespace brisko
