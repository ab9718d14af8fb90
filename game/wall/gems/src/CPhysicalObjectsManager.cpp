/*
 * Throws a burst of tumbling bricks and draws it through one batched mesh. The manager creates its
 * pool of pieces in Initialize and builds a mesh holding one copy of the brick per piece, with the
 * piece number stored in every vertex. SpawnBricks places and launches the first pieces of the
 * pool, Update lets each active piece integrate its own pose, and Render uploads the matrix table
 * before drawing the mesh. Pool index, matrix index and vertex slot number are the same number
 * throughout. Once no active piece is above the lower height limit, the manager stops updating and
 * hides itself until the next spawn.
 */
#include "wallgems/CPhysicalObjectsManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "BatchDeclaration.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "platform/os/Random.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "wallgems/CPickupObject.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

namespace {
// Maps a random number linearly onto the range: 0 gives lo and 32767 gives hi.
float RandomBetween(float lo, float hi) { return static_cast<float>(os::Rand()) * (hi - lo) * (1.0f / 32767.0f) + lo; }

// The new rotation stands on the left, so it acts about the piece's own origin and leaves the
// translation in row 3 of the matrix as it was. With the factors swapped, the piece would circle
// the parent origin instead of spinning in place.
void Turn(CMatrix& m, void (CMatrix::*set)(float), float angle) {
    CMatrix r;
    (r.*set)(angle);
    m = r * m;
}
}  // namespace

// ---- Piece

BRISKO_IMPLEMENT_CLASS(CPhysicalObject, CBaseClass, false)

void CPhysicalObject::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalObject;
    BRISKO_WALL_REGISTER_VALUE(float, Mass, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, AngularDamping, 0.5f);
    BRISKO_WALL_REGISTER_VALUE(CVector3, AngularVelocity, CVector3(1.0f, 1.0f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector3, InitialLinearImpulse, CVector3(0.0f, 0.0f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector3, LinearVelocity, CVector3(0.0f, 0.0f, 0.0f));
    // The manager is held as a plain CBaseClass, which is why Integrate has to cast it before
    // asking for the gravity.
    RegisterPointerProperty<CBaseClass, C>(ci, "PhysicalObjectsManager", "CPhysicalObjectsManager",
                                           &C::m_PhysicalObjectsManager, &C::GetPhysicalObjectsManager, nullptr,
                                           &C::SetPhysicalObjectsManager);
}

CPhysicalObject::CPhysicalObject() {
    BRISKO_CONSTRUCT_CLASS();
    m_LinearVelocity = m_InitialLinearImpulse * m_Mass;
    m_PhysicalObjectsManager.Reset();
}

CPhysicalObject::~CPhysicalObject() { m_PhysicalObjectsManager.Reset(); }

Result CPhysicalObject::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Worked out again here because mass and impulse may have been set through their properties
    // since the constructor ran.
    m_LinearVelocity = m_InitialLinearImpulse * m_Mass;
    LinkPropertyToId(this, "PhysicalObjectsManager", "ID_PHYSICAL_OBJECTS_MANAGER");
    return kOk;
}

// Advances one piece by dt. Both velocities are updated first and the pose then moves with the new
// values. The pose belongs to the manager's matrix array and is changed in place. Without a linked
// manager there is no gravity to read, and the piece stays where it is.
void CPhysicalObject::Integrate(float dt, CMatrix& pose) {
    const auto* manager = dynamic_cast<const CPhysicalObjectsManager*>(GetPhysicalObjectsManager());
    if (!manager) return;
    m_LinearVelocity = m_LinearVelocity + manager->GetGravity() * dt * m_Mass;
    // Damping takes a share of the spin in proportion to dt: with damping 0.5 and dt 0.1 a spin of
    // 1.0 becomes 0.95.
    m_AngularVelocity = m_AngularVelocity - m_AngularVelocity * m_AngularDamping * dt;
    Turn(pose, &CMatrix::SetRotationX, m_AngularVelocity.x * dt);
    Turn(pose, &CMatrix::SetRotationY, m_AngularVelocity.y * dt);
    Turn(pose, &CMatrix::SetRotationZ, m_AngularVelocity.z * dt);
    pose.m[3][0] += m_LinearVelocity.x * dt;
    pose.m[3][1] += m_LinearVelocity.y * dt;
    pose.m[3][2] += m_LinearVelocity.z * dt;
}

// ---- Manager

BRISKO_IMPLEMENT_CLASS(CPhysicalObjectsManager, CSceneFrame, false)

void CPhysicalObjectsManager::RegisterProperties(CClassInfo* ci) {
    using C = CPhysicalObjectsManager;
    BRISKO_WALL_REGISTER_VALUE(float, MinRotation, -10.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MaxRotation, 10.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MinMass, 5.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MaxMass, 7.0f);
    BRISKO_WALL_REGISTER_VALUE(float, MinScale, 1.5f);
    BRISKO_WALL_REGISTER_VALUE(float, MaxScale, 6.0f);
    // Goes through SetMeshAsset rather than a plain store, so that assigning the asset also
    // rebuilds the batch.
    RegisterPointerProperty<CMeshAsset, C>(ci, "MeshAsset", "CMeshAsset", &C::m_meshAsset, &C::GetMeshAsset,
                                           &C::StoreMeshAsset, &C::SetMeshAsset);
    RegisterValueProperty<int32_t, C>(ci, "BigAmountOfPhysicalObjects", &C::GetBigAmountOfPhysicalObjects,
                                      &C::StoreBigAmountOfPhysicalObjects, &C::SetBigAmountOfPhysicalObjects, 24)
        ->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_VALUE(int32_t, SmallAmountOfPhysicalObjects, 12)->SetEditorFlag(0);
    BRISKO_WALL_REGISTER_VALUE(float, MinPhysicalObjectsY, -100.0f);
    BRISKO_WALL_REGISTER_VALUE(CVector3, Gravity, CVector3(0.0f, -10.0f, 0.0f));
    BRISKO_WALL_REGISTER_VALUE(CVector3, InitialPosition, CVector3(0.0f, 0.0f, 20.0f));
    RegisterPointerProperty<CShaderEffectAsset, C>(ci, "BatchShaderAsset", "CShaderEffectAsset", &C::m_shaderAsset,
                                                   &C::GetBatchShaderAsset, &C::StoreBatchShaderAsset,
                                                   &C::SetBatchShaderAsset);
}

// Drops just the asset references; the batch objects and the pieces are given up in Uninitialize.
CPhysicalObjectsManager::~CPhysicalObjectsManager() {
    m_meshAsset.Reset();
    m_shaderAsset.Reset();
}

Result CPhysicalObjectsManager::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    // The group and the declaration first: linking the mesh asset builds the batch at once.
    m_shaderGroup = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    m_shaderGroup->Initialize();
    m_declaration = CreateBatchDeclaration();
    // The pool is sized once; a later change of the big amount only warns.
    const size_t pool = static_cast<size_t>(std::max(m_big, 0));
    // These arrays run in parallel: entry i of each belongs to piece i, and to the vertices that
    // carry slot number i. They must keep one common length.
    m_boneTable.assign(pool, CMatrix::Identity());
    m_matrices.assign(pool, CMatrix::Identity());
    m_scales.assign(pool, 1.0f);
    m_pieces.assign(pool, nullptr);
    for (CPhysicalObject*& piece : m_pieces) {
        piece = static_cast<CPhysicalObject*>(CPhysicalObject::CreateInstance());
        piece->Initialize();
    }
    // An asset set before the shader group existed was merely stored, so it is passed through the
    // setter again to create the effect.
    if (GetBatchShaderAsset() && !m_batchEffect) SetBatchShaderAsset(GetBatchShaderAsset());
    if (GetMeshAsset()) BuildBatchMesh();
    LinkPropertyToId(this, "MeshAsset", "ID_MESH_ASSET_WALL_COLLISION_PARTICLE");
    // Starts idle: nothing is updated or shown until SpawnBricks is called.
    m_activeCount = 0;
    SetUpdated(false);
    SetHidden(true);
    return kOk;
}

// Leaves both pointers null, which Render takes as nothing to draw. It can be called when no batch
// exists.
void CPhysicalObjectsManager::ReleaseBatchMesh() {
    if (m_batchMesh) m_batchMesh->Uninitialize();
    if (m_batchInstance) m_batchInstance->Uninitialize();
    m_batchMesh = nullptr;
    m_batchInstance = nullptr;
}

// Replacing the asset after Initialize rebuilds the whole batch; a null asset leaves none.
void CPhysicalObjectsManager::SetMeshAsset(CMeshAsset* asset) {
    m_meshAsset.Set(asset);
    // Before Initialize the pool and the declaration do not exist yet; Initialize builds it.
    if (m_declaration) BuildBatchMesh();
}

// Copies the brick once per pool entry into a single mesh, so that one draw covers the whole pool.
// The old batch goes first, and every early return leaves the manager without a batch instead of
// with a half-built one.
void CPhysicalObjectsManager::BuildBatchMesh() {
    ReleaseBatchMesh();
    CMeshAsset* asset = GetMeshAsset();
    CMesh* source = asset ? asset->GetMesh() : nullptr;
    if (!source || m_pieces.empty()) return;
    const int32_t stride = source->GetVertexSize();
    // The slot numbers are written at byte 32 of each batch vertex, so the source vertex has to
    // end before them. A vertex of exactly 32 bytes still fits.
    if (stride <= 0 || stride > kBrickVertexLimit) {
        Warn("The brick mesh of the physical objects has more than 32 bytes a vertex; it is not batched.");
        return;
    }
    const int32_t k = static_cast<int32_t>(m_pieces.size());
    const int32_t vertices = source->GetVertexCount(), indices = source->GetIndexCount();
    if (vertices <= 0 || indices <= 0 || !source->GetVertexBuffer() || !source->GetIndexBuffer()) return;
    m_batchMesh = static_cast<CMesh*>(CMesh::CreateInstance());
    m_batchMesh->SetVertexCount(vertices * k);
    m_batchMesh->SetIndexCount(indices * k);
    m_batchMesh->SetVertexDeclaration(m_declaration);
    m_batchMesh->SetVertexSize(kBatchStride);
    if (Failed(m_batchMesh->Initialize()) || !m_batchMesh->GetVertexBuffer() || !m_batchMesh->GetIndexBuffer()) {
        ReleaseBatchMesh();
        return;
    }
    m_batchInstance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
    m_batchInstance->SetMesh(m_batchMesh);
    m_batchInstance->Initialize();
    m_batchInstance->SetShaderGroup(m_shaderGroup);
    m_batchInstance->SetName("BatchPhysicsObjectsMesh");
    m_batchInstance->SetLocalMatrix(CMatrix::Identity());

    CVertexBuffer* dv = m_batchMesh->GetVertexBuffer();
    CIndexBuffer* di = m_batchMesh->GetIndexBuffer();
    CVertexBuffer* sv = source->GetVertexBuffer();
    CIndexBuffer* si = source->GetIndexBuffer();
    const bool locked = dv->Lock() >= 0 && di->Lock() >= 0 && sv->Lock() >= 0 && si->Lock() >= 0 &&
                        dv->GetLockedData() && di->GetLockedData() && sv->GetLockedData() && si->GetLockedData();
    if (locked) {
        auto* out = static_cast<uint8_t*>(dv->GetLockedData());
        const auto* in = static_cast<const uint8_t*>(sv->GetLockedData());
        uint32_t* outIndex = di->GetLockedData();
        const uint32_t* inIndex = si->GetLockedData();
        for (int32_t piece = 0; piece < k; ++piece) {
            // The piece number fills all four components, so the shader finds the same matrix
            // index in whichever one it reads.
            const float slot[4] = {float(piece), float(piece), float(piece), float(piece)};
            for (int32_t v = 0; v < vertices; ++v, out += kBatchStride) {
                // Clears the bytes that a shorter source vertex does not cover: with a stride of
                // 24, bytes 24 to 31 stay zero.
                std::memset(out, 0, kBatchStride);
                std::memcpy(out, in + static_cast<size_t>(v) * static_cast<size_t>(stride), static_cast<size_t>(stride));
                std::memcpy(out + 32, slot, sizeof slot);
            }
            for (int32_t j = 0; j < indices; ++j)
                *outIndex++ = inIndex[j] + static_cast<uint32_t>(piece * vertices);
        }
    }
    si->Unlock();
    sv->Unlock();
    di->Unlock();
    dv->Unlock();
    // A failed lock writes nothing, and nothing is drawn.
    if (!locked) {
        ReleaseBatchMesh();
        return;
    }
    // One part spans the whole pool, three indices to a triangle: 36 indices and 24 pieces give
    // 288 triangles. Pieces not in use are therefore drawn as well, which is why SpawnBricks parks
    // them.
    m_batchMesh->SetPartCount(1);
    m_batchMesh->CreateIndexedPart(0, indices * k / 3, vertices * k, 0);
}

void CPhysicalObjectsManager::SetBatchShaderAsset(CShaderEffectAsset* asset) {
    m_shaderAsset.Set(asset);
    // The effect is created once, and not before Initialize has made the shader group it joins.
    if (!asset || m_batchEffect || !m_shaderGroup) return;
    m_batchEffect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    m_batchEffect->SetShaderEffectAsset(asset);
    m_batchEffect->Initialize();
    m_shaderGroup->AddShader(m_batchEffect);
}

void CPhysicalObjectsManager::SetBigAmountOfPhysicalObjects(int32_t value) {
    m_big = value;
    if (value > kMaxBatchedPieces) Warn(kTooManyText);
    // Before Initialize the pool is empty, so setting the amount then gives no warning about its
    // size.
    if (!m_pieces.empty() && value != static_cast<int32_t>(m_pieces.size()))
        Warn("The pool of physical objects keeps the size it had at initialisation.");
}

void CPhysicalObjectsManager::SpawnBricks(bool lots) {
    const int32_t n = lots ? m_big : GetSmallAmountOfPhysicalObjects();
    // The cast selects the overload that takes a count, and the clamp comes first so that the
    // narrowing cannot wrap: 65536 would otherwise turn into 0.
    SpawnBricks(static_cast<uint16_t>(std::clamp(n, 0, 0xFFFF)));
}

// Starts a burst from the front of the pool. A call during a running burst takes the same pieces
// again and cuts that burst short. A count of 0 is allowed; the next Update then hides the manager
// again.
void CPhysicalObjectsManager::SpawnBricks(uint16_t count) {
    SetUpdated(true);
    SetHidden(false);
    // Bounded by the pool sized at initialisation.
    const int32_t n = std::min<int32_t>(count, static_cast<int32_t>(m_pieces.size()));
    m_activeCount = n;
    // Spreads the pieces evenly over x from -150 to 150. Four pieces get a spacing of 100 and x
    // values of -150, -50, 50 and 150; a single piece would divide by zero.
    const float spacing = n > 1 ? 300.0f / static_cast<float>(n - 1) : 0.0f;
    const float minScale = GetMinScale(), maxScale = GetMaxScale();
    for (int32_t i = 0; i < n; ++i) {
        CPhysicalObject* piece = m_pieces[static_cast<size_t>(i)];
        // Overwrites the speed left from an earlier burst; the launch impulse further down is
        // added to this value.
        piece->SetLinearVelocity(piece->GetInitialLinearImpulse() * piece->GetMass());
        const float s = RandomBetween(minScale, maxScale);
        // Equal scale bounds give the lightest mass instead of dividing by zero.
        const float mass = maxScale != minScale
                               ? (GetMaxMass() - GetMinMass()) / (maxScale - minScale) * (s - minScale) + GetMinMass()
                               : GetMinMass();
        piece->SetMass(mass);
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(GetInitialPosition());
        m_matrices[static_cast<size_t>(i)] = m;
        m_scales[static_cast<size_t>(i)] = s;
        const float r1 = RandomBetween(GetMinRotation(), GetMaxRotation());
        const float r2 = RandomBetween(GetMinRotation(), GetMaxRotation());
        const float r3 = RandomBetween(GetMinRotation(), GetMaxRotation());
        piece->SetAngularVelocity(CVector3(r3, r2, r1));
        // A single piece launches straight up the middle.
        const float x = n > 1 ? static_cast<float>(i) * spacing - 150.0f : 0.0f;
        const float y = static_cast<float>(os::Rand()) * 200.0f * (1.0f / 32767.0f) + 100.0f;
        // The further a piece starts to the side, the smaller its z part: x of 150 leaves 150, x
        // of 50 leaves 250. Dividing by the mass below makes heavy pieces leave more slowly.
        const CVector3 impulse(x, y, 300.0f - std::fabs(x));
        piece->SetLinearVelocity(piece->GetLinearVelocity() + impulse / mass);
    }
    // The rest of the pool is still part of the mesh, so these pieces are parked at the lower
    // height limit, away from the burst.
    for (size_t i = static_cast<size_t>(n); i < m_pieces.size(); ++i) {
        CMatrix m = CMatrix::Identity();
        m.SetTranslation(CVector3(0.0f, GetMinPhysicalObjectsY(), 0.0f));
        m_matrices[i] = m;
    }
}

void CPhysicalObjectsManager::Update(float dt) {
    bool above = false;
    for (int32_t i = 0; i < m_activeCount; ++i) {
        m_pieces[static_cast<size_t>(i)]->Integrate(dt, m_matrices[static_cast<size_t>(i)]);
        // One piece above the limit keeps the whole burst going, and pieces already below it go on
        // falling meanwhile.
        if (m_matrices[static_cast<size_t>(i)].m[3][1] > GetMinPhysicalObjectsY()) above = true;
    }
    if (m_activeCount > 0 && above) return;
    m_activeCount = 0;
    SetUpdated(false);
    SetHidden(true);
}

// Fills one matrix per pool entry, parked pieces included, and hands the table to the effect. The
// products contain the current view and projection, so they are computed anew for each Render.
void CPhysicalObjectsManager::UploadBoneTable() {
    CRenderer* renderer = CRenderer::Get();
    if (!renderer || !m_batchInstance) return;
    CMatrix world;
    m_batchInstance->GetScaledWorldMatrix(world);
    const CMatrix wvp = world * renderer->GetViewMatrix() * renderer->GetProjectionMatrix();
    for (size_t i = 0; i < m_boneTable.size(); ++i) {
        CMatrix s;
        s.SetScale(m_scales[i], m_scales[i], m_scales[i]);
        // Scale comes first, so it changes the brick's size and not its position. It is kept apart
        // from the pose so that Integrate works on an unscaled matrix.
        m_boneTable[i] = s * m_matrices[i] * wvp;
    }
    gfx::Effect* effect = m_batchEffect ? m_batchEffect->GetD3DEffect() : nullptr;
    if (!effect) return;
    gfx::D3DXHANDLE h = effect->GetParameterByName(nullptr, "TransformedBoneTable");
    if (!h) return;
    // No more matrices than the effect declares.
    uint32_t count = static_cast<uint32_t>(m_boneTable.size());
    gfx::D3DXPARAMETER_DESC desc{};
    // A pool of 24 with an effect array of 20 uploads the first 20. If the description cannot be
    // read or reports no elements, the full count is used.
    if (effect->GetParameterDesc(h, &desc) >= 0 && desc.Elements > 0) count = std::min(count, desc.Elements);
    effect->SetMatrixArray(h, reinterpret_cast<const gfx::D3DXMATRIX*>(m_boneTable.data()), count);
}

Result CPhysicalObjectsManager::Render() {
    // No mesh or effect: nothing to draw.
    if (!m_batchInstance || !m_batchEffect) return kOk;
    UploadBoneTable();
    return m_batchInstance->Render();
}

// The batch instance goes before the shader group and the declaration it was built with. Clearing
// m_declaration also keeps a later SetMeshAsset from building a new batch.
Result CPhysicalObjectsManager::Uninitialize() {
    ReleaseBatchMesh();
    if (m_batchEffect) m_batchEffect->Uninitialize();
    if (m_shaderGroup) m_shaderGroup->Uninitialize();
    if (m_declaration) m_declaration->Uninitialize();
    m_batchEffect = nullptr;
    m_shaderGroup = nullptr;
    m_declaration = nullptr;
    std::vector<CPhysicalObject*> pieces;
    // The member list is emptied before the pieces are torn down, so nothing can reach a piece
    // through it meanwhile.
    pieces.swap(m_pieces);
    for (CPhysicalObject* p : pieces)
        if (p) p->Uninitialize();
    RemoveAllChildren();
    ReparentNode(this, nullptr);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

}  // namespace brisko
