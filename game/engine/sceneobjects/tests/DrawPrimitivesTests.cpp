// Primitive drawing on a device that keeps the vertices of every user-pointer draw: vertex
// positions and texture coordinates, shader and technique choice, and picking.
#include <cmath>

#include "BuildPaths.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CVertexDeclaration.h"
#include "scene/SceneClasses.h"

namespace brisko::test {
namespace {

// The vertex memory of one user-pointer draw, read as plain floats whatever its elements mean. The
// stride is in bytes, so a vertex has stride / 4 floats, and the stride must be a nonzero multiple
// of 4.
struct CapturedDraw {
    gfx::D3DPRIMITIVETYPE type;
    uint32_t primitives;
    uint32_t stride;
    std::vector<float> floats;
    // Copies out the floats of vertex i. The range is not checked, so i must be below
    // VertexCount(). With a stride of 24, n is 6 and vertex 2 is floats 12 to 17.
    std::vector<float> Vertex(size_t i) const {
        const size_t n = stride / 4;
        return std::vector<float>(floats.begin() + static_cast<long>(i * n), floats.begin() + static_cast<long>((i + 1) * n));
    }
    size_t VertexCount() const { return floats.size() / (stride / 4); }
};

// Keeps a copy of the vertices because user-pointer memory belongs to the caller, who may reuse it
// as soon as the draw returns. The draw then goes on to the base class with its arguments
// unchanged.
class CapturingDevice : public gfx::RecordingDevice {
public:
    using gfx::RecordingDevice::RecordingDevice;
    gfx::HRESULT DrawPrimitiveUP(gfx::D3DPRIMITIVETYPE type, uint32_t count, const void* vertices,
                                 uint32_t stride) override {
        // Direct3D passes a primitive count, so the vertex count has to be worked out before
        // copying. A line strip of 4 has 5 vertices; the default case serves triangle strips and
        // fans, where 2 triangles have 4.
        uint32_t n = 0;
        switch (type) {
            case gfx::D3DPT_LINELIST: n = 2 * count; break;
            case gfx::D3DPT_LINESTRIP: n = count + 1; break;
            case gfx::D3DPT_TRIANGLELIST: n = 3 * count; break;
            default: n = count + 2; break;
        }
        const auto* f = static_cast<const float*>(vertices);
        draws.push_back({type, count, stride, std::vector<float>(f, f + n * stride / 4)});
        return gfx::RecordingDevice::DrawPrimitiveUP(type, count, vertices, stride);
    }
    // Draws in call order, kept until a test clears them. A further draw may reallocate the
    // vector, so references to its elements are taken after the last draw.
    std::vector<CapturedDraw> draws;
};

std::string SourceData() { return std::string(BRISKO_SOURCE_DATA_DIR); }

class DrawPrimitivesTest : public RenderFixture {
protected:
    // The capturing device must be in place before the renderer and the primitives initialize, and
    // the data directory must be set before the primitives load their shaders and texture.
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterSceneClasses();
        m_device = std::make_unique<CapturingDevice>(Params(64, 64));
        SetD3DDevice(m_device.get());
        CFilename::SetDataDirectory(SourceData());
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        m_draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(m_draw->Initialize(), 0);
    }
    // Takes things down in reverse order. The device goes last, so the global device pointer still
    // refers to a live object while the base fixture cleans up.
    void TearDown() override {
        m_draw->Uninitialize();
        m_renderer->Uninitialize();
        // The hooks are shared by the whole process. Without this reset, the view set by the
        // picking test would leak into tests that rely on having none.
        GetDrawPrimitivesViewHooks() = DrawPrimitivesViewHooks{};
        RenderFixture::TearDown();
        m_device.reset();
    }
    std::unique_ptr<CapturingDevice> m_device;
    CRenderer* m_renderer = nullptr;
    CDrawPrimitives* m_draw = nullptr;
};

TEST_F(DrawPrimitivesTest, LoadsEveryBasicShaderTheDeclarationsAndTheDottedTexture) {
    for (int kind = 1; kind <= kBasicShaderCount; ++kind) {
        CShaderEffect* shader = m_draw->GetShader(kind);
        ASSERT_NE(shader, nullptr) << kind;
        EXPECT_NE(shader->GetD3DEffect(), nullptr) << shader->GetName();
        EXPECT_EQ(m_draw->FindShader(shader->GetName()), shader);
    }
    // Strides in bytes; declarations count from 1, so declaration 1 is compared with strides[0],
    // 12. If the count constant grows, the new entries here are 0 until their strides are filled
    // in.
    const int strides[kPrimitiveDeclarationCount] = {12, 28, 24, 36, 16, 32, 20, 24, 40, 24};
    for (int i = 1; i <= kPrimitiveDeclarationCount; ++i) EXPECT_EQ(m_draw->GetDeclaration(i)->GetComputedStride(), strides[i - 1]) << i;
    ASSERT_NE(m_draw->GetDottedLineTexture(), nullptr);
    EXPECT_NE(m_draw->GetDottedLineTexture()->GetTexture(), nullptr);
    EXPECT_EQ(CDrawPrimitives::Get(), m_draw);
    EXPECT_EQ(GetScenePrimitives(), m_draw);
    // Success leaves a pass open on the Solid shader, so the next two lines close it by hand: the
    // pass first, then the effect.
    EXPECT_EQ(m_draw->BeginPackedColor(nullptr, 0x80FF0000u), 0);
    m_draw->GetShader(BASIC_SHADER_Solid)->EndPass();
    m_draw->GetShader(BASIC_SHADER_Solid)->End();
}

// The right and bottom edges are exclusive. Direct3D 9 puts pixel centres on whole coordinates, so
// the fill moves by half a pixel, and 10 to 30 becomes 9.5 to 29.5, covering pixels 10 to 29. The
// outline runs through the centres themselves, so its far edges are at 29 and 39.
TEST_F(DrawPrimitivesTest, RectanglesFillAndOutlineOnPixelCentres) {
    m_draw->DrawRect2d(10, 20, 30, 40, 0);
    m_draw->DrawRect2d(10, 20, 30, 40, kPrimWireframe);
    m_draw->DrawRect2d(10, 20, 10, 40, 0);   // empty: nothing
    ASSERT_EQ(m_device->draws.size(), 2u);
    const CapturedDraw& quad = m_device->draws[0];
    EXPECT_EQ(quad.type, gfx::D3DPT_TRIANGLESTRIP);
    // Each row is x, y, z, w, u, v, in strip order: top left, top right, bottom left, bottom
    // right.
    const float corners[4][6] = {{9.5f, 19.5f, 0.9f, 1, 0, 0}, {29.5f, 19.5f, 0.9f, 1, 1, 0},
                                 {9.5f, 39.5f, 0.9f, 1, 0, 1}, {29.5f, 39.5f, 0.9f, 1, 1, 1}};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(quad.Vertex(i), std::vector<float>(corners[i], corners[i] + 6)) << i;
    const CapturedDraw& outline = m_device->draws[1];
    EXPECT_EQ(outline.type, gfx::D3DPT_LINESTRIP);
    EXPECT_EQ(outline.primitives, 4u);
    // Four lines need five points, the last repeating the first to close the outline.
    const float points[5][2] = {{10, 20}, {29, 20}, {29, 39}, {10, 39}, {10, 20}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(outline.Vertex(i)[0], points[i][0]);
        EXPECT_EQ(outline.Vertex(i)[1], points[i][1]);
    }
}

TEST_F(DrawPrimitivesTest, TexturedRectangleSlotsFollowTurnsAndMirrors) {
    CTextureRegion region{0.1f, 0.2f, 0.3f, 0.4f, nullptr};
    // The region's corners: A top left, B top right, C bottom left, D bottom right. Each row below
    // lists which of them lands on the four strip vertices. Under kPrimRotate90 the top left
    // vertex gets B, so the image turns counter-clockwise on screen; with both turn flags set,
    // kPrimRotate90 wins.
    const float A[2] = {0.1f, 0.2f}, B[2] = {0.3f, 0.2f}, C[2] = {0.1f, 0.4f}, D[2] = {0.3f, 0.4f};
    const struct {
        uint32_t flags;
        const float* slots[4];
    } rows[] = {
        {0, {A, B, C, D}},
        {kPrimRotate90, {B, D, A, C}},
        {kPrimRotate270, {C, A, D, B}},
        {kPrimRotate90 | kPrimRotate270, {B, D, A, C}},
        {kPrimMirrorU, {B, A, D, C}},
        {kPrimMirrorV, {C, D, A, B}},
        {kPrimMirrorU | kPrimMirrorV, {D, C, B, A}},
    };
    for (const auto& r : rows) {
        m_device->draws.clear();
        m_draw->DrawTexturedRect2d(0, 0, 8, 8, region, 0.0f, r.flags);
        ASSERT_EQ(m_device->draws.size(), 1u);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(m_device->draws[0].Vertex(i)[4], r.slots[i][0]) << r.flags << " slot " << i;
            EXPECT_FLOAT_EQ(m_device->draws[0].Vertex(i)[5], r.slots[i][1]) << r.flags << " slot " << i;
        }
    }
    // A quarter turn about the centre (4, 4): the top-left corner goes to the top right.
    m_device->draws.clear();
    // Relative to the centre the corner is (-4, -4), and the turn takes it to (4, -4), which is
    // (8, 0) on screen. The half-pixel shift then gives (7.5, -0.5). Shifting first and still
    // turning about (4, 4) would give (8.5, -0.5).
    m_draw->DrawRotatedRect2d(0, 0, 8, 8, 3.14159265f / 2, nullptr, 0);
    EXPECT_NEAR(m_device->draws[0].Vertex(0)[0], 7.5f, 1e-4f);
    EXPECT_NEAR(m_device->draws[0].Vertex(0)[1], -0.5f, 1e-4f);
}

TEST_F(DrawPrimitivesTest, DottedOutlineMeasuresTexturePeriodsFromTheTopLeftCorner) {
    m_draw->DrawDottedRect2d(0, 0, 64, 32);
    m_draw->DrawDottedLine2d(CVector2(0, 0), CVector2(30, 40));
    ASSERT_EQ(m_device->draws.size(), 2u);
    // One texture period is 64 pixels, and u at a corner is its distance along the edges from the
    // top left: 64 / 64 = 1, then 96 / 64 = 1.5, then 32 / 64 = 0.5 at the bottom left. It does
    // not build up around the outline, so the last point is back at 0.
    const float u[5] = {0, 1, 1.5f, 0.5f, 0};
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(m_device->draws[0].Vertex(i)[4], u[i]) << i;
    // The line is a 3-4-5 triangle's long side, 50 pixels, so it ends at 50 / 64 of a period.
    EXPECT_FLOAT_EQ(m_device->draws[1].Vertex(1)[4], 50.0f / 64.0f);
}

TEST_F(DrawPrimitivesTest, ShapeCountsFollowTheSegmentCount) {
    m_draw->DrawArcAngles(0.0f, 3.14159265f, 1.0f, 0);
    // The zero radius makes this a cone, so its pointed end has no disc even though flat caps are
    // asked for.
    m_draw->DrawCylinder(2.0f, 1.0f, 0.0f, kPrimFlatCaps);
    m_draw->DrawOriginSphere(1.0f, 0);
    m_draw->DrawFilledCircle2d(10, 10, 5);
    m_draw->DrawBox(CVector3(0, 0, 0), CVector3(1, 1, 1), 0);
    std::vector<uint32_t> counts;
    for (const CapturedDraw& d : m_device->draws) counts.push_back(d.primitives);
    // Arc: 8 segments; cone: 4 bands of 32 and only the bottom disc; sphere: two halves of 128;
    // circle: 16; box: 12.
    const std::vector<uint32_t> expected = {8, 32, 32, 32, 32, 16, 128, 128, 16, 12};
    EXPECT_EQ(counts, expected);
    // The cone's bottom disc faces down, at z = -1 in the drawing frame.
    EXPECT_FLOAT_EQ(m_device->draws[5].Vertex(0)[5], -1.0f);
}

// The sweep has to be limited before it becomes a segment count: at 16 segments a turn, 3e9
// radians is about 7.6e9 segments, more than 32 bits hold. NaN compares false with everything, so
// it must be turned away as well as empty and reversed ranges.
TEST_F(DrawPrimitivesTest, ArcsBeyondOneTurnDrawOneCircle) {
    const float turn = 2 * 3.14159265f;
    const struct {
        float start, end;
        uint32_t primitives;   // 0: nothing drawn
    } rows[] = {{0, turn * 1000, 16}, {0, 3e9f, 16}, {-1e30f, 1e30f, 16}, {0, std::nanf(""), 0}, {1, 1, 0}, {2, 1, 0}};
    for (const auto& r : rows) {
        for (uint32_t flags : {0u, static_cast<uint32_t>(kPrimWireframe)}) {
            m_device->draws.clear();
            m_draw->DrawArcAngles(r.start, r.end, 1.0f, flags);
            // Indexing an empty vector is undefined, so no draw is counted as 0 primitives.
            const uint32_t got = m_device->draws.empty() ? 0 : m_device->draws[0].primitives;
            EXPECT_EQ(got, r.primitives) << r.start << " " << r.end << " flags " << flags;
        }
    }
}

TEST_F(DrawPrimitivesTest, TechniqueFollowsAlphaTextureAndOneShotOverride) {
    CShaderEffect* solid = m_draw->GetShader(BASIC_SHADER_Solid);
    // The current colour outlasts a draw, and alpha below 1 selects the transparent technique at
    // the next begin.
    m_draw->SetCurrentColor(CColor(1, 1, 1, 0.5f));
    m_draw->DrawBox(CVector3(0, 0, 0), CVector3(1, 1, 1), kPrimCallerShader);   // no shader begun
    m_draw->BeginBasicShader(0, BASIC_SHADER_Solid);
    m_draw->EndBasicShader();
    EXPECT_EQ(solid->GetTechnique(), "TechniqueWithTransparency");
    m_draw->SetCurrentColor(CColor(1, 1, 1, 1));
    m_draw->BeginBasicShader(0, BASIC_SHADER_Solid);
    m_draw->EndBasicShader();
    EXPECT_EQ(solid->GetTechnique(), "DefaultTechnique");
    // The colour is opaque here, so only the override can select the transparent technique. It is
    // used up by one begin, and the second pair below falls back to the default.
    m_draw->SetTechniqueOverride("TechniqueWithTransparency");
    m_draw->BeginBasicShader(0, BASIC_SHADER_Solid);
    EXPECT_EQ(m_draw->GetCurrentShader(), solid);
    m_draw->EndBasicShader();
    EXPECT_EQ(m_draw->GetCurrentShader(), nullptr);
    EXPECT_EQ(solid->GetTechnique(), "TechniqueWithTransparency");
    m_draw->BeginBasicShader(0, BASIC_SHADER_Solid);
    m_draw->EndBasicShader();
    EXPECT_EQ(solid->GetTechnique(), "DefaultTechnique");

    CShaderEffect* quad = m_draw->GetShader(BASIC_SHADER_SolidTransformedTex2);
    m_draw->SetCurrentTexture(m_draw->GetDottedLineTexture()->GetTexture());
    m_draw->BeginBasicShader(0, BASIC_SHADER_SolidTransformedTex2);
    m_draw->EndBasicShader();
    EXPECT_EQ(quad->GetTechnique(), "TechniqueWithTexture");
    EXPECT_EQ(m_draw->GetCurrentTexture(), nullptr);
    // The texture was dropped by the pair above, so this rectangle, which uses the same shader,
    // chooses the technique without one.
    m_draw->DrawRect2d(0, 0, 4, 4, 0);
    EXPECT_EQ(quad->GetTechnique(), "DefaultTechnique");
    // Kinds outside 1 to 12 and picks begin nothing.
    m_draw->BeginBasicShader(0, 13);
    m_draw->BeginBasicShader(kPrimPick, BASIC_SHADER_Solid);
    EXPECT_EQ(m_draw->GetCurrentShader(), nullptr);
}

TEST_F(DrawPrimitivesTest, LinePicksWithinSixPixelsAndSpheresReportTheirCentreDistance) {
    // Camera at the origin looking along z; 90 degrees over 100 pixels: at depth 10 one pixel is 0.2.
    GetDrawPrimitivesViewHooks().pointerView = [](float* fov, float* height, CVector3* eye, CVector3* forward) {
        *fov = 3.14159265f / 2;
        *height = 100;
        *eye = CVector3(0, 0, 0);
        *forward = CVector3(0, 0, 1);
        return true;
    };
    const CRay ray(CVector3(0, 0, 0), CVector3(0, 0, 1));
    // The view is 2 * 10 * tan(45 degrees) = 20 units high at depth 10, or 0.2 a pixel, so six
    // pixels reach 1.2. Offsets of 5 and 7 pixels put the line at x = 1.0 and 1.4, either side of
    // that limit.
    const struct {
        float offsetPixels;
        bool hit;
    } rows[] = {{5, true}, {7, false}};
    for (const auto& r : rows) {
        // Sets the pick distance back to the limit, so a miss leaves 1000 and a hit from an
        // earlier row cannot carry over.
        m_draw->BeginPickTest(ray, 1000.0f);
        const float x = r.offsetPixels * 0.2f;
        m_draw->DrawLine(CVector3(x, -5, 10), CVector3(x, 5, 10), kPrimPick);
        EXPECT_EQ(m_draw->GetPickDistance() < 1000.0f, r.hit) << r.offsetPixels;
        if (r.hit) {
            // The distance is measured along the ray: 10, not the 10.05 from the eye to the line's
            // nearest point.
            EXPECT_NEAR(m_draw->GetPickDistance(), 10.0f, 1e-4f);
        }
    }
    EXPECT_TRUE(m_device->draws.empty());

    m_renderer->SetWorldMatrix(CMatrix(CVector3(0.3f, 0, 5)));
    // The sphere reports how far its centre lies from the ray, 0.3, not its depth of 5. That value
    // replaces the limit even though 0.1 is smaller.
    m_draw->BeginPickTest(ray, 0.1f);
    m_draw->DrawOriginSphere(1.0f, kPrimPick);
    EXPECT_NEAR(m_draw->GetPickDistance(), 0.3f, 1e-5f);
    // At 1.2 from the ray the centre is beyond the radius of 1, so this is a miss and the limit
    // stays.
    m_renderer->SetWorldMatrix(CMatrix(CVector3(1.2f, 0, 5)));
    m_draw->BeginPickTest(ray, 50.0f);
    m_draw->DrawOriginSphere(1.0f, kPrimPick);
    EXPECT_FLOAT_EQ(m_draw->GetPickDistance(), 50.0f);
    // A solid box is picked by its nearest face.
    m_renderer->SetWorldMatrix(CMatrix::Identity());
    m_draw->BeginPickTest(ray, 1000.0f);
    m_draw->DrawBox(CVector3(-1, -1, 4), CVector3(1, 1, 6), kPrimPick);
    EXPECT_NEAR(m_draw->GetPickDistance(), 4.0f, 1e-5f);
}

TEST_F(DrawPrimitivesTest, AxesTurnOntoXYAndZAndRestoreTheWorld) {
    // A world other than the identity, so that failing to restore it would show.
    const CMatrix world(CVector3(5, 0, 0));
    m_renderer->SetWorldMatrix(world);
    m_draw->DrawAxes();
    EXPECT_EQ(m_renderer->GetWorldMatrix(), world);
    // The z axis is drawn last, and its blue stays behind as the current colour; unlike the world
    // matrix, the colour is not put back.
    EXPECT_EQ(m_draw->GetColor().b, 1.0f);
    EXPECT_EQ(m_draw->GetColor().r, 0.0f);
    // Per axis: the shaft, then the cone's four bands and its base disc.
    ASSERT_EQ(m_device->draws.size(), 18u);
    for (size_t axis = 0; axis < 3; ++axis) {
        const CapturedDraw& shaft = m_device->draws[axis * 6];
        EXPECT_EQ(shaft.type, gfx::D3DPT_LINELIST);
        // The shafts share the same vertices, running along z to 0.75; the world matrix turns them
        // onto their axes, so the captured positions do not differ.
        EXPECT_FLOAT_EQ(shaft.Vertex(1)[2], 0.75f);
    }
    // Without a pointer view the pick tolerance is 0, so lines are never picked.
    EXPECT_EQ(m_draw->GetPixelTolerance(CVector3(0, 0, 1)), 0.0f);
    m_draw->BeginPickTest(CRay(CVector3(0, 0, -1), CVector3(0, 0, 1)), 100.0f);
    m_draw->DrawLine(CVector3(0, -1, 0), CVector3(0, 1, 0), kPrimPick);
    EXPECT_EQ(m_draw->GetPickDistance(), 100.0f);
}

}  // namespace
}  // namespace brisko::test
