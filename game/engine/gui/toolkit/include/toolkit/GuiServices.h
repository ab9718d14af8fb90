#pragma once
// The window toolkit's side of what the application shell calls: windows, the root, focus,
// modal and hovered windows, the mouse cursor with its shapes, sizes, rendering, updates and the
// mouse dispatch.
#include <cstdint>

namespace brisko {

class CBaseClass;
class CCursor;

// Installs it into the shell's services (once).
void InstallGuiServices();

// How the user-interface percentages reach the HUD manager; installed by the HUD above the
// toolkit. Until then the service warns that the HUD manager is missing.
using UserInterfacePercentagesSetter = void (*)(CBaseClass* hudManager, int32_t width, int32_t height);
void SetUserInterfacePercentagesSetter(UserInterfacePercentagesSetter setter);

// The cursor strip: nine shapes of kCursorCell pixels side by side, in the toolkit's index order.
constexpr const char* kCursorStrip = "Common\\Controls\\Cursors.png";
constexpr int32_t kCursorCell = 24;
constexpr int32_t kCursorShapeCount = 9;
// The pixel of a shape's cell that sits on the pointer.
void CursorHotSpot(int32_t shape, int32_t& x, int32_t& y);
// Loads the shapes into the cursor; false (with a warning naming the file) when the strip is missing.
bool LoadCursorShapes(CCursor* cursor);
// Draws the cursor's current shape at its pointer position.
void DrawCursor(CCursor* cursor);

}  // namespace brisko
