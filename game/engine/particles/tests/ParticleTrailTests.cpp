// Trails: the ring of vertex pairs, segment points, fading, shortening and the index list.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"
#include "particles/CParticleRendererTrails.h"
#include "render/CIndexBuffer.h"
#include "render/CVertexBuffer.h"

namespace brisko::test {
namespace {

class TrailTest : public ParticleTest {
protected:
    // T = 10 segment points per trail, one trail, L = 0.1.
    CParticleRendererTrails* MakeTrails(int32_t triangles = 10, int32_t trails = 1, float totalLength = 0.9f) {
        // With the defaults, a total length of 0.9 over the 9 gaps between 10 segment points gives
        // 0.1 per segment. The two maxima are stored before Initialize; length and capacity are
        // set after it.
        auto* r = static_cast<CParticleRendererTrails*>(CParticleRendererTrails::CreateInstance());
        r->StoreMaxTriangleCount(triangles);
        r->StoreMaxParticleCount(trails);
        r->Initialize();
        r->SetTotalLength(totalLength);
        r->SetParticleCapacity(trails);
        m_made.push_back(r);
        return r;
    }
    static CParticle Moving(float lifetime = 10.0f) {
        CParticle p;
        p.Start(CVector3(), CVector3(), CColor(1, 0.5f, 0.25f, 1), CColor(1, 0.5f, 0.25f, 1), lifetime, 1, 1, 1, 0);
        // Age 1 in a lifetime of 10 is the share 0.1 that the alpha checks expect.
        p.age = 1.0f;
        return p;
    }
    static std::vector<ParticleTrailVertex> Vertices(CParticleRendererTrails* r) {
        CVertexBuffer* vb = r->GetVertexBuffer();
        vb->Lock();
        const auto* v = static_cast<const ParticleTrailVertex*>(vb->GetLockedData());
        // Copied out while the lock is held, because the locked pointer must not be used after
        // Unlock.
        std::vector<ParticleTrailVertex> out(v, v + vb->GetVertexCount());
        vb->Unlock();
        return out;
    }
    static std::vector<uint32_t> Indices(CParticleRendererTrails* r) {
        CIndexBuffer* ib = r->GetIndexBuffer();
        ib->Lock();
        // Copies just the indices of the triangles to draw, three for each; the buffer itself can
        // be longer.
        std::vector<uint32_t> out(ib->GetLockedData(), ib->GetLockedData() + r->GetTriangleCount() * 3);
        ib->Unlock();
        return out;
    }
};

TEST_F(TrailTest, OneTrianglePerTrailNeverAddsASegment) {
    CParticleRendererTrails* r = MakeTrails(1);
    CParticle p = Moving();
    ParticleSlots slots{&p};
    for (int i = 0; i < 5; ++i) {
        // A move of 10 is far longer than the whole trail of 0.9, so the missing segments come
        // from the limit of one point and not from the distance.
        p.position.x += 10.0f;
        r->Update(0.1f, slots);
    }
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 2u);
    EXPECT_EQ(r->GetTriangleCount(), 0);
}

TEST_F(TrailTest, AStillParticleHasOnePairAndNoTriangles) {
    CParticleRendererTrails* r = MakeTrails();
    CParticle p = Moving();
    p.position = CVector3(1, 2, 3);
    ParticleSlots slots{&p};
    for (int i = 0; i < 3; ++i) r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 2u);
    EXPECT_EQ(r->GetTriangleCount(), 0);
    const auto v = Vertices(r);
    // The first pair lies across the default side (1, 0, 0) at the birth position.
    EXPECT_FLOAT_EQ(v[0].position[0], 0.9f);
    // The particle stands at x = 1 and the pair reaches 0.1 to either side.
    EXPECT_FLOAT_EQ(v[1].position[0], 1.1f);
    EXPECT_FLOAT_EQ(v[0].position[1], 2.0f);
}

TEST_F(TrailTest, TwoAndAHalfSegmentsAddTwoPairsAndTheRestWaits) {
    CParticleRendererTrails* r = MakeTrails();
    CParticle p = Moving();
    ParticleSlots slots{&p};
    r->Update(0.1f, slots);
    // Going from 0 to 0.25 passes points at 0.1 and 0.2 and leaves 0.05 over. The starting pair
    // and two new ones make 6 vertices, so 2 quads or 4 triangles.
    p.position.x = 0.25f;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 6u);
    EXPECT_EQ(r->GetTriangleCount(), 4);
    auto v = Vertices(r);
    for (int pair = 1; pair <= 2; ++pair) {
        for (int k = 0; k < 2; ++k) {
            const ParticleTrailVertex& x = v[static_cast<size_t>(pair * 2 + k)];
            EXPECT_NEAR(x.position[0], 0.1f * pair, 1e-5f);
            // Across a horizontal motion the default rotation stands the ribbon up.
            EXPECT_NEAR(std::fabs(x.position[1]), 0.1f, 1e-4f);
            EXPECT_NEAR(x.position[2], 0.0f, 1e-4f);
        }
        // A negative product means that the two vertices of a pair lie on opposite sides of the
        // path.
        EXPECT_LT(v[static_cast<size_t>(pair * 2)].position[1] * v[static_cast<size_t>(pair * 2 + 1)].position[1], 0.0f);
    }
    // The newest pair starts the texture and carries the particle's age share as alpha.
    EXPECT_EQ(v[5].texCoord[0], 0.0f);
    EXPECT_EQ(v[4].texCoord[0], 1.0f);
    EXPECT_EQ(v[4].texCoord[1], 0.0f);
    EXPECT_FLOAT_EQ(v[4].color[3], 0.1f);
    // Vertex 2 lies 2 vertices behind the newest pair in a trail of 6: a third of the way along
    // the texture, with alpha down to 2/3 of 0.1.
    EXPECT_FLOAT_EQ(v[2].texCoord[1], 2.0f / 6.0f);
    EXPECT_FLOAT_EQ(v[2].color[3], (1.0f - 2.0f / 6.0f) * 0.1f);
    EXPECT_FLOAT_EQ(v[4].color[0], 1.0f);
    EXPECT_FLOAT_EQ(v[4].color[1], 0.5f);
    const auto indices = Indices(r);
    // The pairs are (0, 1), (2, 3) and (4, 5); the quad between the two newest comes first, as two
    // triangles.
    EXPECT_EQ(indices, (std::vector<uint32_t>{2, 3, 5, 2, 4, 5, 0, 1, 3, 0, 2, 3}));
    // 0.29 is 0.09 past the last point at 0.2, still short of a segment, so no pair is added.
    p.position.x = 0.29f;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 6u);
}

TEST_F(TrailTest, TheRingOverwritesItsOldestPairs) {
    CParticleRendererTrails* r = MakeTrails(10, 2);
    CParticle still = Moving();
    CParticle p = Moving();
    // The still particle takes trail 0, which yields no triangles, so the indices must all fall in
    // trail 1's share of the buffer, vertices 20 to 39.
    ParticleSlots slots{&still, &p};
    r->Update(0.1f, slots);
    for (int i = 1; i <= 15; ++i) {
        // Steps slightly longer than 0.1 keep rounding from holding a point back: after 15 of them
        // the particle is at 1.5015 and the last point at 1.5.
        p.position.x = 0.1001f * static_cast<float>(i);
        r->Update(0.1f, slots);
    }
    // 2 + 15 * 2 = 32: the counter runs on past the 20 vertices that the ring holds.
    EXPECT_EQ(r->GetTrails()[1].vertexCounter, 32u);
    EXPECT_EQ(r->GetTriangleCount(), 18);   // V / 2 - 1 quads of trail 1; trail 0 has none
    const auto indices = Indices(r);
    for (uint32_t index : indices) {
        EXPECT_GE(index, 20u);
        EXPECT_LT(index, 40u);
    }
    // Walking back through the ring (across its wrap) joins each pair with the one a segment older:
    // newest quad first, from the last segment point at 1.5 back to 0.6.
    const auto v = Vertices(r);
    ASSERT_EQ(indices.size(), 54u);
    for (size_t q = 0; q < indices.size(); q += 6)
        EXPECT_NEAR(v[indices[q + 2]].position[0] - v[indices[q]].position[0], 0.1f, 1e-4f) << "quad " << q / 6;
    EXPECT_NEAR(v[indices[2]].position[0], 1.5f, 1e-4f);
    EXPECT_NEAR(v[indices[indices.size() - 6]].position[0], 0.6f, 1e-4f);
}

TEST_F(TrailTest, ShorteningHalvesTheDrawnPairsHalfwayThroughDecreaseTime) {
    CParticleRendererTrails* r = MakeTrails();
    r->SetDecreaseTime(2.0f);
    CParticle p = Moving(10.0f);
    ParticleSlots slots{&p};
    r->Update(0.1f, slots);
    for (int i = 1; i <= 12; ++i) {
        p.position.x = 0.1001f * static_cast<float>(i);
        r->Update(0.1f, slots);
    }
    EXPECT_EQ(r->GetTriangleCount(), 18);
    // Half of the decrease time of 2 is left, so half of the 20 vertices are drawn.
    p.age = 9.0f;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTriangleCount(), 8);   // n = V / 2 = 10: 4 quads
    // With 0.01 of 2 left, the share of 20 vertices is 0.1. A quad needs two pairs, so nothing is
    // drawn.
    p.age = 9.99f;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTriangleCount(), 0);
    // A decrease time of zero turns the shortening off: the age is still 9.99, yet the full trail
    // is back.
    r->SetDecreaseTime(0.0f);
    p.position.x += 0.1001f;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTriangleCount(), 18);
}

TEST_F(TrailTest, ANewIdentityOrAnEmptySlotRestartsTheTrail) {
    CParticleRendererTrails* r = MakeTrails();
    CParticle p = Moving();
    ParticleSlots slots{&p};
    r->Update(0.1f, slots);
    // 0.35 holds three whole segments, which gives 2 + 3 * 2 = 8 vertices.
    p.position.x = 0.35f;
    r->Update(0.1f, slots);
    ASSERT_EQ(r->GetTrails()[0].vertexCounter, 8u);
    // The slot now looks as if another particle had taken it over, so the old trail must not be
    // joined to the new one.
    p.identifier += 1000;
    r->Update(0.1f, slots);
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 2u);
    EXPECT_EQ(r->GetTrails()[0].particleIdentifier, p.identifier);
    slots[0] = nullptr;
    r->Update(0.1f, slots);
    EXPECT_TRUE(r->GetTrails()[0].reset);
    EXPECT_EQ(r->GetTrails()[0].vertexCounter, 0u);
}

TEST_F(TrailTest, ASegmentAlongYKeepsTheSide) {
    CParticleRendererTrails* r = MakeTrails();
    CParticle p = Moving();
    ParticleSlots slots{&p};
    r->Update(0.1f, slots);
    // Two points along y and the starting pair make the 6 vertices checked below. Their side stays
    // on x, whereas a motion along x puts it on y.
    p.position.y = 0.25f;
    r->Update(0.1f, slots);
    const auto v = Vertices(r);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(std::fabs(v[i].position[0]), 0.1f);
        EXPECT_TRUE(std::isfinite(v[i].position[1]));
    }
}

TEST_F(TrailTest, UnusableSizesDrawNothingAndSharedRenderersStayInTheirBuffers) {
    struct Case {
        int32_t triangles, trails;
        float length;
    };
    // Zero and negative counts and lengths, then 2^30 * 2^30 = 2^60, a product that 32 bits cannot
    // hold. Each case must leave a renderer that still updates and renders without an error.
    for (const Case& c : {Case{0, 2, 1.0f}, Case{-3, 2, 1.0f}, Case{4, 0, 1.0f}, Case{4, -1, 1.0f}, Case{4, 2, 0.0f},
                          Case{4, 2, -1.0f}, Case{1 << 30, 1 << 30, 1.0f}}) {
        CParticleRendererTrails* r = MakeTrails(c.triangles, c.trails, c.length);
        CParticle p = Moving();
        ParticleSlots slots{&p, &p, &p};
        for (int i = 0; i < 4; ++i) {
            p.position.x += 1.0f;
            r->Update(0.1f, slots);
        }
        EXPECT_EQ(r->GetTriangleCount(), 0) << c.triangles << " " << c.trails << " " << c.length;
        EXPECT_EQ(r->Render(slots, nullptr, nullptr, 1.0f), kOk);
    }
    // Two records, five slots: only two trails are built.
    CParticleRendererTrails* r = MakeTrails(4, 2);
    // All five particles exist before their addresses are taken; a vector that grew afterwards
    // would leave the slots dangling.
    std::vector<CParticle> particles(5, Moving());
    ParticleSlots slots;
    for (CParticle& p : particles) slots.push_back(&p);
    for (int i = 0; i < 6; ++i) {
        for (size_t k = 0; k < particles.size(); ++k) particles[k].position.x += 0.5f;
        r->Update(0.1f, slots);
    }
    EXPECT_EQ(r->GetTrails().size(), 2u);
    // 4 points per trail make 8 vertices, 4 pairs and 3 quads: 6 triangles for each of the 2
    // trails, 12 in all.
    EXPECT_EQ(r->GetTriangleCount(), 2 * 2 * (8 / 2 - 1));
}

}  // namespace
}  // namespace brisko::test
