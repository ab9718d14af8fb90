/*
 * Draws many decorations through a few shared vertex buffers. The manager builds one container per
 * batch shader asset, and each container owns a pool of buffers that its visibility queues borrow
 * and give back. Showing or retiring an object only queues it; the container's next Update locks
 * the buffers, writes additions, takes out removals, rewrites animated objects and unlocks, and
 * Render then draws the buffers that are not empty. Queues and lists hold plain object pointers,
 * so a decoration has to stay alive until its removal has been processed or the container reset.
 */
#include "decorations/CBatchBufferManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

#include "core/CObjectIdTable.h"
#include "core/CObjectRegistry.h"
#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "core/ResultCodes.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "decorations/CDecorationObject.h"
#include "decorations/CDecorationType.h"
#include "platform/gfx/Effect.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "sceneobjects/CMesh.h"
#include "sceneobjects/CMeshInstance.h"

namespace brisko {

namespace {
template <typename... A>
std::string Format(const char* format, A... args) {
    // The first call only measures, and its result leaves out the terminator, hence size() + 1 in
    // the second call. A negative result from a formatting error becomes an empty string.
    const int n = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(n > 0 ? n : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Removes the first match only and keeps the order of the rest; an object that is not listed
// changes nothing.
void Erase(std::vector<CDecorationObject*>& list, CDecorationObject* object) {
    auto at = std::find(list.begin(), list.end(), object);
    if (at != list.end()) list.erase(at);
}

bool Contains(const std::vector<CDecorationObject*>& list, const CDecorationObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Set by GetInstance and cleared by the destructor, so Existing returns null before the first and
// after the second.
CBatchBufferManager* g_batchBufferManager = nullptr;
}  // namespace

// ---------------------------------------------------------------- container

BRISKO_IMPLEMENT_CLASS(CBatchRenderBufferContainer, CSceneNode, false)

void CBatchRenderBufferContainer::RegisterProperties(CClassInfo* ci) {
    using C = CBatchRenderBufferContainer;
    RegisterPointerProperty<CShaderEffectAsset, C>(ci, "BatchShaderAsset", "CShaderEffectAsset",
                                                   &C::m_batchShaderAsset, &C::GetBatchShaderAsset,
                                                   &C::SetBatchShaderAsset, &C::SetBatchShaderAsset);
}

CBatchRenderBufferContainer::~CBatchRenderBufferContainer() { m_batchShaderAsset.Reset(); }

CShaderEffectAsset* CBatchRenderBufferContainer::GetBatchShaderAsset() const {
    return static_cast<CShaderEffectAsset*>(m_batchShaderAsset.Get());
}
void CBatchRenderBufferContainer::SetBatchShaderAsset(CShaderEffectAsset* asset) { m_batchShaderAsset.Set(asset); }

// The batch shader asset must be set before this runs, because the effect receives it before its
// own Initialize. CreateBuffers comes afterwards, since it hands the group made here to each
// buffer.
Result CBatchRenderBufferContainer::Initialize() {
    if (Failed(CSceneNode::Initialize())) return kGenericFailure;
    m_effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    m_effect->StoreShaderEffectAsset(GetBatchShaderAsset());
    m_effect->Initialize();
    m_group = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    m_group->Initialize();
    m_group->AddShader(m_effect);
    return kOk;
}

// Buffers go first, because they were given the group that is uninitialised after them. m_all
// lists each buffer once, while the pool and the queue slots only point at the same ones, so these
// are just cleared. Last, the container detaches itself from its parent.
Result CBatchRenderBufferContainer::Uninitialize() {
    for (CBatchRenderBuffer* b : m_all) b->Uninitialize();
    m_all.clear();
    m_pool.clear();
    for (CBatchQueue& q : m_queues) std::fill(q.slots.begin(), q.slots.end(), nullptr);
    if (m_group) m_group->Uninitialize();
    m_group = nullptr;
    if (m_effect) m_effect->Uninitialize();
    m_effect = nullptr;
    RemoveAllChildren();
    if (CSceneNode* parent = GetParent()) parent->RemoveChild(this);
    return Failed(CSceneNode::Uninitialize()) ? kGenericFailure : kOk;
}

// Splits the container's capacity evenly: 30000 vertices over 8 buffers gives 3750 each, and a
// remainder of the integer division is left unused. A count of zero or less creates nothing.
void CBatchRenderBufferContainer::CreateBuffers(int32_t count) {
    if (count <= 0) return;
    const size_t n = static_cast<size_t>(count);
    m_pool.resize(n, nullptr);
    m_all.resize(n, nullptr);
    // Each queue gets as many slots as there are buffers, so a single queue could borrow the whole
    // pool.
    for (CBatchQueue& q : m_queues) q.slots.resize(n, nullptr);
    for (size_t i = 0; i < n; ++i) {
        auto* b = static_cast<CBatchRenderBuffer*>(CBatchRenderBuffer::CreateInstance());
        b->SetMaximumVertexCount(m_totalVertices / count);
        b->SetMaximumIndexCount(m_totalIndices / count);
        b->SetHasMatrices(true);
        b->SetUsingUV(m_usingUV);
        b->SetShaderGroup(m_group);
        b->Initialize();
        b->SetIsCyclic(true);
        m_pool[i] = b;
        m_all[i] = b;
    }
}

// Moves the queue to a buffer with room, or sets currentSlot to -1 when there is none. Buffers the
// queue already holds are tried before a fresh one is taken from the pool, which the other queues
// share.
void CBatchRenderBufferContainer::SelectNextBuffer(CBatchQueue& q) {
    const int32_t n = static_cast<int32_t>(q.slots.size());
    const int32_t c = q.currentSlot;
    for (int32_t k = 1; k <= n; ++k) {
        // Wraps around the slots and stays valid for a current slot of -1. With 3 slots and
        // current 2, k = 1 gives 0; with current -1, k = 1 also gives 0. The current slot comes
        // last, at k = n.
        const int32_t s = ((c + k) % n + n) % n;
        if (q.slots[static_cast<size_t>(s)] && !q.slots[static_cast<size_t>(s)]->GetIsFull()) {
            q.currentSlot = s;
            return;
        }
    }
    if (m_pool.empty()) {
        q.currentSlot = -1;
        return;
    }
    // Starts at k = 0, so the current slot itself is reused if it is empty. From -1 with 3 slots
    // the first one looked at is 2.
    for (int32_t k = 0; k < n; ++k) {
        const int32_t s = ((c + k) % n + n) % n;
        if (!q.slots[static_cast<size_t>(s)]) {
            q.slots[static_cast<size_t>(s)] = m_pool.back();
            m_pool.pop_back();
            q.currentSlot = s;
            return;
        }
    }
    q.currentSlot = -1;
}

// Writes waiting objects into the current buffer in the order they were shown, moving to another
// buffer when one fills up. What cannot be placed stays in additions.
void CBatchRenderBufferContainer::ProcessAdditions(CBatchQueue& q, float t) {
    while (true) {
        // A current slot of -1 means no buffer was left; the queue then takes no additions until
        // Reset sets it back to 0.
        if (q.additions.empty() || q.currentSlot == -1) return;
        if (q.currentSlot >= static_cast<int32_t>(q.slots.size())) return;
        // Held by reference, so a buffer taken from the pool below lands in the queue's slot
        // itself.
        CBatchRenderBuffer*& slot = q.slots[static_cast<size_t>(q.currentSlot)];
        if (!slot) {
            // The current slot can be empty at the start, after a Reset or once ProcessRemovals
            // has returned its buffer, and by then other queues may have taken the rest of the
            // pool.
            if (m_pool.empty()) {
                q.currentSlot = -1;
                CDecorationObject* first = q.additions.front();
                Warn(Format(kOverflowText, first->GetName().c_str(),
                                     static_cast<double>(first->GetTrackPosition()))
                                  .c_str());
                return;
            }
            slot = m_pool.back();
            m_pool.pop_back();
        }
        CBatchRenderBuffer* b = slot;
        // A buffer that could not be locked takes no object this frame.
        if (!b->IsLocked()) return;
        while (!q.additions.empty()) {
            CDecorationObject* o = q.additions.front();
            // A pending removal and an addition of the same object cancel out. One retired before
            // it was ever written is simply dropped; one still live and shown again keeps its
            // place in the buffer.
            if (Contains(q.removals, o)) {
                Erase(q.removals, o);
                q.additions.pop_front();
                continue;
            }
            // Set before the write so that removal and animation updates can find the buffer. If
            // the object moves on to another buffer, the next attempt overwrites it.
            o->SetBatchQueueSlot(q.currentSlot);
            b->AddObject(t, o);
            // When the buffer reports full after the call, the object is not counted as placed: it
            // stays at the front of additions, is not made live, and is tried again in the next
            // buffer.
            if (b->GetIsFull()) break;
            q.live.push_back(o);
            q.additions.pop_front();
        }
        // Either everything was placed or the buffer filled up with objects still waiting; only
        // the second case needs another buffer.
        if (!b->GetIsFull() || q.additions.empty()) return;
        SelectNextBuffer(q);
        if (q.currentSlot == -1 || q.additions.empty()) {
            if (q.currentSlot == -1 && !q.additions.empty()) {
                CDecorationObject* first = q.additions.front();
                Warn(Format(kOverflowText, first->GetName().c_str(),
                                     static_cast<double>(first->GetTrackPosition()))
                                  .c_str());
            }
            return;
        }
    }
}

// Takes objects out strictly in the order they became live and stops at the first one not retired.
// With A, B, C live and only B retired, nothing happens; once A is retired too, A and B leave
// together.
void CBatchRenderBufferContainer::ProcessRemovals(CBatchQueue& q) {
    while (!q.live.empty()) {
        CDecorationObject* o = q.live.front();
        if (!Contains(q.removals, o)) break;
        q.live.pop_front();
        Erase(q.removals, o);
        const int32_t s = o->GetBatchQueueSlot();
        if (s >= 0 && s < static_cast<int32_t>(q.slots.size()) && q.slots[static_cast<size_t>(s)])
            q.slots[static_cast<size_t>(s)]->RemoveObject(o);
    }
    // Buffers that have run empty return to the pool, where any queue of this container can take
    // them.
    for (CBatchRenderBuffer*& slot : q.slots)
        if (slot && slot->GetIsEmpty()) {
            m_pool.push_back(slot);
            slot = nullptr;
        }
}

// An object counts as animated if it or a decoration above it is animating, since a moving parent
// moves its children too. The walk ends at the first node that is not a decoration.
bool CBatchRenderBufferContainer::IsBatchAnimated(CDecorationObject* object) {
    for (CSceneNode* node = object; node;) {
        auto* decoration = static_cast<CDecorationObject*>(node->IsKindOf("CDecorationObject"));
        if (!decoration) return false;
        if (decoration->IsAnimating()) return true;
        node = decoration->GetParent();
    }
    return false;
}

// Runs after additions and removals, so live holds only objects that currently have a place in a
// buffer.
void CBatchRenderBufferContainer::UpdateAnimatedObjects(float t) {
    for (CBatchQueue& q : m_queues)
        for (CDecorationObject* o : q.live) {
            if (!IsBatchAnimated(o)) continue;
            const int32_t s = o->GetBatchQueueSlot();
            if (s < 0 || s >= static_cast<int32_t>(q.slots.size())) continue;
            CBatchRenderBuffer* b = q.slots[static_cast<size_t>(s)];
            if (b && b->IsLocked()) b->UpdateObject(t, o);
        }
}

// The order matters. All buffers are locked before any is written, and additions come before
// removals so that an object both shown and retired since the last update is cancelled before
// removals look at the live list.
void CBatchRenderBufferContainer::Update(float t) {
    for (CBatchRenderBuffer* b : m_all) b->LockBuffers();
    for (CBatchQueue& q : m_queues) ProcessAdditions(q, t);
    for (CBatchQueue& q : m_queues) ProcessRemovals(q);
    // Objects that do not animate are not written again; the shift set below moves them along with
    // the track.
    UpdateAnimatedObjects(t);
    for (CBatchRenderBuffer* b : m_all) {
        if (!b->GetIsEmpty()) {
            b->UpdateDrawRanges();
            CMeshInstance* instance = b->GetBatchMeshInstance();
            instance->InvalidateTransform();
            CMatrix m = instance->GetLocalMatrix();
            // Positions carry the track position of their writing; the shift keeps them in place.
            m.m[3][2] = -t;
            instance->SetLocalMatrix(m);
        }
        // Empty buffers are unlocked as well, because the loop at the top tried to lock all of
        // them.
        b->UnlockBuffers();
    }
}

// Forgets queued and live objects without calling RemoveObject for them. The buffers and their
// capacity are kept for reuse.
void CBatchRenderBufferContainer::Reset() {
    for (CBatchQueue& q : m_queues) {
        q.additions.clear();
        q.removals.clear();
        q.live.clear();
        q.currentSlot = 0;
        for (CBatchRenderBuffer*& slot : q.slots)
            if (slot) {
                m_pool.push_back(slot);
                slot = nullptr;
            }
    }
    // The loop above put each borrowed buffer back, so the pool now holds all of them and this
    // resets them all.
    for (CBatchRenderBuffer* b : m_pool) b->Reset();
}

Result CBatchRenderBufferContainer::Render() {
    CRenderer* renderer = CRenderer::Get();
    for (CBatchRenderBuffer* b : m_all) {
        if (b->GetIsEmpty()) continue;
        CMeshInstance* instance = b->GetBatchMeshInstance();
        // With no matrices in use there is nothing to upload, and the buffer is drawn as it is.
        if (b->GetHasMatrices() && b->GetMatrixRange().used != 0 && renderer) {
            CMatrix world;
            instance->GetScaledWorldMatrix(world);
            // World, view and projection are combined once per buffer; each bone matrix is then
            // multiplied from the left, so the bone transform applies first.
            const CMatrix w = world * renderer->GetViewMatrix() * renderer->GetProjectionMatrix();
            std::vector<CMatrix>& out = b->TransformedBoneMatrices();
            const std::vector<CMatrix>& slots = b->GetBoneMatrices();
            for (size_t i = 0; i < slots.size() && i < out.size(); ++i) out[i] = slots[i] * w;
            CShaderGroup* group = b->GetShaderGroup();
            CShader* first = group && group->GetShaderCount() > 0 ? group->GetShader(0) : nullptr;
            CBaseClass* kind = first ? first->IsKindOf("CShaderEffect") : nullptr;
            // The table is set again before each buffer is drawn because all buffers of a
            // container share one effect. An effect without this parameter is still drawn, just
            // without the upload.
            if (gfx::Effect* fx = kind ? static_cast<CShaderEffect*>(kind)->GetD3DEffect() : nullptr)
                if (gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, "TransformedBoneTable")) {
                    // The cast below reads our matrices as D3DX ones, so a difference in size
                    // would misplace each element after the first.
                    static_assert(sizeof(CMatrix) == sizeof(gfx::D3DXMATRIX));
                    fx->SetMatrixArray(h, reinterpret_cast<const gfx::D3DXMATRIX*>(out.data()),
                                       static_cast<uint32_t>(out.size()));
                }
        }
        instance->Render();
    }
    return kOk;
}

// ---------------------------------------------------------------- manager

BRISKO_IMPLEMENT_CLASS_COMMON(CBatchBufferManager, CBaseClass, true, &CBatchBufferManager::CreateInstance)
CBaseClass* CBatchBufferManager::CreateInstance() { return GetInstance(); }

// Creates the manager on first use and registers it as a live object, but does not initialise it;
// that remains the caller's task.
CBatchBufferManager* CBatchBufferManager::GetInstance() {
    if (!g_batchBufferManager) {
        g_batchBufferManager = new CBatchBufferManager();
        CObjectRegistry::Get()->AddLiveObject(g_batchBufferManager);
    }
    return g_batchBufferManager;
}

// Never creates the manager, so it suits code that may run before it exists or after it is gone.
CBatchBufferManager* CBatchBufferManager::Existing() { return g_batchBufferManager; }

void CBatchBufferManager::RegisterProperties(CClassInfo* ci) {
    using C = CBatchBufferManager;
    RegisterPointerProperty<CBatchData, C>(ci, "BatchData", "CBatchData", &C::m_batchData, &C::GetBatchData,
                                           &C::SetBatchData, &C::SetBatchData);
}

CBatchBufferManager::~CBatchBufferManager() {
    if (g_batchBufferManager == this) g_batchBufferManager = nullptr;
    // Only drops the references; uninitialising the containers is done by ReleaseContainers.
    m_containers.clear();
    m_batchData.Reset();
}

CBatchData* CBatchBufferManager::GetBatchData() const { return static_cast<CBatchData*>(m_batchData.Get()); }
void CBatchBufferManager::SetBatchData(CBatchData* data) { m_batchData.Set(data); }

CBatchRenderBufferContainer* CBatchBufferManager::GetContainerAt(int32_t index) const {
    if (index < 0 || index >= GetContainerCount()) return nullptr;
    return static_cast<CBatchRenderBufferContainer*>(m_containers[static_cast<size_t>(index)].Get());
}

Result CBatchBufferManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Batch data that is already set is kept; otherwise the property is registered with the id
    // table as a reference to ID_BATCH_DATA.
    if (!GetBatchData())
        if (CPropertyInfo* p = FindProperty("BatchData"))
            CObjectIdTable::Global().GetEntry("ID_BATCH_DATA")->AddReference(this, p);
    // The screen flashes switch the containers' effects too.
    GetBatchBufferShaderGroups() = [] {
        // Looks the manager up on each call instead of capturing this, so the hook gives an empty
        // list once the manager is destroyed.
        CBatchBufferManager* manager = Existing();
        return manager ? manager->ContainerShaderGroups() : std::vector<CShaderGroup*>();
    };
    return kOk;
}

// Builds one container for each batch shader asset named in the batch data and attaches it to the
// node if one is given. Without batch data nothing is built, and assets that already have a
// container are skipped, so a repeated call adds only the missing ones.
void CBatchBufferManager::BuildContainers(CSceneNode* node) {
    CBatchData* data = GetBatchData();
    if (!data) return;
    const int32_t n = data->GetBatchRenderBufferCount();
    const int32_t vertices = data->GetMaximumVertexCount();
    const int32_t indices = data->GetMaximumIndexCount();
    // Limits from data: no buffer count, empty buffers or byte sizes past 32 bits build nothing.
    const bool usable = n > 0 && vertices / std::max(n, 1) > 0 && indices / std::max(n, 1) > 0 &&
                        static_cast<int64_t>(vertices / n) * 64 <= INT32_MAX &&
                        static_cast<int64_t>(indices / n) * 4 <= INT32_MAX;
    // For example, 10 vertices over 16 buffers leave 0 each and are refused. So are 33554432
    // vertices per buffer, since times 64 that is one more than INT32_MAX.
    if (!usable) {
        Warn(Format("The batch data ID_BATCH_DATA has unusable limits (BatchRenderBufferCount %d, "
                             "MaximumVertexCount %d, MaximumIndexCount %d): no batch is built.",
                             n, vertices, indices)
                          .c_str());
        return;
    }
    for (int32_t i = 0; i < data->GetSwapCount(); ++i) {
        CBatchBufferSwapData* swap = data->GetSwapAt(i);
        if (!swap) continue;
        // Several source shaders may map to one batch asset and then share its container, which
        // keeps the UV setting of the first entry.
        if (FindContainerByBatchAsset(swap->GetBatchShaderAsset())) continue;
        auto* c = static_cast<CBatchRenderBufferContainer*>(CBatchRenderBufferContainer::CreateInstance());
        // These values must be in place before the two calls below: Initialize reads the asset,
        // and CreateBuffers reads the capacities and the UV flag.
        c->SetTotalVertexCapacity(vertices);
        c->SetTotalIndexCapacity(indices);
        c->SetBatchShaderAsset(swap->GetBatchShaderAsset());
        c->SetUsingUV(swap->GetUsingUV());
        c->Initialize();
        c->CreateBuffers(n);
        if (node && c->GetParent() != node) node->AddChild(c);
        m_containers.emplace_back(c);
    }
    // Runs after the loop so that each parameter can find its container among all those built.
    LinkColorArrayParameters();
}

// Applies each colour array to the effect it belongs to and to the batch effect standing in for
// it, so batched objects get the same colours. Parameters without colours or without an effect are
// skipped.
void CBatchBufferManager::LinkColorArrayParameters() {
    CObjectRefArray parameters = CObjectRegistry::Get()->GetObjectsOfClass("CColorArrayShaderParameter");
    for (size_t i = 0; i < parameters.Count(); ++i) {
        auto* p = static_cast<CColorArrayShaderParameter*>(parameters[i]);
        if (!p || p->GetColors().empty() || !p->GetShaderEffect()) continue;
        p->ApplyToEffect(p->GetShaderEffect(), p->GetColors());
        if (CBatchRenderBufferContainer* c = FindContainerBySourceAsset(p->GetShaderEffect()->GetShaderEffectAsset()))
            p->ApplyToEffect(c->GetShaderEffect(), p->GetColors());
    }
}

// The list is emptied before the containers are uninitialised, so lookups made meanwhile find
// none, while the local references keep the containers alive until the end of the function.
void CBatchBufferManager::ReleaseContainers() {
    std::vector<CObjectRef> containers;
    containers.swap(m_containers);
    for (CObjectRef& r : containers)
        if (CBaseClass* c = r.Get()) c->Uninitialize();
}

void CBatchBufferManager::Update(float t) {
    for (int32_t i = 0; i < GetContainerCount(); ++i)
        if (CBatchRenderBufferContainer* c = GetContainerAt(i)) c->Update(t);
}

void CBatchBufferManager::Reset() {
    for (int32_t i = 0; i < GetContainerCount(); ++i)
        if (CBatchRenderBufferContainer* c = GetContainerAt(i)) c->Reset();
}

// Maps a source shader asset to its batch counterpart. The first matching swap entry wins; null
// means there is no entry.
CShaderEffectAsset* CBatchBufferManager::FindBatchAsset(CShaderEffectAsset* asset) {
    CBatchData* data = GetBatchData();
    if (!data) return nullptr;
    for (int32_t i = 0; i < data->GetSwapCount(); ++i)
        if (CBatchBufferSwapData* swap = data->GetSwapAt(i); swap && swap->GetSourceShaderAsset() == asset)
            return swap->GetBatchShaderAsset();
    return nullptr;
}

CBatchRenderBufferContainer* CBatchBufferManager::FindContainerByBatchAsset(CShaderEffectAsset* asset) {
    for (int32_t i = 0; i < GetContainerCount(); ++i)
        if (CBatchRenderBufferContainer* c = GetContainerAt(i); c && c->GetBatchShaderAsset() == asset) return c;
    return nullptr;
}

CBatchRenderBufferContainer* CBatchBufferManager::FindContainerBySourceAsset(CShaderEffectAsset* asset) {
    CBatchData* data = GetBatchData();
    if (!data) return nullptr;
    for (int32_t i = 0; i < data->GetSwapCount(); ++i)
        if (CBatchBufferSwapData* swap = data->GetSwapAt(i); swap && swap->GetSourceShaderAsset() == asset)
            return FindContainerByBatchAsset(swap->GetBatchShaderAsset());
    return nullptr;
}

// Chooses the container by the first shader of the object's mesh instance; further shaders in the
// group are not considered. Null means the object is not batched. A missing shader group, an empty
// group or an effect asset without a container is also reported with a warning.
CBatchRenderBufferContainer* CBatchBufferManager::FindContainerForObject(CDecorationObject* o) {
    CDecorationMeshInstance* instance = o ? o->GetMeshInstance() : nullptr;
    if (!instance) return nullptr;
    const CDecorationType* type = o->GetDecorationType();
    const std::string typeName = type ? type->GetName() : std::string();
    CShaderGroup* group = instance->GetShaderGroup();
    if (!group) {
        Warn(Format("The object %s of decoration type %s at time %f has no shader group.", o->GetName().c_str(),
                             typeName.c_str(), static_cast<double>(o->GetTrackTimePosition()))
                          .c_str());
        return nullptr;
    }
    if (group->GetShaderCount() == 0) {
        Warn(Format("Batched decoration objects %s of decoration type %s at time %f should have at least 1 "
                             "shader attached.",
                             o->GetName().c_str(), typeName.c_str(), static_cast<double>(o->GetTrackTimePosition()))
                          .c_str());
        return nullptr;
    }
    CShader* first = group->GetShader(0);
    CBaseClass* kind = first ? first->IsKindOf("CShaderEffect") : nullptr;
    // A first shader that is not an effect has no asset to look up, so the object is passed over
    // without a warning.
    if (!kind) return nullptr;
    CShaderEffectAsset* asset = static_cast<CShaderEffect*>(kind)->GetShaderEffectAsset();
    CBatchRenderBufferContainer* c = FindContainerByBatchAsset(FindBatchAsset(asset));
    if (!c && asset)
        Warn(Format("Could not find a suitable batch buffer container for shader effect %s",
                             asset->GetAssetFilename().GetRelativePath().c_str())
                          .c_str());
    return c;
}

std::vector<CShaderGroup*> CBatchBufferManager::ContainerShaderGroups() const {
    std::vector<CShaderGroup*> groups;
    for (int32_t i = 0; i < GetContainerCount(); ++i)
        if (CBatchRenderBufferContainer* c = GetContainerAt(i); c && c->GetShaderGroup())
            groups.push_back(c->GetShaderGroup());
    return groups;
}

// Compares the exact class name, so a subclass that reports its own name is not batched. Callers
// rely on this check, which also rejects null, before casting to CDecorationObject.
bool CBatchBufferManager::IsBatchDecoration(const CTrackObject* object) const {
    return object && object->GetClassName() == CDecorationObject::kClassName;
}

// -1 means the object cannot be batched or has no mesh yet; 0 is a valid count for a mesh without
// bone nodes.
int32_t CBatchBufferManager::BatchBoneCount(const CTrackObject* object) const {
    if (!IsBatchDecoration(object)) return -1;
    const auto* decoration = static_cast<const CDecorationObject*>(object);
    CDecorationMeshInstance* instance = decoration->GetMeshInstance();
    if (!instance || !instance->GetMesh()) return -1;
    return static_cast<int32_t>(instance->GetBoneNodes().size());
}

// Only queues the object; it reaches a buffer in the container's next Update. An object without a
// suitable container is left out.
void CBatchBufferManager::RegisterShown(CTrackObject* object) {
    if (!IsBatchDecoration(object)) return;
    auto* decoration = static_cast<CDecorationObject*>(object);
    CBatchRenderBufferContainer* c = FindContainerForObject(decoration);
    if (!c) return;
    // Limits the type to the queue indices 0 to 2: a type of 5 uses queue 2 and a negative one
    // queue 0.
    const int32_t type = std::clamp<int32_t>(object->GetVisibilityType(), 0, 2);
    c->Queues()[static_cast<size_t>(type)].additions.push_back(decoration);
}

// Searches the queues instead of working out the container from the shader again, since the
// object's mesh instance or shaders may have changed since it was shown. Only the queue of the
// current visibility type is searched, so the type must still be the one used by RegisterShown. An
// object held nowhere is ignored.
void CBatchBufferManager::RegisterRetired(CTrackObject* object) {
    if (!IsBatchDecoration(object)) return;
    auto* decoration = static_cast<CDecorationObject*>(object);
    const int32_t type = std::clamp<int32_t>(object->GetVisibilityType(), 0, 2);
    // The container that took the object: the one whose queue holds it.
    for (int32_t i = 0; i < GetContainerCount(); ++i) {
        CBatchRenderBufferContainer* c = GetContainerAt(i);
        if (!c) continue;
        CBatchQueue& q = c->Queues()[static_cast<size_t>(type)];
        // Additions count too, so an object retired before its first write is still recorded and
        // cancelled by ProcessAdditions.
        const bool held = std::find(q.additions.begin(), q.additions.end(), decoration) != q.additions.end() ||
                          std::find(q.live.begin(), q.live.end(), decoration) != q.live.end();
        if (held) {
            q.removals.push_back(decoration);
            return;
        }
    }
}

}  // namespace brisko
