/*
 * Keeps velocities and mass in the piece but the pose in the manager, which passes a matrix to
 * Integrate for the piece to move. Pieces, matrices and scales sit in separate vectors read by
 * piece index, and an active count kept apart from the pool size lets a burst end without freeing
 * anything. The level comes in through ILevelDebris, whose update forwards to Update, and the
 * render queue through RenderQueuedItem, which forwards to Render. The batch mesh, its effect and
 * its matrix table are held by the manager too, so one owner builds and releases them.
 */
#pragma once
// Debris: bursts of bricks thrown up and outwards when a wall is scored, a fixed pool of
// pieces moved by a semi-implicit Euler step and drawn as one batched mesh whose vertices pick
// their piece's matrix from a table.
#include <cstdint>
#include <vector>

#include "meshloading/CMeshAsset.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "render/CVertexDeclaration.h"
#include "scene/CSceneFrame.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"
#include "wall/WallFields.h"
#include "wall/WallLinks.h"
#include "walllevel/CLevel.h"

namespace brisko {

class CPhysicalObjectsManager;

class CPhysicalObject : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPhysicalObject, CBaseClass)
public:
    CPhysicalObject();
    ~CPhysicalObject() override;

    Result Initialize() override;
    // One step of the piece whose pose is the caller's matrix.
    void Integrate(float dt, CMatrix& pose);

    BRISKO_WALL_VALUE(float, Mass, 1.0f)
    BRISKO_WALL_VALUE(float, AngularDamping, 0.5f)
    BRISKO_WALL_VALUE(CVector3, AngularVelocity, CVector3(1.0f, 1.0f, 0.0f))
    BRISKO_WALL_VALUE(CVector3, InitialLinearImpulse, CVector3(0.0f, 0.0f, 0.0f))
    BRISKO_WALL_VALUE(CVector3, LinearVelocity, CVector3(0.0f, 0.0f, 0.0f))
    BRISKO_WALL_LINK(CBaseClass, PhysicalObjectsManager)
};

class CPhysicalObjectsManager : public CSceneFrame, public ILevelDebris, public IFlashShaderGroupOwner {
    BRISKO_REFLECTED_CLASS(CPhysicalObjectsManager, CSceneFrame)
public:
    // With 28 pieces of 32 vertices the batch reaches 28 x 32 = 896 vertices, or 896 x 48 = 43008
    // bytes.
    static constexpr int32_t kBatchStride = 48;
    static constexpr int32_t kBrickVertexLimit = 32;
    static constexpr int32_t kMaxBatchedPieces = 28;
    // The 28 is written into the text, so it has to be changed together with kMaxBatchedPieces.
    static constexpr const char* kTooManyText =
        "There is too much physical objects, they are batched and the maximum number is 28.";

    CPhysicalObjectsManager() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPhysicalObjectsManager() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float dt) override;
    Result Render() override;
    // The render queue reaches the manager through its queued item.
    Result RenderQueuedItem(int32_t) override { return Render(); }

    // The bool overload below makes a plain int argument ambiguous: SpawnBricks(12) does not
    // compile, so a count needs a cast to uint16_t, which wraps above 65535.
    void SpawnBricks(uint16_t count);
    void UploadBoneTable();

    CMeshAsset* GetMeshAsset() const { return static_cast<CMeshAsset*>(m_meshAsset.Get()); }
    void SetMeshAsset(CMeshAsset* asset);
    void StoreMeshAsset(CMeshAsset* asset) { m_meshAsset.Set(asset); }
    CShaderEffectAsset* GetBatchShaderAsset() const { return static_cast<CShaderEffectAsset*>(m_shaderAsset.Get()); }
    void SetBatchShaderAsset(CShaderEffectAsset* asset);
    void StoreBatchShaderAsset(CShaderEffectAsset* asset) { m_shaderAsset.Set(asset); }
    int32_t GetBigAmountOfPhysicalObjects() const { return m_big; }
    void SetBigAmountOfPhysicalObjects(int32_t value);
    void StoreBigAmountOfPhysicalObjects(int32_t value) { m_big = value; }

    int32_t GetActiveCount() const { return m_activeCount; }
    int32_t GetPoolSize() const { return static_cast<int32_t>(m_pieces.size()); }
    // No bounds check: the index must lie from 0 to GetPoolSize() - 1. The pool size, not the
    // active count, sets that limit.
    CPhysicalObject* GetPiece(int32_t i) const { return m_pieces[static_cast<size_t>(i)]; }
    const CMatrix& GetPieceMatrix(int32_t i) const { return m_matrices[static_cast<size_t>(i)]; }
    float GetPieceScale(int32_t i) const { return m_scales[static_cast<size_t>(i)]; }
    const std::vector<CMatrix>& GetBoneTable() const { return m_boneTable; }
    CMesh* GetBatchMesh() const { return m_batchMesh; }
    CMeshInstance* GetBatchMeshInstance() const { return m_batchInstance; }
    CShaderEffect* GetBatchEffect() const { return m_batchEffect; }

    // The level's calls.
    CSceneNode* DebrisNode() override { return this; }
    void SpawnBricks(bool lots) override;
    // Only the count drops to 0; the pieces and their matrices stay allocated for the next burst.
    void ClearBricks() override { m_activeCount = 0; }
    void UpdateDebris(float dt) override { Update(dt); }
    // Lends the manager's own group: it is null until one has been made, and the caller must not
    // delete it.
    CShaderGroup* GetFlashShaderGroup() const override { return m_shaderGroup; }

    BRISKO_WALL_VALUE(float, MinRotation, -10.0f)
    BRISKO_WALL_VALUE(float, MaxRotation, 10.0f)
    BRISKO_WALL_VALUE(float, MinMass, 5.0f)
    BRISKO_WALL_VALUE(float, MaxMass, 7.0f)
    BRISKO_WALL_VALUE(float, MinScale, 1.5f)
    BRISKO_WALL_VALUE(float, MaxScale, 6.0f)
    BRISKO_WALL_VALUE(int32_t, SmallAmountOfPhysicalObjects, 12)
    BRISKO_WALL_VALUE(float, MinPhysicalObjectsY, -100.0f)
    BRISKO_WALL_VALUE(CVector3, Gravity, CVector3(0.0f, -10.0f, 0.0f))
    BRISKO_WALL_VALUE(CVector3, InitialPosition, CVector3(0.0f, 0.0f, 20.0f))

private:
    void ReleaseBatchMesh();
    void BuildBatchMesh();

    CObjectRef m_meshAsset;
    CObjectRef m_shaderAsset;
    // The starting value of 24 leaves four places below the limit of 28 pieces.
    int32_t m_big = 24;
    int32_t m_activeCount = 0;
    CMeshInstance* m_batchInstance = nullptr;      // owned
    CMesh* m_batchMesh = nullptr;                  // owned
    CVertexDeclaration* m_declaration = nullptr;   // owned
    CShaderEffect* m_batchEffect = nullptr;        // owned
    CShaderGroup* m_shaderGroup = nullptr;         // owned
    std::vector<float> m_scales;
    std::vector<CMatrix> m_matrices;
    std::vector<CMatrix> m_boneTable;
    // A vector of raw pointers frees no element when cleared, so the pieces must be destroyed one
    // by one first.
    std::vector<CPhysicalObject*> m_pieces;        // owned
};

}  // namespace brisko
