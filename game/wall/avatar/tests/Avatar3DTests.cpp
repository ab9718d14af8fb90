// The 3D avatar's sprite buffers: made only when the size is set after initialisation, grown
// to twice the asked size, refused when the vertex total overflows.
#include <gtest/gtest.h>

#include <limits>

#include "brisko_wall_avatar_testing/AvatarVisualFixture.h"
#include "wallavatar/CVisualAvatar3D.h"

namespace brisko::test {
namespace {

using Avatar3DTest = AvatarVisualFixture;

TEST_F(Avatar3DTest, BuffersFollowTheSizeSetAfterInitialisation) {
    auto* v = Make<CVisualAvatar3D>();
    v->SetDefaultBufferSize(2048);   // before initialisation: stored only
    ASSERT_EQ(v->Initialize(), kOk);
    EXPECT_NE(v->GetSpriteDeclaration(), nullptr);
    EXPECT_EQ(v->GetSpriteVertexBuffer(), nullptr);
    const struct {
        int32_t size, vertices;
    } steps[] = {{2048, 12288}, {4096, 12288}, {20000, 240000}};
    for (const auto& s : steps) {
        v->SetDefaultBufferSize(s.size);
        ASSERT_NE(v->GetSpriteVertexBuffer(), nullptr);
        EXPECT_EQ(v->GetSpriteVertexBuffer()->GetVertexCount(), s.vertices) << s.size;
        EXPECT_EQ(v->GetSpriteIndexBuffer()->GetIndexCount(), s.vertices) << s.size;
        EXPECT_EQ(v->GetDefaultBufferSize(), s.size);
    }
    CVertexBuffer* vb = v->GetSpriteVertexBuffer();
    ASSERT_EQ(vb->Lock(), 0);
    const auto* sprite = static_cast<const SSpriteVertex*>(vb->GetLockedData());
    EXPECT_EQ(sprite[0].z, 0.0f);
    EXPECT_FLOAT_EQ(sprite[60].z, -0.001f);
    EXPECT_EQ(sprite[65].w, 1.0f);
    EXPECT_EQ(sprite[61].u, 0.0f);
    EXPECT_EQ(sprite[61].v, 1.0f);
    vb->Unlock();
    CIndexBuffer* ib = v->GetSpriteIndexBuffer();
    ASSERT_EQ(ib->Lock(), 0);
    EXPECT_EQ(ib->GetLockedData()[239999], 239999u);
    ib->Unlock();
}

TEST_F(Avatar3DTest, OverflowingSpriteCountsAreRefused) {
    CVertexBuffer* vb = nullptr;
    CIndexBuffer* ib = nullptr;
    EXPECT_FALSE(CreateSpriteBuffers(std::numeric_limits<int32_t>::max() / 6 + 1, vb, ib));
    EXPECT_FALSE(CreateSpriteBuffers(0, vb, ib));
    EXPECT_EQ(vb, nullptr);
    ASSERT_TRUE(CreateSpriteBuffers(2, vb, ib));
    // Growing doubles the count: 2 * n sprites must fit as well.
    EXPECT_FALSE(CreateSpriteBuffers(std::numeric_limits<int32_t>::max() / 12 + 1, vb, ib));
    EXPECT_EQ(vb->GetVertexCount(), 12);
    ReleaseSlot(vb);
    ReleaseSlot(ib);
}

}  // namespace
}  // namespace brisko::test
