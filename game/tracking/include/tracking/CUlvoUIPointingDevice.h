#pragma once
// The depth camera's menu pointer: the SDK's UI controller (created after an activation gesture)
// feeds a per-frame pointer block; the device moves the HUD cursor while the pointer is active
// and turns the controller's click gestures into clicks.
#include <cstdint>

#include "core/CVector2.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "core/CObjectRef.h"
#include "hud/CHudPointingDevice.h"
#include "mv/Vector3.h"
#include "tracking/CUlvoData.h"

namespace brisko {

class CUlvoUIGestureParameters;

enum EUIPointerStatus : int32_t {
    UI_POINTER_STATUS_Unknown = -1,
    UI_POINTER_STATUS_NotDetected = 0,
    UI_POINTER_STATUS_OutOfBox = 1,
    UI_POINTER_STATUS_Active = 2,
};

// One controller's normalised pointer position and status, copied every frame.
class CUlvoUIPointerData : public CUlvoData {
    BRISKO_REFLECTED_CLASS(CUlvoUIPointerData, CUlvoData)
public:
    CUlvoUIPointerData() { BRISKO_CONSTRUCT_CLASS(); }
    Result Uninitialize() override;

    bool RegisterHandles(MV::Device* device) override;
    void CopyFrame(bool frameAcquired) override;

    // The SDK's raw status: 0 not detected, 1 or 3 active, 2 out of box, else unknown.
    static EUIPointerStatus StatusOf(int32_t rawStatus);

    // The last frame's values, read under the bridge's data mutex.
    CVector3 GetCoordinates() const;
    EUIPointerStatus GetStatus() const;

    // Written on the frame thread under the bridge's data mutex; readers hold it.
    CVector3 Coordinates;
    int32_t Status = UI_POINTER_STATUS_Unknown;
    int32_t controllerIndex = 0;
    MV::DataHandle<MV::Vector3> coordinatesHandle;
    MV::DataHandle<int> statusHandle;
    CVector3 lastCoordinates;
    int32_t rawStatus = 0;
};

class CUlvoUIPointingDevice : public CHudPointingDevice {
    BRISKO_REFLECTED_CLASS(CUlvoUIPointingDevice, CHudPointingDevice)
public:
    CUlvoUIPointingDevice() { BRISKO_CONSTRUCT_CLASS(); }
    ~CUlvoUIPointingDevice() override;

    Result Initialize() override;
    Result Uninitialize() override;
    bool IsActive() override;
    bool IsOutOfBox();
    void ForceDeactivation() override;
    void Update(float elapsedSeconds) override;
    void SetDeactivationTime(float seconds) override;

    // Normalised x and z (-1..1, z up) onto a w x h rectangle; y is not used.
    static CVector2 CursorTarget(const CVector3& normalised, float w, float h);

    // Enters the three controller handlers into the bridge's callbacks again and catches up with
    // a controller created or destroyed while they were away.
    void RegisterCallbacks();
    void OnControllerCreated(const void* data, int32_t size);
    void OnControllerDestructed(const void* data, int32_t size);
    void OnClickDetected(const void* data, int32_t size);

    CUlvoUIGestureParameters* GetGestureParameters() const;
    void SetGestureParameters(CUlvoUIGestureParameters* parameters);

    CUlvoUIPointerData* UlvoUIPointerData = nullptr;
    int32_t controllerId = -1;
    // The block's status and coordinates when the last update set the cursor's target from them
    // (the block changes on the SDK's thread at any time).
    int32_t cursorSourceStatus = UI_POINTER_STATUS_Unknown;
    CVector3 cursorSource;

private:
    // The controller of the last controller event this pointer handled (-1: destroyed or none).
    int32_t heardController = -1;
    // The block's status, read under the bridge's data mutex.
    int32_t PointerStatus();
    void DropPointerData();
    CObjectRef m_gestureParameters;
};

}  // namespace brisko
