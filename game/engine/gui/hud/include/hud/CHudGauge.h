#pragma once
// A HUD item showing a fill level from 0 to 1 through a gauge shader. The fill moves toward a
// target at a constant speed and fires end events when it comes to rest at either end; pointing
// at the gauge starts filling (or emptying) it, leaving cancels, a click completes it at once.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

class CHudGauge : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudGauge, CHudItem)
public:
    using EndReachedPlain = CDelegate<void(bool)>;
    using EndReachedItem = CDelegate<void(CHudGauge*, bool)>;
    using GaugePlain = CDelegate<void()>;
    using GaugeItem = CDelegate<void(CHudGauge*)>;

    CHudGauge();
    ~CHudGauge() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    int32_t OnClick(CHudPointingDevice* device) override;
    void OnPointerEnter(CHudPointingDevice* device) override;
    void OnPointerLeave(CHudPointingDevice* device) override;
    virtual void DispatchGaugeEvents();

    void SnapToTarget(bool raiseEvents);
    void ResetToEmpty();

    CTextureAsset* GetBackgroundMap() const;
    void SetBackgroundMap(CTextureAsset* t);
    CTextureAsset* GetGaugeMap() const;
    void SetGaugeMap(CTextureAsset* t);
    CTextureAsset* GetGradientMap() const;
    void SetGradientMap(CTextureAsset* t);
    float GetTargetGaugePercentage() const { return m_target; }
    void SetTargetGaugePercentage(float v) { m_target = v; }
    CShaderEffect* GetCustomShader() const;
    void SetCustomShader(CShaderEffect* e);
    CShaderEffect* GetHudShaderGauge() const;
    void SetHudShaderGauge(CShaderEffect* e);
    float GetMovingSpeed() const { return m_movingSpeed; }
    void SetMovingSpeed(float v) { m_movingSpeed = v; }

    float currentGaugePercentage = 0.0f;
    bool gaugeChanged = false;
    EndReachedPlain EndReachedCallback;
    EndReachedItem EndReachedItemCallback;
    GaugePlain FullCallback;
    GaugeItem FullItemCallback;
    GaugePlain EmptyCallback;
    GaugeItem EmptyItemCallback;

private:
    CObjectRef m_backgroundMap;
    CObjectRef m_gaugeMap;
    CObjectRef m_gradientMap;
    float m_target = 0.0f;
    CObjectRef m_customShader;
    CObjectRef m_hudShaderGauge;
    float m_movingSpeed = 0.01f;
};

}  // namespace brisko
