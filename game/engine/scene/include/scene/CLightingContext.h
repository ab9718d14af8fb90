#pragma once
// The lights of one scene graph, listed by type; the lists do not own the lights.
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CSceneLight;

class CLightingContext : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CLightingContext, CBaseClass)
public:
    CLightingContext() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;

    // Appends the light to the list of its type and to the list of all lights.
    void AddLight(CSceneLight* light);
    // Removes the first occurrence from the list of its type and from all lights.
    void RemoveLight(CSceneLight* light);
    // Type 2 spot, 3 directional, anything else point; the first of equally near wins.
    CSceneLight* FindNearestLight(const CVector3& position, int32_t type) const;
    CSceneLight* FindLightByName(const std::string& name) const;

    const std::vector<CSceneLight*>& GetPointLights() const { return m_pointLights; }
    const std::vector<CSceneLight*>& GetDirectionalLights() const { return m_directionalLights; }
    const std::vector<CSceneLight*>& GetSpotLights() const { return m_spotLights; }
    const std::vector<CSceneLight*>& GetLights() const { return m_lights; }
    const std::vector<CSceneLight*>& GetListOfType(int32_t type) const;

private:
    std::vector<CSceneLight*>& ListOfType(int32_t type);

    std::vector<CSceneLight*> m_pointLights;
    std::vector<CSceneLight*> m_directionalLights;
    std::vector<CSceneLight*> m_spotLights;
    std::vector<CSceneLight*> m_lights;
};

}  // namespace brisko
