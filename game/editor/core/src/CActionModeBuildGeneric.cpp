#include "editorcore/CActionModeBuildGeneric.h"

#include "app/CPlatformMouse.h"
#include "core/CObjectRegistry.h"
#include "core/ReportingHooks.h"
#include "editorcore/CEditionContext.h"
#include "scene/CSceneFrame.h"
#include "scene/CSceneGraph.h"
#include "toolkit/CViewportWindow.h"
#include "toolkit/CWindowManager.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionModeBuildGeneric, CActionMode, false)
void CActionModeBuildGeneric::RegisterProperties(CClassInfo*) {}

CActionModeBuildGeneric::CActionModeBuildGeneric() { BRISKO_CONSTRUCT_CLASS(); }

Result CActionModeBuildGeneric::Initialize() {
    if (Failed(CActionMode::Initialize())) return kGenericFailure;
    if (CEditionContext* context = GetEditionContext()) SceneGraph.Set(context->GetSceneGraph());
    return kOk;
}

Result CActionModeBuildGeneric::Uninitialize() {
    DestroyPreview();
    return CActionMode::Uninitialize();
}

void CActionModeBuildGeneric::OnEnter() { SetHint("Click to place objects selected in the asset browser."); }
void CActionModeBuildGeneric::OnLeave() { DestroyPreview(); }

void CActionModeBuildGeneric::DestroyPreview() {
    CSceneNode* preview = Preview;
    Preview = nullptr;
    if (!preview) return;
    if (CSceneNode* parent = preview->GetParent()) parent->RemoveChild(preview);
    preview->Uninitialize();
}

CSceneNode* CActionModeBuildGeneric::CreateObject() const {
    CBaseClass* object = CObjectRegistry::Get()->CreateObject(ClassName);
    if (!object) return nullptr;
    // Only a scene frame can be attached and placed with a local matrix.
    if (!object->IsKindOf("CSceneFrame")) {
        object->Uninitialize();
        return nullptr;
    }
    object->Initialize();
    return static_cast<CSceneNode*>(object);
}

bool CActionModeBuildGeneric::Update(int32_t) {
    DestroyPreview();
    CPlatformMouse* mouse = CPlatformMouse::Instance();
    if (!mouse || mouse->Buttons[0] || mouse->Buttons[1] || mouse->Buttons[2]) return false;
    CWindowManager* manager = CWindowManager::Instance();
    CWindow* under = manager ? manager->FindWindowAt(mouse->PositionX, mouse->PositionY) : nullptr;
    if (!under || !under->IsKindOf("CViewportWindow")) return false;
    auto* window = static_cast<CViewportWindow*>(under);
    CIntRect client;
    window->GetClientRect(client);
    if (!client.Contains(mouse->PositionX, mouse->PositionY)) return false;
    CVector3 point;
    if (!FindPlacementPoint(window->ScreenRay(mouse->PositionX - client.left, mouse->PositionY - client.top), window,
                            point))
        return false;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    if (!root) return false;
    Preview = CreateObject();
    if (!Preview) return false;
    root->AddChild(Preview);
    auto* frame = static_cast<CSceneFrame*>(Preview);
    frame->InvalidateTransform();
    CMatrix matrix = CMatrix::Identity();
    matrix.SetTranslation(point);
    frame->SetLocalMatrix(matrix);
    return false;
}

bool CActionModeBuildGeneric::OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t) {
    if (button != 0) return true;
    CEditionContext* context = GetEditionContext();
    CViewportWindow* window = context ? context->CurrentViewportWindow() : nullptr;
    CVector3 point;
    if (!window || !FindPlacementPoint(window->ScreenRay(x, y), window, point)) return true;
    auto* graph = static_cast<CSceneGraph*>(SceneGraph.Get());
    CSceneNode* root = graph ? graph->GetRoot() : nullptr;
    if (!root) return true;
    CSceneNode* object = CreateObject();
    if (!object) return true;
    PlaceAndSelect(object, root, point);
    return true;
}

}  // namespace brisko
