#include "wall/CCalibrationHelper.h"

#include "core/PropertyRegistration.h"
#include "wall/WallLinks.h"

namespace brisko {

namespace {
CCalibrationHelper* g_calibrationHelper = nullptr;

bool HasBridge(const WallTrackingHook& hook) { return hook.hasDepthBridge && hook.hasDepthBridge(); }
bool Option(const WallTrackingHook& hook, const char* name) { return hook.option && hook.option(name); }
void Send(const WallTrackingHook& hook, const char* path) {
    if (hook.sendCommand) hook.sendCommand(path);
}
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CCalibrationHelper, CBaseClass, true, &CCalibrationHelper::CreateInstance)
CBaseClass* CCalibrationHelper::CreateInstance() {
    if (g_calibrationHelper) return g_calibrationHelper;
    g_calibrationHelper = new CCalibrationHelper();
    CObjectRegistry::Get()->AddLiveObject(g_calibrationHelper);
    return g_calibrationHelper;
}

CCalibrationHelper* CCalibrationHelper::GetInstance() { return static_cast<CCalibrationHelper*>(CreateInstance()); }

void CCalibrationHelper::RegisterProperties(CClassInfo* ci) {
    using C = CCalibrationHelper;
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMinimumZ, -2.5f);
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMaximumZ, 2.5f);
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMinimumY, -1.25f);
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMaximumY, 3.25f);
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMinimumX, -1.5f);
    BRISKO_WALL_REGISTER_VALUE(float, ClippingPlanesMaximumX, 1.5f);
}

CCalibrationHelper::CCalibrationHelper() { BRISKO_CONSTRUCT_CLASS(); }

CCalibrationHelper::~CCalibrationHelper() {
    if (g_calibrationHelper == this) g_calibrationHelper = nullptr;
}

void CCalibrationHelper::SetClippingPlanes() {
    const WallTrackingHook& hook = GetWallTrackingHook();
    if (!HasBridge(hook) || !hook.setFloatParameter) return;
    hook.setFloatParameter(m_ClippingPlanesMinimumZ, "SCENE.CLIPPING.MinZ", -1);
    hook.setFloatParameter(m_ClippingPlanesMaximumZ, "SCENE.CLIPPING.MaxZ", -1);
    hook.setFloatParameter(m_ClippingPlanesMinimumY, "SCENE.CLIPPING.MinY", -1);
    hook.setFloatParameter(m_ClippingPlanesMaximumY, "SCENE.CLIPPING.MaxY", -1);
    hook.setFloatParameter(m_ClippingPlanesMinimumX, "SCENE.CLIPPING.MinX", -1);
    hook.setFloatParameter(m_ClippingPlanesMaximumX, "SCENE.CLIPPING.MaxX", -1);
}

void CCalibrationHelper::ApplyCalibration() {
    const WallTrackingHook& hook = GetWallTrackingHook();
    if (Option(hook, "FloorCalibration") && Option(hook, "ContinuousCalibration") && HasBridge(hook))
        Send(hook, "SCENE.CALIBRATION.Reset");
    SetClippingPlanes();
    savePending = true;
    saveTimer = 0.0f;
}

void CCalibrationHelper::UpdateDelayedSave(float elapsed) {
    if (!savePending) return;
    saveTimer += elapsed;
    if (!(saveTimer > saveDelay)) return;
    const WallTrackingHook& hook = GetWallTrackingHook();
    if (HasBridge(hook)) {
        Send(hook, "SCENE.CALIBRATION.Save");
        Send(hook, "SYSTEM.PARAMETERS.Save");
    }
    savePending = false;
}

}  // namespace brisko
