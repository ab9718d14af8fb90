#pragma once
// Connects the game's pointing devices with the buttons of the menu on show: updates the
// devices, finds the button under each pointer, moves the focus with a sound and the hover
// gauge, snaps the webcam hand pointer onto the focused button and forwards pointer events.
// Single instance.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CCoolButton;
class CGame;
class CHudCursor;
class CHudGauge;
class CHudPointingDevice;
class CSceneFrame2d;
class CSceneNode;
class CShaderEffect;
class CSoundAsset;

class CMenuManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CMenuManager, CBaseClass)
public:
    enum EFocusState : int32_t { kFocusNormal = 0, kFocusSuspended = 2 };
    using DeviceHandler = CDelegate<void(CHudPointingDevice*)>;

    // The hover gauge of the level-selection manager, which installs this; null when that
    // manager or its gauge does not exist.
    static std::function<CHudGauge*()>& HoverGaugeProvider();
    static CMenuManager* Get();

    CMenuManager();
    ~CMenuManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void Update(float elapsedSeconds);
    void SetContextFrame(CSceneFrame2d* frame);
    void OnPointerEvent(int32_t event, CHudPointingDevice* device);
    void OnCursorMoved(CHudCursor* cursor);
    void ResetFocus();
    void SetPointerEventReceiver();
    void UpdateFocus(CCoolButton* item, CHudPointingDevice* device);
    // With the focus on an entry (not suspended), the hover gauge's target is full.
    void DriveHoverGauge();
    CCoolButton* FindItemUnderPointer(CHudPointingDevice* device);
    void CollectCandidates(CSceneNode* node, CHudPointingDevice* device, std::vector<CCoolButton*>& out);
    // The focus suspended until a pointer is active again; with pointerReturned the next cursor
    // movement re-enables it at once; a full reset also takes the focus from its button.
    void SuspendFocus(bool pointerReturned, bool fullReset);

    // Filled by the level-selection manager; not owned.
    void AddPointingDevice(CHudPointingDevice* device);
    void ClearPointingDevices();
    int32_t GetPointingDeviceCount() const { return static_cast<int32_t>(m_devices.Count()); }
    CHudPointingDevice* GetPointingDeviceAt(int32_t i) const;
    CHudCursor* GetHudCursor() const;
    void SetHudCursor(CHudCursor* cursor);

    bool GetMenuEdition() const { return m_menuEdition; }
    void StoreMenuEdition(bool v) { m_menuEdition = v; }
    void SetMenuEdition(bool v);
    CSceneNode* GetMenuNode() const;
    void SetMenuNode(CSceneNode* n);
    CShaderEffect* GetMenuShader() const;
    void SetMenuShader(CShaderEffect* e);
    CShaderEffect* GetTextShader() const;
    void SetTextShader(CShaderEffect* e);
    float GetMaxItemSize() const { return m_maxItemSize; }
    void SetMaxItemSize(float v) { m_maxItemSize = v; }
    CSceneFrame2d* GetContextFrame() const;
    void StoreContextFrame(CSceneFrame2d* frame);
    CSoundAsset* GetEnteringEffect() const;
    void SetEnteringEffect(CSoundAsset* s);
    CSoundAsset* GetFocusEffect() const;
    void SetFocusEffect(CSoundAsset* s);
    CSoundAsset* GetExitingEffect() const;
    void SetExitingEffect(CSoundAsset* s);
    CGame* GetGame() const;
    void SetGame(CGame* g);

    static uint32_t UseInterItemDistanceBit;

    CHudPointingDevice* GetLastActiveDevice() const;
    CCoolButton* GetFocusedItem() const;
    int32_t FocusState = kFocusNormal;
    bool WaitingForPointer = false;
    bool PointerReturned = false;
    DeviceHandler AcquiredHandler;
    DeviceHandler LostHandler;

private:
    CHudGauge* HoverGauge();
    // A webcam hand pointer that follows no hand: it neither counts as active nor takes the focus.
    static bool IsHandlessWebcamPointer(CHudPointingDevice* device);
    void LeaveFocusedItem(CHudPointingDevice* device);

    bool m_menuEdition = false;
    CObjectRef m_menuNode;
    CObjectRef m_menuShader;
    CObjectRef m_textShader;
    float m_maxItemSize = 1.5f;
    CObjectRef m_contextFrame;
    CObjectRef m_enteringEffect;
    CObjectRef m_focusEffect;
    CObjectRef m_exitingEffect;
    CObjectRef m_game;
    CObjectRef m_searchRoot;
    CObjectRefArray m_devices{this, nullptr};
    CObjectRef m_hudCursor;
    CObjectRef m_lastActiveDevice;
    CObjectRef m_focusedItem;
};

}  // namespace brisko
