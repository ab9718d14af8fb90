// What each semantic delivers at Begin, read back from the effect.
#include <gtest/gtest.h>

#include <cstring>

#include "brisko_render_testing/RenderTestUtil.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CTexture.h"
#include "render/RendererHooks.h"

namespace brisko {
namespace {

// The vertex shader reads these parameters inside a sum that is multiplied by zero, so they are in
// use while their values cannot move the vertex; Glow is reached through its sampler in the pixel
// shader. Absent, Dir5Color and MoonColor carry initial values because their semantics find
// nothing on the engine side, and Begin must leave those values alone. The lower case
// lightdirectional1_color has to bind like its upper case form.
const char* kBindingFx = R"(
float4x4 W : WORLD;
float4x4 WI : WORLDINVERSE;
float4x4 WV : WORLDVIEW;
float4x4 WVP : WORLDVIEWPROJECTION;
float4x4 VPI : VIEWPROJECTIONINVERSE;
float4x4 VP : VIEWPROJECTION;
float4x4 V : VIEW;
float4x4 VI : VIEWINVERSE;
float4x4 P : PROJECTION;
float4x4 PI : PROJECTIONINVERSE;
float4x4 NotAColour : AMBIENT;
float4 Amb : AMBIENT;
float T : TIME;
float DT : DELTATIME;
float Level : FLOATBYNAME_Level;
float Absent : FLOATBYNAME_Nobody = 0.5;
float4 Tone : FLOATFOURBYNAME_Tone;
float3 NearDir : NEARESTLIGHTDIRECTIONAL0_DIRECTION;
float4 NearDirColor : NEARESTLIGHTDIRECTIONAL0_COLOR;
float3 NearPoint : NEARESTLIGHTPOINT0_POSITION;
float4 NearPointColor : NEARESTLIGHTPOINT0_COLOR;
float3 Dir2 : LIGHTDIRECTIONAL2_DIRECTION;
float4 Dir1Color : lightdirectional1_color;
float4 Dir5Color : LIGHTDIRECTIONAL5_COLOR = {9, 9, 9, 9};
float3 Point0 : LIGHTPOINT0_POSITION;
float3 SunDir : LIGHTBYNAME_DIRECTION_Sun;
float3 SunPos : LIGHTBYNAME_POSITION_Sun;
float4 SunColor : LIGHTBYNAME_COLOR_Sun;
float SunFactor : LIGHTBYNAME_DIFFUSECOLOR_Sun;
float SunReach : LIGHTBYNAME_DIFFUSEMAXDISTANCE_Sun;
float4 MoonColor : LIGHTBYNAME_COLOR_sun = {7, 7, 7, 7};
float4 Size : SCREENSIZE;
float4 Clip : CLIPPLANEDISTANCES;
texture Glow : RENDEREDMAP_Glow2;
sampler2D GlowSampler = sampler_state { Texture = <Glow>; };
float4 VS(float3 p : POSITION) : POSITION {
  float4 q = float4(p, 1);
  return mul(q, W) + (mul(q, WI) + mul(q, WV) + mul(q, WVP) + mul(q, VPI) + mul(q, VP) + mul(q, V) + mul(q, VI)
       + mul(q, P) + mul(q, PI) + mul(q, NotAColour) + Amb + T + DT + Level + Absent + Tone + float4(NearDir, 0)
       + NearDirColor + float4(NearPoint, 0) + NearPointColor + float4(Dir2, 0) + Dir1Color + Dir5Color
       + float4(Point0, 0) + float4(SunDir, 0) + float4(SunPos, 0) + SunColor + SunFactor + SunReach + MoonColor
       + Size + Clip) * 0;
}
float4 PS() : COLOR0 { return tex2D(GlowSampler, float2(0, 0)); }
technique T0 { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// Packs a light the way the semantics unpack it: the direction goes to axis 2 of the world matrix
// and the position to axis 3. Light({0, -1, 0}, {0, 10, 0}, ...) therefore has to come back as
// SunDir (0, -1, 0) and SunPos (0, 10, 0). The matrix starts as identity and need not be a proper
// rotation.
LightValues Light(CVector3 dir, CVector3 pos, CColor color, float factor = 0.0f, float reach = 0.0f) {
    LightValues l;
    l.world.SetIdentity();
    l.world.SetAxis(2, dir);
    l.world.SetAxis(3, pos);
    l.diffuseColor = color;
    l.diffuseFactor = factor;
    l.diffuseMaxDistance = reach;
    return l;
}

// What the replaced hooks answer from. The glow pointer is borrowed: the test creates the texture
// and uninitializes it.
struct Scene {
    std::vector<LightValues> directional, point;
    LightValues sun;
    CBaseClass* glow = nullptr;
};
// The hook lambdas capture nothing, so they reach the scene through this function. The object
// outlives a single test, which is why the test assigns a fresh Scene before it ends.
Scene& TheScene() {
    static Scene s;
    return s;
}

class BindingTest : public test::RenderFixture {
protected:
    void SetUp() override {
        test::RenderFixture::SetUp();
        // The whole hook table is copied before an entry is replaced, so TearDown can put it back
        // in one assignment.
        m_saved = GetRendererHooks();
        RendererHooks& h = GetRendererHooks();
        // A list other than the directional one is answered with the point lights.
        h.lightCount = [](const CLightingContext*, int32_t list) {
            return int32_t(list == LIGHT_LIST_Directional ? TheScene().directional.size() : TheScene().point.size());
        };
        // With three directional lights, index 5 is refused and *out stays unwritten. Dir5Color
        // depends on that to keep its nines.
        h.lightAt = [](const CLightingContext*, int32_t list, int32_t i, LightValues* out) {
            const auto& v = list == LIGHT_LIST_Directional ? TheScene().directional : TheScene().point;
            if (i < 0 || size_t(i) >= v.size()) return false;
            *out = v[size_t(i)];
            return true;
        };
        // Ignores the position and hands out the last point light. The scene has one, so NearPoint
        // and Point0 expect the same (0, 5, 0).
        h.nearestPointLight = [](const CLightingContext*, const CVector3&, LightValues* out) {
            if (TheScene().point.empty()) return false;
            *out = TheScene().point.back();
            return true;
        };
        // The comparison is exact: LIGHTBYNAME_COLOR_sun asks for "sun", gets false, and MoonColor
        // keeps its sevens.
        h.lightByName = [](const CLightingContext*, const std::string& name, LightValues* out) {
            if (name != "Sun") return false;
            *out = TheScene().sun;
            return true;
        };
        // Names of rendered maps arrive in upper case, unlike light names, so RENDEREDMAP_Glow2 is
        // looked up as GLOW2.
        h.findRenderedMap = [](const std::string& name) { return name == "GLOW2" ? TheScene().glow : nullptr; };
        // The rectangle starts away from the origin on purpose for the check: Size must be 330 -
        // 10 = 320 by 260 - 20 = 240, so passing on the right and bottom edges would fail.
        h.viewportRect = [](gfx::RECT* r) {
            *r = gfx::RECT{10, 20, 330, 260};
            return true;
        };
        // These distances differ from the 1.0 and 100.0 given to SetProjection below, so Clip can
        // only match if it comes from this hook.
        h.viewportClipDistances = [](float* n, float* f) {
            *n = 0.5f;
            *f = 800.0f;
            return true;
        };
    }
    void TearDown() override {
        // Hooks and frame times are global. Without these two lines the next test would still see
        // this scene and the times 12.5 and 0.016.
        GetRendererHooks() = m_saved;
        PublishFrameTimes(0, 0);
        test::RenderFixture::TearDown();
    }
    RendererHooks m_saved;
};

// Sets the engine side up, runs a single Begin and End, then reads each parameter back from the
// effect by name. Nothing is drawn, so the checks concern what the effect holds rather than what
// reaches the screen.
TEST_F(BindingTest, EachSemanticDeliversItsEngineValue) {
    UseRecordingDevice();
    WriteFile("Shaders/Binding.fx", std::string(kBindingFx));
    auto* renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
    renderer->Initialize();
    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    asset->StoreAssetFilename(Name("Shaders\\Binding.fx"));
    ASSERT_EQ(asset->Initialize(), kOk);
    auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    e->StoreShaderEffectAsset(asset);
    ASSERT_EQ(e->Initialize(), kOk);
    ASSERT_NE(e->GetD3DEffect(), nullptr) << (test::Warnings().empty() ? "" : test::Warnings()[0]);

    auto* glow = static_cast<CTexture*>(CTexture::CreateInstance());
    glow->StoreWidth(4);
    glow->StoreHeight(4);
    glow->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_EQ(glow->Initialize(), kOk);
    Scene& s = TheScene();
    s.glow = glow;
    // The world translation is zero, so the lights at x = 3, -1 and 1 lie 3, 1 and 1 away. The
    // second and third tie, and the earlier one must win, which gives NearDir (0, 1, 0).
    s.directional = {Light({1, 0, 0}, {3, 0, 0}, {1, 0, 0, 1}), Light({0, 1, 0}, {-1, 0, 0}, {0, 1, 0, 1}),
                     Light({0, 0, 1}, {1, 0, 0}, {0, 0, 1, 1})};
    s.point = {Light({0, 0, 0}, {0, 5, 0}, {1, 1, 1, 1})};
    s.sun = Light({0, -1, 0}, {0, 10, 0}, {1, 1, 0.5f, 1}, 0.8f, 50.0f);
    // The replaced hooks never look at the context, so the address of an int will do. It only has
    // to be non-null, since a null context stops the light parameters from being updated.
    int context = 0;
    renderer->SetLightingContext(reinterpret_cast<CLightingContext*>(&context));
    CMatrix world, view, proj;
    world.SetTranslation(CVector3(0, 0, 0));
    // A scale of 2 keeps the world matrix apart from its inverse, and WV apart from V, so mixed up
    // matrix semantics show.
    world.m[0][0] = 2.0f;
    view.SetTranslation(CVector3(0, 0, 5));
    proj.SetProjection(0.8f, 1.0f, 100.0f);
    renderer->SetWorldMatrix(world);
    renderer->SetViewMatrix(view);
    renderer->SetProjectionMatrix(proj);
    renderer->SetAmbient(CColor(0.2f, 0.3f, 0.4f, 1));
    renderer->SetNamedFloat("Level", 0.6f);
    const float tone[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    renderer->SetNamedFloatFour("Tone", tone);
    PublishFrameTimes(12.5f, 0.016f);

    e->Begin();
    e->End();

    gfx::Effect* fx = e->GetD3DEffect();
    auto matrix = [&](const char* name) {
        gfx::D3DXMATRIX m{};
        fx->GetMatrix(fx->GetParameterByName(nullptr, name), &m);
        CMatrix c;
        // Copies the sixteen floats as they lie, which relies on CMatrix storing its rows in one
        // block like D3DXMATRIX.
        std::memcpy(&c.m[0][0], &m, sizeof m);
        return c;
    };
    // Takes the matrix by value, so inverting it leaves the caller's world, view or proj as it
    // was.
    auto inverse = [](CMatrix m) {
        m.Invert();
        return m;
    };
    const struct {
        const char* name;
        CMatrix want;
    } matrices[] = {{"W", world},
                    {"WI", inverse(world)},
                    {"WV", world * view},
                    {"WVP", world * view * proj},
                    {"VPI", inverse(view * proj)},
                    {"VP", view * proj},
                    {"V", view},
                    {"VI", inverse(view)},
                    {"P", proj},
                    {"PI", inverse(proj)},
                    {"NotAColour", CMatrix()}};   // a colour semantic on a matrix binds nothing
    // The comparison has no tolerance. The expected products are formed world first, then view,
    // then projection, and a different order of multiplication in the engine could already differ
    // in the last bit.
    for (const auto& m : matrices) EXPECT_TRUE(matrix(m.name).BitwiseEquals(m.want)) << m.name;

    // Parameters of type float3 read back through GetVector with w = 0, hence the zero in the last
    // column of the direction and position rows.
    const struct {
        const char* name;
        float x, y, z, w;
    } vectors[] = {
        {"Amb", 0.2f, 0.3f, 0.4f, 1},       {"Tone", 0.1f, 0.2f, 0.3f, 0.4f},
        {"NearDir", 0, 1, 0, 0},            // nearest directional: the second (tie with the third, first wins)
        {"NearDirColor", 0, 1, 0, 1},       {"NearPoint", 0, 5, 0, 0},
        {"NearPointColor", 1, 1, 1, 1},     {"Dir2", 0, 0, 1, 0},
        {"Dir1Color", 0, 1, 0, 1},          {"Dir5Color", 9, 9, 9, 9},   // beyond the list: unchanged
        {"Point0", 0, 5, 0, 0},             {"SunDir", 0, -1, 0, 0},
        {"SunPos", 0, 10, 0, 0},            {"SunColor", 1, 1, 0.5f, 1},
        {"MoonColor", 7, 7, 7, 7},          // light names keep their case
        {"Size", 320, 240, 0, 0},           {"Clip", 0.5f, 800, 0, 0},
    };
    for (const auto& v : vectors) {
        gfx::D3DXVECTOR4 got{};
        fx->GetVector(fx->GetParameterByName(nullptr, v.name), &got);
        EXPECT_EQ(got.x, v.x) << v.name;
        EXPECT_EQ(got.y, v.y) << v.name;
        EXPECT_EQ(got.z, v.z) << v.name;
        EXPECT_EQ(got.w, v.w) << v.name;
    }
    // Absent asks for a named float "Nobody" that was not set, so the 0.5 from the effect source
    // must survive.
    const struct {
        const char* name;
        float want;
    } floats[] = {{"T", 12.5f},        {"DT", 0.016f},    {"Level", 0.6f}, {"Absent", 0.5f},
                  {"SunFactor", 0.8f}, {"SunReach", 50.0f}};
    for (const auto& f : floats) {
        // No row expects -1, so a GetFloat that writes nothing is noticed.
        float got = -1;
        fx->GetFloat(fx->GetParameterByName(nullptr, f.name), &got);
        EXPECT_EQ(got, f.want) << f.name;
    }
    gfx::BaseTexture* bound = nullptr;
    fx->GetTexture(fx->GetParameterByName(nullptr, "Glow"), &bound);
    EXPECT_EQ(bound, glow->GetD3DBaseTexture());
    // GetTexture adds a reference for the caller, which has to be given back.
    if (bound) bound->Release();

    // Without a lighting context the light parameters keep what they had.
    renderer->SetLightingContext(nullptr);
    // The sun turns black after the context is gone. Had Begin still read the lights, SunColor.x
    // would now be 0 instead of 1.
    s.sun.diffuseColor = CColor(0, 0, 0, 0);
    e->Begin();
    e->End();
    gfx::D3DXVECTOR4 sun{};
    fx->GetVector(fx->GetParameterByName(nullptr, "SunColor"), &sun);
    EXPECT_EQ(sun.x, 1.0f);

    // Drops the scene's pointer to the glow texture before that texture is uninitialized.
    s = Scene();
    e->Uninitialize();
    asset->Uninitialize();
    glow->Uninitialize();
    renderer->Uninitialize();
}

}  // namespace
}  // namespace brisko
