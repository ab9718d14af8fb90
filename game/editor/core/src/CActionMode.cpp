#include "editorcore/CActionMode.h"

#include <cmath>

#include "core/CPackage.h"
#include "core/CPackageManager.h"
#include "core/PropertyRegistration.h"
#include "editorcore/CEditionContext.h"
#include "editorcore/CEditionInterface.h"
#include "editorcore/CEditorStatusPanel.h"
#include "pipeline/CViewport.h"
#include "scene/CCamera.h"
#include "scene/CSceneFrame.h"
#include "scene/RayIntersection.h"
#include "toolkit/CLabel.h"
#include "toolkit/CViewportWindow.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CActionMode, CBaseClass, false)

void CActionMode::RegisterProperties(CClassInfo* ci) {
    RegisterPointerProperty<CEditionContext, CActionMode>(ci, "EditionContext", "CEditionContext", nullptr,
                                                          &CActionMode::GetEditionContext,
                                                          &CActionMode::SetEditionContext,
                                                          &CActionMode::SetEditionContext);
}

CActionMode::CActionMode() { BRISKO_CONSTRUCT_CLASS(); }

CEditionContext* CActionMode::GetEditionContext() const { return static_cast<CEditionContext*>(m_context.Get()); }
void CActionMode::SetEditionContext(CEditionContext* context) { m_context.Set(context); }

void CActionMode::SetHint(const char* text) {
    CEditionContext* context = GetEditionContext();
    CEditionInterface* edition = context ? context->GetEditionInterface() : nullptr;
    if (CEditorStatusPanel* panel = edition ? edition->GetStatusPanel() : nullptr)
        if (panel->HintLabel) panel->HintLabel->SetText(text);
}

bool CActionMode::FindPlacementPoint(const CRay& ray, CViewportWindow* window, CVector3& point) {
    CViewport* viewport = window ? window->GetViewport() : nullptr;
    CBaseClass* slot = viewport ? viewport->GetEditorGrid() : nullptr;
    CCamera* camera = viewport ? viewport->GetCamera() : nullptr;
    if (!slot || !slot->IsKindOf("CSceneFrame") || !camera) return false;
    auto* grid = static_cast<CSceneFrame*>(slot);
    const CMatrix& world = grid->GetWorldMatrix();
    const CVector3 normal(world.m[1][0], world.m[1][1], world.m[1][2]);
    CVector3 hit;
    if (!IntersectRayPlane(CPlane::FromNormalAndPoint(normal, world.GetTranslation()), ray, hit)) return false;
    const float distance = (hit - camera->GetPosition()).Length();
    if (!(distance < 0.9f * camera->GetFarPlane() && distance > 1.1f * camera->GetNearPlane())) return false;
    point = hit;
    return true;
}

void CActionMode::PlaceAndSelect(CSceneNode* object, CSceneNode* parent, const CVector3& point) {
    CPackageManager* packages = CPackageManager::Instance();
    CPackage* package = packages ? packages->GetCurrentPackage() : nullptr;
    // Without a current package new objects join the default one.
    if (!package && packages) package = packages->GetDefaultPackage();
    if (package) package->AddObject(object);
    if (parent) parent->AddChild(object);
    if (auto* frame = dynamic_cast<CSceneFrame*>(object)) {
        frame->InvalidateTransform();
        CMatrix matrix = CMatrix::Identity();
        matrix.SetTranslation(point);
        frame->SetLocalMatrix(matrix);
    }
    if (CEditionContext* context = GetEditionContext()) {
        context->ClearSelection();
        context->SetSelected(object, true, false);
    }
}

}  // namespace brisko
