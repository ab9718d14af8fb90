#pragma once
// The scene node that draws a mesh at its place: the mesh, an optional shader group that
// replaces the mesh's shaders slot by slot, the skinning strategy, one bone node per skeleton
// bone, an own vertex copy when the mesh is skinned in software or morphed, and per-part
// bounds in local and world space.
#include <cstdint>
#include <vector>

#include "core/CBoundingSphere.h"
#include "core/CObjectRef.h"
#include "core/COrientedBoundingBox.h"
#include "core/ClassMacros.h"
#include "core/Converters.h"
#include "scene/CSceneFrame.h"

namespace brisko {

class CBone;
class CMesh;
class CShaderGroup;
class CVertexBuffer;

enum EMeshSkinningStrategy : int32_t {
    MESH_SKINNING_STATEGY_PreferSoftware = 0,
    MESH_SKINNING_STATEGY_PreferHardware = 1,
    MESH_SKINNING_STATEGY_ForceHardware = 2,
};
const CStringConverterEnum& MeshSkinningStrategyConverter();
const CSerializerEnum& MeshSkinningStrategySerializer();

class CMeshInstance : public CSceneFrame {
    BRISKO_REFLECTED_CLASS(CMeshInstance, CSceneFrame)
public:
    CMeshInstance();
    ~CMeshInstance() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // Set-up by the code that creates instances.
    void CreateVertexBufferCopy();
    void RefreshVertexBufferCopy();
    void CreateBoneNodes();
    void CopyMeshBounds();

    // Skinning choice.
    bool UseHardwareSkinning();
    bool NeedsSoftwareSkinning();
    bool HasTransparentShader();

    Result AddToRenderQueue() override;
    Result PrepareRender() override;
    Result RenderQueuedItem(int32_t part) override;
    Result Render() override;
    Result RenderTransparent() override;
    Result RenderGizmos() override;
    Result RenderShadowCaster() override;
    Result RenderDepthAndWorldPos() override;
    Result RenderEditorOverlay() override;
    // Draws every part through the effect pass already begun by the caller, then the editor
    // highlight; negative on failure.
    Result DrawWithCurrentEffect();
    float GetPickDistance3d(const CRay& ray, float bestDistance) override;
    void OnBoundsChanged() override;

    // Reflected properties.
    CMesh* GetMesh() const;
    void SetMesh(CMesh* mesh);
    CShaderGroup* GetShaderGroup() const;
    void SetShaderGroup(CShaderGroup* group);
    EMeshSkinningStrategy GetSkinning() const { return m_skinning; }
    void SetSkinning(EMeshSkinningStrategy s) { m_skinning = s; }

    const std::vector<CBone*>& GetBoneNodes() const { return m_bones; }
    CBone* GetBoneNode(int32_t index) const;
    CVertexBuffer* GetVertexBufferCopy() const { return m_vertexCopy; }

    // Per-frame work flags, cleared by PrepareRender.
    bool IsCopyRefreshed() const { return m_copyRefreshed; }
    void SetCopyRefreshed(bool on) { m_copyRefreshed = on; }
    bool IsSkinned() const { return m_skinned; }
    void SetSkinned(bool on) { m_skinned = on; }
    bool IsMorphed() const { return m_morphed; }
    void SetMorphed(bool on) { m_morphed = on; }

    const std::vector<CBoundingSphere>& GetLocalPartSpheres() const { return m_localPartSpheres; }
    const std::vector<CBoundingSphere>& GetWorldPartSpheres() const { return m_worldPartSpheres; }
    const std::vector<COrientedBoundingBox>& GetLocalPartBoxes() const { return m_localPartBoxes; }
    const std::vector<COrientedBoundingBox>& GetWorldPartBoxes() const { return m_worldPartBoxes; }

private:
    bool UsesSoftwareSkinnedCopy();

    CObjectRef m_mesh;
    CObjectRef m_shaderGroup;
    EMeshSkinningStrategy m_skinning = MESH_SKINNING_STATEGY_PreferSoftware;

    std::vector<CBone*> m_bones;   // scene children
    CVertexBuffer* m_vertexCopy = nullptr;   // owned
    std::vector<CBoundingSphere> m_localPartSpheres;
    std::vector<CBoundingSphere> m_worldPartSpheres;
    std::vector<COrientedBoundingBox> m_localPartBoxes;
    std::vector<COrientedBoundingBox> m_worldPartBoxes;
    bool m_copyRefreshed = false;
    bool m_skinned = false;
    bool m_morphed = false;
};

}  // namespace brisko
