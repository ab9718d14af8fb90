#pragma once
// A static text drawn inside the client area, kept in the window's text buffer.
#include <cstdint>

#include "toolkit/CWindow.h"

namespace brisko {

class CLabel : public CWindow {
    BRISKO_REFLECTED_CLASS(CLabel, CWindow)
public:
    CLabel();
    Result Initialize() override;
    void DrawContent() override;
    void OnMove(int32_t x, int32_t y) override;
    void OnResize(int32_t width, int32_t height) override;
    virtual bool IsContainer() const { return false; }
    virtual bool IsControl() const { return false; }

    int32_t marginX = 0;
    int32_t marginY = 0;
};

}  // namespace brisko
