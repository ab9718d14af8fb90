#pragma once
// A centred row of star slots: a background star in every slot and a lighted star in each slot
// earned. Once shown, the background stars grow in together, then the lighted stars one by one.
#include <cstdint>
#include <vector>

#include "core/CObjectRef.h"
#include "core/ClassMacros.h"
#include "hud/CHudItem.h"

namespace brisko {

class CShaderEffect;
class CTextureAsset;

// One star to draw: its rectangle and its opacity factor.
struct SStarDraw {
    bool lighted = false;
    CIntRect rect;
    float opacity = 1.0f;
};

class CHudStars : public CHudItem {
    BRISKO_REFLECTED_CLASS(CHudStars, CHudItem)
public:
    CHudStars();
    ~CHudStars() override;

    Result Initialize() override;
    void Update(float elapsedSeconds) override;
    Result Render2d() override;

    void SetLightedStarCount(int32_t count);
    int32_t GetLightedStarCount() const { return m_lightedCount; }
    float GetShownTime() const { return m_shownTime; }
    float GetBackgroundScale() const;
    float GetStarScale(int32_t slot) const;
    // The stars of the row in drawing order, background then lighted star per slot.
    std::vector<SStarDraw> LayOutStars();

    CShaderEffect* GetHudShader() const;
    void SetHudShader(CShaderEffect* e);
    CTextureAsset* GetBackgroundStar() const;
    void SetBackgroundStar(CTextureAsset* t);
    CTextureAsset* GetLightedStar() const;
    void SetLightedStar(CTextureAsset* t);
    float GetHudStarPercentageWidth() const { return m_starPercentageWidth; }
    void SetHudStarPercentageWidth(float v) { m_starPercentageWidth = v; }
    float GetHudStarPercentageHeight() const { return m_starPercentageHeight; }
    void SetHudStarPercentageHeight(float v) { m_starPercentageHeight = v; }
    bool GetShowOnlyLighted() const { return m_showOnlyLighted; }
    void SetShowOnlyLighted(bool v) { m_showOnlyLighted = v; }
    int32_t GetNumberOfStars() const { return m_numberOfStars; }
    void SetNumberOfStars(int32_t v) { m_numberOfStars = v; }
    float GetBackgroundApparitionTiming() const { return m_backgroundTiming; }
    void SetBackgroundApparitionTiming(float v) { m_backgroundTiming = v; }
    float GetStarApparitionTiming() const { return m_starTiming; }
    void SetStarApparitionTiming(float v) { m_starTiming = v; }

private:
    void DrawStar(CShaderEffect* shader, CTextureAsset* texture, int32_t left, int32_t top, int32_t right,
                  int32_t bottom, float opacityFactor);

    CObjectRef m_hudShader;
    CObjectRef m_backgroundStar;
    CObjectRef m_lightedStar;
    float m_starPercentageWidth = 7.5f;
    float m_starPercentageHeight = 13.333f;
    bool m_showOnlyLighted = false;
    int32_t m_numberOfStars = 5;
    float m_backgroundTiming = 0.5f;
    float m_starTiming = 0.5f;
    int32_t m_lightedCount = 0;
    float m_shownTime = 0.0f;
};

}  // namespace brisko
