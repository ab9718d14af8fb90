/*
 * Drives the visibility of a HUD element through one state value, one timer and a fade level,
 * which UpdateVisibility() advances with the elapsed time while UpdateComponents() serves the
 * attached components. Show() and Hide() are the requests that steer this machine, and their
 * argument tells whether the change is to be immediate. The state also governs pointing, because
 * IsPointable() accepts just the two fully visible states. Each pointer event offers a plain
 * callback and one that receives the item, next to virtual handlers that subclasses override.
 */
#pragma once
// Base of every element of the heads-up display: a 2D frame with a show/hide state machine
// (delays, timed fades, automatic hiding), an opacity, pointer interaction (hover area, circle
// test against the pointer cursor, five pointer events with two callbacks each) and a list of
// attached components.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CSceneFrame2d.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CHudComponent;
class CHudPointingDevice;

// The numbers do not follow the order in which an item shows and hides, so compare states by name
// and not with < or >. Disappearing (6) lies above Visible (5) and yet is not pointable, and
// WaitingToHide (1) lies right next to Hidden (0).
enum EHudVisibilityState : int32_t {
    HUD_STATE_Hidden = 0,
    HUD_STATE_WaitingToHide = 1,
    HUD_STATE_WaitingToShow = 2,
    HUD_STATE_Appearing = 3,
    HUD_STATE_VisibleUntilAutoHide = 4,
    HUD_STATE_Visible = 5,
    HUD_STATE_Disappearing = 6,
};

struct CHoverSize {
    float x = 0.0f;
    float y = 0.0f;
};

class CHudItem : public CSceneFrame2d {
    BRISKO_REFLECTED_CLASS(CHudItem, CSceneFrame2d)
public:
    using PlainCallback = CDelegate<void()>;
    using EventItemCallback = CDelegate<int32_t(CHudItem*, CHudPointingDevice*)>;
    using ItemCallback = CDelegate<void(CHudItem*)>;

    CHudItem();
    ~CHudItem() override;

    Result Initialize() override;
    Result Uninitialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    float GetPickDistance2d(float x, float y, float bestDistance) override;

    virtual void Show(bool immediate);
    virtual void Hide(bool immediate);
    virtual float GetPointerDistance(CHudPointingDevice* device);
    virtual void ResetVisibility();
    virtual bool IsUnderPointer(CHudPointingDevice* device);
    virtual void OnPointerEvent(int32_t type, CHudPointingDevice* device);
    virtual int32_t OnClick(CHudPointingDevice* device);
    virtual int32_t OnPress(CHudPointingDevice* device);
    virtual int32_t OnRelease(CHudPointingDevice* device);
    virtual void OnPointerEnter(CHudPointingDevice* device);
    virtual void OnPointerLeave(CHudPointingDevice* device);
    virtual CHoverSize GetHoverSize();
    virtual void ClearComponents();

    // HUD edition is on and no game runs inside the editor.
    static bool IsHudEditionActive();
    // State 4 or 5: the item may be under the pointer.
    bool IsPointable() const {
        // An item in Appearing (3) or Disappearing (6) does not qualify, and neither does one in
        // WaitingToHide (1): it stops being pointable as soon as a delayed hide is pending, before
        // any fade begins.
        return VisibilityState == HUD_STATE_VisibleUntilAutoHide || VisibilityState == HUD_STATE_Visible;
    }

    // Properties.
    bool GetIsInitiallyVisible() const { return m_isInitiallyVisible; }
    // Changes the setting and leaves VisibilityState alone, so an item that is already shown or
    // hidden stays as it is.
    void SetIsInitiallyVisible(bool v) { m_isInitiallyVisible = v; }
    float GetOpacity() const { return m_opacity; }
    // The value is not clamped here, so callers should keep it between 0 and 1. It is separate
    // from Fade, which belongs to showing and hiding; changing the opacity does not disturb a fade
    // in progress.
    void SetOpacity(float v) { m_opacity = v; }
    float GetShowDelay() const { return m_showDelay; }
    // The delay and duration setters do not touch StateTimer, so a wait or fade that is already
    // being timed is not restarted by them.
    void SetShowDelay(float v) { m_showDelay = v; }
    float GetHideDelay() const { return m_hideDelay; }
    void SetHideDelay(float v) { m_hideDelay = v; }
    float GetAppearDuration() const { return m_appearDuration; }
    void SetAppearDuration(float v) { m_appearDuration = v; }
    float GetStayVisibleDuration() const { return m_stayVisibleDuration; }
    void SetStayVisibleDuration(float v) { m_stayVisibleDuration = v; }
    float GetDisappearDuration() const { return m_disappearDuration; }
    void SetDisappearDuration(float v) { m_disappearDuration = v; }
    bool GetInteractsWithCursor() const { return m_interactsWithCursor; }
    void SetInteractsWithCursor(bool v) { m_interactsWithCursor = v; }
    bool GetAlignHover() const { return m_alignHover; }
    void SetAlignHover(bool v) { m_alignHover = v; }
    bool GetShowHoveredRectangle() const { return m_showHoveredRectangle; }
    void SetShowHoveredRectangle(bool v) { m_showHoveredRectangle = v; }
    int32_t GetHoverWidth() const { return m_hoverWidth; }
    void SetHoverWidth(int32_t v) { m_hoverWidth = v; }
    int32_t GetHoverHeight() const { return m_hoverHeight; }
    void SetHoverHeight(int32_t v) { m_hoverHeight = v; }
    float GetHoverPercentageWidth() const { return m_hoverPercentageWidth; }
    void SetHoverPercentageWidth(float v) { m_hoverPercentageWidth = v; }
    float GetHoverPercentageHeight() const { return m_hoverPercentageHeight; }
    void SetHoverPercentageHeight(float v) { m_hoverPercentageHeight = v; }
    bool GetFadeDuringShowHide() const { return m_fadeDuringShowHide; }
    void SetFadeDuringShowHide(bool v) { m_fadeDuringShowHide = v; }
    bool GetAutoHide() const { return m_autoHide; }
    void SetAutoHide(bool v) { m_autoHide = v; }
    // Takes the non-immediate route, so the configured delays and durations are exercised, and
    // calls the virtual Show(), so a subclass override is tested too.
    void TestShow() { Show(false); }
    void TestHide() { Hide(false); }

    // Components (the array property's operations).
    int32_t GetComponentCount() const { return static_cast<int32_t>(m_components.Count()); }
    CHudComponent* GetComponentAt(int32_t index) const;
    void AddComponent(CHudComponent* component);
    void InsertComponentAt(int32_t index, CHudComponent* component);
    void RemoveComponentAt(int32_t index);
    void SetComponentAt(int32_t index, CHudComponent* component);
    // Empties the array directly, without going through the virtual ClearComponents(). Work that a
    // subclass adds to that method is therefore skipped on this path.
    void ClearComponentList() { m_components.Clear(); }
    void ReserveComponents(int32_t count);

    // The defaults agree with one another: state Visible goes with a full Fade. A freshly
    // constructed item thus counts as pointable even though m_isInitiallyVisible starts as false,
    // until something sets the state from that setting.
    int32_t VisibilityState = HUD_STATE_Visible;
    float StateTimer = 0.0f;
    float Fade = 1.0f;
    float DrawnFade = 1.0f;

    PlainCallback ClickCallback;
    EventItemCallback ClickItemCallback;
    PlainCallback PressCallback;
    EventItemCallback PressItemCallback;
    PlainCallback ReleaseCallback;
    EventItemCallback ReleaseItemCallback;
    PlainCallback EnterCallback;
    // Enter and leave callbacks get just the item and return nothing, whereas the click, press and
    // release variants also receive the pointing device and return an integer. A handler written
    // for one group does not fit the other.
    ItemCallback EnterItemCallback;
    PlainCallback LeaveCallback;
    ItemCallback LeaveItemCallback;

protected:
    // Components with a target, in list order, each told it is called by this item.
    template <typename F>
    void ForEachComponent(F&& f);
    // These two steps are not virtual, so a subclass cannot alter them for the base. An Update()
    // override has to call the base version or the steps themselves, otherwise the state timer,
    // the fades and the components stand still.
    void UpdateVisibility(float dt);
    void UpdateComponents(float dt);

private:
    bool m_isInitiallyVisible = false;
    float m_opacity = 1.0f;
    float m_showDelay = 0.0f;
    float m_hideDelay = 0.0f;
    // With all delays and durations at 0 there is no time to spend in the waiting and fading
    // states; code that turns a duration into a fade step has to allow for this default and not
    // divide by it.
    float m_appearDuration = 0.0f;
    float m_stayVisibleDuration = 0.0f;
    float m_disappearDuration = 0.0f;
    bool m_interactsWithCursor = false;
    bool m_alignHover = false;
    bool m_showHoveredRectangle = false;
    int32_t m_hoverWidth = 0;
    int32_t m_hoverHeight = 0;
    float m_hoverPercentageWidth = 0.0f;
    float m_hoverPercentageHeight = 0.0f;
    bool m_fadeDuringShowHide = true;
    bool m_autoHide = false;
    // The array is handed the address of this item at construction, so it is tied to this one
    // object. As the last field it is destroyed first, while the callbacks and the other fields
    // still exist.
    CObjectRefArray m_components{this, nullptr};
};

}  // namespace brisko
