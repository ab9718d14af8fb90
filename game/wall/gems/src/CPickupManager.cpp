/*
 * Turns a list of pickup records into gems on the track, tests them against up to two players and
 * draws them in batches. CreatePickupObjects builds the gems and sorts them by track position, and
 * UpdatePickups checks those near the track cursor for a touch. Drawing is separate: TakeDrawSlot
 * copies a gem's geometry into the current batch row, ReleaseDrawSlots empties rows that have been
 * passed, and Render uploads one matrix table per row before drawing it. The rows form a ring and
 * hold plain pointers to the gems, so they have to be cleared before the gems are destroyed.
 * ConvertBumpers can also fill the record list from a bumper manager.
 */
#include "wallgems/CPickupManager.h"

#include <algorithm>
#include <cstring>

#include "BatchDeclaration.h"
#include "core/PropertyRegistration.h"
#include "render/CIndexBuffer.h"
#include "render/CRenderer.h"
#include "render/CVertexBuffer.h"
#include "sceneobjects/CPrimitiveSet.h"
#include "wallgems/CBumperManager.h"
#include "wallgems/TrackRecordSorting.h"
#include "wallobjects/WallObjectHooks.h"

namespace brisko {

// An unknown type yields 0, so in UpdatePickups such a pickup passes the distance test only after
// the cursor has gone beyond it.
float VisibilityFarPlane(const CLevelData& data, int32_t type) {
    switch (type) {
        case VISIBILITY_TYPE_Close: return data.GetCloseVisibilityFarPlane();
        case VISIBILITY_TYPE_Medium: return data.GetMediumVisibilityFarPlane();
        case VISIBILITY_TYPE_Far: return data.GetFarVisibilityFarPlane();
        default: return 0.0f;
    }
}

CPickupManager::EntryListener CPickupManager::s_entryListener;

BRISKO_IMPLEMENT_CLASS(CPickupManager, CSceneFrame, false)

void CPickupManager::RegisterProperties(CClassInfo* ci) {
    using C = CPickupManager;
    ArrayOperations<C, CPickupData*> ops;
    ops.add = &C::AddPickupsData;
    ops.clear = &C::ClearPickupsData;
    ops.getCount = &C::GetPickupsDataCount;
    ops.getAt = &C::GetPickupsDataAt;
    ops.insert = &C::InsertPickupsData;
    ops.removeAt = &C::RemovePickupsDataAt;
    ops.reserve = &C::ReservePickupsData;
    ops.setAt = &C::SetPickupsDataAt;
    RegisterArrayProperty<CPickupData*>(ci, "PickupsData", ops, "CPickupData");
    BRISKO_WALL_REGISTER_VALUE(float, GemScale, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, BoundingBoxSize, 1.0f);
    BRISKO_WALL_REGISTER_VALUE(float, DistanceForCollision, 5.0f);
    // Uses its own setter because a new distance must also reach the pickups that already exist.
    RegisterValueProperty<float, C>(ci, "ShowShadowDistance", &C::GetShowShadowDistance, &C::StoreShowShadowDistance,
                                    &C::SetShowShadowDistance, 100.0f);
    // The links from here on are not saved with the object; Initialize ties them to their ids
    // again.
    BRISKO_WALL_REGISTER_LINK(CLevelData, LevelData)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerOne)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CGameAvatar, PlayerTwo)->SetSaved(false);
    RegisterPointerProperty<CShaderGroup, C>(ci, "GemShadowShaderGroup", "CShaderGroup", &C::m_shadowGroup,
                                             &C::GetGemShadowShaderGroup, &C::StoreGemShadowShaderGroup,
                                             &C::SetGemShadowShaderGroup)
        ->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CSceneNode, LevelNode)->SetSaved(false);
    BRISKO_WALL_REGISTER_LINK(CShaderEffectAsset, BatchShaderEffectAsset)->SetSaved(false);
}

CPickupManager::~CPickupManager() {
    m_data.Clear();
    for (CObjectRef* ref : {&m_shadowGroup, &m_LevelData, &m_PlayerOne, &m_PlayerTwo, &m_LevelNode,
                            &m_BatchShaderEffectAsset})
        ref->Reset();
}

// An index out of range gives null, and a caller has to be ready for that; CreatePickupObjects
// skips null records.
CPickupData* CPickupManager::GetPickupsDataAt(int32_t index) const {
    if (index < 0 || index >= GetPickupsDataCount()) return nullptr;
    return static_cast<CPickupData*>(m_data[static_cast<size_t>(index)]);
}
void CPickupManager::SetPickupsDataAt(int32_t index, CPickupData* record) {
    if (index >= 0 && index < GetPickupsDataCount()) m_data.SetAt(static_cast<size_t>(index), record);
}
void CPickupManager::AddPickupsData(CPickupData* record) { m_data.Add(record); }
void CPickupManager::InsertPickupsData(int32_t index, CPickupData* record) {
    // An index out of range is moved to the nearest end instead of being refused: in a list of 5,
    // -3 inserts at 0 and 99 appends at 5.
    m_data.Insert(static_cast<size_t>(std::clamp(index, 0, GetPickupsDataCount())), record);
}
void CPickupManager::RemovePickupsDataAt(int32_t index) {
    if (index >= 0 && index < GetPickupsDataCount()) m_data.RemoveAt(static_cast<size_t>(index));
}

// Passes the value on to existing pickups; those created later get it in CreatePickupObjects.
void CPickupManager::SetShowShadowDistance(float d) {
    m_showShadowDistance = d;
    for (CPickupObject* p : m_pickups) p->SetShadowDistance(d);
}

void CPickupManager::SetGemShadowShaderGroup(CShaderGroup* group) {
    m_shadowGroup.Set(group);
    // A pickup may have no shadow, hence the check.
    for (CPickupObject* p : m_pickups)
        if (CMeshInstance* shadow = p->GetShadow()) shadow->SetShaderGroup(group);
}

Result CPickupManager::Initialize() {
    if (Failed(CSceneFrame::Initialize())) return kGenericFailure;
    LinkPropertyToId(this, "LevelData", "ID_LEVEL_DATA");
    LinkPropertyToId(this, "PlayerOne", "ID_GAME_AVATAR");
    LinkPropertyToId(this, "PlayerTwo", "ID_GAME_AVATAR_TWO");
    LinkPropertyToId(this, "GemShadowShaderGroup", "ID_SHADER_GROUP_GEM_SHADOW");
    LinkPropertyToId(this, "LevelNode", "ID_LEVEL_SCENE");
    // Has to come before CreateBatchRows, which reads this asset to create the effect. If the
    // asset is not there by then, no effect is made and Render draws nothing.
    LinkPropertyToId(this, "BatchShaderEffectAsset", "ID_SHADER_ASSET_VERTEX_COLOR_BATCH_RENDER");
    // The rows are drawn by Render only, each right after its own matrix table.
    SetProcessChildren(false);
    CreateBatchRows();
    return kOk;
}

// Gives each row its own mesh with room for kRowSlots gems, while all rows share one declaration,
// shader group and effect. The buffers get their size here and are later refilled in place by
// AddPickupToBatch.
void CPickupManager::CreateBatchRows() {
    m_shaderGroup = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    m_shaderGroup->Initialize();
    m_declaration = CreateBatchDeclaration();
    for (CPickupBatchRow& row : m_rows) {
        row.mesh = static_cast<CMesh*>(CMesh::CreateInstance());
        row.mesh->SetVertexCount(kRowSlots * kGemVertices);
        row.mesh->SetIndexCount(kRowSlots * kGemIndices);
        row.mesh->SetVertexSize(kBatchStride);
        row.mesh->SetVertexDeclaration(m_declaration);
        row.mesh->Initialize();
        // No part yet, so an empty row has nothing to draw.
        row.mesh->SetPartCount(0);
        row.instance = static_cast<CMeshInstance*>(CMeshInstance::CreateInstance());
        row.instance->SetMesh(row.mesh);
        row.instance->Initialize();
        row.instance->SetShaderGroup(m_shaderGroup);
        row.instance->SetName("BatchGemMeshInstance");
        row.instance->SetLocalMatrix(CMatrix::Identity());
        AddChild(row.instance);
        row.count = 0;
        // The largest float marks an empty row: no ordinary track position reaches it, so
        // ReleaseDrawSlots passes over the row.
        row.lastTrackPosition = std::numeric_limits<float>::max();
        row.slots.fill(nullptr);
    }
    m_matrixTable.fill(CMatrix::Identity());
    if (CShaderEffectAsset* asset = GetBatchShaderEffectAsset(); asset && !m_batchEffect) {
        m_batchEffect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        m_batchEffect->SetShaderEffectAsset(asset);
        m_batchEffect->Initialize();
        m_shaderGroup->AddShader(m_batchEffect);
    }
}

void CPickupManager::ReleaseBatchRows() {
    for (CPickupBatchRow& row : m_rows) {
        if (row.instance) row.instance->Uninitialize();
        if (row.mesh) row.mesh->Uninitialize();
        // Resetting the row clears its mesh pointer, which AddPickupToBatch and ClearBatchRow test
        // before they use it.
        row = CPickupBatchRow();
    }
    if (m_declaration) m_declaration->Uninitialize();
    if (m_batchEffect) m_batchEffect->Uninitialize();
    if (m_shaderGroup) m_shaderGroup->Uninitialize();
    m_declaration = nullptr;
    m_batchEffect = nullptr;
    m_shaderGroup = nullptr;
}

Result CPickupManager::Uninitialize() {
    // Pickups go first, because clearing their slots still works on the row meshes that the next
    // call releases.
    DestroyPickupObjects();
    ReleaseBatchRows();
    RemoveAllChildren();
    ReparentNode(this, nullptr);
    return Failed(CSceneFrame::Uninitialize()) ? kGenericFailure : kOk;
}

CPickupObject* CPickupManager::CreatePickupObject() {
    auto* pickup = static_cast<CPickupObject*>(CPickupObject::CreateInstance());
    pickup->Initialize();
    pickup->SetGemScale(GetGemScale());
    pickup->SetBoundingBoxSize(GetBoundingBoxSize());
    pickup->SetDistanceForCollision(GetDistanceForCollision());
    return pickup;
}

// Builds one pickup for each non-null record. It appends to m_pickups, so DestroyPickupObjects has
// to run before the list is built anew.
void CPickupManager::CreatePickupObjects() {
    for (int32_t i = 0; i < GetPickupsDataCount(); ++i) {
        CPickupData* record = GetPickupsDataAt(i);
        if (!record) continue;
        CPickupObject* pickup = CreatePickupObject();
        pickup->SetupFromData(*record);
        pickup->SetAdditionalDepth(5.0f);
        pickup->SetVisibilityType(VISIBILITY_TYPE_Medium);
        if (CMeshInstance* shadow = pickup->GetShadow()) shadow->SetShaderGroup(GetGemShadowShaderGroup());
        pickup->SetShadowDistance(m_showShadowDistance);
        m_pickups.push_back(pickup);
    }
    // LastObjectTime relies on this order, since it takes the last element. The stable sort keeps
    // pickups at equal positions in the order of their records.
    std::stable_sort(m_pickups.begin(), m_pickups.end(), [](const CPickupObject* a, const CPickupObject* b) {
        return a->GetTrackPosition() < b->GetTrackPosition();
    });
    ResetBatchRows();
}

// The rows are cleared before the pickups are uninitialised, because their slots point at these
// objects and Render reads through them.
void CPickupManager::DestroyPickupObjects() {
    std::vector<CPickupObject*> pickups;
    pickups.swap(m_pickups);
    ResetBatchRows();
    for (CPickupObject* p : pickups) p->Uninitialize();
}

void CPickupManager::UpdatePickups(float trackCursor) {
    const CLevelData* data = GetLevelData();
    // Written as a negation so that a NaN cursor is turned away along with zero and negative
    // values.
    if (!data || !(trackCursor > 0.0f)) return;
    CGameAvatar* one = GetPlayerOne();
    CGameAvatar* two = GetPlayerTwo();
    // The bounds are computed once per player and call, then used for every pickup in the loop.
    const SPointBounds oneBounds = one ? SPointBounds::Of(*one) : SPointBounds();
    const SPointBounds twoBounds = two ? SPointBounds::Of(*two) : SPointBounds();
    for (CPickupObject* p : m_pickups) {
        // Positive while the pickup is still ahead. A gem at 120 with the cursor at 100 gives 20,
        // which a collision distance of 5 rejects; at 116 it gives 4 and is tested. Passed gems
        // have a negative value and stay candidates while they are on the track.
        const float rel = p->GetTrackPosition() - trackCursor;
        const float far = VisibilityFarPlane(*data, p->GetVisibilityType());
        // Skips the pickup rather than ending the loop, since the far plane can differ from one
        // pickup to the next.
        if (!(far > rel) || !p->GetIsOnTrack() || p->IsCollected()) continue;
        p->SetDistanceAhead(rel);
        const bool near = p->GetDistanceForCollision() > rel;
        if (one && near && p->IsTouchedBy(*one, oneBounds)) p->Collect(one);
        if (two && near && p->IsTouchedBy(*two, twoBounds)) p->Collect(two);
    }
}

// Tells whether a gem can be copied byte for byte into a row. The counts must match exactly,
// because each slot has a fixed size, and the layout must start with a four-float position
// followed by a four-float colour.
bool CPickupManager::FitsBatchLayout(const CMesh* mesh) {
    if (!mesh || mesh->GetVertexCount() != kGemVertices || mesh->GetIndexCount() != kGemIndices) return false;
    // Position and colour take 32 bytes together, which is the lower limit; above kBatchStride a
    // copied vertex would run into the next one.
    if (mesh->GetVertexSize() > kBatchStride || mesh->GetVertexSize() < 32) return false;
    if (!mesh->GetVertexBuffer() || !mesh->GetIndexBuffer()) return false;
    const CVertexDeclaration* d = mesh->GetVertexDeclaration();
    if (!d) return false;
    bool position = false, colour = false;
    for (const gfx::D3DVERTEXELEMENT9& e : d->GetElements()) {
        // Stream 0xFF is the Direct3D 9 end marker of a vertex declaration.
        if (e.Stream == 0xFF) break;
        const int32_t type = e.Type;
        if (e.Offset == 0 && type == CVertexDeclaration::ToD3DDeclType(VERTEX_TYPE_Float4) &&
            e.Usage == CVertexDeclaration::ToD3DDeclUsage(VERTEX_USAGE_Position))
            position = true;
        if (e.Offset == 16 && type == CVertexDeclaration::ToD3DDeclType(VERTEX_TYPE_Float4) &&
            e.Usage == CVertexDeclaration::ToD3DDeclUsage(VERTEX_USAGE_Color))
            colour = true;
    }
    return position && colour;
}

// Appends the gem's geometry to the current row and returns false if it gets no slot. The row's
// count, slots and drawn part change only after the copy has succeeded, so a refusal leaves them
// as they were.
bool CPickupManager::AddPickupToBatch(CPickupObject* pickup) {
    CPickupBatchRow& row = m_rows[static_cast<size_t>(m_currentRow)];
    const int32_t k = row.count;
    CMeshInstance* source = pickup ? pickup->GetMeshInstance() : nullptr;
    CMesh* mesh = source ? source->GetMesh() : nullptr;
    // A full row or a gem of another layout stays out of the batch; it still collides and scores.
    if (!row.mesh || k >= kRowSlots || !FitsBatchLayout(mesh)) return false;
    CVertexBuffer* dstVertices = row.mesh->GetVertexBuffer();
    CIndexBuffer* dstIndices = row.mesh->GetIndexBuffer();
    CVertexBuffer* srcVertices = mesh->GetVertexBuffer();
    CIndexBuffer* srcIndices = mesh->GetIndexBuffer();
    if (!dstVertices || !dstIndices) return false;
    const bool locked = dstVertices->Lock() >= 0 && dstIndices->Lock() >= 0 && srcVertices->Lock() >= 0 &&
                        srcIndices->Lock() >= 0 && dstVertices->GetLockedData() && dstIndices->GetLockedData() &&
                        srcVertices->GetLockedData() && srcIndices->GetLockedData();
    if (locked) {
        // Slots lie one after another: gem k starts after k * kGemVertices vertices, and its
        // indices after k * kGemIndices entries.
        auto* dst = static_cast<uint8_t*>(dstVertices->GetLockedData()) + static_cast<size_t>(k) * kGemVertices * kBatchStride;
        const auto* src = static_cast<const uint8_t*>(srcVertices->GetLockedData());
        const size_t stride = static_cast<size_t>(mesh->GetVertexSize());
        const float slot[4] = {float(k), float(k), float(k), float(k)};
        for (int32_t v = 0; v < kGemVertices; ++v) {
            uint8_t* out = dst + static_cast<size_t>(v) * kBatchStride;
            std::memcpy(out, src + static_cast<size_t>(v) * stride, stride);
            // Written after the vertex copy, so the slot number replaces whatever a longer source
            // vertex has at that offset. RenderBatchRow puts the gem's matrix at the same number.
            std::memcpy(out + kBlendIndexOffset, slot, sizeof slot);
        }
        uint32_t* di = dstIndices->GetLockedData() + static_cast<size_t>(k) * kGemIndices;
        const uint32_t* si = srcIndices->GetLockedData();
        for (int32_t j = 0; j < kGemIndices; ++j) di[j] = si[j] + static_cast<uint32_t>(k * kGemVertices);
    }
    srcIndices->Unlock();
    srcVertices->Unlock();
    dstIndices->Unlock();
    dstVertices->Unlock();
    // A failed lock writes nothing and the gem is not drawn.
    if (!locked) return false;
    row.mesh->SetPartCount(1);
    // The part is defined again to cover all gems so far: for k = 2 it spans three gems.
    row.mesh->CreateIndexedPart(0, (k + 1) * (kGemIndices / 3), (k + 1) * kGemVertices, 0);
    // Stands for the whole row in ReleaseDrawSlots, so gems have to arrive in ascending track
    // position. Otherwise a row could be cleared while one of its gems is still ahead.
    row.lastTrackPosition = pickup->GetTrackPosition();
    row.slots[static_cast<size_t>(k)] = pickup;
    // A full row passes the turn to the next, and the last one back to row 0. If that row is still
    // full, further gems are refused until it is cleared.
    if (++row.count == kRowSlots) m_currentRow = (m_currentRow + 1) % kRowCount;
    return true;
}

void CPickupManager::ClearBatchRow(int32_t r) {
    if (r < 0 || r >= kRowCount) return;
    CPickupBatchRow& row = m_rows[static_cast<size_t>(r)];
    // The old geometry stays in the buffers; without a part it is not drawn, and later gems
    // overwrite it from slot 0.
    if (row.mesh) row.mesh->SetPartCount(0);
    row.count = 0;
    row.lastTrackPosition = std::numeric_limits<float>::max();
    row.slots.fill(nullptr);
}

void CPickupManager::ResetBatchRows() {
    for (int32_t r = 0; r < kRowCount; ++r) ClearBatchRow(r);
    m_currentRow = 0;
    // Moves the manager under the level node if it hangs elsewhere, so a changed link takes effect
    // when pickups are created or destroyed.
    if (GetLevelNode() != GetParent()) ReparentNode(this, GetLevelNode());
}

Result CPickupManager::Render() {
    for (int32_t r = 0; r < kRowCount; ++r) {
        const CPickupBatchRow& row = m_rows[static_cast<size_t>(r)];
        // Without the batch effect or gems there is nothing to draw.
        if (!m_batchEffect || row.count == 0 || !row.instance) continue;
        // Upload and draw alternate because the rows share one table and one effect parameter.
        // Uploading every table first would draw all rows with the last one.
        RenderBatchRow(r);
        row.instance->Render();
    }
    return kOk;
}

void CPickupManager::RenderBatchRow(int32_t r) {
    CPickupBatchRow& row = m_rows[static_cast<size_t>(r)];
    CRenderer* renderer = CRenderer::Get();
    if (!renderer || !row.instance) return;
    CMatrix world;
    row.instance->GetScaledWorldMatrix(world);
    const CMatrix m = world * renderer->GetViewMatrix() * renderer->GetProjectionMatrix();
    for (int32_t i = 0; i < row.count; ++i) {
        CMatrix gem;
        // Every slot below row.count holds a pickup, as AddPickupToBatch fills the slot before
        // raising the count; no null check is needed here.
        row.slots[static_cast<size_t>(i)]->GetScaledWorldMatrix(gem);
        m_matrixTable[static_cast<size_t>(i)] = gem * m;
    }
    gfx::Effect* effect = m_batchEffect ? m_batchEffect->GetD3DEffect() : nullptr;
    if (!effect) return;
    if (gfx::D3DXHANDLE h = effect->GetParameterByName(nullptr, "TransformedBoneTable"))
        effect->SetMatrixArray(h, reinterpret_cast<const gfx::D3DXMATRIX*>(m_matrixTable.data()),
                               static_cast<uint32_t>(row.count));
}

// Orders the records by track time. Pickups that already exist are not touched;
// CreatePickupObjects sorts those by track position.
void CPickupManager::SortPickupsData() {
    SortRecordsIntoPackage<CPickupData>(
        this, m_data, [](const CPickupData* a, const CPickupData* b) { return a->GetTrackTime() < b->GetTrackTime(); });
}

// Makes a pickup record from each bumper record and then empties the bumper manager. Start times
// move back by timeShift: 12.0 with a shift of 0.5 becomes 11.5, while offset and position are
// kept. With a null manager, only the sort runs. No pickup objects are created here.
void CPickupManager::ConvertBumpers(float timeShift, CBumperManager* bumpers) {
    if (bumpers) {
        for (int32_t i = 0; i < bumpers->GetBumpersDataCount(); ++i) {
            CBumperData* bumper = bumpers->GetBumpersDataAt(i);
            if (!bumper) continue;
            auto* record = static_cast<CPickupData*>(CPickupData::CreateInstance());
            record->Initialize();
            record->SetStartTime(bumper->GetStartTime() - timeShift);
            record->SetTimeOffset(bumper->GetTimeOffset());
            record->SetPositionX(bumper->GetPositionX());
            record->SetPositionY(bumper->GetPositionY());
            AddPickupsData(record);
            // Comes after the values have been read. The list itself is cleared after the loop, so
            // the indices stay valid during it.
            bumper->Uninitialize();
        }
        bumpers->ClearBumpersData();
        bumpers->ReleaseBumpers();
    }
    SortPickupsData();
}

// The beat argument is used as the time shift. An object of another type returns false and leaves
// the records unchanged and unsorted.
bool CPickupManager::ConvertBumpersFrom(float beat, CBaseClass* bumpers) {
    auto* manager = dynamic_cast<CBumperManager*>(bumpers);
    if (!manager) return false;
    ConvertBumpers(beat, manager);
    return true;
}

void CPickupManager::ForEachTrackObject(const std::function<void(CTrackObject*)>& visit) const {
    for (CPickupObject* p : m_pickups) visit(p);
}

// Without pickups, time is left untouched, so a caller must check the result before using it.
bool CPickupManager::LastObjectTime(float& time) const {
    if (m_pickups.empty()) return false;
    time = m_pickups.back()->GetTrackTimePosition();
    return true;
}

// Counts collected pickups too, so the maximum does not shrink during play: 40 pickups at 10
// points give 400.
int32_t CPickupManager::MaxScore(const CGameData& data) const {
    return static_cast<int32_t>(m_pickups.size()) * data.GetPickupScore();
}

// Answers by type alone; a pickup that was refused a slot also yields true.
bool CPickupManager::DrawsObject(const CTrackObject* object) const {
    return dynamic_cast<const CPickupObject*>(object) != nullptr;
}

void CPickupManager::TakeDrawSlot(CTrackObject* object) {
    // The result is dropped on purpose: a gem without a slot goes undrawn, yet UpdatePickups still
    // handles it.
    if (auto* pickup = dynamic_cast<CPickupObject*>(object)) AddPickupToBatch(pickup);
}

// Frees rows as a whole once their last gem has been reached. With gems at 60, 70 and 80, position
// 75 keeps the row and 80 clears it. The current row can be cleared half full and then fills again
// from slot 0.
void CPickupManager::ReleaseDrawSlots(float trackPosition) {
    for (int32_t r = 0; r < kRowCount; ++r)
        if (m_rows[static_cast<size_t>(r)].lastTrackPosition <= trackPosition) ClearBatchRow(r);
}

}  // namespace brisko
