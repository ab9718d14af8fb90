/*
 * Collects world matrices for a single mesh instance and shader effect, both of which are set
 * separately from the list.
 */
#pragma once
// Draws one mesh instance once per world matrix of its list, in a single effect pass.
#include <vector>

#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CMeshInstance;
class CShaderEffect;

class CBatchObjects : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CBatchObjects, CSceneFrame)
public:
    CBatchObjects() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBatchObjects() override;

    Result Uninitialize() override;
    Result Render() override;

    CMeshInstance* GetMeshInstance() const;
    void SetMeshInstance(CMeshInstance* instance);
    CShaderEffect* GetShaderEffect() const;
    void SetShaderEffect(CShaderEffect* effect);
    // Appends a copy without looking for duplicates, so a matrix added twice is listed, and drawn,
    // twice. Callers whose objects move need ClearInstances before adding the new matrices.
    void AddInstance(const CMatrix& world) { m_instances.push_back(world); }
    void ClearInstances() { m_instances.clear(); }
    const std::vector<CMatrix>& GetInstances() const { return m_instances; }

private:
    CObjectRef m_meshInstance;
    CObjectRef m_shaderEffect;
    std::vector<CMatrix> m_instances;
};

}  // namespace brisko
