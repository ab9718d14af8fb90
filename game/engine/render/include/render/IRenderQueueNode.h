#pragma once
// What the render queue calls back on a queued node: draw one queued part (-1 the whole node).
// Scene nodes implement it; the queue only points to them for the frame.
#include <cstdint>

#include "core/ResultCodes.h"

namespace brisko {

class IRenderQueueNode {
public:
    virtual Result RenderQueuedItem(int32_t part) = 0;

protected:
    ~IRenderQueueNode() = default;
};

}  // namespace brisko
