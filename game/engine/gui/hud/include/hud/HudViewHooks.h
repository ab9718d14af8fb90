#pragma once
// The viewport sources of the 2D layer in their order of use (scene/ViewportSources.h, installed
// by the render pipeline's viewport and the toolkit's viewport windows). A source that is not
// installed answers false, and its first use names the missing piece.
#include "scene/CIntRect.h"
#include "scene/ViewportSources.h"

namespace brisko {

class CGame;

bool RenderingViewportRect(CIntRect& out);
bool FocusedViewportRect(CIntRect& out);
bool GameViewportRect(CGame* game, CIntRect& out);
bool GameViewportWindowRect(CGame* game, CIntRect& out);
// A viewport window has the focus or a viewport render is in progress.
bool IsViewportCurrent();

}  // namespace brisko
