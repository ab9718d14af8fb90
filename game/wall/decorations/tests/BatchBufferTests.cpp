// Batch buffers and containers: the ring allocator's edge cases, wrapping and the draw ranges,
// matrix slots, queues sharing eight buffers with one overflow warning until the reset, entry-
// order removals, colour baking, the draw cost of a buffer and the colour-array parameter.
#include <cstdio>

#include "brisko_wall_decorations_testing/BatchFixture.h"
#include "brisko_render_testing/CountingEffect.h"
#include "decorations/CColorArrayShaderParameter.h"
#include "render/CPlatformShaderEffect.h"
#include "wall/CFlashManager.h"

namespace brisko::test {
namespace {

// Allocate leaves the first number of a range alone. The next two bound the current region, and
// the last two the older region after a wrap, or are -1. A request fits only if its end stays
// strictly below the limit: 4990 + 20 passes 5000, so it wraps to 0, where 20 is below 100. After
// that, 20 + 79 = 99 fits in front of 100 and 20 + 80 does not.
TEST(BatchRange, RingAllocation) {
    struct Case {
        const char* what;
        CBatchRange range;
        int32_t count, capacity;
        int32_t start;
        CBatchRange after;
    } cases[] = {
        {"4999 of 5000 fit", {}, 4999, 5000, 0, {0, 0, 4999, -1, -1}},
        {"5000 of 5000 do not", {}, 5000, 5000, -1, {}},
        {"wraps for 20 in front of the oldest", {0, 100, 4990, -1, -1}, 20, 5000, 0, {0, 0, 20, 100, 4990}},
        {"100 need more than the 100 in front", {0, 100, 4990, -1, -1}, 100, 5000, -1, {0, 100, 4990, -1, -1}},
        {"after a wrap, up to the older region", {0, 0, 20, 100, 4990}, 79, 5000, 20, {0, 0, 99, 100, 4990}},
        {"never onto the older region", {0, 0, 20, 100, 4990}, 80, 5000, -1, {0, 0, 20, 100, 4990}},
        {"the 28th matrix slot stays free", {27, 0, 27, -1, -1}, 1, 28, -1, {27, 0, 27, -1, -1}},
        {"the 27th slot fits", {26, 0, 26, -1, -1}, 1, 28, 26, {26, 0, 27, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new buffer for each case keeps the full flag of one from showing up in the next.
        CBatchRenderBuffer buffer;
        CBatchRange r = c.range;
        EXPECT_EQ(buffer.Allocate(c.count, c.capacity, r), c.start);
        EXPECT_EQ(buffer.GetIsFull(), c.start == -1);
        // A refused request must leave the range exactly as it was.
        EXPECT_TRUE(r == c.after);
    }
}

// Adds a source effect, a batch effect and a group around each, which the buffer and container
// tests share.
class BatchBufferTest : public BatchTest {
protected:
    void SetUp() override {
        BatchTest::SetUp();
        source = EffectAsset("Source.fx", kSourceFx);
        batch = EffectAsset("Batch.fx", kBatchFx);
        sourceGroup = Group(Effect(source));
        batchGroup = Group(Effect(batch));
    }
    // Limits, matrix use and group are all set before Initialize. The buffer draws with the batch
    // group, while the decorations keep the source group.
    CBatchRenderBuffer* Buffer(int32_t vertices, int32_t indices) {
        auto* b = Own(static_cast<CBatchRenderBuffer*>(CBatchRenderBuffer::CreateInstance()));
        b->SetMaximumVertexCount(vertices);
        b->SetMaximumIndexCount(indices);
        b->SetHasMatrices(true);
        b->SetShaderGroup(batchGroup);
        EXPECT_EQ(b->Initialize(), kOk);
        return b;
    }
    CShaderEffectAsset* source = nullptr;
    CShaderEffectAsset* batch = nullptr;
    CShaderGroup* sourceGroup = nullptr;
    CShaderGroup* batchGroup = nullptr;
};

// Walks one small buffer through filling, wrapping, losing its older region and becoming empty,
// and checks that the ranges and draw parts follow.
TEST_F(BatchBufferTest, WrapsAndShrinksBackToOneDrawRange) {
    CBatchRenderBuffer* b = Buffer(20, 30);
    // The 32 bytes of the plain vertex plus four floats for the blend index.
    EXPECT_EQ(b->GetStride(), 48);
    CMesh* quad = PlainMesh(1);   // 4 vertices, 6 indices
    std::vector<CDecorationObject*> o;
    for (int i = 0; i < 6; ++i) o.push_back(Decoration(quad, sourceGroup, static_cast<float>(i)));
    // AddObject writes vertices and indices into the locked data, so the lock spans all additions.
    ASSERT_TRUE(b->LockBuffers());
    for (int i = 0; i < 4; ++i) b->AddObject(0.0f, o[i]);   // vertices [0, 16)
    EXPECT_FALSE(b->GetIsFull());
    b->AddObject(0.0f, o[4]);   // 20 is not below 20, and nothing is free in front
    EXPECT_TRUE(b->GetIsFull());
    EXPECT_EQ(o[4]->GetBatchFirstVertex(), -1);
    b->RemoveObject(o[0]);
    b->RemoveObject(o[1]);   // 8 vertices, 12 indices free in front
    // Freeing room at the front clears the full flag, otherwise the retry below would have no
    // chance.
    EXPECT_FALSE(b->GetIsFull());
    b->AddObject(0.0f, o[4]);
    EXPECT_EQ(o[4]->GetBatchFirstVertex(), 0);
    // 12 vertices are in use: 4 in the new region [0, 4) and 8 in the older region [8, 16).
    EXPECT_TRUE(b->GetVertexRange() == (CBatchRange{12, 0, 4, 8, 16}));
    b->UpdateDrawRanges();
    // The two regions are not contiguous, so each needs its own part. One part is enough again
    // when the older region has emptied.
    EXPECT_EQ(b->GetBatchMesh()->GetPartCount(), 2);
    b->RemoveObject(o[2]);
    b->RemoveObject(o[3]);   // the older region is gone
    EXPECT_EQ(b->GetVertexRange().wrappedTail, -1);
    EXPECT_EQ(b->GetIndexRange().wrappedHead, -1);
    b->UpdateDrawRanges();
    EXPECT_EQ(b->GetBatchMesh()->GetPartCount(), 1);
    b->RemoveObject(o[4]);
    EXPECT_TRUE(b->GetIsEmpty());
    EXPECT_FALSE(b->GetIsFull());
    // An emptied buffer returns to the default range, so the next object starts at 0 again.
    EXPECT_TRUE(b->GetVertexRange() == CBatchRange{});
    EXPECT_TRUE(b->GetMatrixRange() == CBatchRange{});
    b->UnlockBuffers();
}

// The first object has an effect with both colours, the second an empty group, so baking and plain
// copying are compared in one buffer.
TEST_F(BatchBufferTest, WritesIndicesBlendIndicesAndBakedColours) {
    CBatchRenderBuffer* b = Buffer(100, 100);
    CMesh* quad = PlainMesh(1);
    CDecorationObject* first = Decoration(quad, sourceGroup, 0.0f);
    CDecorationObject* second = Decoration(quad, Group(nullptr), 0.0f);
    first->SetWhiteColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    first->SetBlackColor(CColor(0.0f, 0.0f, 1.0f, 1.0f));
    ASSERT_TRUE(b->LockBuffers());
    b->AddObject(5.0f, first);
    b->AddObject(5.0f, second);
    EXPECT_EQ(second->GetBatchFirstVertex(), 4);
    EXPECT_EQ(second->GetBatchFirstMatrix(), 1);
    // A vertex is 12 floats: position at 0, colour at 4 and blend index at 8. Vertex n therefore
    // starts at float 12 * n.
    const auto* v = static_cast<const float*>(b->GetBatchMesh()->GetVertexBuffer()->GetLockedData());
    const uint32_t* ix = b->GetBatchMesh()->GetIndexBuffer()->GetLockedData();
    // The quad's indices 0, 2, 1, 0, 3, 2 are shifted by the first vertex 4 and become 4, 6, 5, 4,
    // 7, 6. Entries 6 and 11 are the first and last of them.
    EXPECT_EQ(ix[6], 4u);   // the second object's indices follow its vertices
    EXPECT_EQ(ix[11], 6u);
    // First vertex: colour x = 1 gives the white colour, alpha from the source; then black.
    EXPECT_EQ(v[4], 1.0f);
    EXPECT_EQ(v[6], 0.0f);
    // Alpha is the 0.25 of the mesh, although the white colour has an alpha of 1.
    EXPECT_EQ(v[7], 0.25f);
    // The second vertex has colour x = 0 and takes the black colour, here blue: red 0 and blue 1.
    EXPECT_EQ(v[12 + 4], 0.0f);
    EXPECT_EQ(v[12 + 6], 1.0f);
    EXPECT_EQ(v[8], 0.0f);                  // blend index of the first object
    // Vertex 4 is the first of the second object, whose matrix slot is 1.
    EXPECT_EQ(v[4 * 12 + 8], 1.0f);         // and of the second
    EXPECT_EQ(v[4 * 12 + 4], 1.0f);         // no colour parameters: the source colour stays
    EXPECT_EQ(v[4 * 12 + 5], 0.5f);
    // The slot holds the world matrix with the track position added to z.
    EXPECT_EQ(b->GetBoneMatrices()[0].m[3][2], 5.0f);
    b->UnlockBuffers();
}

// Adds a manager with one source-to-batch swap and a level node to hold the container.
class BatchContainerTest : public BatchBufferTest {
protected:
    // The vertex and index arguments are totals that the buffers share, not limits for each
    // buffer.
    CBatchRenderBufferContainer* Build(int32_t buffers, int32_t vertices, int32_t indices) {
        manager = Manager(Data(buffers, vertices, indices, {{source, batch}}));
        levelNode = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
        levelNode->Initialize();
        manager->BuildContainers(levelNode);
        EXPECT_EQ(manager->GetContainerCount(), 1);
        return manager->GetContainerAt(0);
    }
    CBatchBufferManager* manager = nullptr;
    CSceneNode* levelNode = nullptr;
};

// Containers go by batch shader and not by swap, so decorations with either source effect must end
// up in the same one.
TEST_F(BatchContainerTest, TwoSwapsToOneBatchShaderShareOneContainer) {
    CShaderEffectAsset* other = EffectAsset("Other.fx", kSourceFx);
    manager = Manager(Data(2, 200, 300, {{source, batch}, {other, batch}, {nullptr, nullptr}}));
    // Replaces the pair of null assets by a null entry, so the build also has to pass over a
    // missing swap.
    manager->GetBatchData()->SetSwapAt(2, nullptr);
    levelNode = Own(static_cast<CSceneNode*>(CSceneNode::CreateInstance()));
    levelNode->Initialize();
    manager->BuildContainers(levelNode);
    manager->BuildContainers(levelNode);   // a second build adds nothing
    ASSERT_EQ(manager->GetContainerCount(), 1);
    CBatchRenderBufferContainer* c = manager->GetContainerAt(0);
    EXPECT_EQ(c->GetParent(), levelNode);
    EXPECT_EQ(c->GetAllBuffers().size(), 2u);
    // 200 vertices shared by 2 buffers.
    EXPECT_EQ(c->GetAllBuffers()[0]->GetMaximumVertexCount(), 100);
    CMesh* quad = PlainMesh(1);
    CDecorationObject* a = Decoration(quad, sourceGroup, 1.0f);
    CDecorationObject* b = Decoration(quad, Group(Effect(other)), 2.0f);
    EXPECT_EQ(manager->FindContainerForObject(a), c);
    EXPECT_EQ(manager->FindContainerForObject(b), c);
    EXPECT_EQ(manager->FindContainerBySourceAsset(other), c);
    manager->RegisterShown(a);
    manager->RegisterShown(b);
    manager->Update(0.0f);
    // Neither decoration sets a visibility type, and both land in the Medium queue.
    EXPECT_EQ(c->Queues()[VISIBILITY_TYPE_Medium].live.size(), 2u);
    EXPECT_EQ(c->GetShaderEffect()->GetShaderEffectAsset(), batch);
}

// 48 vertices and 96 indices over eight buffers leave 6 and 12 for each. One quad takes 4 and 6; a
// second would need 8 vertices, so each buffer holds one object.
TEST_F(BatchContainerTest, EightBuffersOneOverflowWarningUntilTheReset) {
    // 10 vertices a buffer: one quad object each.
    CBatchRenderBufferContainer* c = Build(8, 8 * 6, 8 * 12);
    CMesh* quad = PlainMesh(1);
    for (int i = 0; i < 9; ++i) {
        CDecorationObject* o = Decoration(quad, sourceGroup, static_cast<float>(i), "Deco" + std::to_string(i));
        // Objects 0 to 4 go to queue 0 and 5 to 8 to queue 2. Five buffers serve the first queue,
        // the remaining three serve the second, and Deco8 finds none.
        o->SetVisibilityType(i < 5 ? VISIBILITY_TYPE_Close : VISIBILITY_TYPE_Far);
        manager->RegisterShown(o);
    }
    manager->Update(0.0f);
    EXPECT_EQ(c->Queues()[0].live.size(), 5u);
    EXPECT_EQ(c->Queues()[2].live.size(), 3u);
    // -1 says the queue has no buffer to write to, because the pool is used up.
    EXPECT_EQ(c->Queues()[2].currentSlot, -1);
    EXPECT_TRUE(c->GetFreePool().empty());
    char expected[300];
    // The expected text is built from the container's own format, so rewording the warning does
    // not break the test.
    std::snprintf(expected, sizeof expected, CBatchRenderBufferContainer::kOverflowText, "Deco8", 8.0);
    EXPECT_EQ(CountWarnings(expected), 1) << (Warnings().empty() ? "" : Warnings()[0]);
    manager->Update(1.0f);
    manager->Update(2.0f);
    // Deco8 is still waiting and is tried again on each update, but the warning is not repeated.
    EXPECT_EQ(CountWarnings("Too much objects displayed"), 1);
    EXPECT_EQ(c->Queues()[2].additions.size(), 1u);

    // The reset takes back all eight buffers, empties the queues and puts each queue's slot back
    // to 0.
    manager->Reset();
    EXPECT_EQ(c->GetFreePool().size(), 8u);
    for (CBatchRenderBuffer* b : c->GetAllBuffers()) {
        EXPECT_TRUE(b->GetIsEmpty());
        EXPECT_FALSE(b->GetIsFull());
    }
    for (CBatchQueue& q : c->Queues()) {
        EXPECT_EQ(q.currentSlot, 0);
        EXPECT_TRUE(q.live.empty() && q.additions.empty() && q.removals.empty());
    }
}

// Retiring an object that is still waiting cancels its addition. It gets no vertices, leaves no
// removal behind, and no buffer is taken from the pool.
TEST_F(BatchContainerTest, AddedAndRemovedInOneFrameNeverEnters) {
    CBatchRenderBufferContainer* c = Build(2, 200, 300);
    CDecorationObject* o = Decoration(PlainMesh(1), sourceGroup, 3.0f);
    manager->RegisterShown(o);
    manager->RegisterRetired(o);
    manager->Update(0.0f);
    CBatchQueue& q = c->Queues()[VISIBILITY_TYPE_Medium];
    EXPECT_TRUE(q.live.empty() && q.additions.empty() && q.removals.empty());
    EXPECT_EQ(o->GetBatchFirstVertex(), -1);
    EXPECT_EQ(c->GetFreePool().size(), 2u);
}

// Objects leave in the order they entered, because the ring frees space from its oldest end. A
// retired object behind a live one has to wait.
TEST_F(BatchContainerTest, RemovalWaitsForTheOlderObject) {
    CBatchRenderBufferContainer* c = Build(2, 200, 300);
    CMesh* quad = PlainMesh(1);
    CDecorationObject* older = Decoration(quad, sourceGroup, 1.0f);
    CDecorationObject* newer = Decoration(quad, sourceGroup, 2.0f);
    manager->RegisterShown(older);
    manager->RegisterShown(newer);
    manager->Update(0.0f);
    CBatchQueue& q = c->Queues()[VISIBILITY_TYPE_Medium];
    ASSERT_EQ(q.live.size(), 2u);
    manager->RegisterRetired(newer);
    manager->Update(1.0f);
    EXPECT_EQ(q.live.size(), 2u);   // still drawn behind the live older one
    EXPECT_NE(newer->GetBatchFirstVertex(), -1);
    // With the older one retired too, a single update removes both.
    manager->RegisterRetired(older);
    manager->Update(2.0f);
    EXPECT_TRUE(q.live.empty());
    EXPECT_TRUE(q.removals.empty());
    EXPECT_EQ(c->GetFreePool().size(), 2u);   // the emptied buffer went back
}

TEST_F(BatchContainerTest, NonEmptyBufferCostsOneMatrixUploadAndAtMostTwoDraws) {
    CountingEffect::Counts().clear();
    // The filter is set only around Build, so the container's effect is the one wrapped and
    // counted. The source effects were made earlier in SetUp and stay out of the counts.
    CPlatformShaderEffect::SetEffectFilter(&CountingEffect::Wrap);
    CBatchRenderBufferContainer* c = Build(1, 20, 30);
    CPlatformShaderEffect::SetEffectFilter(nullptr);
    CMesh* quad = PlainMesh(1);
    std::vector<CDecorationObject*> o;
    for (int i = 0; i < 4; ++i) {
        o.push_back(Decoration(quad, sourceGroup, static_cast<float>(i)));
        manager->RegisterShown(o.back());
    }
    // Four quads fill 16 of the 20 vertices, leaving no room for a fifth at the end.
    manager->Update(0.0f);
    manager->RegisterRetired(o[0]);
    manager->RegisterRetired(o[1]);
    CDecorationObject* wrapped = Decoration(quad, sourceGroup, 9.0f);
    // This update has to free the first two quads before the new object is shown, so that it wraps
    // into the 8 vertices in front.
    manager->Update(1.0f);
    manager->RegisterShown(wrapped);
    manager->Update(2.0f);   // wrapped: two index regions
    ASSERT_EQ(c->GetAllBuffers()[0]->GetBatchMesh()->GetPartCount(), 2);
    // Both counters are cleared after the setup, so that they cover the one Render call.
    CountingEffect::Counts().clear();
    device->ClearCalls();
    c->Render();
    // Both index regions draw with the same matrix table, so one upload serves the two draws.
    EXPECT_EQ(CountingEffect::Count("SetMatrixArray"), 1);
    EXPECT_EQ(device->CountOf("DrawIndexedPrimitive"), 2u);
}

// Zero, negative and extremely large limits must each give one warning that names the batch data,
// and no container.
TEST_F(BatchContainerTest, UnusableLimitsBuildNoContainer) {
    struct Case {
        int32_t buffers, vertices, indices;
    } cases[] = {{0, 100, 100}, {-2, 100, 100}, {4, 0, 100}, {4, 100, -5}, {1, 0x7FFFFFFF, 100}};
    for (const Case& k : cases) {
        // Cleared for every case, otherwise the count of 1 would include warnings from earlier
        // cases.
        Warnings().clear();
        manager = Manager(Data(k.buffers, k.vertices, k.indices, {{source, batch}}));
        manager->BuildContainers(nullptr);
        EXPECT_EQ(manager->GetContainerCount(), 0) << k.buffers << " " << k.vertices;
        EXPECT_EQ(CountWarnings("ID_BATCH_DATA"), 1);
    }
}

// Colours set on a source effect must also reach the container's batch effect, which is a separate
// object with its own parameters.
TEST_F(BatchContainerTest, ColourArrayFlushesToTheEffectAndItsBatchCopy) {
    CountingEffect::Counts().clear();
    CPlatformShaderEffect::SetEffectFilter(&CountingEffect::Wrap);
    CShaderEffect* effect = Effect(source);
    CBatchRenderBufferContainer* c = Build(1, 100, 100);
    CPlatformShaderEffect::SetEffectFilter(nullptr);
    auto* p = Own(static_cast<CColorArrayShaderParameter*>(CColorArrayShaderParameter::CreateInstance()));
    p->Initialize();
    p->SetParameterName("Palette");
    p->SetParameterCountName("PaletteCount");
    // Six colours against a Palette declared with four entries, so the write has to be cut short.
    for (int i = 0; i < 6; ++i) p->AddColor(CColor(0.1f * static_cast<float>(i), 0, 0, 1));
    CountingEffect::Counts().clear();
    p->SetShaderEffect(effect);   // the effect and the container's copy
    // Two effects, each with one array write and one count write.
    EXPECT_EQ(CountingEffect::Count("SetVectorArray"), 2);
    EXPECT_EQ(CountingEffect::Count("SetInt"), 2);
    int32_t count = 0;
    for (CShaderEffect* e : {effect, c->GetShaderEffect()}) {
        gfx::Effect* fx = e->GetD3DEffect();
        fx->GetInt(fx->GetParameterByName(nullptr, "PaletteCount"), &count);
        EXPECT_EQ(count, 4);   // at most the declared four, and the count says so
    }
    CountingEffect::Counts().clear();
    // The count was written by the first flush and is not sent again; the array goes to both
    // effects once more.
    p->SetFlushColorsValue(false);   // a second flush: the array again, no count
    EXPECT_EQ(CountingEffect::Count("SetVectorArray"), 2);
    EXPECT_EQ(CountingEffect::Count("SetInt"), 0);
    p->ClearColors();
    CountingEffect::Counts().clear();
    p->FlushColors();   // an empty list writes nothing
    EXPECT_EQ(CountingEffect::Count("SetVectorArray"), 0);
}

// Covers both ways a flash arrives: through the containers' effects and through the decoration
// rule on a decoration's own group.
TEST_F(BatchContainerTest, ScreenFlashesReachTheContainersAndDecorationsOnTheTrack) {
    CBatchRenderBufferContainer* c = Build(1, 100, 100);
    CFlashManager::ApplyFlashToBatchBuffers(FLASH_MODE_White);
    EXPECT_EQ(c->GetShaderEffect()->GetTechnique(), "WhiteFlashTechnique");
    // Uses the batch asset because its source declares WhiteFlashTechnique, which the source
    // effect lacks.
    CShaderGroup* own = Group(Effect(batch));
    CDecorationObject* o = Decoration(PlainMesh(1), own, 0.0f);
    EXPECT_EQ(FlashRuleOf(o->GetClassName(), false), EFlashRule::Decoration);
    // The rule skips a decoration that is not on the track, so the same call has an effect only
    // after SetIsOnTrack below.
    CFlashManager::ApplyFlashRule(o, EFlashRule::Decoration, FLASH_MODE_White);
    auto* effect = static_cast<CShaderEffect*>(own->GetShader(0));
    EXPECT_EQ(effect->GetTechnique(), "DefaultTechnique");   // not on the track
    o->SetIsOnTrack(true);
    CFlashManager::ApplyFlashRule(o, EFlashRule::Decoration, FLASH_MODE_White);
    EXPECT_EQ(effect->GetTechnique(), "WhiteFlashTechnique");
}

}  // namespace
}  // namespace brisko::test
