#pragma once
// A track with two arrow buttons and a draggable thumb, horizontal or vertical, over an integer
// range with a page size; owners follow its value through callbacks.
#include <cstdint>

#include "toolkit/CWindow.h"

namespace brisko {

class CButton;

class CScrollBar : public CWindow {
    BRISKO_REFLECTED_CLASS(CScrollBar, CWindow)
public:
    enum EOrientation : int32_t { kHorizontal = 0, kVertical = 1 };

    CScrollBar();

    Result Initialize() override;
    Result Uninitialize() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) override;
    void OnMouseWheel(int32_t steps, uint32_t flags) override;
    void DrawContent() override;
    void OnResize(int32_t width, int32_t height) override;
    virtual bool IsContainer() const { return false; }
    virtual bool IsControl() const { return true; }

    void UpdateThumb();
    void StepBack();
    void StepForward();
    void OnThumbDrag(int32_t dx, int32_t dy);
    void OnThumbReleased();
    static float ClampFloat(float x, float low, float high);
    // The wheel speed of the editor preferences; 10 without them.
    using WheelSpeedGetter = int32_t (*)();
    static void SetWheelSpeedGetter(WheelSpeedGetter getter);

    CDelegate<void(int32_t)> onValue;
    CDelegate<void(int32_t)> onPosition;
    int32_t orientation = kVertical;
    int32_t thumbLength = 0;
    int32_t thumbPos = 0;
    int32_t minThumbLength = 16;
    int32_t trackStart = 17;
    int32_t trackEnd = 0;
    int32_t value = 0;
    float position = 0.0f;
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t page = 10;
    bool thumbStale = true;
    CButton* upButton = nullptr;
    CButton* downButton = nullptr;
    CButton* thumb = nullptr;

private:
    void Notify();
    void FocusSelf();
    bool Vertical() const { return orientation != kHorizontal; }
};

}  // namespace brisko
