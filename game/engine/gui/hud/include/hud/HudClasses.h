#pragma once
// Registers the 2D layer's classes (frame, items, bitmap, cursor, devices, manager, text, gauge).

namespace brisko {

void RegisterHudClasses();

}  // namespace brisko
