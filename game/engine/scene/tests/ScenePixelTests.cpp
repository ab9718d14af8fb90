// A scene of frames, a light and a camera drawn on the software rasteriser through the
// renderer: the camera's matrices, the renderer's clear and lighting context, and the
// scene graph's opaque pass.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>

#include "SceneTestSupport.h"
#include "core/CFileSystem.h"
#include "core/CPackageManager.h"
#include "core/FilePaths.h"
#include "platform/gfx/GlDevice.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/RenderDevice.h"
#include "scene/CCamera.h"

namespace brisko::test {
namespace {

// Side of the square back buffer in pixels. The probe coordinates in the test are worked out for
// this size: half of it, 32 pixels, covers the 5 units visible to one side of the centre, so
// changing it moves every expected edge.
constexpr uint32_t kSize = 64;

// Bound by the renderer from its matrices, its ambient colour and the nearest point light.
const char* kLitFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 LightColor : NEARESTLIGHTPOINT0_COLOR;
float4 Ambient : AMBIENT;
struct VSIn { float3 Pos : POSITION; };
struct VSOut { float4 Pos : POSITION; };
VSOut VS(VSIn i) {
  VSOut o;
  o.Pos = mul(float4(i.Pos, 1), WorldViewProj);
  return o;
}
float4 PS() : COLOR0 { return float4(LightColor.rgb + Ambient.rgb, 1); }
technique Lit { pass P0 {
  VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS();
  ZEnable = false; CullMode = None;
} }
)";

// One position of three floats at offset 0, which matches the 12-byte rows of the vertex array
// that CLitQuad::Render passes as its stride.
const gfx::D3DVERTEXELEMENT9 kDeclaration[] = {{0, 0, gfx::D3DDECLTYPE_FLOAT3, 0, gfx::D3DDECLUSAGE_POSITION, 0},
                                               gfx::D3DDECL_END()};

// A unit quad in the frame's XY plane drawn with the shared effect at the frame's scaled
// world matrix.
class CLitQuad : public CSceneFrame {
public:
    // Fails with kGenericFailure when the renderer, the device or the shared effect is missing.
    // The world matrix goes to the renderer before the effect begins, because the shader's
    // WorldViewProj is bound from the renderer's matrices rather than set here.
    Result Render() override {
        CRenderer* renderer = CRenderer::Get();
        gfx::Device* device = GetD3DDevice();
        if (!renderer || !device || !effect) return kGenericFailure;
        CMatrix world;
        GetScaledWorldMatrix(world);
        renderer->SetWorldMatrix(world);
        // Corners in strip order, so two primitives cover the square. It runs from -1 to 1 on both
        // axes and is therefore 2 units wide before scaling; the effect turns culling off, so the
        // winding does not matter.
        const float v[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
        device->SetVertexDeclaration(declaration);
        effect->Begin();
        for (uint32_t p = 0; p < effect->GetPassCount(); ++p) {
            effect->BeginPass(p);
            device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, v, sizeof v[0]);
            effect->EndPass();
        }
        effect->End();
        return kOk;
    }
    // Shared by all quads and not owned by them. The fixture sets both pointers at the end of
    // SetUp and clears them in TearDown, before it lets go of the objects behind them.
    static CShaderEffect* effect;
    static gfx::VertexDeclaration* declaration;
};
CShaderEffect* CLitQuad::effect = nullptr;
gfx::VertexDeclaration* CLitQuad::declaration = nullptr;

// Owns the device, the temporary data folder and the one effect that the quads share. Test-created
// scene objects belong to the SceneTest base, except the quads, which are listed in m_quads.
class ScenePixelTest : public SceneTest {
protected:
    // Builds from the bottom up: device, renderer, data folder, shader asset, effect, declaration.
    // The device is published through SetD3DDevice before anything is created that looks it up
    // there, and a failed assertion leaves the later members null or empty.
    void SetUp() override {
        SceneTest::SetUp();
        std::string error;
        auto context = gfx::CreateHeadlessContext(&error);
        ASSERT_TRUE(context) << error;
        gfx::D3DPRESENT_PARAMETERS pp;
        pp.BackBufferWidth = kSize;
        pp.BackBufferHeight = kSize;
        pp.BackBufferFormat = gfx::D3DFMT_A8R8G8B8;
        pp.EnableAutoDepthStencil = true;
        pp.AutoDepthStencilFormat = gfx::D3DFMT_D24S8;
        m_device = gfx::GlDevice::Create(std::move(context), pp, &error);
        ASSERT_TRUE(m_device) << error;
        SetD3DDevice(m_device.get());
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();

        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brisko_scene_pixels_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_folder = std::string(made) + "/";
        // Kept before the directory is replaced, because the data directory is process-wide and
        // TearDown has to put the old one back.
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_folder);
        std::filesystem::create_directories(m_folder + "Shaders");
        // The temporary stream closes at the end of this statement, so the whole shader text is on
        // disk before the asset is initialised.
        std::ofstream(m_folder + "Shaders/Lit.fx") << kLitFx;
        m_asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        m_asset->StoreAssetFilename(MakeFilename("Shaders\\Lit.fx", kFolderData));
        ASSERT_EQ(m_asset->Initialize(), kOk);
        m_effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        m_effect->StoreShaderEffectAsset(m_asset);
        ASSERT_EQ(m_effect->Initialize(), kOk);
        ASSERT_NE(m_effect->GetD3DEffect(), nullptr);
        ASSERT_EQ(m_device->CreateVertexDeclaration(kDeclaration, m_declaration.put()), gfx::D3D_OK);
        CLitQuad::effect = m_effect;
        CLitQuad::declaration = m_declaration.get();
    }
    // Takes things down from the users to the used: scene objects first, then effect and asset,
    // renderer, declaration, and the device last. The null checks matter because googletest also
    // runs TearDown after a fatal failure in SetUp.
    void TearDown() override {
        SceneTest::TearDown();
        CLitQuad::effect = nullptr;
        CLitQuad::declaration = nullptr;
        if (m_effect) m_effect->Uninitialize();
        if (m_asset) m_asset->Uninitialize();
        if (CRenderer::Get()) CRenderer::Get()->Uninitialize();
        m_declaration = {};
        CPackageManager::DestroyInstance();
        CFileSystem::DestroyInstance();
        CFilename::SetDataDirectory(m_savedData);
        // The error_code overload reports a failed removal through ec and does not throw, so a
        // leftover file cannot fail the test.
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
        SetD3DDevice(nullptr);
        m_device.reset();
    }
    // Creates the quad with new instead of a class factory, so it has to be put on the live-object
    // list by hand. It is not recorded in the base fixture's list either; the test uninitialises
    // everything in m_quads itself at its end.
    CLitQuad* Quad(const std::string& name, float x, float y) {
        auto* quad = new CLitQuad();
        CObjectRegistry::Get()->AddLiveObject(quad);
        quad->Initialize();
        quad->SetName(name);
        CMatrix m;
        m.SetTranslation(CVector3(x, y, 0));
        quad->SetLocalMatrix(m);
        m_quads.push_back(quad);
        return quad;
    }
    // Reads the back buffer through a system-memory copy of the same size and format. The result
    // is row by row from the top, each value laid out as 0xAARRGGBB.
    std::vector<uint32_t> Pixels() {
        gfx::Ref<gfx::Surface> backBuffer, copy;
        EXPECT_EQ(m_device->GetBackBuffer(backBuffer.put()), gfx::D3D_OK);
        EXPECT_EQ(m_device->CreateOffscreenPlainSurface(kSize, kSize, gfx::D3DFMT_A8R8G8B8, gfx::D3DPOOL_SYSTEMMEM,
                                                        copy.put()),
                  gfx::D3D_OK);
        EXPECT_EQ(m_device->GetRenderTargetData(backBuffer.get(), copy.get()), gfx::D3D_OK);
        gfx::D3DLOCKED_RECT lr{};
        EXPECT_EQ(copy->LockRect(&lr, nullptr, 0), gfx::D3D_OK);
        std::vector<uint32_t> out(kSize * kSize);
        // Rows are copied one at a time because the locked surface's pitch may be larger than the
        // 256 bytes of pixels in a row.
        for (uint32_t y = 0; y < kSize; ++y)
            std::memcpy(&out[y * kSize], static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch, kSize * 4);
        copy->UnlockRect();
        return out;
    }

    std::unique_ptr<gfx::GlDevice> m_device;
    std::string m_folder;
    std::string m_savedData;
    CShaderEffectAsset* m_asset = nullptr;
    CShaderEffect* m_effect = nullptr;
    gfx::Ref<gfx::VertexDeclaration> m_declaration;
    CRenderer* m_renderer = nullptr;
    std::vector<CLitQuad*> m_quads;
};

// Places quads 3 units apart so that each covers its own block of pixels, then reads single pixels
// to tell drawn, scaled, hidden and empty places apart. A second frame with other light colours
// checks that the shading follows the light.
TEST_F(ScenePixelTest, FramesLightAndCameraRender) {
    CSceneGraph* graph = NewGraph();
    CSceneNode* root = graph->GetRoot();
    CLitQuad* centre = Quad("centre", 0, 0);
    CLitQuad* right = Quad("right", 3, 0);
    CLitQuad* hidden = Quad("hidden", -3, 0);
    CLitQuad* above = Quad("above", 0, 3);   // placed relative to the hidden quad
    root->AddChild(centre);
    root->AddChild(right);
    root->AddChild(hidden);
    hidden->AddChild(above);
    hidden->SetHidden(true);
    right->SetScale(CVector3(0.5f, 0.5f, 0.5f));   // draws smaller, moves nothing

    auto* light = New<CSceneLight>("lamp");
    light->SetDiffuseColor(CColor(0, 1, 0, 1));
    root->AddChild(light);
    // Sits 100 units from the origin, while the lamp stays at it. Were this white light chosen,
    // the lit probes would read white instead of green.
    auto* far = New<CSceneLight>("far");   // the nearer light wins
    far->SetDiffuseColor(CColor(1, 1, 1, 1));
    CMatrix away;
    away.SetTranslation(CVector3(0, 0, 100));
    far->SetLocalMatrix(away);
    root->AddChild(far);

    // Looking along +z from 5 units away, a quarter turn of view: 6.4 pixels per unit.
    auto* camera = New<CCamera>();
    camera->SetTarget(CVector3(0, 0, 0));
    camera->SetPosition(CVector3(0, 0, -5));
    camera->SetFOV(std::numbers::pi_v<float> / 2);
    camera->SetAspect(1.0f);
    // This loads the view into the renderer by itself. The projection is only computed by the
    // camera, so it is handed to the renderer separately below.
    camera->ApplyViewMatrix();
    camera->UpdateProjectionMatrix();
    m_renderer->SetProjectionMatrix(camera->GetProjectionMatrix());
    m_renderer->SetLightingContext(graph->GetLightingContext());

    CSceneGraph::UpdateNodes(root, 0.0f);
    // Clears to opaque blue, a colour that neither the green light nor the black default ambient
    // can produce, so background and quad cannot be confused.
    ASSERT_EQ(m_renderer->Clear(kClearTarget | kClearDepth, 0, 0, 1, 1, 1.0f), gfx::D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), gfx::D3D_OK);
    ASSERT_EQ(graph->RenderScene(), kOk);
    ASSERT_EQ(m_device->EndScene(), gfx::D3D_OK);
    const std::vector<uint32_t> px = Pixels();
    auto at = [&](int x, int y) { return px[size_t(y) * kSize + size_t(x)]; };

    const uint32_t lit = 0xFF00FF00u, clear = 0xFF0000FFu;
    // World x maps to 32 + 6.4x and world y to 32 - 6.4y. The centre quad thus spans pixels 25.6
    // to 38.4, which puts 27 and 37 inside and 40 outside. The half-size quad at x = 3 is centred
    // on 51.2 and reaches down to 35.2, so row 36 is clear. The child of the hidden quad lands at
    // (-3, 3), near pixel (13, 13): hiding a frame skips its own drawing but not its children's.
    struct Probe {
        const char* what;
        int x, y;
        uint32_t expected;
    } probes[] = {
        {"centre quad", 32, 32, lit},
        {"centre quad edge inside", 27, 37, lit},
        {"beside the centre quad", 40, 32, clear},
        {"right quad, half size", 51, 32, lit},
        {"right quad beyond its half size", 51, 36, clear},
        {"hidden quad", 13, 32, clear},
        {"child of the hidden quad", 13, 13, lit},
        {"corner", 1, 62, clear},
    };
    for (const Probe& p : probes) EXPECT_EQ(at(p.x, p.y), p.expected) << p.what;

    // A light's colour and the scene ambient it carries reach the drawing.
    light->SetDiffuseColor(CColor(1, 0, 0, 1));
    light->SetAmbientColor(CColor(0, 0, 0.5f, 1));
    // Black this time, so the blue read below can only come from the ambient colour and not from
    // the background.
    m_renderer->Clear(kClearTarget | kClearDepth, 0, 0, 0, 1, 1.0f);
    m_device->BeginScene();
    graph->RenderScene();
    m_device->EndScene();
    const uint32_t mixed = Pixels()[32 * kSize + 32];
    EXPECT_EQ((mixed >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ((mixed >> 8) & 0xFF, 0u);
    // Half intensity is 127.5 of 255, which may round either way, hence the tolerance of 1.
    EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 128, 1);
    // The renderer outlives the graph in TearDown, so it must not keep pointing at the graph's
    // lighting context.
    m_renderer->SetLightingContext(nullptr);
    for (CLitQuad* q : m_quads) q->Uninitialize();
}

}  // namespace
}  // namespace brisko::test
