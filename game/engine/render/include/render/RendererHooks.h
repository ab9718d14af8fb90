#pragma once
// What effect binding and the renderer read from the parts of the rendering built beside it: the
// render-state cache, the lights of the scene being drawn, the running render pipeline and the
// viewport being rendered. Those parts install their functions here; a missing function binds
// nothing, so the effect keeps its previous value.
#include <cstdint>
#include <string>

#include "core/CColor.h"
#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "platform/gfx/Types.h"

namespace brisko {

class CBaseClass;
class CLightingContext;

// The light lists of a lighting context that effects index.
enum ELightList : int32_t { LIGHT_LIST_Point = 0, LIGHT_LIST_Directional = 1 };

// What an effect reads of one scene light: its world matrix (row 2 the direction, row 3 the
// position) and its diffuse values.
struct LightValues {
    CMatrix world;
    CColor diffuseColor;
    float diffuseFactor = 0.0f;
    float diffuseMaxDistance = 0.0f;
};

struct RendererHooks {
    // Applies the pending states of the render-state cache; runs right before every effect Begin.
    void (*commitRenderStates)() = nullptr;

    // Hands a field of view to the game (CGame::SetCameraFieldOfView, which ignores 0); the visual
    // tuning calls it with its CameraFOV.
    void (*setCameraFieldOfView)(CBaseClass* game, float fov) = nullptr;

    // Lights of the renderer's lighting context.
    int32_t (*lightCount)(const CLightingContext* context, int32_t list) = nullptr;
    bool (*lightAt)(const CLightingContext* context, int32_t list, int32_t index, LightValues* out) = nullptr;
    bool (*lightByName)(const CLightingContext* context, const std::string& name, LightValues* out) = nullptr;
    bool (*nearestPointLight)(const CLightingContext* context, const CVector3& position, LightValues* out) = nullptr;

    // The running render pipeline: the texture object it holds under a name ("CURRENT" its current
    // target), or null; the size of its target in pixels, false when no pipeline runs.
    CBaseClass* (*findRenderedMap)(const std::string& name) = nullptr;
    bool (*pipelineTargetSize)(float* width, float* height) = nullptr;

    // The viewport being rendered: its screen rectangle and its camera's clip distances; false when
    // no viewport is being rendered.
    bool (*viewportRect)(gfx::RECT* rect) = nullptr;
    bool (*viewportClipDistances)(float* nearZ, float* farZ) = nullptr;
};

RendererHooks& GetRendererHooks();

// The application time and the frame's elapsed time, published by the application's frame step
// and read by the TIME and DELTATIME effect semantics.
void PublishFrameTimes(float applicationTime, float frameTime);
float GetApplicationTime();
float GetFrameTime();

}  // namespace brisko
