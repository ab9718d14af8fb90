/*
 * Checks the scene light and the lighting context that lists lights. A light enters the lists when
 * it joins a graph, changes list with its type, and leaves when it is removed or destroyed. The
 * context keeps one list of all lights and one per kind, in order of arrival, and the search for
 * the nearest light settles ties by that order. Further tests cover the limits on the shadow clip
 * distances, the cached position and direction, the properties shown in the editor, and the
 * drawing.
 */
#include <cmath>
#include <numbers>

#include "SceneTestSupport.h"
#include "scene/CLightingContext.h"

namespace brisko::test {
namespace {

class SceneLightTest : public SceneTest {
protected:
    // A new light is already a point light, so SetType is called only for other types.
    CSceneLight* NewLight(const std::string& name, ELightType type = LIGHT_POINT) {
        auto* light = New<CSceneLight>(name);
        if (type != LIGHT_POINT) light->SetType(type);
        return light;
    }
};

TEST_F(SceneLightTest, NewLightDefaults) {
    CSceneLight* light = NewLight("l");
    EXPECT_EQ(light->GetType(), LIGHT_POINT);
    EXPECT_TRUE(light->GetIsActive());
    EXPECT_EQ(light->GetDiffuseColor(), CColor(1, 1, 1, 1));
    EXPECT_EQ(light->GetSpecularColor(), CColor(1, 1, 1, 1));
    EXPECT_EQ(light->GetDiffuseFactor(), 1.0f);
    EXPECT_EQ(light->GetSpecularFactor(), 1.0f);
    EXPECT_EQ(light->GetDiffuseMaxDistance(), 10.0f);
    EXPECT_EQ(light->GetSpecularMaxDistance(), 10.0f);
    EXPECT_EQ(light->GetDiffuseFalloff(), 0.5f);
    EXPECT_EQ(light->GetSpecularFalloff(), 0.5f);
    EXPECT_FALSE(light->GetUseSpecular());
    EXPECT_FALSE(light->GetCastShadows());
    EXPECT_FLOAT_EQ(light->GetConeAngle(), std::numbers::pi_v<float> / 4);
    EXPECT_EQ(light->GetConeFalloff(), 0.5f);
    EXPECT_EQ(light->GetShadowBias(), -1.0f / 2048.0f);
    EXPECT_EQ(light->GetShadowNearClipDistance(), 0.5f);
    EXPECT_EQ(light->GetShadowFarClipDistance(), 10.0f);   // the reach's default came after 20
    EXPECT_EQ(light->GetShadowFocusFactor(), 1.0f);
    EXPECT_EQ(light->GetShadowOpacity(), 1.0f);
    EXPECT_TRUE(light->IsUpdated());
    EXPECT_TRUE(light->IsDeviceObject());
    EXPECT_TRUE(light->IsLightDirty());
}

TEST_F(SceneLightTest, ClipDistancesFollowTheReach) {
    struct Case {
        const char* what;
        float diffuse, near, far;   // applied in this order when not negative
        float expectNear, expectFar;
    } cases[] = {
        {"reach 5", 5.0f, -1, -1, 0.5f, 5.0f},
        {"reach 0.3", 0.3f, -1, -1, 0.5f, 0.51f},
        {"far 30 beyond reach 10", -1, -1, 30.0f, 0.5f, 10.0f},
        {"far below near", -1, -1, 0.2f, 0.5f, 0.51f},
        {"near 25 beyond far 10", -1, 25.0f, -1, 9.99f, 10.0f},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh light, so limits from an earlier one cannot carry over.
        CSceneLight* light = NewLight(c.what);
        if (c.diffuse >= 0) light->SetDiffuseMaxDistance(c.diffuse);
        if (c.near >= 0) light->SetShadowNearClipDistance(c.near);
        if (c.far >= 0) light->SetShadowFarClipDistance(c.far);
        EXPECT_FLOAT_EQ(light->GetShadowNearClipDistance(), c.expectNear) << c.what;
        EXPECT_FLOAT_EQ(light->GetShadowFarClipDistance(), c.expectFar) << c.what;
    }
}

TEST_F(SceneLightTest, JoiningLeavingAndChangingTypeMoveBetweenLists) {
    CSceneGraph* graph = NewGraph();
    CLightingContext* context = graph->GetLightingContext();
    CSceneLight* p1 = NewLight("p1");
    CSceneLight* s1 = NewLight("s1", LIGHT_SPOT);
    CSceneLight* d1 = NewLight("d1", LIGHT_DIRECTIONAL);
    CSceneLight* p2 = NewLight("p2");
    // A type that is none of the three kinds is listed with the point lights.
    CSceneLight* odd = NewLight("odd", LIGHT_FORCE_DWORD);
    for (CSceneLight* l : {p1, s1, d1, p2, odd}) graph->GetRoot()->AddChild(l);
    using List = std::vector<CSceneLight*>;
    EXPECT_EQ(context->GetPointLights(), (List{p1, p2, odd}));
    EXPECT_EQ(context->GetSpotLights(), (List{s1}));
    EXPECT_EQ(context->GetDirectionalLights(), (List{d1}));
    EXPECT_EQ(context->GetLights(), (List{p1, s1, d1, p2, odd}));

    // Changing the type moves p1 to the end of the full list as well as of the spot list.
    p1->SetType(LIGHT_SPOT);
    EXPECT_EQ(context->GetPointLights(), (List{p2, odd}));
    EXPECT_EQ(context->GetSpotLights(), (List{s1, p1}));
    EXPECT_EQ(context->GetLights(), (List{s1, d1, p2, odd, p1}));

    context->RemoveLight(s1);   // a spot light: the others keep their order
    EXPECT_EQ(context->GetLights(), (List{d1, p2, odd, p1}));
    EXPECT_EQ(context->GetSpotLights(), (List{p1}));
    context->RemoveLight(s1);   // absent: nothing changes
    EXPECT_EQ(context->GetLights().size(), 4u);

    graph->GetRoot()->RemoveChild(d1);
    EXPECT_TRUE(context->GetDirectionalLights().empty());
    EXPECT_EQ(context->FindLightByName("p2"), p2);
    // Names are matched with regard to case.
    EXPECT_EQ(context->FindLightByName("P2"), nullptr);
}

TEST_F(SceneLightTest, ALightDestroyedInItsGraphIsNoLongerListed) {
    CSceneGraph* graph = NewGraph();
    // Created with plain new so that the test can delete it itself. The destructor alone must then
    // take it out of the lists and out of its parent.
    auto* light = new CSceneLight();
    light->Initialize();
    graph->GetRoot()->AddChild(light);
    ASSERT_EQ(graph->GetLightingContext()->GetLights().size(), 1u);
    delete light;   // not through Uninitialize
    EXPECT_TRUE(graph->GetLightingContext()->GetLights().empty());
    EXPECT_TRUE(graph->GetLightingContext()->GetPointLights().empty());
    // An index without a child yields null, so the root has none left.
    EXPECT_EQ(graph->GetRoot()->GetChildAt(0), nullptr);
}

TEST_F(SceneLightTest, NearestLightPrefersTheFirstOfEquals) {
    CSceneGraph* graph = NewGraph();
    CLightingContext* context = graph->GetLightingContext();
    EXPECT_EQ(context->FindNearestLight(CVector3(), LIGHT_POINT), nullptr);
    CSceneLight* a = NewLight("a");
    CSceneLight* b = NewLight("b");
    CSceneLight* far = NewLight("far");
    CMatrix m;
    m.SetTranslation(CVector3(2, 0, 0));
    a->SetLocalMatrix(m);
    m.SetTranslation(CVector3(-2, 0, 0));
    b->SetLocalMatrix(m);
    m.SetTranslation(CVector3(9, 0, 0));
    far->SetLocalMatrix(m);
    // far is added first, so finding a below cannot come from order alone. From (0, 1, 0) both a
    // and b have a squared distance of 4 + 1 = 5, and a wins because it was added before b.
    for (CSceneLight* l : {far, a, b}) graph->GetRoot()->AddChild(l);
    EXPECT_EQ(context->FindNearestLight(CVector3(0, 1, 0), LIGHT_POINT), a);
    EXPECT_EQ(context->FindNearestLight(CVector3(-1, 0, 0), 7), b);   // unknown types read as point
    EXPECT_EQ(context->FindNearestLight(CVector3(), LIGHT_SPOT), nullptr);
}

TEST_F(SceneLightTest, UpdateCachesPositionAndForward) {
    CSceneLight* light = NewLight("l");
    CMatrix m;
    m.SetRotationY(std::numbers::pi_v<float> / 2);
    // The translation is added after the rotation, so it stays (1, 2, 3) and is not turned.
    m.AddTranslation(CVector3(1, 2, 3));
    light->SetLocalMatrix(m);
    light->Update(0.0f);
    EXPECT_FALSE(light->IsLightDirty());
    EXPECT_EQ(light->GetWorldPosition(), CVector3(1, 2, 3));
    // Forward is the third axis row of the matrix; with no parent, the local matrix is also the
    // world matrix.
    EXPECT_TRUE(light->GetWorldForward() == m.GetAxis(2));
    // Creating device objects marks the light dirty again, even right after an update.
    light->CreateDeviceObjects(false);
    EXPECT_TRUE(light->IsLightDirty());
}

TEST_F(SceneLightTest, PropertyVisibilityByType) {
    const char* cone[] = {"ConeAngle", "ConeFalloff"};
    const char* reach[] = {"DiffuseMaxDistance", "DiffuseFalloff", "SpecularMaxDistance", "SpecularFalloff"};
    const char* shadow[] = {"CastShadows", "ShadowBias", "ShadowOpacity", "ShadowNearClipDistance",
                            "ShadowFarClipDistance", "ShadowFocusFactor"};
    // The flags say which groups are shown. The checks below negate them because the property
    // reports a hidden mark.
    struct Case {
        ELightType type;
        bool cone, reach, shadow;
    } cases[] = {{LIGHT_POINT, false, true, false},
                 {LIGHT_SPOT, true, true, true},
                 {LIGHT_DIRECTIONAL, false, false, false}};
    CSceneLight* light = NewLight("l");
    for (const Case& c : cases) {
        light->SetType(c.type);
        light->UpdateEditorProperties();
        for (const char* n : cone) EXPECT_EQ(light->FindProperty(n)->IsHiddenInEditor(), !c.cone) << n;
        for (const char* n : reach) EXPECT_EQ(light->FindProperty(n)->IsHiddenInEditor(), !c.reach) << n;
        for (const char* n : shadow) EXPECT_EQ(light->FindProperty(n)->IsHiddenInEditor(), !c.shadow) << n;
    }
    // Other types leave the marks as they are.
    light->SetType(LIGHT_FORCE_DWORD);
    light->UpdateEditorProperties();
    // The last case in the table was directional, which hid ConeAngle, and that mark is still
    // there.
    EXPECT_TRUE(light->FindProperty("ConeAngle")->IsHiddenInEditor());
}

TEST_F(SceneLightTest, PickAndGizmosDrawThroughThePrimitives) {
    CRecordingPrimitives draw;
    CSceneLight* light = NewLight("l");
    EXPECT_EQ(light->GetPickDistance3d(CRay(), 50.0f), kPickMiss);   // nothing to draw with
    SetScenePrimitives(&draw);
    draw.hitDistance = 3.0f;
    EXPECT_EQ(light->GetPickDistance3d(CRay(), 50.0f), 3.0f);
    EXPECT_EQ(draw.calls.back(), "circle 0 flags 2");

    draw.calls.clear();
    light->SetDiffuseMaxDistance(4.0f);
    light->DrawReachCircles();
    EXPECT_EQ(draw.calls, (std::vector<std::string>{"colour 0 0 1 1", "circle 4 flags 1", "reset colour"}));
    light->SetUseSpecular(true);
    light->SetSpecularMaxDistance(6.0f);
    draw.calls.clear();
    light->DrawReachCircles();
    // With specular on, a second circle is drawn before the colour is reset, so there are five
    // calls instead of three.
    EXPECT_EQ(draw.calls.size(), 5u);
    EXPECT_EQ(draw.calls[3], "circle 6 flags 1");

    draw.calls.clear();
    // worlds is cleared as well, because its first entry is read at the end.
    draw.worlds.clear();
    light->SetUseSpecular(false);
    // Pi / 6 is 30 degrees. With the diffuse reach of 4 the ring has radius 4 * 0.5 = 2 and lies 4
    // * 0.866, about 3.46, along z.
    light->SetConeAngle(std::numbers::pi_v<float> / 6);
    light->DrawConeGizmo();
    // The ring at reach * cos(a) with radius reach * sin(a), four lines to it, two arcs.
    int discs = 0, lines = 0, arcs = 0;
    for (const std::string& c : draw.calls) {
        // rfind with position 0 tests for a prefix, and the result adds 0 or 1. The space after
        // the number keeps a longer number from matching.
        discs += c.rfind("disc 2 ", 0) == 0;
        lines += c.rfind("line 0 0 0 ", 0) == 0;
        arcs += c.rfind("arc 4 ", 0) == 0;
    }
    EXPECT_EQ(discs, 1);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(arcs, 2);
    EXPECT_FLOAT_EQ(draw.worlds[0].GetTranslation().z, 4.0f * std::cos(std::numbers::pi_v<float> / 6));
}

}  // namespace
}  // namespace brisko::test
