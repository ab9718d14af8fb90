/*
 * Compiles small effect sources held in strings and hands tests initialised shader objects whose
 * parameters they can read back. SetUp prepares the classes, the device and the renderer, and the
 * helpers rely on all three. What the helpers create goes into two lists, and TearDown
 * uninitialises the shaders first, then the assets they were built on, then the renderer.
 */
#pragma once
// Effects compiled from test sources on the software OpenGL device, for the hit effects and the
// screen flashes.
#include <string>
#include <vector>

#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CObjectRef.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderGroup.h"
#include "wall/WallClasses.h"

namespace brisko::test {

// Every flash technique, and the hit effects' "Lerper".
inline const char* kFlashFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Lerper = 0;
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : COLOR0 { return float4(Lerper, 0, 0, 1); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// No flash technique but the default one, and no "Lerper".
inline const char* kPlainFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : COLOR0 { return float4(1, 1, 1, 1); }
technique Plain { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

class WallEffectFixture : public RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        RegisterWallClasses();
        UseGlDevice();
        // Created after the device is chosen, so that the renderer initialises against the GL
        // device.
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
    }
    void TearDown() override {
        for (CBaseClass* o : m_owned) o->Uninitialize();
        for (CObjectRef& a : m_assets)
            if (a.Get()) a.Get()->Uninitialize();
        // Drops the references while the renderer is still up; it goes down in the next step.
        m_assets.clear();
        m_renderer->Uninitialize();
        RenderFixture::TearDown();
    }
    template <typename T>
    T* Own(T* o) {
        // Takes over the clean-up alone: the caller initialises the object and must not
        // uninitialise it, since TearDown does.
        m_owned.push_back(o);
        return o;
    }
    CShaderEffect* Effect(const std::string& relative, const char* source, const std::string& technique) {
        WriteFile(relative, source);
        auto* a = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        std::string dataPath = relative;
        // The file is written with forward slashes but the asset is named with backslashes:
        // "fx/a.fx" is stored as "fx\a.fx".
        for (char& c : dataPath)
            if (c == '/') c = '\\';
        a->StoreAssetFilename(Name(dataPath));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; after a failure the helper carries on.
        EXPECT_EQ(a->Initialize(), kOk);
        m_assets.emplace_back(a);
        auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        e->StoreShaderEffectAsset(a);
        e->StoreTechnique(technique);
        // Asset and technique have to be set before this call, which builds the effect from them.
        EXPECT_EQ(e->Initialize(), kOk);
        EXPECT_NE(e->GetD3DEffect(), nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
        return Own(e);
    }
    CShaderGroup* Group(std::initializer_list<CShader*> shaders) {
        auto* g = Own(static_cast<CShaderGroup*>(CShaderGroup::CreateInstance()));
        g->Initialize();
        for (CShader* s : shaders) g->AddShader(s);
        return g;
    }
    static float Lerper(CShaderEffect* e) {
        // Stays -1 when the read writes nothing, which differs from the 0 that kFlashFx gives
        // Lerper at the start.
        float v = -1.0f;
        e->GetD3DEffect()->GetFloat(e->GetD3DEffect()->GetParameterByName(nullptr, "Lerper"), &v);
        return v;
    }
    float Named(const std::string& name) const {
        float v = -1.0f;
        m_renderer->GetNamedFloat(name, v);
        return v;
    }

    CRenderer* m_renderer = nullptr;
    std::vector<CBaseClass*> m_owned;
    std::vector<CObjectRef> m_assets;
};

}  // namespace brisko::test
