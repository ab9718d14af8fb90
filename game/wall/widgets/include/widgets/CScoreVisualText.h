/*
 * Keeps a fixed set of three flying numbers, each pairing a slot's state with one of three HUD
 * texts, and a separate final text as their destination. Outside code reaches it through the
 * IWallScoreText interface, whose two calls forward to AddScore and Update. Rendering is a
 * separate call that is not part of those overrides.
 */
#pragma once
// Flying score numbers of one side: a number appears where points were earned, shrinks, flies
// to the side's score text and is credited to the player on arrival. Three slots.
#include <cstdint>

#include "core/CObjectRef.h"
#include "core/CVector3.h"
#include "core/ClassMacros.h"
#include "wall/WallLinks.h"

namespace brisko {

class CHudScoreText;
class CHudText;

class CScoreVisualText : public CBaseClass, public IWallScoreText {
    BRISKO_REFLECTED_CLASS(CScoreVisualText, CBaseClass)
public:
    struct Slot {
        CVector3 worldPosition{0, 0, 0};
        float startX = 0.0f;
        float startY = 0.0f;
        // Starts far beyond the default still time of 0.3, so an unused slot does not look freshly
        // started.
        float elapsed = 1000.0f;
        int32_t points = 0;
        bool active = false;
        bool placementPending = false;
        // Tracked separately from active, so the award of the points has its own record for each
        // flight.
        bool credited = false;
    };
    // Tied to the three separate text members; raising it alone would leave the added slots
    // without a text of their own.
    static constexpr int32_t kSlotCount = 3;

    CScoreVisualText();
    ~CScoreVisualText() override;

    void AddScore(const CVector3& worldPosition, int32_t points);
    void Update(float elapsedSeconds);
    void Render();

    // The avatar manager's calls.
    void UpdateText(float elapsed) override { Update(elapsed); }
    void ShowPoints(const CVector3& position, int32_t points) override { AddScore(position, points); }

    CHudText* GetHudText1() const;
    void SetHudText1(CHudText* t);
    CHudText* GetHudText2() const;
    void SetHudText2(CHudText* t);
    CHudText* GetHudText3() const;
    void SetHudText3(CHudText* t);
    bool GetIsShown() const { return m_isShown; }
    // Writes the flag only; slots in flight keep their state.
    void SetIsShown(bool v) { m_isShown = v; }
    CHudScoreText* GetFinalHudText() const;
    void SetFinalHudText(CHudScoreText* t);
    float GetStillTime() const { return m_stillTime; }
    void SetStillTime(float v) { m_stillTime = v; }
    float GetMovementSpeed() const { return m_movementSpeed; }
    void SetMovementSpeed(float v) { m_movementSpeed = v; }
    float GetStartSize() const { return m_startSize; }
    void SetStartSize(float v) { m_startSize = v; }
    float GetEndSize() const { return m_endSize; }
    void SetEndSize(float v) { m_endSize = v; }

    // The index goes straight into the array, so it must be 0 to 2. The reference is to the live
    // slot, whose values change as the flight goes on.
    const Slot& GetSlot(int32_t i) const { return m_slots[i]; }
    int32_t GetNextSlot() const { return m_nextSlot; }
    CHudText* GetSlotText(int32_t i) const;

private:
    void UpdateSlot(int32_t i, float dt);
    void PlaceSlot(int32_t i);
    void Credit(Slot& slot);

    CObjectRef m_hudText1;
    CObjectRef m_hudText2;
    CObjectRef m_hudText3;
    bool m_isShown = true;
    CObjectRef m_finalHudText;
    float m_stillTime = 0.3f;
    float m_movementSpeed = 0.5f;
    float m_startSize = 2.0f;
    float m_endSize = 0.75f;
    Slot m_slots[kSlotCount];
    int32_t m_nextSlot = 0;
};

}  // namespace brisko
