#include "shell/CMyCheckSceneGame.h"

#include "shell/ShellServices.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CMyCheckSceneGame, CGame, false)
void CMyCheckSceneGame::RegisterProperties(CClassInfo* ci) {
    using C = CMyCheckSceneGame;
    RegisterPointerProperty<CBaseClass, C>(ci, "Teapot", "CMeshInstance", &C::m_teapot, &C::GetTeapot, nullptr,
                                           &C::SetTeapot);
}

Result CMyCheckSceneGame::Initialize() {
    if (Failed(CGame::Initialize())) return kGenericFailure;
    LinkToId("Teapot", "ID_CHECK_TEAPOT");
    const ShellServices& services = GetShellServices();
    if (IAssetServices* assets = services.assets) {
        m_teapotClip = assets->LoadAnimationClip(kTeapotAnimation, 1.0f);
        m_cameraClip = assets->LoadAnimationClip(kCameraAnimation, 1.0f);
        for (IAnimationClip* clip : {m_teapotClip, m_cameraClip}) {
            if (!clip) continue;
            clip->SetSpeed(1.0f);
            clip->SetLooping(true);
        }
    }
    if (services.scene) m_camera.Set(services.scene->CreateCamera());
    return kOk;
}

Result CMyCheckSceneGame::Uninitialize() {
    if (IAssetServices* assets = GetShellServices().assets) {
        if (m_teapotClip) assets->DeleteAnimationClip(m_teapotClip);
        if (m_cameraClip) assets->DeleteAnimationClip(m_cameraClip);
    }
    m_teapotClip = m_cameraClip = nullptr;
    if (CBaseClass* camera = m_camera.Get()) {
        m_camera.Reset();
        camera->Uninitialize();
    }
    return CGame::Uninitialize();
}

void CMyCheckSceneGame::GameModeUpdate(float elapsed) {
    ISceneServices* scene = GetShellServices().scene;
    CBaseClass* teapot = GetTeapot();
    if (!scene || !teapot || !m_teapotClip || !m_cameraClip) return;
    CBaseClass* camera = m_camera.Get();
    if (camera) {
        CBaseClass* parent = scene->GetParent(teapot);
        CBaseClass* cameraParent = scene->GetParent(camera);
        if (cameraParent != parent) {
            if (cameraParent) scene->RemoveChild(cameraParent, camera);
            if (parent) scene->AddChild(parent, camera);
        }
    }
    m_teapotClip->Advance(elapsed);
    m_cameraClip->Advance(elapsed);
    scene->SetLocalMatrix(teapot, MatrixFromKey(m_teapotClip->GetKey(0)));
    if (camera) scene->SetLocalMatrix(camera, MatrixFromKey(m_cameraClip->GetKey(0)));
}

}  // namespace brisko
