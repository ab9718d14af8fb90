#pragma once
// What deforms a mesh by its bones: per part the palette of skin bones its vertices' blend
// indices refer to (skinning on the graphics card), and the skin vertices with their
// influences and bind vectors (skinning of an instance's vertex copy on the processor).
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CMatrix.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"

namespace brisko {

class CMeshInstance;

struct SkinInfluence {
    // -1 when the file named a bone that is not a skin bone; such influences are skipped.
    int32_t skinBone = -1;
    float weight = 0.0f;
};

struct SkinVertex {
    CVector3 bindPosition;
    std::vector<SkinInfluence> influences;
    // Vertex-buffer vertices made from this vertex.
    std::vector<int32_t> uses;
};

struct SkinBone {
    int32_t skeletonBone = -1;
    // Inverse of the bone's bind transform.
    CMatrix offsetMatrix{CMatrix::Identity()};
    // Working storage of the software pass.
    CMatrix skinningMatrix{CMatrix::Identity()};
};

struct BonePalette {
    std::vector<int32_t> skinBones;
};

class CMeshSkinningInfo : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMeshSkinningInfo, CBaseClass)
public:
    CMeshSkinningInfo() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;

    void AllocateSkinVertices(int32_t n) { m_skinVertices.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    void AllocateBindNormals(int32_t n) { m_bindNormals.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    void AllocateBindTangents(int32_t n) { m_bindTangents.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    void AllocateBindBinormals(int32_t n) { m_bindBinormals.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    void AllocateSkinBones(int32_t n) { m_skinBones.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    void AllocatePalettes(int32_t n) { m_palettes.assign(static_cast<size_t>(n > 0 ? n : 0), {}); }
    // Copies a list of skin-bone indices into a part's palette; false for a bad part index or a
    // list longer than 32.
    bool SetPalette(int32_t part, const std::vector<int32_t>& skinBones);

    // Skins the instance's vertex copy in place; the unlock's result (the lock's failure when
    // the copy cannot be locked).
    Result ApplySoftwareSkinning(CMeshInstance* instance);

    bool GetHasHardwareSkinningInfo() const { return m_hasHardware; }
    void SetHasHardwareSkinningInfo(bool on) { m_hasHardware = on; }
    bool GetHasSoftwareSkinningInfo() const { return m_hasSoftware; }
    void SetHasSoftwareSkinningInfo(bool on) { m_hasSoftware = on; }

    std::vector<SkinVertex>& SkinVertices() { return m_skinVertices; }
    std::vector<CVector3>& BindNormals() { return m_bindNormals; }
    std::vector<CVector3>& BindTangents() { return m_bindTangents; }
    std::vector<CVector3>& BindBinormals() { return m_bindBinormals; }
    std::vector<SkinBone>& SkinBones() { return m_skinBones; }
    const std::vector<SkinBone>& GetSkinBones() const { return m_skinBones; }
    const std::vector<BonePalette>& GetPalettes() const { return m_palettes; }
    // The palette of a part, or null.
    const BonePalette* GetPalette(int32_t part) const;

private:
    bool m_hasHardware = false;
    bool m_hasSoftware = false;
    std::vector<SkinVertex> m_skinVertices;
    std::vector<CVector3> m_bindNormals;
    std::vector<CVector3> m_bindTangents;
    std::vector<CVector3> m_bindBinormals;
    std::vector<SkinBone> m_skinBones;
    std::vector<BonePalette> m_palettes;
};

}  // namespace brisko
