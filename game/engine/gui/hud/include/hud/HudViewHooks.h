#pragma once
// What the 2D layer needs of the viewports, installed by the libraries above it: the viewport
// being rendered (with its pipeline's own render target) and the viewport windows. A source that
// is not installed answers false, and the first such answer names the missing piece.
#include "scene/CIntRect.h"

namespace brisko {

class CGame;

struct HudViewHooks {
    // The innermost viewport render in progress: (0, 0, target width, target height) while its
    // pipeline renders into a target of its own, else the viewport's rectangle in window pixels.
    bool (*renderingViewportRect)(CIntRect* out) = nullptr;
    // The viewport of the focused viewport window.
    bool (*focusedViewportRect)(CIntRect* out) = nullptr;
    // The viewport of the game's viewport window.
    bool (*gameViewportRect)(CGame* game, CIntRect* out) = nullptr;
    // The absolute rectangle of the game's viewport window.
    bool (*gameViewportWindowRect)(CGame* game, CIntRect* out) = nullptr;
};
HudViewHooks& GetHudViewHooks();

// The sources in order; each missing hook is named once per process.
bool RenderingViewportRect(CIntRect& out);
bool FocusedViewportRect(CIntRect& out);
bool GameViewportRect(CGame* game, CIntRect& out);
bool GameViewportWindowRect(CGame* game, CIntRect& out);
// A viewport window has the focus or a viewport render is in progress.
bool IsViewportCurrent();

}  // namespace brisko
