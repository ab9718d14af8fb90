#pragma once
// Where the 2D layer finds its viewport: installed by the libraries that own viewports (the
// render pipeline's viewport, the window toolkit's viewport windows), read by the HUD above
// them. A source that is not installed is null.
#include "scene/CIntRect.h"

namespace brisko {

class CBaseClass;

struct ViewportSources {
    // The innermost viewport render in progress: (0, 0, target width, target height) while its
    // pipeline renders into a target of its own, else the viewport's rectangle in window pixels.
    bool (*renderingViewportRect)(CIntRect* out) = nullptr;
    // The viewport of the focused viewport window.
    bool (*focusedViewportRect)(CIntRect* out) = nullptr;
    // The viewport of the game's viewport window; the game object is passed.
    bool (*gameViewportRect)(CBaseClass* game, CIntRect* out) = nullptr;
    // The absolute rectangle of the game's viewport window.
    bool (*gameViewportWindowRect)(CBaseClass* game, CIntRect* out) = nullptr;
};

inline ViewportSources& GetViewportSources() {
    static ViewportSources sources;
    return sources;
}

// The other way: a viewport window that moves or is resized has every HUD item laid out again.
// Installed by the HUD; null until then.
inline void (*&HudLayoutInvalidator())() {
    static void (*invalidate)() = nullptr;
    return invalidate;
}

}  // namespace brisko
