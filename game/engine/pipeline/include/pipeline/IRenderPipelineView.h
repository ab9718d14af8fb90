#pragma once
// What the steps of a render pipeline read of the view being drawn: its pixel rectangle, its
// background colour and its default lighting. The viewport that runs a pipeline pushes itself as
// the current view for the duration of its render.
#include <cstdint>

#include "core/CColor.h"

namespace brisko {

class CCamera;
class CLightingContext;

class IRenderPipelineView {
public:
    // Left, top, right, bottom in pixels (right and bottom exclusive).
    virtual void GetPixelRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const = 0;
    virtual CColor GetBackgroundColor() const = 0;
    virtual CLightingContext* GetDefaultLightingContext() const = 0;
    virtual CCamera* GetCamera() const = 0;

    // The innermost view being rendered, or null.
    static IRenderPipelineView* GetCurrent();
    static void PushCurrent(IRenderPipelineView* view);
    static void PopCurrent();

protected:
    ~IRenderPipelineView() = default;
};

}  // namespace brisko
