#pragma once
// A colour wheel (hue ring around a saturation/value triangle) and the editors' colour chooser
// built on it: ring, H S V R G B A fields and an alpha slider, closing when the focus leaves it.
#include <cstdint>

#include "core/CColor.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CEdit;
class CLabel;
class CSlider;

class CColorRingHSV : public CWindow {
    BRISKO_REFLECTED_CLASS(CColorRingHSV, CWindow)
public:
    struct Point {
        float x = 0, y = 0;
    };

    CColorRingHSV();

    Result Initialize() override;
    // Ends a drag it is running (the mouse would call a deleted ring).
    Result Uninitialize() override;
    void OnResize(int32_t width, int32_t height) override;
    void DrawContent() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;

    // Corners for radius t around (cx, cy): the hue, black and white corners.
    void Corners(float t, float cx, float cy, Point out[3]) const;
    // (x, y) relative to the client origin; with snap outputs also updates saturation and value.
    bool HitTriangle(int32_t x, int32_t y, int32_t* snapX = nullptr, int32_t* snapY = nullptr);
    void HueMotion(int32_t dx, int32_t dy);
    void SaturationValueMotion(int32_t dx, int32_t dy);
    void EndDrag();
    static CColorRingHSV* DraggedRing();

    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    int32_t centerX = 0;
    int32_t centerY = 0;
    float outerRadius = 0.0f;
    float innerRadius = 0.0f;
    float triangleRadius = 0.0f;
    CDelegate<void(int32_t)> onHueChanged;
    CDelegate<void(float, float)> onSVChanged;
    bool dragging = false;
};

class CColorPopup : public CWindow {
    BRISKO_REFLECTED_CLASS(CColorPopup, CWindow)
public:
    CColorPopup();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnFocusChainLeave() override;

    void SetColor(const CColor& colour);
    bool IsEditing() const;
    void RefreshFields();
    void OnRingHue(int32_t h);
    void OnRingSV(float s, float v);
    void ApplyHSVText();
    void ApplyRGBText();
    void OnAlphaSlider(float x);
    // The integer the C library reads from a field's text, saturated at the int range.
    static int32_t ReadInteger(const CEdit* field);

    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
    float hsvAlpha = 0.0f;
    CColor color;
    CColorRingHSV* ring = nullptr;
    CEdit *hueEdit = nullptr, *saturationEdit = nullptr, *valueEdit = nullptr, *redEdit = nullptr,
          *greenEdit = nullptr, *blueEdit = nullptr, *alphaEdit = nullptr;
    CLabel *hueLabel = nullptr, *saturationLabel = nullptr, *valueLabel = nullptr, *redLabel = nullptr,
           *greenLabel = nullptr, *blueLabel = nullptr, *alphaLabel = nullptr;
    CLabel *degreeLabel = nullptr, *saturationUnitLabel = nullptr, *valueUnitLabel = nullptr,
           *alphaUnitLabel = nullptr;
    CSlider* alphaSlider = nullptr;
    CDelegate<void()> onColorChanged;
    CDelegate<void()> onClosed;

private:
    void PushToRing();
};

}  // namespace brisko
