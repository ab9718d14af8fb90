#include "render/CVisualTuning.h"

#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"
#include "render/CFogTuning.h"
#include "render/CRenderer.h"
#include "render/RendererHooks.h"

namespace brisko {

namespace {

void HandFovToGame(CBaseClass* game, float fov) {
    if (game && GetRendererHooks().setCameraFieldOfView) GetRendererHooks().setCameraFieldOfView(game, fov);
}

}  // namespace

BRISKO_IMPLEMENT_CLASS(CVisualTuning, CBaseClass, false)

void CVisualTuning::RegisterProperties(CClassInfo* ci) {
    using C = CVisualTuning;
    CPropertyInfo* game =
        RegisterPointerProperty<CBaseClass, C>(ci, "Game", "CGame", &C::m_game, &C::GetGame, nullptr, &C::SetGame);
    game->SetSaved(false);
    game->SetHiddenInEditor(true);
    RegisterPointerProperty<CBaseClass, C>(ci, "GameVisualTuning", "CGameVisualTuning", &C::m_gameVisualTuning,
                                           &C::GetGameVisualTuning, nullptr, &C::SetGameVisualTuning)
        ->SetSaved(false);
    RegisterValueProperty<CColor, C>(ci, "SceneAmbient", &C::GetSceneAmbient, nullptr, &C::SetSceneAmbient,
                                     CColor(0.0f, 0.0f, 0.0f, 1.0f));
    RegisterValueProperty<float, C>(ci, "CameraFOV", &C::GetCameraFOV, nullptr, &C::SetCameraFOV, kDefaultCameraFOV)
        ->SetRange(0.3926991f, 1.2566371f, 0.1f);
    RegisterPointerProperty<CFogTuning, C>(ci, "FogTuning", "CFogTuning", &C::m_fogTuning, &C::GetFogTuning, nullptr,
                                           &C::SetFogTuning)
        ->SetSaved(false);
}

CVisualTuning::~CVisualTuning() = default;

Result CVisualTuning::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    SetId("ID_VISUAL_TUNING");
    CObjectIdTable& ids = CObjectIdTable::Global();
    ids.GetEntry("ID_GAME_VISUAL_TUNING")->AddReference(this, FindProperty("GameVisualTuning"));
    ids.GetEntry("ID_GAME")->AddReference(this, FindProperty("Game"));
    ids.GetEntry("ID_FOG_TUNING")->AddReference(this, FindProperty("FogTuning"));
    return kOk;
}

void CVisualTuning::SetGame(CBaseClass* game) {
    m_game.Set(game);
    if (m_game.Get()) HandFovToGame(m_game.Get(), m_cameraFOV);
}

CColor CVisualTuning::GetSceneAmbient() const {
    CRenderer* renderer = CRenderer::Get();
    return renderer ? renderer->GetAmbient() : CColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void CVisualTuning::SetSceneAmbient(CColor color) {
    if (CRenderer* renderer = CRenderer::Get()) {
        renderer->SetUseAmbientFromLights(false);
        renderer->SetAmbient(color);
    }
}

void CVisualTuning::SetCameraFOV(float fov) {
    m_cameraFOV = fov;
    HandFovToGame(m_game.Get(), fov);
}

CFogTuning* CVisualTuning::GetFogTuning() const { return static_cast<CFogTuning*>(m_fogTuning.Get()); }
void CVisualTuning::SetFogTuning(CFogTuning* fog) { m_fogTuning.Set(fog); }

}  // namespace brisko
