#pragma once
// The look of a scene that designers tune: the ambient colour (the renderer's), the camera's field
// of view (the game's), and links to the fog and game-specific tunings, all bound by object Id.
// Id "ID_VISUAL_TUNING".
#include "core/CBaseClass.h"
#include "core/CColor.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"

namespace brisko {

class CFogTuning;

class CVisualTuning : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CVisualTuning, CBaseClass)
public:
    static constexpr float kDefaultCameraFOV = 0.7853982f;

    CVisualTuning() { BRISKO_CONSTRUCT_CLASS(); }
    ~CVisualTuning() override;
    Result Initialize() override;

    CBaseClass* GetGame() const { return m_game.Get(); }
    // Points the reference at the game and hands it CameraFOV.
    void SetGame(CBaseClass* game);
    CBaseClass* GetGameVisualTuning() const { return m_gameVisualTuning.Get(); }
    void SetGameVisualTuning(CBaseClass* tuning) { m_gameVisualTuning.Set(tuning); }
    // The renderer's ambient colour; writing it also stops the renderer taking it from the lights.
    CColor GetSceneAmbient() const;
    void SetSceneAmbient(CColor color);
    float GetCameraFOV() const { return m_cameraFOV; }
    // Stores the value and hands it to the game when one is linked.
    void SetCameraFOV(float fov);
    CFogTuning* GetFogTuning() const;
    void SetFogTuning(CFogTuning* fog);

private:
    CObjectRef m_game;
    CObjectRef m_gameVisualTuning;
    float m_cameraFOV = kDefaultCameraFOV;
    CObjectRef m_fogTuning;
};

}  // namespace brisko
