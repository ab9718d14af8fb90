#pragma once
// A texture shown in a window (optionally keeping its aspect ratio), and a slider that picks a
// value between a minimum and a maximum with a draggable knob, presses beside it or the keys.
#include <cstdint>

#include "core/CColor.h"
#include "toolkit/CWindow.h"

namespace brisko {

class CButton;
class CTexture;

class CPicture : public CWindow {
    BRISKO_REFLECTED_CLASS(CPicture, CWindow)
public:
    struct Placement {
        CIntRect rect;
        float u1 = 1.0f, v1 = 1.0f;
    };

    CPicture();

    void SetTexture(CTexture* value) { texture = value; }
    void DrawContent() override;
    void OnMouseDown(int32_t, int32_t, int32_t, uint32_t) override { onClick(); }
    void OnKeyDown(uint32_t key, uint32_t modifiers) override { onKeyDown(key, modifiers); }
    // Where a texture of the given image and allocated sizes is drawn in the client rectangle.
    Placement Place(const CIntRect& client, int32_t imageWidth, int32_t imageHeight, int32_t allocatedWidth,
                    int32_t allocatedHeight) const;

    CDelegate<void()> onClick;
    CDelegate<void(uint32_t, uint32_t)> onKeyDown;
    CColor tint{1, 1, 1, 1};
    CTexture* texture = nullptr;
    bool keepAspect = false;
};

class CSlider : public CWindow {
    BRISKO_REFLECTED_CLASS(CSlider, CWindow)
public:
    CSlider();

    Result Initialize() override;
    Result Uninitialize() override;
    void DrawContent() override;
    void OnResize(int32_t width, int32_t height) override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnKeyDown(uint32_t key, uint32_t modifiers) override;
    void OnEnable() override;
    void OnDisable() override;
    virtual bool IsContainer() const { return false; }
    virtual bool IsControl() const { return true; }

    void SetValue(float v) {
        committedValue = value = v;
        layoutDirty = true;
    }
    void SetMinimum(float v) {
        minimum = v;
        layoutDirty = true;
    }
    void SetMaximum(float v) {
        maximum = v;
        layoutDirty = true;
    }
    void SetStep(float v) {
        step = v;
        layoutDirty = true;
    }
    void Layout();
    void OnKnobDrag(int32_t dx, int32_t dy);
    void OnKnobReleased();

    CDelegate<void(float)> onValueCommitted;
    CDelegate<void(float)> onValueChanged;
    CDelegate<void(uint32_t, uint32_t)> onKeyDown;
    int32_t orientation = 1;  // 1 vertical, 0 horizontal
    int32_t knobLength = 10;
    int32_t knobPosition = 0;
    int32_t trackStart = 0;
    int32_t trackEnd = 0;
    float committedValue = 0.0f;
    float value = 0.0f;
    float minimum = 0.0f;
    float maximum = 100.0f;
    float step = 10.0f;
    bool layoutDirty = true;
    CButton* knob = nullptr;

private:
    bool Vertical() const { return orientation != 0; }
};

}  // namespace brisko
