#pragma once
// A HUD bitmap that reacts to being hovered: while it has the menu focus it grows smoothly by a
// few percent of its parent and shows a second texture. Its hit area is a circle of 40 percent
// of its height around its centre, widened by the cursor's radius.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"

namespace brisko {

class CCoolButton : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CCoolButton, CHudBitmap)
public:
    CCoolButton();
    ~CCoolButton() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    bool IsUnderPointer(CHudPointingDevice* device) override;
    void OnPointerEnter(CHudPointingDevice* device) override;
    void OnPointerLeave(CHudPointingDevice* device) override;

    CTextureAsset* GetSecondTexture() const;
    void SetSecondTexture(CTextureAsset* t);
    float GetBumpTime() const { return m_bumpTime; }
    void SetBumpTime(float v) { m_bumpTime = v; }
    float GetGrowPercentage() const { return m_growPercentage; }
    void SetGrowPercentage(float v) { m_growPercentage = v; }

    float HoverProgress = 0.0f;
    bool Hovered = false;

protected:
    // Moves the hover progress towards its target by the elapsed time.
    void StepHover(float dt);

private:
    CObjectRef m_secondTexture;
    float m_bumpTime = 0.15f;
    float m_growPercentage = 3.0f;
};

}  // namespace brisko
