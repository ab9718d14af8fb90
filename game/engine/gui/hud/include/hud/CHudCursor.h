/*
 * Moves an on-screen pointer by keeping two positions, the target that input asks for and the
 * current one, with UpdateSmoothing() and UpdateClickAnimation() as the time-driven steps.
 * Movement, activation and deactivation each have their own listener list, and the HUD manager has
 * a separate delegate. Radius and ratio settings that depend on the device kind live in
 * CHudCursorData, a linked object that several cursors can refer to, so a change there reaches
 * whichever cursors hold it.
 */
#pragma once
// The HUD's on-screen pointer: a bitmap that glides to its target position, shrinks and turns on
// every click and tells the HUD manager when it moves. Its size follows the pointer texture and a
// ratio that the shared cursor data may vary by the kind of device driving it.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"
#include "toolkit/CDelegate.h"

namespace brisko {

class CHudCursor;

// Holds settings together with values derived from them. EffectiveRadius is a stored result, so
// code that writes m_radius, m_applyRatioToRadius or CurrentRatio has to be followed by
// Recompute(), or readers keep seeing the old radius.
class CHudCursorData : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHudCursorData, CBaseClass)
public:
    CHudCursorData() { BRISKO_CONSTRUCT_CLASS(); }

    void SetDeviceKind(int32_t kind);

    bool GetDisableClickAnimation() const { return m_disableClickAnimation; }
    void SetDisableClickAnimation(bool v) { m_disableClickAnimation = v; }
    float GetRadius() const { return m_radius; }
    void SetRadius(float v);
    bool GetApplyRatioToRadius() const { return m_applyRatioToRadius; }
    void SetApplyRatioToRadius(bool v);
    float GetMouseRatio() const { return m_mouseRatio; }
    void SetMouseRatio(float v);
    float GetGestureRatio() const { return m_gestureRatio; }
    void SetGestureRatio(float v);

    // Stays at -1 until a kind has been set, which keeps "no device yet" distinct from kind 0.
    int32_t DeviceKind = -1;
    float CurrentRatio = 1.0f;
    // Matches what Recompute() gives for the default settings (radius 20, ratio not applied), so
    // the value is valid before the first recomputation.
    float EffectiveRadius = 20.0f;

private:
    // With m_radius 20 and CurrentRatio 1.5 the result is 30 when the ratio applies to the radius
    // and 20 when it does not. CurrentRatio itself is only read here, so it has to be up to date
    // before the call.
    void Recompute() { EffectiveRadius = m_applyRatioToRadius ? m_radius * CurrentRatio : m_radius; }

    bool m_disableClickAnimation = false;
    float m_radius = 20.0f;
    bool m_applyRatioToRadius = false;
    float m_mouseRatio = 1.0f;
    float m_gestureRatio = 1.0f;
};

class CHudCursor : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHudCursor, CHudBitmap)
public:
    using CursorCallback = CDelegate<void(CHudCursor*)>;
    // The flag lets an entry be marked as gone while it stays in its vector. Erasing it at once
    // would shift the entries behind it and invalidate iterators, which matters when a callback
    // unsubscribes while the list is being walked.
    struct Listener {
        CursorCallback callback;
        bool removed = false;
    };

    CHudCursor();
    ~CHudCursor() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    CSceneFrame2d* GetParentFrame2d() override;

    virtual void StartClickAnimation();
    virtual void SetDeviceKind(int32_t kind);
    virtual void SetActive(bool active);

    void SetTargetPosition(float x, float y);
    void SetPosition(float x, float y);
    void UseCustomShader();
    void UpdateSmoothing(float dt);
    void UpdateClickAnimation(float dt);

    float GetBaseSize() const;
    float GetHitRadius() const;

    CTextureAsset* GetPointerTextureAsset() const;
    void SetPointerTextureAsset(CTextureAsset* asset);
    CShaderEffect* GetHudCustomShader() const;
    void SetHudCustomShader(CShaderEffect* e);
    CHudCursorData* GetHudCursorData() const;
    void SetHudCursorData(CHudCursorData* data);
    float GetTargetPositionX() const { return m_targetX; }
    // Sets one coordinate and nothing more: the current position stays behind, and no listener is
    // told from here. The same holds for the Y setter.
    void SetTargetPositionX(float v) { m_targetX = v; }
    float GetTargetPositionY() const { return m_targetY; }
    void SetTargetPositionY(float v) { m_targetY = v; }
    float GetCurrentPositionX() const { return m_currentX; }
    // Overwrites the current coordinate without changing the target, so the two can differ
    // afterwards; the move listeners are not called from here.
    void SetCurrentPositionX(float v) { m_currentX = v; }
    float GetCurrentPositionY() const { return m_currentY; }
    void SetCurrentPositionY(float v) { m_currentY = v; }
    float GetSmoothingDuration() const { return m_smoothingDuration; }
    void SetSmoothingDuration(float v) { m_smoothingDuration = v; }
    float GetClickAnimationDuration() const { return m_clickAnimationDuration; }
    void SetClickAnimationDuration(float v) { m_clickAnimationDuration = v; }
    float GetClickAnimationMinSize() const { return m_clickAnimationMinSize; }
    void SetClickAnimationMinSize(float v) { m_clickAnimationMinSize = v; }
    float GetRadius() const { return m_radius; }
    // Changes only the cursor's own radius. The linked CHudCursorData keeps a separate one, which
    // also starts at 20, and neither setter updates the other through this line.
    void SetRadius(float v) { m_radius = v; }
    float GetDisplayRatio() const { return m_displayRatio; }
    void SetDisplayRatio(float v);
    // Stores the ratio with no further effect, for callers that must not trigger whatever
    // SetDisplayRatio() does besides. The cursor's size is not recomputed here.
    void StoreDisplayRatio(float v) { m_displayRatio = v; }
    float GetTextureRatio() const { return m_textureRatio; }
    void SetTextureRatio(float v) { m_textureRatio = v; }
    bool GetNotifyHudManager() const { return m_notifyHudManager; }
    void SetNotifyHudManager(bool v) { m_notifyHudManager = v; }

    int32_t PointerTextureWidth = 0;
    int32_t ClickAnimationRunning = 0;
    float ClickAnimationRemaining = 0.0f;
    bool Active = false;
    bool AutoShowHide = true;
    // A single delegate, so assigning a new one replaces the old, whereas the listener vectors
    // below can hold several callbacks at once.
    CursorCallback HudManagerNotifier;
    std::vector<Listener> MoveListeners;
    std::vector<Listener> ActivatedListeners;
    std::vector<Listener> DeactivatedListeners;

private:
    void Notify(std::vector<Listener>& listeners);
    void NotifyMove();
    void SetSquareSize(int32_t size);

    CObjectRef m_pointerTextureAsset;
    CObjectRef m_hudCustomShader;
    CObjectRef m_hudCursorData;
    float m_targetX = 0.0f;
    float m_targetY = 0.0f;
    float m_currentX = 0.0f;
    float m_currentY = 0.0f;
    float m_smoothingDuration = 0.25f;
    float m_clickAnimationDuration = 0.75f;
    float m_clickAnimationMinSize = 0.4f;
    float m_radius = 20.0f;
    float m_displayRatio = 1.0f;
    float m_textureRatio = 1.0f;
    bool m_notifyHudManager = true;
};

}  // namespace brisko
