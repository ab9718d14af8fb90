/*
 * Connects the level to the batches. The level calls the manager through ILevelBatchBuffers, whose
 * prepare, release, reset and update calls forward to the manager's own methods. Shown and retired
 * decorations are registered with the manager and wait in a queue of the container for their
 * shader until the next Update. Batch data has to be set before the containers are built, because
 * its swaps pair source shaders with batch shaders.
 */
#pragma once
// Per batch shader, a container of batch render buffers fed by the level's decorations: three
// queues (one per visibility type) take buffers from a shared free pool, add and remove their
// objects once per frame in entry order, and the container draws every non-empty buffer.
#include <cstdint>
#include <deque>
#include <vector>

#include "core/CObjectRef.h"
#include "decorations/CBatchData.h"
#include "decorations/CBatchRenderBuffer.h"
#include "scene/CSceneNode.h"
#include "walllevel/CLevel.h"

namespace brisko {

class CDecorationObject;
class CShaderEffect;
class CShaderEffectAsset;
class CShaderGroup;

// Decorations are held by raw pointer, so one must be gone from additions, removals and live
// before it is deleted. Entry order matters because the buffers free their ring space oldest
// first. currentSlot indexes slots and is 0 even when slots is empty, so check the size before
// using it.
struct CBatchQueue {
    std::deque<CDecorationObject*> additions;
    std::vector<CDecorationObject*> removals;
    std::deque<CDecorationObject*> live;   // oldest first
    std::vector<CBatchRenderBuffer*> slots;
    int32_t currentSlot = 0;
};

class CBatchRenderBufferContainer : public CSceneNode {
    BRISKO_REFLECTED_CLASS(CBatchRenderBufferContainer, CSceneNode)
public:
    // A printf format that takes two arguments in this order: the object's name as a C string,
    // then its position as a floating-point value.
    static constexpr const char* kOverflowText =
        "Too much objects displayed, object %s at position %f can't fit in batch. You should stop Brisko, the batch "
        "won't be used as it should be for now.";

    CBatchRenderBufferContainer() { BRISKO_CONSTRUCT_CLASS(); }
    ~CBatchRenderBufferContainer() override;

    Result Initialize() override;
    Result Uninitialize() override;
    Result Render() override;

    void CreateBuffers(int32_t count);
    void Update(float trackPosition);
    void Reset();
    void ProcessAdditions(CBatchQueue& queue, float trackPosition);
    void ProcessRemovals(CBatchQueue& queue);
    void SelectNextBuffer(CBatchQueue& queue);
    // Refreshes objects that are already batched; static ones keep what was written when they
    // entered, which is where batching saves time.
    void UpdateAnimatedObjects(float trackPosition);
    static bool IsBatchAnimated(CDecorationObject* object);

    CShaderEffectAsset* GetBatchShaderAsset() const;
    void SetBatchShaderAsset(CShaderEffectAsset* asset);
    CShaderEffect* GetShaderEffect() const { return m_effect; }
    CShaderGroup* GetShaderGroup() const { return m_group; }
    std::vector<CBatchQueue>& Queues() { return m_queues; }
    const std::vector<CBatchRenderBuffer*>& GetFreePool() const { return m_pool; }
    const std::vector<CBatchRenderBuffer*>& GetAllBuffers() const { return m_all; }
    // This and the index setter only store a number, so a later call does not resize buffers that
    // already exist.
    void SetTotalVertexCapacity(int32_t n) { m_totalVertices = n; }
    void SetTotalIndexCapacity(int32_t n) { m_totalIndices = n; }
    void SetUsingUV(bool on) { m_usingUV = on; }
    bool GetUsingUV() const { return m_usingUV; }

private:
    CObjectRef m_batchShaderAsset;
    CShaderGroup* m_group = nullptr;    // owned
    CShaderEffect* m_effect = nullptr;  // owned
    // An int does not convert to CBatchQueue, so the braces select the size constructor and give
    // three empty queues, one per visibility type.
    std::vector<CBatchQueue> m_queues{3};
    // Buffers here are also in m_all, which owns them; deleting through the pool as well would
    // free them twice.
    std::vector<CBatchRenderBuffer*> m_pool;
    std::vector<CBatchRenderBuffer*> m_all;   // owned, creation order
    // These defaults are lower than the 40000 and 60000 in CBatchData and hold until the capacity
    // setters are called.
    int32_t m_totalVertices = 30000;
    int32_t m_totalIndices = 45000;
    bool m_usingUV = false;
};

// The constructor is private, so outside code gets the manager through GetInstance, or through
// Existing when it must not create one.
class CBatchBufferManager : public CBaseClass, public ILevelBatchBuffers {
    BRISKO_REFLECTED_CLASS(CBatchBufferManager, CBaseClass)
public:
    ~CBatchBufferManager() override;
    static CBatchBufferManager* GetInstance();
    // The manager when one exists, else null.
    static CBatchBufferManager* Existing();

    Result Initialize() override;

    void BuildContainers(CSceneNode* node);
    void ReleaseContainers();
    void Update(float trackPosition);
    void Reset();
    CBatchRenderBufferContainer* FindContainerForObject(CDecorationObject* object);
    CBatchRenderBufferContainer* FindContainerBySourceAsset(CShaderEffectAsset* asset);
    CShaderEffectAsset* FindBatchAsset(CShaderEffectAsset* asset);
    CBatchRenderBufferContainer* FindContainerByBatchAsset(CShaderEffectAsset* asset);
    void LinkColorArrayParameters();

    CBatchData* GetBatchData() const;
    void SetBatchData(CBatchData* data);
    int32_t GetContainerCount() const { return static_cast<int32_t>(m_containers.size()); }
    CBatchRenderBufferContainer* GetContainerAt(int32_t index) const;
    // The shader groups of every container (the screen flashes switch their techniques).
    std::vector<CShaderGroup*> ContainerShaderGroups() const;

    // The level's side (batching of plain decorations).
    void PrepareBatches(CSceneNode* levelNode) override { BuildContainers(levelNode); }
    void ReleaseBatches() override { ReleaseContainers(); }
    void ResetBatches() override { Reset(); }
    void UpdateBatches(float trackCursor) override { Update(trackCursor); }
    bool IsBatchDecoration(const CTrackObject* object) const override;
    int32_t BatchBoneCount(const CTrackObject* object) const override;
    void RegisterShown(CTrackObject* object) override;
    void RegisterRetired(CTrackObject* object) override;

private:
    CBatchBufferManager() { BRISKO_CONSTRUCT_CLASS(); }
    // The pointer leads into a container's own queue storage, so it must not be kept past
    // ReleaseContainers.
    CBatchQueue* QueueOf(CTrackObject* object);

    CObjectRef m_batchData;
    std::vector<CObjectRef> m_containers;
};

}  // namespace brisko
