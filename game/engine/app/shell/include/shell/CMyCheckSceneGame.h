/*
 * Extends CGame with a teapot and a camera held through self-clearing references, a clip pointer
 * beside each, and overrides for set-up, tear-down and the per-frame update.
 */
#pragma once
// Sample game that plays an exported teapot animation and a camera animation beside it.
#include "shell/CGame.h"

namespace brisko {

class IAnimationClip;

class CMyCheckSceneGame : public CGame {
    BRISKO_REFLECTED_CLASS(CMyCheckSceneGame, CGame)
public:
    static constexpr const char* kTeapotAnimation = "Samples\\CheckExportMax\\CheckTeapot.ANM";
    static constexpr const char* kCameraAnimation = "Samples\\CheckExportMax\\CheckCamera.ANM";

    CMyCheckSceneGame() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    Result Uninitialize() override;
    void GameModeUpdate(float elapsed) override;

    CBaseClass* GetTeapot() const { return m_teapot.Get(); }
    void SetTeapot(CBaseClass* t) { m_teapot.Set(t); }
    CBaseClass* GetCamera() const { return m_camera.Get(); }

private:
    CObjectRef m_teapot;
    // Unlike the CObjectRef members, a clip pointer does not clear itself when its clip is
    // deleted, and SetTeapot leaves this one unchanged.
    IAnimationClip* m_teapotClip = nullptr;
    IAnimationClip* m_cameraClip = nullptr;
    CObjectRef m_camera;
};

}  // namespace brisko
