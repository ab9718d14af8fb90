#pragma once
// The system pointer: visibility, position, confinement.
#include <optional>

#include "platform/window/Geometry.h"

namespace win {

class Window;

// Shows the arrow (true) or no pointer (false) over the program's windows.
void SetCursorVisible(bool visible);
bool IsCursorVisible();
// Keeps the pointer inside a rectangle of screen pixels over `window`'s client area; null
// releases it. False when the rectangle misses the window.
bool ClipCursor(Window& window, const Rect* screenRect);
std::optional<Rect> CursorClip();
// Pointer position in screen pixels.
void SetCursorPos(Point screen);
Point GetCursorPos();

}  // namespace win
