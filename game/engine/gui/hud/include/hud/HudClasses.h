#pragma once
// Registers the 2D layer's classes (frame, items, bitmap, cursor, devices, manager, text, gauge) and
// the widgets (HUD viewport, button, quad, background colour, lerper, highlighted bitmaps).

namespace brisko {

void RegisterHudClasses();

}  // namespace brisko
