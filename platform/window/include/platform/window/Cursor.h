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
// Where the pointer stands by the motion events the program has taken so far and its own warps;
// none before the first motion or warp, and none in relative mode. The display server's pointer
// is ahead of it by the motion still on its way.
std::optional<Point> CursorPosAsSeen();

}  // namespace win
