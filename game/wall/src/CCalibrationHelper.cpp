/*
 * Pushes six clipping distances to the depth bridge and has the bridge save its calibration after
 * a delay. ApplyCalibration sends an optional reset, then the planes, and starts a timer.
 * UpdateDelayedSave must then be fed elapsed time until that timer passes SaveDelay and the save
 * commands go out. One shared instance is created on first demand.
 */
#include "wall/CCalibrationHelper.h"

#include "core/PropertyRegistration.h"
#include "wall/WallLinks.h"
#include "core/BridgePaths.h"

namespace brisko {

namespace {
CCalibrationHelper* g_calibrationHelper = nullptr;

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
    // Without this, CreateInstance would go on handing out a deleted object.
    if (g_calibrationHelper == this) g_calibrationHelper = nullptr;
}

void CCalibrationHelper::SetClippingPlanes() {
    IDepthBridge& bridge = DepthBridge();
    if (!bridge.Exists()) return;
    bridge.SetFloatParameter(m_ClippingPlanesMinimumZ, bridge::ParamClippingMinZ, -1);
    bridge.SetFloatParameter(m_ClippingPlanesMaximumZ, bridge::ParamClippingMaxZ, -1);
    bridge.SetFloatParameter(m_ClippingPlanesMinimumY, bridge::ParamClippingMinY, -1);
    bridge.SetFloatParameter(m_ClippingPlanesMaximumY, bridge::ParamClippingMaxY, -1);
    bridge.SetFloatParameter(m_ClippingPlanesMinimumX, bridge::ParamClippingMinX, -1);
    bridge.SetFloatParameter(m_ClippingPlanesMaximumX, bridge::ParamClippingMaxX, -1);
}

void CCalibrationHelper::ApplyCalibration() {
    const IWallOptions& options = WallOptions();
    // The reset goes out before the planes, so the clipping values sent afterwards are not
    // followed by a reset.
    if (options.Option("FloorCalibration") && options.Option("ContinuousCalibration") && DepthBridge().Exists())
        DepthBridge().SendCommand(bridge::CmdCalibrationReset);
    SetClippingPlanes();
    SavePending = true;
    // Each call restarts the wait, so several calls within SaveDelay end in a single save.
    SaveTimer = 0.0f;
}

void CCalibrationHelper::UpdateDelayedSave(float elapsed) {
    if (!SavePending) return;
    SaveTimer += elapsed;
    if (!(SaveTimer > SaveDelay)) return;
    IDepthBridge& bridge = DepthBridge();
    if (bridge.Exists()) {
        bridge.SendCommand(bridge::CmdCalibrationSave);
        bridge.SendCommand(bridge::CmdSaveSystemParameters);
    }
    // Cleared even when the bridge does not exist: the save is then dropped, not tried again.
    SavePending = false;
}

}  // namespace brisko
