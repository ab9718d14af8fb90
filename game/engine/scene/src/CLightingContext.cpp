/*
 * Registers the lights of a scene and answers lookups by distance or by name. Every added light is
 * in two lists, one for its type and one for all lights, and the two must change together. The
 * nearest-light search reads the type list and the name search reads the full one.
 */
#include "scene/CLightingContext.h"

#include <algorithm>

#include "scene/CSceneLight.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CLightingContext, CBaseClass, false)

void CLightingContext::RegisterProperties(CClassInfo*) {}

Result CLightingContext::Uninitialize() { return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk; }

std::vector<CSceneLight*>& CLightingContext::ListOfType(int32_t type) {
    if (type == LIGHT_SPOT) return m_spotLights;
    if (type == LIGHT_DIRECTIONAL) return m_directionalLights;
    // Any type other than spot or directional ends up with the point lights.
    return m_pointLights;
}

const std::vector<CSceneLight*>& CLightingContext::GetListOfType(int32_t type) const {
    return const_cast<CLightingContext*>(this)->ListOfType(type);
}

void CLightingContext::AddLight(CSceneLight* light) {
    if (!light) return;
    ListOfType(light->GetType()).push_back(light);
    m_lights.push_back(light);
}

static void EraseFirst(std::vector<CSceneLight*>& list, CSceneLight* light) {
    auto it = std::find(list.begin(), list.end(), light);
    if (it != list.end()) list.erase(it);
}

void CLightingContext::RemoveLight(CSceneLight* light) {
    if (!light) return;
    // The list is chosen by the light's type at this moment, so the type must be the same as it
    // was in AddLight for the entry to be found.
    EraseFirst(ListOfType(light->GetType()), light);
    EraseFirst(m_lights, light);
}

CSceneLight* CLightingContext::FindNearestLight(const CVector3& position, int32_t type) const {
    CSceneLight* best = nullptr;
    float bestDistance = 0.0f;
    for (CSceneLight* light : GetListOfType(type)) {
        // Squared distances order the same way as real ones and need no square root. On a tie the
        // light added earlier wins.
        const float d = (light->GetWorldMatrix().GetTranslation() - position).LengthSquared();
        if (!best || d < bestDistance) {
            best = light;
            bestDistance = d;
        }
    }
    return best;
}

CSceneLight* CLightingContext::FindLightByName(const std::string& name) const {
    for (CSceneLight* light : m_lights)
        if (light->GetName() == name) return light;
    return nullptr;
}

}  // namespace brisko
