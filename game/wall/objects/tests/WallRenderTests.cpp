// The wall body driving its two effects on the software OpenGL device: the flash technique
// while it is not fading, then "WallEffect" with "Lerper" and "FlashLerper" following the ratios.
#include "brisko_wall_testing/WallEffectFixture.h"
#include "wallobjects/WallObjectClasses.h"
#include "wallobjects/WallObjects.h"

namespace brisko::test {
namespace {

// Source for both the body's and the outline's effect. The techniques compile the same two shaders
// and differ only in name, so the tests tell them apart by asking the effect which technique is
// set, and they read "Lerper" and "FlashLerper" back as parameters instead of looking at pixels.
const char* kWallFx = R"(
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
float Lerper = 0;
float FlashLerper = 0;
float4 VS(float3 p : POSITION) : POSITION { return mul(float4(p, 1), WorldViewProj); }
float4 PS() : COLOR0 { return float4(Lerper, FlashLerper, 0, 1); }
technique DefaultTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique TaintedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique WhiteFlashTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique PausedTechnique { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
technique WallEffect { pass P0 { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";

// Holds a wall with two separate effects made from one source, so that a test can see which of
// them the wall has driven. Only the body's effect is in the shader group.
class WallRenderTest : public WallEffectFixture {
protected:
    void SetUp() override {
        WallEffectFixture::SetUp();
        RegisterWallObjectClasses();
        wallEffect = Effect("Wall.fx", kWallFx, "DefaultTechnique");
        shapeEffect = Effect("WallShape.fx", kWallFx, "DefaultTechnique");
        wall = static_cast<CWallObject*>(CWallObject::CreateInstance());
        wall->Initialize();
        wall->SetWallEffect(wallEffect);
        wall->SetWallShapeEffect(shapeEffect);
        wall->SetShaderGroup(Group({wallEffect}));
    }
    void TearDown() override {
        // The wall is ended before the base fixture tears down what the wall was given.
        wall->Uninitialize();
        WallEffectFixture::TearDown();
    }
    static float Param(CShaderEffect* e, const char* name) {
        // A value that no ratio can have, so a parameter that couldn't be read doesn't pass for 0.
        float v = -1.0f;
        e->GetD3DEffect()->GetFloat(e->GetD3DEffect()->GetParameterByName(nullptr, name), &v);
        return v;
    }
    CShaderEffect* wallEffect = nullptr;
    CShaderEffect* shapeEffect = nullptr;
    CWallObject* wall = nullptr;
};

TEST_F(WallRenderTest, FlashTechniqueWhileNotFadingThenTheBlend) {
    // Number 1 selects the white flash, and only on the body: the outline keeps its default
    // technique.
    wall->SetEffectTechnique(1);
    EXPECT_EQ(wall->Render(), kOk);
    EXPECT_EQ(wallEffect->GetTechnique(), "WhiteFlashTechnique");
    EXPECT_EQ(shapeEffect->GetTechnique(), "DefaultTechnique");
    // Puts the technique number back to its starting value, for which the body draws with
    // "DefaultTechnique".
    wall->PrepareForLevel();
    wall->Render();
    EXPECT_EQ(wallEffect->GetTechnique(), "DefaultTechnique");

    wall->SetFadeDuration(2.0f);
    wall->SetFlashDuration(1.0f);
    // Half a second is a quarter of the fade of 2 seconds and half of the flash of 1 second. Once
    // the fade runs, both effects change to "WallEffect", whatever technique number is set.
    wall->Update(0.5f);
    wall->Render();
    EXPECT_EQ(wallEffect->GetTechnique(), "WallEffect");
    EXPECT_EQ(shapeEffect->GetTechnique(), "WallEffect");
    EXPECT_FLOAT_EQ(Param(wallEffect, "Lerper"), 0.25f);
    EXPECT_FLOAT_EQ(Param(shapeEffect, "FlashLerper"), 0.5f);
}

// The wall needs both effects to drive either. Without the outline's effect the body's keeps the
// technique it was made with, and Render still reports success.
TEST_F(WallRenderTest, MissingEffectDrivesNothing) {
    wall->SetWallShapeEffect(nullptr);
    wall->SetEffectTechnique(0);
    EXPECT_EQ(wall->Render(), kOk);
    EXPECT_EQ(wallEffect->GetTechnique(), "DefaultTechnique");
}

}  // namespace
}  // namespace brisko::test
