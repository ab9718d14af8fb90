#pragma once
// Base of the HUD's pointers (the mouse and the tracking bridges' hand pointers): a position, a
// pressed state, an activity test, a HUD cursor in a context frame, and one event handler that
// receives every pointer event. The HUD manager installs itself as that handler.
#include <cstdint>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/CVector2.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CHudCursor;
class CSceneFrame2d;
class CSceneNode;

enum EHudPointerEvent : int32_t {
    HUD_POINTER_EVENT_Click = 0,
    HUD_POINTER_EVENT_Move = 1,
    HUD_POINTER_EVENT_Activated = 4,
    HUD_POINTER_EVENT_Deactivated = 5,
    HUD_POINTER_EVENT_Press = 6,
    HUD_POINTER_EVENT_Release = 7,
};

struct CIntPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class CHudPointingDevice : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHudPointingDevice, CBaseClass)
public:
    using EventHandlerType = CDelegate<void(int32_t, CHudPointingDevice*)>;

    CHudPointingDevice();
    ~CHudPointingDevice() override;

    // Registers with the HUD manager.
    Result Initialize() override;
    // Unregisters every entry of the device from the HUD manager.
    Result Uninitialize() override;

    virtual bool IsActive();
    virtual void ForceDeactivation();
    virtual void Update(float elapsedSeconds);
    virtual bool IsPressed();
    virtual CVector2 GetPosition();
    virtual void OnClick();
    virtual void OnPress();
    virtual void OnRelease();
    virtual void OnMove();
    virtual void SetDeactivationTime(float seconds);

    void RaiseEvent(int32_t type);

    CHudCursor* GetCursor() const;
    void SetCursor(CHudCursor* cursor);
    // The link alone, without re-parenting the cursor.
    void StoreCursor(CHudCursor* cursor);
    CSceneFrame2d* GetContextFrame() const;
    void SetContextFrame(CSceneFrame2d* frame);
    float GetPositionMultiplier() const { return m_positionMultiplier; }
    void SetPositionMultiplier(float v) { m_positionMultiplier = v; }
    float GetDeactivationTimer() const { return m_deactivationTimer; }
    void SetDeactivationTimer(float seconds);
    void StoreDeactivationTimer(float seconds) { m_deactivationTimer = seconds; }

    bool Pressed = false;
    CIntPoint Position;
    EventHandlerType EventHandler;

private:
    CObjectRef m_cursor;
    CObjectRef m_contextFrame;
    float m_positionMultiplier = 1.0f;
    float m_deactivationTimer = 2.0f;
};

// Makes the cursor the last child of the frame unless it already hangs there; without a frame
// the cursor only leaves its parent.
void AttachCursorTo(CHudCursor* cursor, CSceneNode* parent);

}  // namespace brisko
