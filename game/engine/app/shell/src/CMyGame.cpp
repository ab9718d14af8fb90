/*
 * Loads a hero mesh and its walk clips, then moves the hero by the arrow keys. Initialize hangs
 * the hero under the scene root and fills the clip slots; GameModeUpdate advances the clips each
 * update, poses the bones from their keys and turns the root channel's motion into a step of the
 * hero's own matrix. Uninitialize gives the clips back before the base class shuts down.
 */
#include "shell/CMyGame.h"

#include <algorithm>

#include "app/CPlatformKeyboard.h"
#include "shell/ShellServices.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMyGame, CGame, false)
void CMyGame::RegisterProperties(CClassInfo* ci) {
    using C = CMyGame;
    RegisterPointerProperty<CBaseClass, C>(ci, "Hero", "CMeshInstance", &C::m_hero, &C::GetHero, nullptr, &C::SetHero);
    RegisterPointerProperty<CBaseClass, C>(ci, "SceneGraph", "CSceneGraph", &C::m_sceneGraph, &C::GetSceneGraph,
                                           nullptr, &C::SetSceneGraph);
}

Result CMyGame::Initialize() {
    if (Failed(CGame::Initialize())) return kGenericFailure;
    const ShellServices& services = GetShellServices();
    IAssetServices* assets = services.assets;
    ISceneServices* scene = services.scene;
    if (!assets) return kOk;
    // Nothing links SceneGraph; the game's active scene graph stands in for it. Without a scene
    // graph to put it in, no hero is made at all.
    CBaseClass* graph = GetSceneGraph() ? GetSceneGraph() : GetActiveSceneGraph();
    CBaseClass* root = (graph && scene) ? scene->GetRoot(graph) : nullptr;
    if (root) {
        if (CBaseClass* hero = assets->LoadMeshInstance(kHeroMesh, kHeroScale)) {
            SetHero(hero);
            scene->AddChild(root, hero);
        }
    }
    // A slot whose load fails stays null and Initialize still succeeds; GameModeUpdate then
    // returns early, so the hero is neither posed nor moved.
    for (IAnimationClip*& clip : m_clips) {
        clip = assets->LoadAnimationClip(kHeroWalk, kHeroScale);
        if (!clip) continue;
        clip->SetSpeed(1.0f);
        clip->SetLooping(true);
    }
    return kOk;
}

void CMyGame::DeleteClips() {
    IAssetServices* assets = GetShellServices().assets;
    for (IAnimationClip*& clip : m_clips) {
        if (clip && assets) assets->DeleteAnimationClip(clip);
        // Nulling the slot makes a second call harmless and stops GameModeUpdate at its guard.
        clip = nullptr;
    }
}

Result CMyGame::Uninitialize() {
    DeleteClips();
    return CGame::Uninitialize();
}

void CMyGame::GameModeUpdate(float elapsed) {
    const ShellServices& services = GetShellServices();
    // The keyboard object of the window's input start-up; none without it.
    const CPlatformKeyboard* keyboard = CPlatformKeyboard::Instance();
    auto down = [keyboard](uint8_t vk) { return keyboard && keyboard->IsKeyDown(vk) ? 1 : 0; };
    constexpr uint8_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
    // Opposite keys cancel: Up with Down gives 0, which counts as standing still.
    const int forward = down(kVkUp) - down(kVkDown);
    const int turn = down(kVkRight) - down(kVkLeft);

    CBaseClass* hero = GetHero();
    ISceneServices* scene = services.scene;
    if (!hero || !m_clips[0] || !m_clips[1] || !scene) return;

    // Must be read before the clips advance, since the step below is measured against it.
    const AnimationKey rootBefore = m_clips[1]->GetKey(0);
    // Standing still advances by 0, but the bones are still posed below.
    const float advance = forward > 0 ? elapsed : 0.0f;
    m_clips[0]->Advance(advance);
    m_clips[1]->Advance(advance);

    float step = 0.0f;
    const int32_t channels = m_clips[0]->GetChannelCount();
    for (int32_t i = 0; i < channels; ++i) {
        const AnimationKey key = m_clips[0]->Interpolate(i, *m_clips[1], 1.0f);
        if (i == 0) {
            // A loop wrap jumps the root back; the smaller of 0 and the move keeps the hero
            // from ever stepping backwards.
            step = std::min(0.0f, key.translation.z - rootBefore.translation.z);
        } else if (CBaseClass* bone = services.assets ? services.assets->GetBone(hero, i - 1) : nullptr) {
            // Channel 0 is the root's motion and has no bone, so channel 3 drives bone 2.
            scene->SetLocalMatrix(bone, MatrixFromKey(key));
        }
    }

    if (forward > 0) {
        CMatrix rotation;
        // Turning happens only while walking forward; Left and Right alone do nothing.
        rotation.SetRotationY(static_cast<float>(turn) * kTurnSpeed * elapsed);
        CMatrix local = rotation * scene->GetLocalMatrix(hero);
        // Row 2 is the hero's z axis and step is zero or negative, so the hero walks towards its
        // negative z. A root going from -1.0 to -1.2 gives -0.2; with the axis at (0, 0, 1) that
        // adds (0, 0, -0.2).
        local.AddTranslation(CVector3{local.m[2][0] * step, local.m[2][1] * step, local.m[2][2] * step});
        scene->SetLocalMatrix(hero, local);
    }
}

}  // namespace brisko
