/*
 * Hands out one shared null display, built on first call.
 */
#include "segmentation/IDebugDisplay.h"

std::shared_ptr<IDebugDisplay> NullDebugDisplay()
{
    static const std::shared_ptr<IDebugDisplay> display = std::make_shared<CNullDebugDisplay>();
    return display;
}
