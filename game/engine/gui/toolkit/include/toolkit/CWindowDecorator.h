#pragma once
// The frame a window owns around its client area. Mouse coordinates are relative to the owner's
// absolute top-left corner; SetPosition gets the owner's relative position, SetSize its outer size.
#include <cstdint>

#include "scene/CIntRect.h"

namespace brisko {

class CWindowDecorator {
public:
    virtual ~CWindowDecorator() = default;
    virtual void GetClientRect(CIntRect& out) = 0;
    virtual void OnMouseDown(int32_t x, int32_t y, int32_t button, uint32_t flags) = 0;
    virtual void OnMouseUp(int32_t x, int32_t y, int32_t button, uint32_t flags) = 0;
    virtual void OnMouseDoubleClick(int32_t x, int32_t y, int32_t button, uint32_t flags) = 0;
    virtual void OnMouseMove(int32_t x, int32_t y, uint32_t flags) = 0;
    virtual void Draw() = 0;
    virtual void SetPosition(int32_t x, int32_t y) = 0;
    virtual void SetSize(int32_t width, int32_t height) = 0;
};

}  // namespace brisko
