#pragma once
// Shared geometry: one vertex buffer with its declaration, an optional 32-bit index buffer,
// the parts (each drawn with one effect) and optional skinning, skeleton and morphing data.
// Mesh instances draw it, each with its own world matrix, shader group and vertex copy.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CAxisAlignedBox.h"
#include "core/CBaseClass.h"
#include "core/CBoundingSphere.h"
#include "core/CMatrix.h"
#include "core/CObjectRef.h"
#include "core/COrientedBoundingBox.h"
#include "core/ClassMacros.h"

namespace brisko {

class CIndexBuffer;
class CMeshInstance;
class CMeshMorphingInfo;
class CMeshSkeletonInfo;
class CMeshSkinningInfo;
class CPrimitiveSet;
class CShader;
class CShaderEffect;
class CVertexBuffer;
class CVertexDeclaration;

// Most bone matrices one part's palette holds.
constexpr int32_t kMaxPaletteBones = 32;

struct CMeshRenderParams {
    bool UseEffect = true;
    // The transparency class this pass draws.
    bool TransparentPass = false;
    // -1: every part.
    int32_t PartIndex = -1;
    CShaderEffect* OverrideEffect = nullptr;
};

// Render pass argument of CMesh::Render.
enum : int32_t { kMeshPassDepthAndWorldPos = 1, kMeshPassColor = 2 };
// Technique modes of CMesh::SelectTechnique.
enum : int32_t { kTechniqueModeNone = 0, kTechniqueModeDepth = 1, kTechniqueModeSkinned = 2 };

class CMesh : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMesh, CBaseClass)
public:
    CMesh();
    ~CMesh() override;

    // Creates the vertex buffer (and the index buffer when the index count is positive) and
    // the empty parts array.
    Result Initialize() override;
    Result Uninitialize() override;
    virtual void ReservedMeshHook0() {}
    virtual void ReservedMeshHook1() {}

    void SetPartCount(int32_t count);
    // Indexed triangle-list part; the part's Initialize result.
    Result CreateIndexedPart(int32_t index, int32_t primitiveCount, int32_t vertexCount, int32_t startIndex);
    void ComputeVertexBounds(CVector3& minimum, CVector3& maximum);
    void ComputePartBounds();

    Result Render(CMeshInstance* instance, const CMeshRenderParams& params, int32_t pass);
    Result RenderPart(int32_t partIndex, CMeshInstance* instance, const CMeshRenderParams& params, int32_t pass,
                      bool hardwareSkinning, const CMatrix& correction);
    // May replace the effect; true when it switched the effect's technique.
    bool SelectTechnique(CShaderEffect*& effect, const CMatrix* palette, int32_t mode);
    bool CanBeSkinnedByHardware(CMeshInstance* instance, bool report);
    Result RenderHighlight(CMeshInstance* instance);
    // Nearest hit along a mesh-space ray, or bestDistance.
    float Pick(float bestDistance, const CRay& ray, CMeshInstance* instance);

    // The effect that draws a part for an instance (its shader group first), or null.
    CShader* GetPartShader(int32_t partIndex, CMeshInstance* instance) const;
    CShader* GetShaderForIndex(int32_t shaderIndex, CMeshInstance* instance) const;
    // The bone palette of a part for an instance; the number of matrices written (at most 32).
    int32_t BuildPalette(int32_t partIndex, CMeshInstance* instance, const CMatrix& correction,
                         CMatrix palette[kMaxPaletteBones]) const;

    // Counts and layout, set by the builder before Initialize.
    int32_t GetVertexCount() const { return m_vertexCount; }
    void SetVertexCount(int32_t n) { m_vertexCount = n; }
    int32_t GetIndexCount() const { return m_indexCount; }
    void SetIndexCount(int32_t n) { m_indexCount = n; }
    int32_t GetPartCount() const { return m_partCount; }
    int32_t GetVertexSize() const { return m_vertexSize; }
    void SetVertexSize(int32_t n) { m_vertexSize = n; }
    CVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    CIndexBuffer* GetIndexBuffer() const { return m_indexBuffer; }
    CVertexDeclaration* GetVertexDeclaration() const { return m_declaration; }
    void SetVertexDeclaration(CVertexDeclaration* d) { m_declaration = d; }
    CPrimitiveSet* GetPart(int32_t index) const;
    // Byte offset of the position in a vertex (the declaration's, 0 without one).
    int32_t GetPositionOffset() const;

    // Reflected properties.
    const std::vector<CShader*>& GetShaders() const { return m_shaders; }
    int32_t GetShaderCount() const { return static_cast<int32_t>(m_shaders.size()); }
    CShader* GetShaderAt(int32_t index) const;
    void AddShader(CShader* shader) { m_shaders.push_back(shader); }
    void ClearShaders() { m_shaders.clear(); }
    void InsertShader(int32_t index, CShader* shader);
    void RemoveShaderAt(int32_t index);
    void SetShaderAt(int32_t index, CShader* shader);
    CMeshSkinningInfo* GetSkinningInfo() const;
    void SetSkinningInfo(CMeshSkinningInfo* info);
    CMeshSkeletonInfo* GetSkeletonInfo() const;
    void SetSkeletonInfo(CMeshSkeletonInfo* info);
    CMeshMorphingInfo* GetMorphingInfo() const;
    void SetMorphingInfo(CMeshMorphingInfo* info);
    bool GetHasTangentSpace() const { return m_hasTangentSpace; }
    void SetHasTangentSpace(bool on) { m_hasTangentSpace = on; }
    bool GetHasNormals() const { return m_hasNormals; }
    void SetHasNormals(bool on) { m_hasNormals = on; }

    // The transform the mesh file gives its geometry (scale, then rotation, then translation);
    // identity for meshes built in code.
    const CMatrix& GetMeshTransform() const { return m_meshTransform; }
    void SetMeshTransform(const CMatrix& m) { m_meshTransform = m; }

    const CBoundingSphere& GetLocalBoundingSphere() const { return m_localSphere; }
    void SetLocalBoundingSphere(const CBoundingSphere& s) { m_localSphere = s; }
    const COrientedBoundingBox& GetLocalBox() const { return m_localBox; }
    COrientedBoundingBox& LocalBox() { return m_localBox; }

private:
    void ClearParts();

    std::vector<CShader*> m_shaders;   // not owned
    CObjectRef m_skinningInfo;
    CObjectRef m_skeletonInfo;
    CObjectRef m_morphingInfo;
    bool m_hasTangentSpace = false;
    bool m_hasNormals = false;

    int32_t m_vertexCount = 0;
    int32_t m_indexCount = 0;
    int32_t m_partCount = 0;
    int32_t m_vertexSize = 0;
    CVertexBuffer* m_vertexBuffer = nullptr;   // owned
    CIndexBuffer* m_indexBuffer = nullptr;     // owned
    CVertexDeclaration* m_declaration = nullptr;
    std::vector<CPrimitiveSet*> m_parts;       // owned
    std::string m_savedTechnique;
    CMatrix m_meshTransform = CMatrix::Identity();
    CBoundingSphere m_localSphere;
    COrientedBoundingBox m_localBox;
};

}  // namespace brisko
