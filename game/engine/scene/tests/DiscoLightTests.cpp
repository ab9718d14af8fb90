// The disco light's intensity, swing and colour fade, and the debug primitive's values.
#include <cmath>

#include "SceneTestSupport.h"
#include "scene/CDebugPrimitive.h"
#include "scene/CDiscoLight.h"
#include "scene/CSceneLight.h"

namespace brisko::test {
namespace {

// Pins each intensity function at its turning points and steps, where a wrong period or rounding
// would show.
TEST(DiscoLightFunctions, IntensityTable) {
    struct Case {
        int32_t function;
        float phase, expected;
    };
    // The sine rows fit 0.5 + 0.5 * sin(phase * pi / 2), a period of 4. Binary switches at the
    // halves, being lit from 0.5 up to 1.5, and its 1e12 row lies far outside the int32_t range,
    // so a plain cast of the phase would not do. Linear falls to 0 at 1 and is back at 1 by 2. The
    // last row is an unknown function, which must be dark.
    const Case cases[] = {
        {DISCO_LIGHT_INTENSITY_Sine, 0.0f, 0.5f},   {DISCO_LIGHT_INTENSITY_Sine, 1.0f, 1.0f},
        {DISCO_LIGHT_INTENSITY_Sine, 3.0f, 0.0f},   {DISCO_LIGHT_INTENSITY_Binary, 0.49f, 0.0f},
        {DISCO_LIGHT_INTENSITY_Binary, 0.5f, 1.0f}, {DISCO_LIGHT_INTENSITY_Binary, 1.49f, 1.0f},
        {DISCO_LIGHT_INTENSITY_Binary, 1.5f, 0.0f}, {DISCO_LIGHT_INTENSITY_Binary, 1e12f, 0.0f},
        {DISCO_LIGHT_INTENSITY_Linear, 0.0f, 1.0f}, {DISCO_LIGHT_INTENSITY_Linear, 0.5f, 0.5f},
        {DISCO_LIGHT_INTENSITY_Linear, 1.0f, 0.0f}, {DISCO_LIGHT_INTENSITY_Linear, 2.0f, 1.0f},
        {DISCO_LIGHT_INTENSITY_LinearSquare, 0.5f, 0.25f}, {DISCO_LIGHT_INTENSITY_AlwaysOn, 7.0f, 1.0f},
        {DISCO_LIGHT_INTENSITY_AlwaysOff, 7.0f, 0.0f},     {7, 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DiscoLightIntensity(c.phase, c.function), c.expected, 1e-5f) << c.function << " " << c.phase;
}

TEST(DiscoLightFunctions, ShapePoints) {
    const CVector3 p0 = DiscoLightShapePoint(0.0f, DISCO_LIGHT_ROTATION_Circular, 1.0f);
    EXPECT_NEAR(p0.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p0.z, 1.0f, 1e-6f);
    // One unit of phase is a quarter of the circle: from +z at phase 0 to +x at phase 1.
    const CVector3 p1 = DiscoLightShapePoint(1.0f, DISCO_LIGHT_ROTATION_Circular, 1.0f);
    EXPECT_NEAR(p1.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p1.z, 0.0f, 1e-6f);
    // An unknown shape falls back to z = 1, whatever the phase and the third argument.
    const CVector3 none = DiscoLightShapePoint(1.0f, 42, 3.0f);
    EXPECT_EQ(none.z, 1.0f);
}

class DiscoLightTest : public SceneTest {};

TEST_F(DiscoLightTest, DrivesItsLight) {
    auto* disco = New<CDiscoLight>("disco");
    auto* light = New<CSceneLight>("spot");
    light->SetType(LIGHT_SPOT);
    disco->SetLight(light);
    EXPECT_EQ(light->GetParent(), disco);
    EXPECT_TRUE(light->IsHidden());
    // So short a step leaves the phase close to 0, where the sine intensity is 0.5.
    disco->Update(0.001f);
    EXPECT_NEAR(light->GetDiffuseFactor(), 0.5f, 1e-3f);

    // Red to blue at 0.1 colours per second: half way after 5 s.
    disco->AddColor(CColor(1, 0, 0, 1));
    disco->AddColor(CColor(0, 0, 1, 1));
    // 4.999 s at 0.1 per second is a blend of 0.4999, well inside the tolerance of 1e-3.
    disco->Update(4.999f);
    EXPECT_NEAR(light->GetDiffuseColor().r, 0.5f, 1e-3f);
    EXPECT_NEAR(light->GetDiffuseColor().b, 0.5f, 1e-3f);
    EXPECT_EQ(light->GetSpecularColor(), light->GetDiffuseColor());

    // Switched off: the light goes dark and the phases stand still.
    const CColor before = light->GetDiffuseColor();
    disco->SetActive(false);
    EXPECT_FALSE(light->GetIsActive());
    disco->Update(3.0f);
    EXPECT_EQ(light->GetDiffuseColor(), before);
}

TEST_F(DiscoLightTest, NegativeColourSpeedWrapsTheIndex) {
    auto* disco = New<CDiscoLight>("disco");
    auto* light = New<CSceneLight>("point");
    disco->SetLight(light);
    disco->AddColor(CColor(1, 0, 0, 1));
    disco->AddColor(CColor(0, 1, 0, 1));
    disco->AddColor(CColor(0, 0, 1, 1));
    // The colour position runs below 0 from the first step. The remainder of a negative number is
    // negative in C++, so -1 % 3 is -1 and would index before the list unless wrapped to 2.
    disco->SetColorChangeSpeed(-0.7f);
    // Fifty steps of 0.7 cover 35 colours, more than eleven laps of the three, so both blend ends
    // are met in many positions.
    for (int i = 0; i < 50; ++i) {
        disco->Update(1.0f);
        const CColor c = light->GetDiffuseColor();
        EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1) << i;
        EXPECT_EQ(c.a, 1.0f);
    }
}

TEST_F(DiscoLightTest, DirectionalLightIsNotReAimed) {
    auto* disco = New<CDiscoLight>("disco");
    auto* light = New<CSceneLight>("sun");
    light->SetType(LIGHT_DIRECTIONAL);
    disco->SetLight(light);
    disco->AddColor(CColor(0, 1, 0, 1));
    disco->Update(2.0f);
    // The untouched identity entry shows that two seconds of swing did not turn the light. Its
    // colour is still driven, and with a single entry in the list there is nothing to fade to.
    EXPECT_EQ(light->GetLocalMatrix().m[2][2], 1.0f);
    EXPECT_EQ(light->GetDiffuseColor(), CColor(0, 1, 0, 1));
}

TEST_F(DiscoLightTest, DebugPrimitiveDefaults) {
    auto* primitive = New<CDebugPrimitive>("marker");
    EXPECT_EQ(primitive->GetColor(), CColor(1, 1, 1, 1));
    EXPECT_EQ(primitive->GetSize(), 1.0f);
    EXPECT_EQ(primitive->GetType(), DEBUG_TYPE_BOX);
    std::string text;
    const int32_t capsule = DEBUG_TYPE_CAPSULE;
    // The converter reads the value through a pointer, hence the named constant, and the text
    // comes without the DEBUG_TYPE_ prefix.
    DebugPrimitiveTypeConverter().ToString(&capsule, text, 0);
    EXPECT_EQ(text, "CAPSULE");
}

}  // namespace
}  // namespace brisko::test
