#pragma once
// The one object that ties the HUD together: the links every HUD element needs, the lists of
// initialised items and registered pointing devices, the shared cursor and the context frame in
// which pointing happens. It routes every device event to the item under the pointer and keeps
// the hovered item with enter and leave notifications.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CGame;
class CHudCursor;
class CHudItem;
class CHudPointingDevice;
class CSceneFrame2d;
class CSceneNode;
class CShaderEffect;

class CHudManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHudManager, CBaseClass)
public:
    using DeviceCallback = CDelegate<void(CHudPointingDevice*)>;
    using EventListener = CDelegate<void(int32_t, CHudPointingDevice*)>;

    CHudManager();
    ~CHudManager() override;

    // The singleton, created and put in the live-object list on first use.
    static CHudManager* Get();
    // Null when none exists.
    static CHudManager* Instance();

    Result Initialize() override;
    Result Uninitialize() override;

    void SetCursor(CHudCursor* cursor);
    void SetContextFrame(CSceneFrame2d* frame);
    void SetHudEdition(bool on);
    void StoreHudEdition(bool on) { m_hudEdition = on; }
    void AddPointingDevice(CHudPointingDevice* device);
    void RemovePointingDevice(CHudPointingDevice* device);
    bool HasPointingDevice(const CHudPointingDevice* device) const;
    void RemoveItem(CHudItem* item);
    void OnPointingDeviceEvent(int32_t type, CHudPointingDevice* device);
    void UpdateHoveredItem(CHudCursor* cursor);
    CHudItem* FindItemUnderPointer(CHudPointingDevice* device);
    void ResetAllItems();
    void InvalidateItemLayouts();
    // Empties the device list as the mouse board does when it takes its controls down.
    void ClearPointingDevices();

    CHudCursor* GetCursor() const;
    bool GetHudEdition() const { return m_hudEdition; }
    CSceneNode* GetHudNode() const;
    void SetHudNode(CSceneNode* node);
    CSceneFrame2d* GetSceneRoot2d() const;
    void SetSceneRoot2d(CSceneFrame2d* frame);
    CShaderEffect* GetHudShader() const;
    void SetHudShader(CShaderEffect* e);
    CShaderEffect* GetHudGaugeShader() const;
    void SetHudGaugeShader(CShaderEffect* e);
    CShaderEffect* GetTextShader() const;
    void SetTextShader(CShaderEffect* e);
    CGame* GetGame() const;
    void SetGame(CGame* game);
    CSceneFrame2d* GetContextFrame() const;
    CSceneFrame2d* GetHoverRoot() const;

    std::vector<CHudItem*> Items;
    std::vector<CHudPointingDevice*> PointingDevices;
    CHudItem* HoveredItem = nullptr;
    bool EditorPlayMode = false;
    int32_t UserInterfaceWidthPercentage = 100;
    int32_t UserInterfaceHeightPercentage = 100;
    DeviceCallback OnDeviceActivated;
    DeviceCallback OnDeviceDeactivated;
    std::vector<EventListener> PointerEventListeners;

private:
    // Calls f on each entry of a snapshot of the list that is still listed when its turn comes,
    // so callbacks may add or remove entries (a click that closes a board empties the devices).
    template <typename T, typename F>
    void ForEachListed(const std::vector<T*>& list, F&& f);

    CObjectRef m_cursor;
    bool m_hudEdition = false;
    CObjectRef m_hudNode;
    CObjectRef m_sceneRoot2d;
    CObjectRef m_hudShader;
    CObjectRef m_hudGaugeShader;
    CObjectRef m_textShader;
    CObjectRef m_game;
    CObjectRef m_contextFrame;
    CObjectRef m_hoverRoot;
};

}  // namespace brisko
