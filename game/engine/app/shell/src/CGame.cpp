#include "shell/CGame.h"

#include <functional>

#include "shell/ShellServices.h"
#include "core/CObjectIdTable.h"
#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CGame, CBaseClass, false)
void CGame::RegisterProperties(CClassInfo* ci) {
    using C = CGame;
    RegisterPointerProperty<CBaseClass, C>(ci, "RenderPipeline", "CRenderPipeline", &C::m_renderPipeline,
                                           &C::GetRenderPipeline, nullptr, &C::SetRenderPipeline);
    RegisterPointerProperty<CBaseClass, C>(ci, "GameCamera", "CSceneCamera", &C::m_gameCamera, &C::GetGameCamera,
                                           nullptr, &C::SetGameCamera);
    // Set before Initialize by the application: its default is applied at construction.
    RegisterPointerProperty<CBaseClass, C>(ci, "ActiveSceneGraph", "CSceneGraph", &C::m_activeSceneGraph,
                                           &C::GetActiveSceneGraph, &C::SetActiveSceneGraph,
                                           &C::SetActiveSceneGraph);
    RegisterValueProperty<bool, C>(ci, "ShowLogo", &C::GetShowLogo, nullptr, &C::SetShowLogo, false);
    RegisterValueProperty<bool, C>(ci, "ForceGameCamera", &C::GetForceGameCamera, nullptr, &C::SetForceGameCamera,
                                   false);
}

Result CGame::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    LinkToId("RenderPipeline", "ID_RENDER_PIPELINE");
    LinkToId("GameCamera", "ID_GAME_CAMERA");
    return kOk;
}

void CGame::LinkToId(const std::string& propertyName, const std::string& id) {
    if (CPropertyInfo* property = FindProperty(propertyName))
        CObjectIdTable::Global().GetEntry(id)->AddReference(this, property);
}

void CGame::SetGameCamera(CBaseClass* camera) {
    m_gameCamera.Set(camera);
    ISceneServices* scene = GetShellServices().scene;
    if (camera && m_fov != 0.0f && scene) scene->SetCameraFov(camera, m_fov);
}

void CGame::SetGameCameraFov(float fov) {
    if (fov == 0.0f) return;
    m_fov = fov;
    ISceneServices* scene = GetShellServices().scene;
    if (CBaseClass* camera = m_gameCamera.Get(); camera && scene) scene->SetCameraFov(camera, fov);
}

void CGame::UpdateSaveButton(bool starting) {
    IEditorServices* editor = GetShellServices().editor;
    if (!editor) return;
    const IEditorServices::SaveButtonState s = editor->GetSaveButtonState();
    if (!s.hasButton) return;
    bool wanted;
    if (starting && s.hasPreferences && !s.allowSaveDuringGame) {
        wanted = false;
    } else if (s.hasSelection) {
        wanted = s.selectionHasFile;
    } else {
        return;
    }
    if (wanted != s.enabled) editor->EnableSaveButton(wanted);
}

void CGame::Start() {
    m_running = true;
    UpdateSaveButton(true);
    m_paused = false;
}

void CGame::Stop() {
    m_running = false;
    UpdateSaveButton(false);
}

void CGame::ResetSceneFrames() {
    ISceneServices* scene = GetShellServices().scene;
    CBaseClass* graph = m_activeSceneGraph.Get();
    if (!scene || !graph) return;
    std::function<void(CBaseClass*)> visit = [&](CBaseClass* node) {
        if (!node || !scene->ProcessesChildren(node)) return;
        scene->ResetToInitialLocalMatrix(node);
        for (CBaseClass* child : scene->GetChildren(node)) visit(child);
    };
    visit(scene->GetRoot(graph));
}

bool CGame::CreateObjectFromAsset(void* assetContext, CBaseClass*& object, CBaseClass*& parentNode) {
    object = nullptr;
    parentNode = nullptr;
    ISceneServices* scene = GetShellServices().scene;
    if (!scene) return false;
    object = scene->CreateFreeObjectFromAsset(assetContext);
    if (CBaseClass* graph = m_activeSceneGraph.Get()) {
        const std::vector<CBaseClass*> children = scene->GetChildren(scene->GetRoot(graph));
        if (children.size() >= 2) parentNode = children[1];
    }
    return object != nullptr;
}

}  // namespace brisko
