// The gizmo pass of the skeleton animation and of the avatar markers drawn on the software OpenGL
// device for one fixed pose of a scripted player, against reviewed golden images.
#include <cstdint>
#include <string>
#include <vector>

#include "AnimationFixtures.h"
#include "BuildPaths.h"
#include "brisko_render_testing/GoldenImage.h"
#include "brisko_render_testing/RenderTestUtil.h"
#include "core/CColor.h"
#include "meshloading/MeshLoadingClasses.h"
#include "render/RendererHooks.h"
#include "scene/SceneClasses.h"
#include "sceneobjects/CDrawPrimitives.h"
#include "tracking/CUlvoAnimation.h"
#include "tracking/CUlvoAvatar.h"

namespace brisko {
namespace {

using animtest::Pose;

constexpr uint32_t kSize = 160;
constexpr uint32_t kBackground = 0xFF203040u;

// The stretched pose with the left forearm raised and bent forward and the right knee bent: every
// limb has a roll and a bend to show.
Pose FixedPose() {
    Pose pose;
    pose.p[6] = CVector3(-0.5f, 1.72f, 0.1f);
    pose.p[14] = CVector3(0.1f, 0.52f, 0.15f);
    return pose;
}

class GizmoPixelTest : public animtest::ScriptedPlayerTestOn<test::RenderFixture> {
protected:
    void SetUp() override {
        ScriptedPlayerTestOn::SetUp();
        RegisterSceneClasses();
        RegisterMeshLoadingClasses();
        device = UseGlDevice(kSize, kSize);
        ASSERT_NE(device, nullptr);
        CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
        renderer = static_cast<CRenderer*>(CRenderer::CreateInstance());
        renderer->Initialize();
        draw = static_cast<CDrawPrimitives*>(CDrawPrimitives::CreateInstance());
        ASSERT_EQ(draw->Initialize(), kOk);
        player->active = true;
        // The editor's light for the solid markers: a white light from the viewer, a little from above.
        savedLight = GetDrawPrimitivesViewHooks().defaultLight;
        GetDrawPrimitivesViewHooks().defaultLight = [](LightValues* out) {
            out->world = CMatrix::Identity();
            out->world.m[2][0] = 0.0f;
            out->world.m[2][1] = -0.6f;
            out->world.m[2][2] = 0.8f;
            out->diffuseColor = CColor(0.8f, 0.8f, 0.8f, 1.0f);
            return true;
        };
        renderer->SetAmbient(CColor(0.3f, 0.3f, 0.3f, 1.0f));
    }
    void TearDown() override {
        for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Uninitialize();
        if (draw) draw->Uninitialize();
        if (renderer) renderer->Uninitialize();
        GetDrawPrimitivesViewHooks().defaultLight = savedLight;
        ScriptedPlayerTestOn::TearDown();
    }
    template <typename T>
    T* Make() {
        auto* o = static_cast<T*>(T::CreateInstance());
        EXPECT_EQ(o->Initialize(), kOk);
        made.push_back(o);
        return o;
    }
    // Node space x from -1 to 1 and y from -0.1 to 1.9 fill the image, seen along +z after `view`.
    std::vector<uint32_t> Draw(CSceneNode* node, const CMatrix& view = CMatrix::Identity()) {
        CMatrix projection;
        projection.SetScale(0.95f, 0.95f, 0.1f);
        projection.m[3][1] = -0.855f;
        projection.m[3][2] = 0.5f;
        return test::DrawFrame(*device, *renderer, view, projection, kBackground,
                               [&] { EXPECT_EQ(node->RenderGizmos(), kOk); });
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, const CVector3& node,
                       const CMatrix& view = CMatrix::Identity()) {
        const CVector3 p = view.TransformCoord(node);
        const auto column = static_cast<uint32_t>((0.95f * p.x + 1.0f) * 0.5f * kSize);
        const auto row = static_cast<uint32_t>((1.0f - 0.95f * (p.y - 0.9f)) * 0.5f * kSize);
        return pixels[static_cast<size_t>(row) * kSize + column];
    }
    // A shaded pixel of a pure colour: lit where the colour has a channel, dark where it has none.
    static bool Shows(uint32_t pixel, const CColor& c) {
        const float wanted[3] = {c.r, c.g, c.b};
        for (int k = 0; k < 3; ++k) {
            const uint32_t level = pixel >> (16 - 8 * k) & 0xFF;
            if (wanted[k] > 0.5f ? level < 60 : level > 8) return false;
        }
        return true;
    }

    gfx::GlDevice* device = nullptr;
    CRenderer* renderer = nullptr;
    CDrawPrimitives* draw = nullptr;
    std::vector<CBaseClass*> made;
    bool (*savedLight)(LightValues*) = nullptr;
};

TEST_F(GizmoPixelTest, AnimationSkeletonAndItsHelpers) {
    auto* animation = Make<CUlvoAnimation>();
    animation->UseUlvoJointsPosition = true;
    // Nothing is drawn before the player has data.
    const std::vector<uint32_t> empty = Draw(animation);
    for (uint32_t p : empty) ASSERT_EQ(p, kBackground);
    Feed(FixedPose());
    animation->Update(1.0f / 60);
    const struct {
        const char* golden;
        bool frames, references, limbs, ribbons, limits, hands;
    } cases[] = {
        // Joints and bones only, then the frames, limb gizmos and ribbons, then the hand boxes and spheres.
        {"AnimationSkeleton", false, false, false, false, false, false},
        {"AnimationFrames", true, true, true, true, false, false},
        {"AnimationHands", false, false, false, false, true, true},
    };
    // Turned a little about Y and X, so that offsets along the view's axis (the ribbons) show.
    CMatrix view;
    view.SetRotationY(0.5f);
    view.RotateX(0.25f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        animation->ShowBonesFrame = c.frames;
        animation->ShowBonesReferenceFrame = c.references;
        animation->ShowLimbGizmos = c.limbs;
        animation->ShowBonesOrientationHelpers = c.ribbons;
        animation->BonesOrientationHelpersWidth = 0.15f;
        animation->ShowHandsLimits = c.limits;
        animation->ShowHandsPosition = c.hands;
        const std::vector<uint32_t> pixels = Draw(animation, view);
        // The head's joint is white in every view; the background stays beside the body.
        EXPECT_TRUE(Shows(At(pixels, CVector3(0, 1.75f, 0), view), CColor(1, 1, 1, 1)));
        EXPECT_EQ(At(pixels, CVector3(0.6f, 0.3f, 0), view), kBackground);
        test::ExpectMatchesGolden(pixels, kSize, kSize, BRISKO_TRACKING_GOLDEN_DIR, c.golden, 2, 0.005);
    }
}

TEST_F(GizmoPixelTest, AvatarMarkersAndTheColoursOfAPlayerNotFound) {
    auto* avatar = Make<CUlvoAvatar>();
    avatar->ShowCentroids = true;
    avatar->ShowSkeleton = true;
    avatar->ShowParts = true;
    avatar->ShowMassCenters = true;
    avatar->SkeletonJointColor = CColor(0, 1, 0, 1);
    avatar->SkeletonBoneColor = CColor(0.5f, 0.5f, 0.5f, 1);
    avatar->PartColor = CColor(1, 1, 0, 1);
    avatar->InvalidPartColor = CColor(1, 0, 1, 1);
    const Pose pose = FixedPose();
    Feed(pose);
    avatar->Update(0.0f);
    ASSERT_EQ(avatar->GetKeyPoints().size(), 17u);
    const std::vector<uint32_t> pixels = Draw(avatar);
    // Without a device no hand or foot is valid: those four joints take the invalid colour.
    const CColor joint = avatar->SkeletonJointColor, invalid = avatar->InvalidPartColor;
    for (int i : {3, 2, 4, 7, 10}) EXPECT_TRUE(Shows(At(pixels, pose.p[i]), joint)) << i;
    for (int i : {6, 9, 12, 15}) EXPECT_TRUE(Shows(At(pixels, pose.p[i]), invalid)) << i;
    test::ExpectMatchesGolden(pixels, kSize, kSize, BRISKO_TRACKING_GOLDEN_DIR, "AvatarMarkers", 2, 0.005);

    // A player the lookup does not find: the markers stay where they were, the hands and feet (joints
    // and parts) in the invalid colour and every other joint in its own.
    for (int32_t index : {5, -1}) {
        SCOPED_TRACE(index);
        avatar->PlayerIndex = index;
        avatar->Update(0.0f);
        const std::vector<uint32_t> lost = Draw(avatar);
        for (int i : {3, 2, 4, 7, 10}) EXPECT_TRUE(Shows(At(lost, pose.p[i]), joint)) << i;
        for (int i : {6, 9, 12, 15}) EXPECT_TRUE(Shows(At(lost, pose.p[i]), invalid)) << i;
        test::ExpectMatchesGolden(lost, kSize, kSize, BRISKO_TRACKING_GOLDEN_DIR, "AvatarMarkers", 2, 0.005);
    }
}

}  // namespace
}  // namespace brisko
