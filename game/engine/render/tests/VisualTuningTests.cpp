// The visual tuning objects: bindings by Id in either order, the field of view handed to the game,
// the ambient colour through the renderer, and what a package keeps of them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CObjectIdTable.h"
#include "core/CPackage.h"
#include "render/CFogTuning.h"
#include "render/GameVisualTuning.h"
#include "render/CRenderer.h"
#include "render/CShaderEffect.h"
#include "render/CVisualTuning.h"
#include "render/RendererHooks.h"

namespace brisko {
namespace {

// Collects what the field of view hook is given. The list outlives a single test, so SetUp empties
// it.
std::vector<std::pair<CBaseClass*, float>>& FovCalls() {
    static std::vector<std::pair<CBaseClass*, float>> calls;
    return calls;
}

class VisualTuningTest : public test::RenderFixture {
protected:
    void SetUp() override {
        test::RenderFixture::SetUp();
        // The hooks are shared by the whole program, so the full set is copied before one is
        // replaced, and TearDown writes it back.
        m_saved = GetRendererHooks();
        FovCalls().clear();
        GetRendererHooks().setCameraFieldOfView = [](CBaseClass* game, float fov) {
            FovCalls().emplace_back(game, fov);
        };
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        ASSERT_EQ(renderer->Initialize(), kOk);
    }
    void TearDown() override {
        // Objects go before the renderer they are bound to. A reference that no longer holds an
        // object is passed over, so tests may uninitialise some themselves.
        for (CObjectRef& o : m_objects)
            if (o.Get()) o.Get()->Uninitialize();
        renderer->Uninitialize();
        GetRendererHooks() = m_saved;
        test::RenderFixture::TearDown();
    }
    // Makes an object and notes it for TearDown. With false it stays uninitialised, for tests that
    // only need an object with an Id. EXPECT is used because an ASSERT cannot return from a
    // function that has a result.
    template <typename T>
    T* Make(bool initialize = true) {
        auto* o = static_cast<T*>(T::CreateInstance());
        if (initialize) { EXPECT_EQ(o->Initialize(), kOk); }
        m_objects.emplace_back(o);
        return o;
    }

    CRenderer* renderer = nullptr;
    RendererHooks m_saved;
    std::vector<CObjectRef> m_objects;
};

TEST_F(VisualTuningTest, BindingsCompleteInEitherOrder) {
    // One pass makes the fog first and the other makes it second, and the links must come out the
    // same.
    for (bool fogFirst : {true, false}) {
        SCOPED_TRACE(fogFirst);
        CFogTuning* fog = fogFirst ? Make<CFogTuning>() : nullptr;
        auto* visual = Make<CVisualTuning>();
        if (!fogFirst) fog = Make<CFogTuning>();
        EXPECT_EQ(visual->GetId(), "ID_VISUAL_TUNING");
        EXPECT_EQ(fog->GetId(), "ID_FOG_TUNING");
        EXPECT_EQ(visual->GetFogTuning(), fog);
        EXPECT_EQ(renderer->GetVisualTuning(), visual);
        EXPECT_EQ(visual->GetGame(), nullptr);   // no game: CameraFOV is only stored
        visual->SetCameraFOV(1.0f);
        EXPECT_EQ(visual->GetCameraFOV(), 1.0f);
        EXPECT_TRUE(FovCalls().empty());
        // Both objects go at the end of the pass, so the next one binds to new objects under the
        // same Ids.
        visual->Uninitialize();
        fog->Uninitialize();
    }
    // The pipeline tuning links back to the visual tuning and holds the effects with its Ids.
    auto* standard = Make<CStandardRenderPipelineTuning>();
    auto* glow = Make<CShaderEffect>(false);
    glow->SetId("ID_SHADER_GLOW");
    auto* visual = Make<CVisualTuning>();
    EXPECT_EQ(standard->GetId(), "ID_GAME_VISUAL_TUNING");
    EXPECT_EQ(standard->GetVisualTuning(), visual);
    EXPECT_EQ(visual->GetGameVisualTuning(), standard);
    EXPECT_EQ(standard->GetGlow(), glow);
    // No effect was made for this link, so it stays null while the glow link is filled.
    EXPECT_EQ(standard->GetFog(), nullptr);
}

TEST_F(VisualTuningTest, CameraFovReachesTheGameWhenLinkedAndWhenSet) {
    auto* visual = Make<CVisualTuning>();
    visual->SetCameraFOV(0.5f);
    auto* game = Make<CFogTuning>(false);   // any object stands in for the game
    // Setting the Id is enough to link the game, and linking hands over the stored 0.5 at once.
    // The two later calls pass on 0.9 and 0, which gives the three entries expected below.
    game->SetId("ID_GAME");
    ASSERT_EQ(visual->GetGame(), game);
    visual->SetCameraFOV(0.9f);
    visual->SetCameraFOV(0.0f);   // the game decides to ignore 0
    EXPECT_EQ(FovCalls(), (std::vector<std::pair<CBaseClass*, float>>{{game, 0.5f}, {game, 0.9f}, {game, 0.0f}}));
    game->Uninitialize();
    EXPECT_EQ(visual->GetGame(), nullptr);
}

TEST_F(VisualTuningTest, SceneAmbientIsTheRenderersAndSwitchesOffAmbientFromLights) {
    auto* visual = Make<CVisualTuning>();
    EXPECT_FALSE(renderer->GetUseAmbientFromLights());   // the default went through the setter
    // Switched on by hand first, so that the false checked below must come from SetSceneAmbient.
    renderer->SetUseAmbientFromLights(true);
    visual->SetSceneAmbient(CColor(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_FALSE(renderer->GetUseAmbientFromLights());
    EXPECT_EQ(renderer->GetAmbient(), CColor(0.25f, 0.5f, 0.75f, 1.0f));
    renderer->SetAmbient(CColor(1, 0, 0, 1));   // a light changed it later
    // The getter reads the renderer's colour and not the one set through this object, so it
    // returns the later red.
    EXPECT_EQ(visual->GetSceneAmbient(), CColor(1, 0, 0, 1));
}

TEST_F(VisualTuningTest, FogDefaultsAndASavedPackageHoldsValuesButNoReferences) {
    auto* fog = Make<CFogTuning>();
    EXPECT_EQ(fog->GetColor(), CColor(0.5f, 0.5f, 0.5f, 1.0f));
    const float defaults[] = {fog->GetDepthFactor(),   fog->GetHeightFactor(),   fog->GetMinimumDepth(),
                              fog->GetMaximumDepth(),  fog->GetMinimumHeight(),  fog->GetMaximumHeight(),
                              fog->GetMinimumDepthAttenuation(), fog->GetMaximumDepthAttenuation()};
    // In the same order as the getters above, so a failing index names the value.
    const float expected[] = {0.5f, 0.5f, 15.0f, 30.0f, 0.0f, 3.0f, 30.0f, 250.0f};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(defaults[i], expected[i]) << i;

    CPackageManager* pm = CPackageManager::Get();
    CPackage* p = pm->CreatePackage(Name("Tuning.pkg"));
    auto* visual = Make<CVisualTuning>();
    // 1.125 is exact in binary, so the saved text can be searched for these digits.
    visual->SetCameraFOV(1.125f);
    // The link must be set before saving. Otherwise its absence from the file would prove nothing.
    ASSERT_EQ(visual->GetFogTuning(), fog);
    p->AddObject(visual);
    ASSERT_EQ(pm->SavePackage(p), kOk);
    std::ifstream in(m_dir + "Tuning.pkg", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("CameraFOV"), std::string::npos) << text;
    EXPECT_NE(text.find("1.125"), std::string::npos) << text;
    EXPECT_NE(text.find("SceneAmbient"), std::string::npos) << text;
    // The last entry includes the equals sign, so it looks for a property called Game and not for
    // longer names that begin the same way.
    for (const char* reference : {"FogTuning", "GameVisualTuning", "Game ="}) EXPECT_EQ(text.find(reference), std::string::npos) << reference;
}

}  // namespace
}  // namespace brisko
