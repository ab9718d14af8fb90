/*
 * Answers which viewport rectangle 2D frames and HUD texts should use, by forwarding to hooks in
 * the shared viewport sources. A hook's own result is returned; without a hook the query warns
 * once and returns false with out unwritten, so a caller can try the next source.
 */
#include "hud/HudViewHooks.h"

#include "shell/CGame.h"
#include "core/ReportingHooks.h"

namespace brisko {

namespace {

void WarnOnce(bool& warned, const char* text) {
    if (warned) return;
    warned = true;
    Warn(text);
}

}  // namespace

bool RenderingViewportRect(CIntRect& out) {
    // Each query has its own flag, so one missing hook does not silence the warning for another.
    // The hook is read on every call and may be installed later.
    static bool warned = false;
    if (auto hook = GetViewportSources().renderingViewportRect) return hook(&out);
    WarnOnce(warned, "CViewport is missing: 2D frames do not see the viewport being rendered");
    return false;
}

bool FocusedViewportRect(CIntRect& out) {
    static bool warned = false;
    if (auto hook = GetViewportSources().focusedViewportRect) return hook(&out);
    WarnOnce(warned, "CViewportWindow is missing: 2D frames do not see the focused viewport window");
    return false;
}

bool GameViewportRect(CGame* game, CIntRect& out) {
    static bool warned = false;
    if (auto hook = GetViewportSources().gameViewportRect) return hook(game, &out);
    WarnOnce(warned, "CViewportWindow is missing: 2D frames do not see the game's viewport window");
    return false;
}

bool GameViewportWindowRect(CGame* game, CIntRect& out) {
    static bool warned = false;
    if (auto hook = GetViewportSources().gameViewportWindowRect) return hook(game, &out);
    WarnOnce(warned, "CViewportWindow is missing: HUD texts are not scaled to the game's viewport window");
    return false;
}

bool IsViewportCurrent() {
    CIntRect unused;
    // Only the answers matter here; the focused viewport is asked when none is being rendered.
    return RenderingViewportRect(unused) || FocusedViewportRect(unused);
}

}  // namespace brisko
