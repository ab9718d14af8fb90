// The scene's lights as the effect binding reads them, and the queued nodes as the render
// queue draws them, through the renderer's hooks.
#include "render/CRenderItem.h"
#include "render/CRenderQueue.h"
#include "scene/CSceneLight.h"
#include "render/RendererHooks.h"
#include "scene/CLightingContext.h"
#include "scene/SceneClasses.h"

namespace brisko {

namespace {

// Every value other than LIGHT_LIST_Directional selects the point lights. The context must not be
// null; both callers check it first.
const std::vector<CSceneLight*>& ListOf(const CLightingContext* context, int32_t list) {
    return list == LIGHT_LIST_Directional ? context->GetDirectionalLights() : context->GetPointLights();
}

// Writes through out without a check, so a caller must supply it. The hooks below call this after
// finding a light and leave out untouched when they return false.
void Fill(CSceneLight* light, LightValues* out) {
    out->world = light->GetWorldMatrix();
    out->diffuseColor = light->GetDiffuseColor();
    out->diffuseFactor = light->GetDiffuseFactor();
    out->diffuseMaxDistance = light->GetDiffuseMaxDistance();
}

int32_t LightCount(const CLightingContext* context, int32_t list) {
    return context ? static_cast<int32_t>(ListOf(context, list).size()) : 0;
}

// A negative index has to be refused before the cast, which would turn it into a huge unsigned
// number. With three lights, 0 to 2 succeed and 3 returns false.
bool LightAt(const CLightingContext* context, int32_t list, int32_t index, LightValues* out) {
    if (!context || index < 0) return false;
    const std::vector<CSceneLight*>& lights = ListOf(context, list);
    if (static_cast<size_t>(index) >= lights.size()) return false;
    Fill(lights[static_cast<size_t>(index)], out);
    return true;
}

bool LightByName(const CLightingContext* context, const std::string& name, LightValues* out) {
    CSceneLight* light = context ? context->FindLightByName(name) : nullptr;
    if (!light) return false;
    Fill(light, out);
    return true;
}

// A null context and a search without result both end as false.
bool NearestPointLight(const CLightingContext* context, const CVector3& position, LightValues* out) {
    CSceneLight* light = context ? context->FindNearestLight(position, LIGHT_POINT) : nullptr;
    if (!light) return false;
    Fill(light, out);
    return true;
}

}  // namespace

// Overwrites four entries of the shared hook table; running it again stores the same functions.
void InstallSceneLightHooks() {
    RendererHooks& hooks = GetRendererHooks();
    hooks.lightCount = &LightCount;
    hooks.lightAt = &LightAt;
    hooks.lightByName = &LightByName;
    hooks.nearestPointLight = &NearestPointLight;
}

}  // namespace brisko
