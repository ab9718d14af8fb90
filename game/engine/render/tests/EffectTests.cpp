/*
 * Runs shader effects from source file to drawn pixel: parsing semantics, choosing techniques,
 * sending parameters, exposing them as properties, saving, reloading and binding textures. An
 * asset holds the bytes of an effect file, an effect makes its device effect from that asset, and
 * the renderer, its hooks and the effect's own properties supply the values that Begin sends. A
 * counting wrapper around the device effect shows which calls go out, and a recording device shows
 * what reaches the device. Tests that look at pixels or load packages use the GL device instead.
 * The order is asset first, then effect, then values, then Begin, passes and End.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "brisko_render_testing/CountingEffect.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CPackage.h"
#include "core/PropertyRegistration.h"
#include "platform/gfx/TextureFile.h"
#include "platform/os/Files.h"
#include "render/AssetFileKinds.h"
#include "render/CFogTuning.h"
#include "render/CRenderStates.h"
#include "render/CVisualTuning.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectTechnique.h"
#include "render/CShaderGroup.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "render/CVertexDeclaration.h"
#include "render/RendererHooks.h"

namespace brisko {

namespace {

using test::CountingEffect;
using test::Warnings;

// The output colour is TintColor * Strength * Gain; the other parameters are read but multiplied
// by zero. The three techniques cover transparency left out, true and false, and Glass has two
// passes, so a pass count tells it from the others. Several tests depend on the exact number and
// order of the parameters, and one searches this text for the UIName of Strength.
const char* kFx = R"(
float4x4 World : WORLD;
float4x4 WorldViewProj : WorldViewProjection;
float4 AmbientColor : AMBIENT;
float Flash : FLOATBYNAME_RedFlash = 0.75;
float4 PausedColor : FLOATFOURBYNAME_PausedFlashColor;
float3 SunDir : LIGHTDIRECTIONAL0_DIRECTION;
float4 SunColor : LightDirectional0_Color;
float4 FogColor : FOG_COLOR;
float FogDepth : FOG_DEPTHFACTOR;
float4 ScreenSize : SCREENSIZE;
float4 TintColor < string UIName = "Tint"; > = {1, 0, 0, 1};
float Strength < string UIName = "Strength"; float UIMin = 0.5; float UIMax = 4; float UIStep = 0.25; > = 2;
float Gain = 1;
int Steps = 3;
bool Enabled = true;
float4 Offset = {0, 0, 0, 0};
float2 Scale2 = {1, 1};
texture DiffuseMap < string UIName = "Diffuse"; >;
texture NormalMap;
sampler2D DiffuseSampler = sampler_state { Texture = <DiffuseMap>; MinFilter = Point; MagFilter = Point; };
sampler2D NormalSampler = sampler_state { Texture = <NormalMap>; MinFilter = Point; MagFilter = Point; };
struct VSOut { float4 Pos : POSITION; float4 Color : COLOR0; };
VSOut VS(float3 p : POSITION) {
  VSOut o;
  o.Pos = mul(float4(p, 1), WorldViewProj) + mul(float4(p, 1), World) * 0;
  o.Color = TintColor * Strength * Gain + (AmbientColor + PausedColor + SunColor + FogColor + ScreenSize + Offset) * 0
          + float4(SunDir, Flash + FogDepth + Steps + Enabled) * 0 + float4(Scale2, 0, 0) * 0;
  return o;
}
float4 PS(float4 c : COLOR0) : COLOR0 {
  return c + (tex2D(DiffuseSampler, float2(0.5, 0.5)) + tex2D(NormalSampler, float2(0.5, 0.5))) * 0;
}
technique Opaque { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = false; CullMode = None; } }
technique Glass < bool IsTransparent = true; > {
  pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
  pass P1 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }
}
technique Plain < bool IsTransparent = false; > { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// The scene's lights as the test hands them to the effects.
std::vector<LightValues>& Directional() {
    // Shared by the capture-free hook lambdas and the tests, and kept between tests, so SetUp
    // empties it.
    static std::vector<LightValues> lights;
    return lights;
}

// Provides a renderer, counted effects and hook-fed lights, plus helpers for making assets and
// effects. Device creation is left to the test, which has to do it before making an effect.
class EffectTest : public test::RenderFixture {
protected:
    void SetUp() override {
        test::RenderFixture::SetUp();
        m_renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        m_renderer->Initialize();
        CountingEffect::Counts().clear();
        // Has to be in place before a test makes an effect, so that the effect it gets is the
        // counting one.
        CPlatformShaderEffect::SetEffectFilter(&CountingEffect::Wrap);
        Directional().clear();
        RendererHooks& hooks = GetRendererHooks();
        // hooks is a reference to the global table, so the copy must be taken before the lambdas
        // are assigned.
        m_savedHooks = hooks;
        // Lists other than the directional one are empty here, so point light semantics find
        // nothing.
        hooks.lightCount = [](const CLightingContext*, int32_t list) {
            return list == LIGHT_LIST_Directional ? static_cast<int32_t>(Directional().size()) : 0;
        };
        hooks.lightAt = [](const CLightingContext*, int32_t list, int32_t i, LightValues* out) {
            if (list != LIGHT_LIST_Directional || i < 0 || size_t(i) >= Directional().size()) return false;
            *out = Directional()[size_t(i)];
            return true;
        };
    }
    void TearDown() override {
        // Assets a test did not release itself (references clear when their target goes).
        for (CObjectRef& a : m_assets)
            if (a.Get()) a.Get()->Uninitialize();
        // An asset that a test already uninitialized has left a null reference behind and was
        // skipped by the loop.
        m_assets.clear();
        GetRendererHooks() = m_savedHooks;
        CPlatformShaderEffect::SetEffectFilter(nullptr);
        m_renderer->Uninitialize();
        // The flag is static. Left on, it would make later tests stop the program whenever an
        // asset has no compiled file.
        CShaderEffectAsset::SetExpectCompiled(false);
        test::RenderFixture::TearDown();
    }

    // Writes the source and makes an initialized asset for it. The data path uses backslashes, so
    // "Shaders/Test.fx" becomes "Shaders\Test.fx". Initialize is expected to succeed even for
    // source that does not compile, and TearDown releases the asset if the test has not.
    CShaderEffectAsset* Asset(const std::string& relative, const std::string& source) {
        WriteFile(relative, source);
        auto* a = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
        std::string dataPath = relative;
        for (char& c : dataPath)
            if (c == '/') c = '\\';
        a->StoreAssetFilename(Name(dataPath));
        EXPECT_EQ(a->Initialize(), kOk);
        m_assets.emplace_back(a);
        return a;
    }
    // The asset and technique are stored before Initialize, which makes the device effect from
    // them. An empty technique name selects the first technique. The effect is not remembered for
    // TearDown, so the caller has to uninitialize it.
    CShaderEffect* Effect(CShaderEffectAsset* asset, const std::string& technique = "") {
        auto* e = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
        e->StoreShaderEffectAsset(asset);
        e->StoreTechnique(technique);
        EXPECT_EQ(e->Initialize(), kOk);
        return e;
    }
    // One draw's worth of effect calls.
    static void Pass(CShader* s) {
        s->Begin();
        // An effect without a device effect reports zero passes, so the loop is skipped and the
        // tests can call this on empty effects too.
        for (uint32_t p = 0; p < s->GetPassCount(); ++p) {
            s->BeginPass(p);
            s->EndPass();
        }
        s->End();
    }
    // Vertices of one FLOAT3 position.
    static CVertexDeclaration* PositionDeclaration() {
        auto* decl = static_cast<CVertexDeclaration*>(CVertexDeclaration::CreateInstance());
        decl->SetElementCount(1);
        decl->SetElement(0, 0, VERTEX_TYPE_Float3, VERTEX_USAGE_Position, 0);
        // A declaration that fails to initialize is released here, so callers only need to check
        // for null.
        if (decl->Initialize() == kOk) return decl;
        decl->Uninitialize();
        return nullptr;
    }
    // Returns null for an unknown name. Get and Set below use the result unchecked, so they need a
    // property that exists.
    static CPropertyInfo* Prop(CBaseClass* o, const std::string& name) { return o->FindProperty(name); }
    template <typename T>
    static T Get(CBaseClass* o, const std::string& name) {
        T v{};
        Prop(o, name)->GetValueAccessor()->GetValue(o, &v);
        return v;
    }
    template <typename T>
    static void Set(CBaseClass* o, const std::string& name, T v) {
        // Goes through the property's accessor as an editor would, so read-only rules and texture
        // listening apply.
        Prop(o, name)->GetValueAccessor()->SetValue(o, &v);
    }
    // Asks the device effect itself, by parameter name, so it shows what was sent rather than what
    // the property stores. The parameter is TintColor where the property is Tint.
    static gfx::D3DXVECTOR4 EffectVector(CShaderEffect* e, const char* name) {
        gfx::D3DXVECTOR4 v{};
        e->GetD3DEffect()->GetVector(e->GetD3DEffect()->GetParameterByName(nullptr, name), &v);
        return v;
    }

    CRenderer* m_renderer = nullptr;
    RendererHooks m_savedHooks;
    // References instead of plain pointers, because a test or an unloaded package may end an asset
    // before TearDown runs.
    std::vector<CObjectRef> m_assets;
};

TEST(SemanticTest, KindsIndicesAndNames) {
    struct Case {
        const char* semantic;
        int32_t kind, index;
        const char* name;
    };
    // A trailing number becomes the index yet stays part of the name: Lamp2 gives index 2 and name
    // "Lamp2". Rendered map names are turned to upper case, while light and float names keep
    // theirs. A number where none belongs, as in WORLD2, gives no kind but still reports index 2,
    // and LIGHTPOINT_POSITION gives no kind because its number is missing.
    const Case cases[] = {
        {"WORLD", SEMANTIC_World, -1, ""},
        {"world", SEMANTIC_World, -1, ""},
        {"WorldViewProjection", SEMANTIC_WorldViewProjection, -1, ""},
        {"VIEWPROJECTIONINVERSE", SEMANTIC_ViewProjectionInverse, -1, ""},
        {"LIGHTDIRECTIONAL1_COLOR", SEMANTIC_LightDirectionalColor, 1, ""},
        {"lightdirectional1_color", SEMANTIC_LightDirectionalColor, 1, ""},
        {"LIGHTPOINT3_POSITION", SEMANTIC_LightPointPosition, 3, ""},
        {"NEARESTLIGHTPOINT0_COLOR", SEMANTIC_NearestLightPointColor, 0, ""},
        {"LIGHTBYNAME_COLOR_Sun", SEMANTIC_LightByNameColor, -1, "Sun"},
        {"LIGHTBYNAME_DIFFUSECOLOR_Lamp2", SEMANTIC_LightByNameDiffuseColor, 2, "Lamp2"},
        {"LIGHTBYNAME_DIFFUSEMAXDISTANCE_Lamp", SEMANTIC_LightByNameDiffuseMaxDistance, -1, "Lamp"},
        {"RENDEREDMAP_Glow2", SEMANTIC_RenderedMap, 2, "GLOW2"},
        {"RenderedMap_current", SEMANTIC_RenderedMap, -1, "CURRENT"},
        {"FLOATBYNAME_RedFlash", SEMANTIC_FloatByName, -1, "RedFlash"},
        {"FLOATFOURBYNAME_PausedFlashColor", SEMANTIC_FloatFourByName, -1, "PausedFlashColor"},
        {"SCREENSIZE", SEMANTIC_RenderTargetSize, -1, ""},
        {"RenderTargetSize", SEMANTIC_RenderTargetSize, -1, ""},
        {"DELTATIME", SEMANTIC_DeltaTime, -1, ""},
        {"FOG_MAXIMUMDEPTHATTENUATION", SEMANTIC_FogMaximumDepthAttenuation, -1, ""},
        {"CLIPPLANEDISTANCES", SEMANTIC_ClipPlaneDistances, -1, ""},
        {"WORLD2", SEMANTIC_None, 2, ""},
        {"LIGHTPOINT_POSITION", SEMANTIC_None, -1, ""},
        {"POSITION", SEMANTIC_None, -1, ""},
        {"", SEMANTIC_None, -1, ""},
    };
    for (const Case& c : cases) {
        const auto parsed = CPlatformShaderEffect::ParseSemantic(c.semantic);
        EXPECT_EQ(parsed.kind, c.kind) << c.semantic;
        EXPECT_EQ(parsed.index, c.index) << c.semantic;
        EXPECT_EQ(parsed.name, c.name) << c.semantic;
    }
}

TEST_F(EffectTest, FirstTechniqueByDefaultAndTransparencyFollowsTheTechnique) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    ASSERT_NE(e->GetD3DEffect(), nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
    EXPECT_EQ(e->GetTechnique(), "Opaque");
    EXPECT_FALSE(e->IsTransparent());
    ASSERT_EQ(e->GetTechniques().size(), 3u);
    EXPECT_EQ(e->GetTechniques()[1]->GetName(), "Glass");
    EXPECT_TRUE(e->HasTechnique("Plain"));
    // Technique names are matched with their case, unlike semantics.
    EXPECT_FALSE(e->HasTechnique("plain"));

    struct Step {
        const char* asked;
        const char* now;
        bool transparent;
        uint32_t passes;
    };
    // The middle step asks for a technique that does not exist: name, transparency and pass count
    // must stay those of Glass. Plain is then marked not transparent, which has to clear the flag
    // that Glass set.
    const Step steps[] = {{"Glass", "Glass", true, 2}, {"Missing", "Glass", true, 2}, {"Plain", "Plain", false, 1}};
    for (const Step& s : steps) {
        e->SetTechnique(s.asked);
        EXPECT_EQ(e->GetTechnique(), s.now) << s.asked;
        EXPECT_EQ(e->IsTransparent(), s.transparent) << s.asked;
        EXPECT_EQ(e->GetPassCount(), s.passes) << s.asked;
    }
    e->Uninitialize();
}

TEST_F(EffectTest, SwitchedTechniqueIsRestoredAfterAReload) {
    UseRecordingDevice();
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    CShaderEffect* e = Effect(asset, "Glass");
    EXPECT_EQ(e->GetTechnique(), "Glass");
    EXPECT_TRUE(e->IsTransparent());
    // The reload has to bring back this later choice, not the "Glass" the effect was created with.
    e->SetTechnique("Plain");
    gfx::Effect* before = e->GetD3DEffect();
    ASSERT_EQ(e->ReloadEffect(), kOk);
    EXPECT_NE(e->GetD3DEffect(), before);
    EXPECT_EQ(e->GetTechnique(), "Plain");
    EXPECT_EQ(e->GetPassCount(), 1u);
    gfx::D3DXTECHNIQUE_DESC d{};
    // Looks at the device effect's current technique as well, since the name kept by the object
    // could be right while the new effect still stood on its first technique.
    e->GetD3DEffect()->GetTechniqueDesc(e->GetD3DEffect()->GetCurrentTechnique(), &d);
    EXPECT_STREQ(d.Name, "Plain");
    EXPECT_EQ(e->GetTechniques().size(), 3u);
    e->Uninitialize();
}

// Counts effect and device calls over a first pass and then over single changes, to hold the cost
// of a Begin: a value goes out when it differs from the one last sent, and otherwise not at all.
TEST_F(EffectTest, UnchangedValuesCostNoCallsAndEachBeginUsesOneBlockAndOneCommit) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    ASSERT_NE(e->GetD3DEffect(), nullptr);
    auto* tuning = static_cast<CVisualTuning*>(CVisualTuning::CreateInstance());
    auto* fog = static_cast<CFogTuning*>(CFogTuning::CreateInstance());
    tuning->SetFogTuning(fog);
    m_renderer->SetVisualTuning(tuning);
    LightValues sun;
    sun.world.SetIdentity();
    sun.diffuseColor = CColor(1, 1, 0, 1);
    Directional().push_back(sun);
    CMatrix world;
    world.SetTranslation(CVector3(1, 2, 3));
    m_renderer->SetWorldMatrix(world);
    int context = 0;   // the lights come from the hooks; any context stands for the scene's
    m_renderer->SetLightingContext(reinterpret_cast<CLightingContext*>(&context));

    CountingEffect::Counts().clear();
    Pass(e);   // first Begin: every bound value goes out
    // World and WorldViewProj, the two matrix parameters.
    EXPECT_EQ(CountingEffect::Count("SetMatrix"), 2);
    EXPECT_EQ(CountingEffect::Count("SetVector"), 5);   // ambient, sun direction and colour, fog colour, tint
    EXPECT_EQ(CountingEffect::Count("SetFloat"), 3);    // strength and gain, fog depth; the flash is absent
    EXPECT_GE(d->CountOf("SetShaderConstants"), 1u);

    // One step of the run. The steps build on each other, so "fog again" checks that the value
    // sent in the step before is now remembered.
    struct Change {
        const char* what;
        void (*apply)(CRenderer*, CFogTuning*);
        const char* call;   // the effect calls the change costs, null when none
        int count;
    };
    // Setting an equal world matrix costs nothing, because values are compared rather than the act
    // of setting. A new world matrix costs two calls, as it also changes the combined matrix. A
    // new light colour costs one, since the light's direction is unchanged.
    const Change changes[] = {
        {"nothing", [](CRenderer*, CFogTuning*) {}, nullptr, 0},
        {"same world", [](CRenderer* r, CFogTuning*) { r->SetWorldMatrix(r->GetWorldMatrix()); }, nullptr, 0},
        {"world", [](CRenderer* r, CFogTuning*) { r->SetWorldMatrix(CMatrix(2.0f)); }, "SetMatrix", 2},
        {"light", [](CRenderer*, CFogTuning*) { Directional()[0].diffuseColor = CColor(0, 1, 0, 1); }, "SetVector", 1},
        {"fog", [](CRenderer*, CFogTuning* f) { f->SetDepthFactor(0.75f); }, "SetFloat", 1},
        {"fog again", [](CRenderer*, CFogTuning*) {}, nullptr, 0},
    };
    for (const Change& c : changes) {
        c.apply(m_renderer, fog);
        // Cleared after the change is applied, so the counts cover the pass alone.
        CountingEffect::Counts().clear();
        d->ClearCalls();
        Pass(e);
        // The block, the commit and the Begin happen once even when no value changed; only the
        // value calls inside the block fall away.
        EXPECT_EQ(CountingEffect::Count("BeginParameterBlock"), 1) << c.what;
        EXPECT_EQ(CountingEffect::Count("ApplyParameterBlock"), 1) << c.what;
        EXPECT_EQ(CountingEffect::Count("CommitChanges"), 1) << c.what;
        EXPECT_EQ(CountingEffect::Count("Begin"), 1) << c.what;
        // The sum over the four kinds is checked as well as the expected kind, so a change that
        // also sent something unrelated would fail.
        const int calls = CountingEffect::Count("SetMatrix") + CountingEffect::Count("SetVector") +
                          CountingEffect::Count("SetFloat") + CountingEffect::Count("SetTexture");
        if (c.call) {
            EXPECT_EQ(calls, c.count) << c.what;
            EXPECT_EQ(CountingEffect::Count(c.call), c.count) << c.what;
            EXPECT_GE(d->CountOf("SetShaderConstants"), 1u) << c.what;
        } else {
            EXPECT_EQ(calls, 0) << c.what;
            EXPECT_EQ(d->CountOf("SetShaderConstants"), 0u) << c.what;   // no device call either
        }
    }
    // The renderer lets go of the tuning before it is uninitialized, and of the context before the
    // local int goes out of scope.
    m_renderer->SetVisualTuning(nullptr);
    m_renderer->SetLightingContext(nullptr);
    tuning->Uninitialize();
    fog->Uninitialize();
    e->Uninitialize();
}

TEST_F(EffectTest, ApplyParametersBetweenDrawsSendsOnlyTheChangedBindings) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    EXPECT_TRUE(e->HasParameter("World"));
    EXPECT_FALSE(e->HasParameter("Tint"));   // the display name is not the parameter's name
    e->Begin();
    e->BeginPass(0);
    // Cleared inside the open pass, so the counts from here on belong to the two ApplyParameters
    // calls and not to Begin.
    CountingEffect::Counts().clear();
    d->ClearCalls();
    e->ApplyParameters();   // nothing changed since Begin
    EXPECT_EQ(CountingEffect::Count("SetMatrix"), 0);
    EXPECT_EQ(d->CountOf("SetShaderConstants"), 0u);
    CMatrix world;
    world.SetTranslation(CVector3(4, 0, 0));
    m_renderer->SetWorldMatrix(world);
    e->ApplyParameters();
    EXPECT_EQ(CountingEffect::Count("SetMatrix"), 2);
    // One block and one commit for each ApplyParameters call, including the first one that had
    // nothing to send.
    EXPECT_EQ(CountingEffect::Count("BeginParameterBlock"), 2);
    EXPECT_EQ(CountingEffect::Count("CommitChanges"), 2);
    EXPECT_GE(d->CountOf("SetShaderConstants"), 1u);   // committed inside the pass
    e->EndPass();
    e->End();
    e->Uninitialize();
}

TEST_F(EffectTest, PendingRenderStatesAreCommittedRightBeforeTheEffectBegins) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    // Static, so that the capture-free hook lambda below can write to it; cleared because it would
    // otherwise keep its entries if the test ran again.
    static std::vector<std::string> order;
    order.clear();
    GetRendererHooks().commitRenderStates = [] {
        order.push_back("commit after " + std::to_string(CountingEffect::Count("CommitChanges")) + " parameter commits, " +
                        std::to_string(CountingEffect::Count("Begin")) + " begins");
    };
    CountingEffect::Counts().clear();
    Pass(e);
    // The single entry fixes the order: parameters are committed, then pending render states, then
    // the device effect begins. Render states flushed after the effect's Begin could overwrite
    // states that the technique sets.
    EXPECT_EQ(order, (std::vector<std::string>{"commit after 1 parameter commits, 0 begins"}));
    CShaderEffect* empty = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    ASSERT_EQ(empty->Initialize(), kOk);
    Pass(empty);   // no effect: nothing is begun and nothing committed
    EXPECT_EQ(order.size(), 1u);
    empty->Uninitialize();
    e->Uninitialize();
}

TEST_F(EffectTest, ParametersBecomePropertiesWithTheirRangesAndAccess) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    struct Row {
        const char* name;
        int32_t type;
        bool readOnly;
    };
    // The properties follow the order of the file. Out of 19 parameters 13 appear: the two
    // matrices, SunDir, ScreenSize, Offset and Scale2 get none. A UIName replaces the parameter's
    // name, so TintColor is listed as Tint, while Gain and NormalMap have no UIName and keep
    // theirs.
    const Row rows[] = {{"AmbientColor", kTypeColor, false}, {"Flash", kTypeFloat, true},
                        {"PausedColor", kTypeColor, true},   {"SunColor", kTypeColor, false},
                        {"FogColor", kTypeColor, false},     {"FogDepth", kTypeFloat, true},
                        {"Tint", kTypeColor, false},         {"Strength", kTypeFloat, false},
                        {"Gain", kTypeFloat, false},         {"Steps", kTypeInt, false},
                        {"Enabled", kTypeBool, false},       {"Diffuse", kTypeObjectPointer, false},
                        {"NormalMap", kTypeObjectPointer, false}};
    const auto& extra = e->GetExtraProperties();
    ASSERT_EQ(extra.size(), std::size(rows));
    for (size_t i = 0; i < extra.size(); ++i) {
        EXPECT_EQ(extra[i]->GetName(), rows[i].name);
        EXPECT_EQ(extra[i]->GetTypeCode(), rows[i].type) << rows[i].name;
        EXPECT_EQ(extra[i]->GetValueAccessor()->IsReadOnly(), rows[i].readOnly) << rows[i].name;
        // Read-only values come from the engine, so they are not saved.
        EXPECT_EQ(extra[i]->IsSaved(), !rows[i].readOnly) << rows[i].name;
    }
    EXPECT_EQ(Prop(e, "Diffuse")->GetTypeName(), "CTextureBaseAsset");
    EXPECT_EQ(Prop(e, "Strength")->GetMinimum(), 0.5f);
    EXPECT_EQ(Prop(e, "Strength")->GetMaximum(), 4.0f);
    EXPECT_EQ(Prop(e, "Strength")->GetStep(), 0.25f);
    // Gain has no range annotations, so it falls back to a maximum of 1 and a step of 0.01.
    EXPECT_EQ(Prop(e, "Gain")->GetMaximum(), 1.0f);
    EXPECT_EQ(Prop(e, "Gain")->GetStep(), 0.01f);
    EXPECT_TRUE(CShaderEffect::GetClassInfo()->HasPropertyListChanged());

    // Editable parameters start from the property defaults, not the file's values; read-only ones
    // show what the effect holds.
    EXPECT_EQ(Get<CColor>(e, "Tint"), CColor(0, 0, 0, 1));
    EXPECT_EQ(Get<float>(e, "Strength"), 0.0f);
    Pass(e);
    // The file says red, {1, 0, 0, 1}, but the first pass sends the property's default and
    // overwrites it, so x is 0.
    EXPECT_EQ(EffectVector(e, "TintColor").x, 0.0f);
    EXPECT_EQ(Get<float>(e, "Flash"), 0.75f);
    // From now on the renderer knows a value for Flash. Before this, the 0.75 of the file stayed
    // in place because there was nothing to send.
    m_renderer->SetNamedFloat("RedFlash", 0.25f);
    Set<CColor>(e, "Tint", CColor(0, 1, 0, 1));
    Set<float>(e, "Flash", 9.0f);   // read only: ignored
    Pass(e);
    Pass(e);
    EXPECT_EQ(Get<float>(e, "Flash"), 0.25f);
    EXPECT_EQ(EffectVector(e, "TintColor").y, 1.0f);
    // Reads the effect directly: it must hold the renderer's 0.25, neither the file's 0.75 nor the
    // 9 that was refused.
    float flash = 0.0f;
    e->GetD3DEffect()->GetFloat(e->GetD3DEffect()->GetParameterByName(nullptr, "Flash"), &flash);
    EXPECT_EQ(flash, 0.25f);
    e->Uninitialize();
}

// Sends an effect, its asset and a texture asset through a package and compares the loaded copy.
// The three go into the same package, so the loaded effect's references can lead to loaded
// objects.
TEST_F(EffectTest, FreeParametersAreSavedWithTheObjectAndLoadedBack) {
    gfx::GlDevice* d = UseGlDevice();
    ASSERT_NE(d, nullptr);
    WriteFile("Shaders/Test.fx", std::string(kFx));
    CPackageManager* pm = CPackageManager::Get();
    CPackage* p = pm->CreatePackage(Name("Effects.pkg"));
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    auto* tex = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    p->AddObject(asset);
    p->AddObject(tex);
    CShaderEffect* e = Effect(asset, "Glass");
    p->AddObject(e);
    e->SetName("Glassy");
    // These values differ from the file's {1, 0, 0, 1}, 2 and 3 for Tint, Strength and Steps, so a
    // match after loading must come from the package.
    Set<CColor>(e, "Tint", CColor(0, 1, 1, 1));
    Set<float>(e, "Strength", 3.0f);
    Set<int32_t>(e, "Steps", 5);
    Set<bool>(e, "Enabled", true);
    Set<CBaseClass*>(e, "Diffuse", tex);
    ASSERT_EQ(pm->SavePackage(p), kOk);
    // The package is unloaded before it is read again, so the file is what supplies the objects
    // below. The pointers asset, tex and e are not used after this.
    pm->UnloadPackageAt(pm->IndexOfPackage(p));

    CPackage* loaded = pm->LoadPackageFile(Name("Effects.pkg"));
    ASSERT_NE(loaded, nullptr);
    CShaderEffect* back = nullptr;
    CBaseClass* texBack = nullptr;
    // Finds the objects by class instead of by index, so the test does not depend on their order
    // in the package.
    for (int32_t i = 0; i < loaded->GetObjectCount(); ++i) {
        CBaseClass* o = loaded->GetObjectAt(i);
        if (o && o->IsKindOf("CShaderEffect")) back = static_cast<CShaderEffect*>(o);
        if (o && o->IsKindOf("CTextureAsset")) texBack = o;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GetD3DEffect(), nullptr);
    EXPECT_EQ(back->GetTechnique(), "Glass");
    EXPECT_EQ(Get<CColor>(back, "Tint"), CColor(0, 1, 1, 1));
    EXPECT_EQ(Get<float>(back, "Strength"), 3.0f);
    EXPECT_EQ(Get<int32_t>(back, "Steps"), 5);
    EXPECT_TRUE(Get<bool>(back, "Enabled"));
    // The reference must lead to the texture asset that was loaded with the effect.
    EXPECT_EQ(Get<CBaseClass*>(back, "Diffuse"), texBack);
    Pass(back);
    EXPECT_EQ(EffectVector(back, "TintColor").z, 1.0f);
    // Any warning raised while saving, loading or drawing counts as a failure and is printed.
    for (const std::string& w : Warnings()) ADD_FAILURE() << w;
    pm->UnloadPackageAt(pm->IndexOfPackage(loaded));
}

TEST_F(EffectTest, ReloadKeepsValuesOfUnchangedParametersAndRemakesRenamedOnes) {
    UseRecordingDevice();
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    CShaderEffect* e = Effect(asset);
    Set<CColor>(e, "Tint", CColor(0, 0, 1, 1));
    Set<float>(e, "Strength", 2.5f);
    std::string renamed = kFx;
    // The 19 characters are UIName = "Strength" with its quotes. The range annotations behind it
    // stay, so the display name is all that changes.
    renamed.replace(renamed.find("UIName = \"Strength\""), 19, "UIName = \"Power\"");
    WriteFile("Shaders/Test.fx", renamed);
    ASSERT_EQ(e->ReloadEffect(), kOk);
    EXPECT_EQ(Prop(e, "Strength"), nullptr);
    ASSERT_NE(Prop(e, "Power"), nullptr);
    // Values are carried over by property name. Power is new to the effect, so it starts at 0
    // instead of taking Strength's 2.5.
    EXPECT_EQ(Get<float>(e, "Power"), 0.0f);
    EXPECT_EQ(Get<CColor>(e, "Tint"), CColor(0, 0, 1, 1));
    EXPECT_EQ(e->GetExtraProperties().size(), 13u);
    Pass(e);
    // The reload made a new device effect, so the kept Tint has to be sent again; blue is 1 only
    // if that happens.
    EXPECT_EQ(EffectVector(e, "TintColor").z, 1.0f);
    e->Uninitialize();
}

TEST_F(EffectTest, FailedRecompileKeepsTheEffectOrLeavesNoTechniqueBehind) {
    UseRecordingDevice();
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    CShaderEffect* e = Effect(asset, "Glass");
    gfx::Effect* before = e->GetD3DEffect();
    WriteFile("Shaders/Test.fx", std::string("float4 Broken : COLOR = ;\n technique T { pass P { } "));
    Warnings().clear();
    // Reloading reports success although the source does not compile: the effect simply carries on
    // with what it had.
    EXPECT_EQ(e->ReloadEffect(), kOk);
    ASSERT_EQ(Warnings().size(), 1u);   // the compiler's text
    EXPECT_EQ(e->GetD3DEffect(), before);
    EXPECT_EQ(e->GetTechnique(), "Glass");
    EXPECT_EQ(e->GetPassCount(), 2u);
    EXPECT_EQ(e->GetTechniques().size(), 3u);
    CountingEffect::Counts().clear();
    Pass(e);
    EXPECT_EQ(CountingEffect::Count("BeginPass"), 2);

    // A new asset that does not compile: the effect is released and nothing dangles.
    CShaderEffectAsset* broken = Asset("Shaders/Broken.fx", "technique T { pass P { VertexShader = nothing; } }");
    // Unlike a failed reload, a change of asset must not keep the old effect, as that belongs to
    // another asset.
    e->SetShaderEffectAsset(broken);
    EXPECT_EQ(e->GetD3DEffect(), nullptr);
    // The list keeps its length with null slots until the next effect is made.
    EXPECT_EQ(e->GetTechniques(), std::vector<CShaderEffectTechnique*>(3, nullptr));
    EXPECT_EQ(e->GetTechniqueAt(0), nullptr);
    EXPECT_FALSE(e->HasTechnique("Glass"));
    EXPECT_EQ(e->GetTechnique(), "");
    EXPECT_EQ(e->GetPassCount(), 0u);
    EXPECT_TRUE(e->GetExtraProperties().empty());
    Pass(e);   // does nothing
    EXPECT_FALSE(e->HasParameter("World"));
    // An asset's object set holds the effects that use it. The effect has left the old asset's set
    // and entered the new one's, even though the new asset gave it no device effect.
    EXPECT_TRUE(asset->GetObjectSet().empty());
    EXPECT_EQ(broken->GetObjectSet().count(e), 1u);
    e->Uninitialize();
    EXPECT_TRUE(broken->GetObjectSet().empty());
}

// The asset ends before the effect that uses it. The effect must drop its pointer, its device
// effect and its properties at once, and stay usable as an effect that does nothing.
TEST_F(EffectTest, EffectLetsGoOfItsCompiledEffectWhenItsAssetGoes) {
    UseRecordingDevice();
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    CShaderEffect* e = Effect(asset);
    ASSERT_NE(e->GetD3DEffect(), nullptr);
    EXPECT_EQ(asset->GetObjectSet().count(e), 1u);
    asset->Uninitialize();
    EXPECT_EQ(e->GetShaderEffectAsset(), nullptr);
    EXPECT_EQ(e->GetD3DEffect(), nullptr);
    EXPECT_EQ(e->GetTechniques(), std::vector<CShaderEffectTechnique*>(3, nullptr));
    EXPECT_TRUE(e->GetExtraProperties().empty());
    Pass(e);
    e->Uninitialize();
}

TEST_F(EffectTest, AssetWithoutFileHoldsNoBytesAndItsEffectDoesNothing) {
    UseRecordingDevice();
    auto* a = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    ASSERT_EQ(a->Initialize(), kOk);
    // With no filename, Initialize succeeds but there are no bytes, so the effect below
    // initializes without a device effect.
    EXPECT_EQ(a->GetEffectBytes(), nullptr);
    CShaderEffect* e = Effect(a);
    EXPECT_EQ(e->GetD3DEffect(), nullptr);
    EXPECT_EQ(e->GetPassCount(), 0u);
    Pass(e);
    // The base class also answers zero passes, so drawing code can loop over any shader.
    CShader plain;
    EXPECT_EQ(plain.GetPassCount(), 0u);
    e->Uninitialize();
    a->Uninitialize();
}

TEST_F(EffectTest, AssetCompilesItsSourceAndLoadsTheCompiledForm) {
    UseRecordingDevice();
    CShaderEffectAsset* asset = Asset("Shaders/Test.fx", kFx);
    const CFilename compiled = asset->GetLocationFilename(kAssetFilePlatform);
    // The compiled file keeps the source's folders below Platform or LocalCache and takes the
    // ending .fxo.
    EXPECT_EQ(compiled.GetRelativePath(), "Platform\\Shaders\\Test.fxo");
    EXPECT_EQ(asset->GetLocationFilename(kAssetFileCache).GetRelativePath(), "LocalCache\\Shaders\\Test.fxo");
    ASSERT_TRUE(asset->ConvertFile(asset->GetAssetFilename(), compiled));
    // Once the platform file exists it is preferred, and the Reload below picks it up.
    EXPECT_EQ(AssetFileKindToLoad(*asset), kAssetFilePlatform);
    ASSERT_EQ(asset->Reload(), kOk);
    const auto* bytes = static_cast<const char*>(asset->GetEffectBytes()->GetBufferPointer());
    // The bytes are not the source text, so a compiled form is held. The effect made from it must
    // still have its annotations, shown by the transparency and the 13 properties.
    EXPECT_NE(std::string(bytes, asset->GetEffectBytes()->GetBufferSize()), std::string(kFx));
    CShaderEffect* e = Effect(asset, "Glass");
    ASSERT_NE(e->GetD3DEffect(), nullptr);
    EXPECT_TRUE(e->IsTransparent());
    EXPECT_EQ(e->GetExtraProperties().size(), 13u);
    e->Uninitialize();

    // Told to expect compiled files, an asset with its compiled form loads it; one with only its
    // source stops the program.
    CShaderEffectAsset::SetExpectCompiled(true);
    ASSERT_EQ(asset->Reload(), kOk);
    WriteFile("Shaders/Other.fx", kFx);
    auto* source = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    source->StoreAssetFilename(Name("Shaders\\Other.fx"));
    // The statement runs in a child process, so source stays uninitialized in this one and the
    // test goes on. The text is a pattern: the dot after "Shaders" also matches the backslash of
    // the path.
    EXPECT_EXIT(source->Initialize(), ::testing::ExitedWithCode(255), "Shader Shaders.Other.fx has not been compiled.");
    source->Uninitialize();
    CShaderEffectAsset::SetExpectCompiled(false);
    EXPECT_FALSE(asset->ConvertFile(Name("Shaders\\Missing.fx"), compiled));

    // A target that cannot be written makes the conversion false and keeps the file it had.
    const std::string target = os::DataPathToNative(compiled.GetFullPath());
    std::ifstream before(target, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    // Without this check, two failed reads would compare as equal empty strings at the end.
    ASSERT_FALSE(kept.empty());
    // Changes the source first, so a conversion that did write would leave different bytes in the
    // target.
    WriteFile("Shaders/Test.fx", std::string(kFx) + "float Changed = 3;\n");
    // A folder under the temporary name keeps the conversion from writing its output.
    std::filesystem::create_directories(target + ".part");
    EXPECT_FALSE(asset->ConvertFile(asset->GetAssetFilename(), compiled));
    std::ifstream after(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), kept);
    std::filesystem::remove_all(target + ".part");
}

TEST_F(EffectTest, AbsoluteAssetNameIsItsOwnCompiledForm) {
    UseRecordingDevice();
    CShaderEffectAsset* compiler = Asset("Shaders/Test.fx", kFx);
    const CFilename absolute(m_dir + "Built.fxo", "", false);
    ASSERT_TRUE(compiler->ConvertFile(compiler->GetAssetFilename(), absolute));
    auto* a = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    a->StoreAssetFilename(absolute);
    // An absolute name has no place below the platform or cache folders, so each kind of location
    // gives the name back unchanged.
    for (int32_t kind : {1, 2, 3}) EXPECT_EQ(a->GetLocationFilename(kind), absolute) << kind;
    CShaderEffectAsset::SetExpectCompiled(true);
    ASSERT_EQ(a->Initialize(), kOk);
    ASSERT_NE(a->GetEffectBytes(), nullptr);
    // The other asset compiled the same source itself, so the two buffers must have the same size.
    EXPECT_EQ(a->GetEffectBytes()->GetBufferSize(), compiler->GetEffectBytes()->GetBufferSize());
    // This too ends a child process, so in this process the asset keeps its valid name for the
    // cleanup below.
    EXPECT_EXIT(a->SetAssetFilename(CFilename(m_dir + "Missing.fxo", "", false)), ::testing::ExitedWithCode(255),
                "Shader /.*Missing.fxo has not been compiled.");
    CShaderEffectAsset::SetExpectCompiled(false);
    a->Uninitialize();
}

TEST_F(EffectTest, EveryEffectBeginFlushesTheRenderStateCache) {
    gfx::RecordingDevice* d = UseRecordingDevice();
    auto* states = static_cast<CRenderStates*>(CRenderStates::CreateInstance());
    ASSERT_EQ(states->Initialize(), kOk);   // installs the commit hook
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    // Goes to 1 and back to 0, so each round leaves a real change waiting in the cache; setting
    // the same value twice might leave nothing to flush.
    for (uint32_t blend : {1u, 0u}) {
        states->SetState(CRenderStates::kAlphaBlendEnable, blend);
        // Cleared after SetState, so the render state call found below must come from Begin and
        // not from setting the state.
        d->ClearCalls();
        CountingEffect::Counts().clear();
        e->Begin();
        const std::vector<std::string>& calls = d->Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "SetRenderState(27, " + std::to_string(blend) + ")");
        EXPECT_EQ(CountingEffect::Count("Begin"), 1);
        e->End();
    }
    e->Uninitialize();
    states->Uninitialize();
}

TEST_F(EffectTest, TextureParametersForgetAnAssetThatGoes) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    auto* tex = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    ASSERT_EQ(tex->Initialize(), kOk);
    Set<CBaseClass*>(e, "Diffuse", tex);
    Set<CBaseClass*>(e, "NormalMap", tex);
    // Two parameters hold the asset, yet the effect listens once and appears once in the asset's
    // object set. It may stop listening only when its last parameter lets go.
    EXPECT_EQ(tex->GetListeners().size(), 1u);
    EXPECT_EQ(tex->GetObjectSet().count(e), 1u);
    Set<CBaseClass*>(e, "NormalMap", nullptr);   // the other parameter still holds the asset
    EXPECT_EQ(tex->GetListeners().size(), 1u);
    Set<CBaseClass*>(e, "NormalMap", tex);
    // Sends the current textures, so that the two calls counted later come from the asset's end
    // and not from a first send.
    Pass(e);
    CountingEffect::Counts().clear();
    tex->Uninitialize();
    EXPECT_EQ(Get<CBaseClass*>(e, "Diffuse"), nullptr);
    EXPECT_EQ(Get<CBaseClass*>(e, "NormalMap"), nullptr);
    Pass(e);   // both are set again, to nothing
    EXPECT_EQ(CountingEffect::Count("SetTexture"), 2);

    // An effect that goes stops listening.
    auto* other = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    ASSERT_EQ(other->Initialize(), kOk);
    Set<CBaseClass*>(e, "Diffuse", other);
    // Diffuse still points at the asset here, so the effect has to remove itself from the asset's
    // listeners and its object set.
    e->Uninitialize();
    EXPECT_TRUE(other->GetListeners().empty());
    EXPECT_TRUE(other->GetObjectSet().empty());
    other->Uninitialize();
}

TEST_F(EffectTest, DeviceResetSetsTexturesAgainAndByNameSettersUseTheCache) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    Pass(e);
    CountingEffect::Counts().clear();
    e->ReleaseDeviceObjects(true);
    e->CreateDeviceObjects(true);
    EXPECT_EQ(CountingEffect::Count("OnLostDevice"), 1);
    EXPECT_EQ(CountingEffect::Count("OnResetDevice"), 1);
    Pass(e);
    // Both textures are sent again although their values did not change, because a reset makes the
    // remembered textures worthless. Vectors remain valid in the effect and cost nothing.
    EXPECT_EQ(CountingEffect::Count("SetTexture"), 2);
    EXPECT_EQ(CountingEffect::Count("SetVector"), 0);

    CountingEffect::Counts().clear();
    const float v[4] = {1, 2, 3, 4};
    // Offset has no property, but it can be set by parameter name and shares the same comparison
    // with the last sent value.
    e->SetVectorByName("Offset", v);
    e->SetVectorByName("Offset", v);
    EXPECT_EQ(CountingEffect::Count("SetVector"), 1);
    EXPECT_EQ(EffectVector(e, "Offset").w, 4.0f);
    const float nan[4] = {NAN, 0, 0, 0};
    e->SetVectorByName("Offset", nan);
    e->SetVectorByName("Offset", nan);
    // One call for the plain vector and one for each of the two NaN vectors: NaN is not equal to
    // itself, so the comparison never finds it unchanged.
    EXPECT_EQ(CountingEffect::Count("SetVector"), 3);   // a NaN always counts as changed
    // An unknown name is ignored without a call to the effect.
    e->SetVectorByName("NoSuchParameter", v);
    EXPECT_EQ(CountingEffect::Count("SetVector"), 3);

    auto* t = static_cast<CTexture*>(CTexture::CreateInstance());
    t->StoreWidth(4);
    t->StoreHeight(4);
    t->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_EQ(t->Initialize(), kOk);
    CountingEffect::Counts().clear();
    e->SetTextureByName("NormalMap", t);
    e->SetTextureByName("NormalMap", t);
    EXPECT_EQ(CountingEffect::Count("SetTexture"), 1);
    t->Uninitialize();
    e->Uninitialize();
}

// Draws a quad through the bound matrices and checks pixels. With a translation of 1, x runs from
// 1 to 2, which the projection turns into 0 to 1, the right half. y runs from 0 to 1 and becomes 1
// to 0, the upper half. On 8 by 8 pixels that is columns 4 to 7 and rows 0 to 3.
TEST_F(EffectTest, BoundMatricesAndFreeColourDrawTheQuadWhereExpected) {
    gfx::GlDevice* d = UseGlDevice(8, 8);
    ASSERT_NE(d, nullptr);
    m_renderer->UpdateBaseViewport(8, 8);
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    ASSERT_NE(e->GetD3DEffect(), nullptr);
    Set<CColor>(e, "Tint", CColor(0, 1, 0, 1));
    // Strength starts at 0 as a property, which would multiply the colour to black.
    Set<float>(e, "Strength", 1.0f);
    Set<float>(e, "Gain", 1.0f);
    // A unit quad; the world matrix moves it right by half the screen, the projection maps
    // [0, 2] x [0, 2] onto the clip square.
    CMatrix world;
    world.SetTranslation(CVector3(1, 0, 0));
    m_renderer->SetWorldMatrix(world);
    // Written for row vectors: the last row adds -1 to x and 1 to y after y has been negated.
    CMatrix proj(1.0f, 0, 0, 0, 0, -1.0f, 0, 0, 0, 0, 1, 0, -1.0f, 1.0f, 0, 1);
    m_renderer->SetProjectionMatrix(proj);

    CVertexDeclaration* decl = PositionDeclaration();
    ASSERT_NE(decl, nullptr);
    const float quad[4][3] = {{0, 0, 0.5f}, {1, 0, 0.5f}, {0, 1, 0.5f}, {1, 1, 0.5f}};
    m_renderer->Clear(kClearTarget, 0, 0, 0, 1, 1);
    d->BeginScene();
    d->SetVertexDeclaration(decl->GetD3DDeclaration());
    e->Begin();
    for (uint32_t p = 0; p < e->GetPassCount(); ++p) {
        e->BeginPass(p);
        d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
        e->EndPass();
    }
    e->End();
    d->EndScene();
    const auto px = test::ReadBackBuffer(*d);
    EXPECT_EQ(px[0], 0xFF000000u);
    EXPECT_EQ(px[3], 0xFF000000u);
    EXPECT_EQ(px[4], 0xFF00FF00u);
    EXPECT_EQ(px[7], 0xFF00FF00u);
    // Row 3 is the last inside the quad and row 4 the first outside it; column 5 is inside in both
    // cases.
    EXPECT_EQ(px[3 * 8 + 5], 0xFF00FF00u);
    EXPECT_EQ(px[4 * 8 + 5], 0xFF000000u);
    decl->Uninitialize();
    e->Uninitialize();
}

TEST_F(EffectTest, TextureAssetParameterSamplesTheAssetsTexture) {
    gfx::GlDevice* d = UseGlDevice(4, 4);
    ASSERT_NE(d, nullptr);
    const char* fx = R"(
float4x4 Wvp : WORLDVIEWPROJECTION;
texture DiffuseMap < string UIName = "Diffuse"; >;
sampler2D S = sampler_state { Texture = <DiffuseMap>; MinFilter = Point; MagFilter = Point; };
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), Wvp); }
float4 PS() : COLOR0 { return tex2D(S, float2(0.5, 0.5)); }
technique T { pass P { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = false; CullMode = None; } }
)";
    CShaderEffect* e = Effect(Asset("Shaders/Textured.fx", fx));
    ASSERT_NE(e->GetD3DEffect(), nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
    // The image has a single colour, so any sample from it must give 0xFF2040C0 and the result
    // does not depend on which texel the centre hits.
    WriteFile("Textures/Blue.png", test::ImageFile(2, 2, 0xFF2040C0u, gfx::D3DXIFF_PNG));
    auto* tex = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    tex->StoreAssetFilename(Name("Textures\\Blue.png"));
    ASSERT_EQ(tex->Initialize(), kOk);
    Set<CBaseClass*>(e, "Diffuse", tex);

    CVertexDeclaration* decl = PositionDeclaration();
    ASSERT_NE(decl, nullptr);
    // The corners are already clip positions that cover the target. This counts on the renderer's
    // untouched matrices leaving them where they are.
    const float quad[4][3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}};
    d->BeginScene();
    d->SetVertexDeclaration(decl->GetD3DDeclaration());
    e->Begin();
    e->BeginPass(0);
    d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
    e->EndPass();
    e->End();
    d->EndScene();
    const auto px = test::ReadBackBuffer(*d);
    EXPECT_EQ(px[0], 0xFF2040C0u);
    EXPECT_EQ(px[15], 0xFF2040C0u);
    decl->Uninitialize();
    tex->Uninitialize();
    EXPECT_EQ(Get<CBaseClass*>(e, "Diffuse"), nullptr);
    e->Uninitialize();
}

TEST_F(EffectTest, FogTuningValuesReachTheFogSemantics) {
    gfx::GlDevice* d = UseGlDevice(4, 4);
    ASSERT_NE(d, nullptr);
    const char* fx = R"(
float4 FogColor : FOG_COLOR;
float FogAttenuation : FOG_MAXIMUMDEPTHATTENUATION;
float4 VS(float3 p : POSITION) : POSITION { return float4(p, 1); }
float4 PS() : COLOR0 { return float4(FogColor.rgb, FogAttenuation / 1000); }
technique T { pass P { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); ZEnable = false; CullMode = None; } }
)";
    CShaderEffect* e = Effect(Asset("Shaders/Fog.fx", fx));
    ASSERT_NE(e->GetD3DEffect(), nullptr) << (Warnings().empty() ? "" : Warnings()[0]);
    // The fog tuning first, the visual tuning after it: the binding by Id still completes.
    auto* fog = static_cast<CFogTuning*>(CFogTuning::CreateInstance());
    // Neither object is handed to the other or to the renderer; initializing both is enough, as
    // the assertions below confirm.
    ASSERT_EQ(fog->Initialize(), kOk);
    fog->SetColor(CColor(0.0f, 0.5f, 1.0f, 1.0f));
    auto* tuning = static_cast<CVisualTuning*>(CVisualTuning::CreateInstance());
    ASSERT_EQ(tuning->Initialize(), kOk);
    ASSERT_EQ(m_renderer->GetVisualTuning(), tuning);
    ASSERT_EQ(tuning->GetFogTuning(), fog);

    CVertexDeclaration* decl = PositionDeclaration();
    ASSERT_NE(decl, nullptr);
    const float quad[4][3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {-1, 1, 0.5f}, {1, 1, 0.5f}};
    // Makes one full draw and returns pixel 5, the second pixel of the second row. Its Begin
    // fetches the fog values anew, so a change between two draws shows without further calls.
    auto draw = [&]() {
        d->BeginScene();
        d->SetVertexDeclaration(decl->GetD3DDeclaration());
        e->Begin();
        e->BeginPass(0);
        d->DrawPrimitiveUP(gfx::D3DPT_TRIANGLESTRIP, 2, quad, sizeof(quad[0]));
        e->EndPass();
        e->End();
        d->EndScene();
        return test::ReadBackBuffer(*d)[5];
    };
    const uint32_t first = draw();
    // A green of 0.5 is stored as 0x80. The alpha byte is masked out because the shader puts the
    // attenuation there.
    EXPECT_EQ(first & 0x00FFFFFFu, 0x000080FFu & 0x00FFFFFFu) << std::hex << first;
    EXPECT_NEAR(double(first >> 24), 0.25 * 255, 1.0);   // the default 250 / 1000
    // 500 / 1000 gives an alpha of 0.5, about 127 of 255; the tolerance of 1 allows for rounding.
    fog->SetMaximumDepthAttenuation(500.0f);
    fog->SetColor(CColor(1.0f, 0.0f, 0.0f, 1.0f));
    const uint32_t second = draw();
    EXPECT_EQ(second & 0x00FFFFFFu, 0x00FF0000u) << std::hex << second;
    EXPECT_NEAR(double(second >> 24), 0.5 * 255, 1.0);
    decl->Uninitialize();
    tuning->Uninitialize();
    fog->Uninitialize();
    e->Uninitialize();
}

// Gives one texture parameter four kinds of value in turn: a texture asset, a cube asset, a bare
// texture and null. After each pass the effect must hold the matching device texture.
TEST_F(EffectTest, TextureRuleSetsAssetTexturesCubesAndPlainTextures) {
    UseRecordingDevice();
    CShaderEffect* e = Effect(Asset("Shaders/Test.fx", kFx));
    auto* plain = static_cast<CTexture*>(CTexture::CreateInstance());
    plain->StoreWidth(2);
    plain->StoreHeight(2);
    plain->StoreFormat(TEXTURE_FORMAT_A8R8G8B8);
    ASSERT_EQ(plain->Initialize(), kOk);
    auto* asset = static_cast<CTextureAsset*>(CTextureAsset::CreateInstance());
    ASSERT_EQ(asset->Initialize(), kOk);
    asset->SetTexture(plain);
    WriteFile("Textures/Sky.dds", test::CubeFile(4));
    auto* cubeAsset = static_cast<CTextureCubeAsset*>(CTextureCubeAsset::CreateInstance());
    cubeAsset->StoreAssetFilename(Name("Textures\\Sky.dds"));
    ASSERT_EQ(cubeAsset->Initialize(), kOk);
    gfx::Effect* fx = e->GetD3DEffect();
    auto bound = [&]() {
        gfx::BaseTexture* t = nullptr;
        fx->GetTexture(fx->GetParameterByName(nullptr, "DiffuseMap"), &t);
        // Gives back the reference that GetTexture added. The pointer returned is for comparing
        // and is not owned by the caller.
        if (t) t->Release();
        return t;
    };
    Set<CBaseClass*>(e, "Diffuse", asset);
    Pass(e);
    EXPECT_EQ(bound(), plain->GetD3DBaseTexture());
    Set<CBaseClass*>(e, "Diffuse", cubeAsset);
    Pass(e);
    EXPECT_EQ(bound(), cubeAsset->GetTexture()->GetD3DBaseTexture());
    Set<CBaseClass*>(e, "Diffuse", plain);   // a texture object: set, though the property shows no asset
    Pass(e);
    EXPECT_EQ(bound(), plain->GetD3DBaseTexture());
    EXPECT_EQ(Get<CBaseClass*>(e, "Diffuse"), nullptr);
    Set<CBaseClass*>(e, "Diffuse", nullptr);
    Pass(e);
    EXPECT_EQ(bound(), nullptr);
    // The asset lets go of the plain texture first, because the loop below ends both of them.
    asset->SetTexture(nullptr);
    for (CBaseClass* o : {static_cast<CBaseClass*>(asset), static_cast<CBaseClass*>(cubeAsset),
                          static_cast<CBaseClass*>(plain)})
        o->Uninitialize();
    e->Uninitialize();
}

TEST_F(EffectTest, ShaderGroupListsShadersByIndex) {
    auto* g = static_cast<CShaderGroup*>(CShaderGroup::CreateInstance());
    // The shaders live on the stack while the group stores their addresses, so ClearShaders has to
    // run before the test leaves this scope.
    CShader a, b;
    g->AddShader(&a);
    g->AddShader(&b);
    EXPECT_EQ(g->GetShader(1), &b);
    EXPECT_EQ(g->GetShader(2), nullptr);   // beyond the group: the mesh's own shader serves
    EXPECT_EQ(g->GetShader(-1), nullptr);
    CPropertyInfo* p = Prop(g, "Shaders");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsSaved());
    // The count is read through the array accessor, the way generic property code sees the list.
    EXPECT_EQ(p->GetArrayAccessor()->GetCount(g), 2);
    g->ClearShaders();
    g->Uninitialize();
}

}  // namespace
}  // namespace brisko
