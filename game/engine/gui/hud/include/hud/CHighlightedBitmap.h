/*
 * Shows one of two textures depending on a single highlight flag. The pointer enter and leave
 * overrides are the hooks for a hover change, and StateTexture() reads the flag when it is called,
 * so no chosen texture is cached. The gauge button adds two running values to that flag,
 * HighlightTime and GaugeFill, which stand apart from its timing settings and can be reset without
 * touching them.
 */
#pragma once
// The pointer-operated buttons of the screens: a bitmap with a normal and a highlighted texture,
// and the gauge button that clicks itself after the pointer stayed on it for TimeToAppear seconds.
#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudBitmap.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

class CHighlightedBitmap : public CHudBitmap {
    BRISKO_REFLECTED_CLASS(CHighlightedBitmap, CHudBitmap)
public:
    CHighlightedBitmap();
    ~CHighlightedBitmap() override;

    Result Render2d() override;
    void OnPointerEnter(CHudPointingDevice* device) override;
    void OnPointerLeave(CHudPointingDevice* device) override;
    virtual bool CanBeSelected();

    bool GetHighlighted() const { return m_highlighted; }
    // Writes the flag alone: neither OnPointerEnter() nor OnPointerLeave() runs, and the other
    // texture appears once StateTexture() is next asked.
    void SetHighlighted(bool v) { m_highlighted = v; }
    CTextureAsset* GetNormalTexture() const;
    void SetNormalTexture(CTextureAsset* t);
    CTextureAsset* GetHighlightedTexture() const;
    void SetHighlightedTexture(CTextureAsset* t);

protected:
    // The texture for the present highlight state.
    CTextureAsset* StateTexture() const { return m_highlighted ? GetHighlightedTexture() : GetNormalTexture(); }

private:
    bool m_highlighted = false;
    CObjectRef m_normalTexture;
    CObjectRef m_highlightedTexture;
};

class CHighlightedGaugeButton : public CHighlightedBitmap {
    BRISKO_REFLECTED_CLASS(CHighlightedGaugeButton, CHighlightedBitmap)
public:
    CHighlightedGaugeButton();
    ~CHighlightedGaugeButton() override;

    void Update(float elapsedSeconds) override;
    Result Render2d() override;
    bool CanBeSelected() override;
    // Clears the fill but leaves HighlightTime running, so the overlay strength, which depends on
    // the highlight time, does not restart with the gauge. A subclass with more gauge state can
    // extend this.
    virtual void ResetGauge() { GaugeFill = 0.0f; }

    CTextureAsset* GetGradientMap() const;
    void SetGradientMap(CTextureAsset* t);
    CTextureAsset* GetGaugeMap() const;
    void SetGaugeMap(CTextureAsset* t);
    float GetTimeToAppear() const { return m_timeToAppear; }
    // The value is stored unchecked, and GaugeFill is not rescaled here when the time changes
    // halfway through a fill.
    void SetTimeToAppear(float v) { m_timeToAppear = v; }
    CShaderEffect* GetHudShaderGauge() const;
    void SetHudShaderGauge(CShaderEffect* e);
    float GetTimeToFade() const { return m_timeToFade; }
    void SetTimeToFade(float v) { m_timeToFade = v; }
    float GetMaxFadeIn() const { return m_maxFadeIn; }
    void SetMaxFadeIn(float v) { m_maxFadeIn = v; }
    CTextureAsset* GetFadeInMap() const;
    void SetFadeInMap(CTextureAsset* t);

    // Overlay strength from 0 to 1 for the present highlight time.
    float OverlayFade() const;

    float HighlightTime = 0.0f;
    float GaugeFill = 0.0f;

private:
    CObjectRef m_gradientMap;
    CObjectRef m_gaugeMap;
    float m_timeToAppear = 2.0f;
    CObjectRef m_hudShaderGauge;
    float m_timeToFade = 2.0f;
    float m_maxFadeIn = 0.75f;
    CObjectRef m_fadeInMap;
};

}  // namespace brisko
