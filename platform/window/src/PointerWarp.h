#pragma once
// Warps of the system pointer show up as motion events; the system mouse device must not report
// them as motion of the device (as a relative device does not see the pointer being placed).
#include "platform/window/Geometry.h"

namespace win::detail {

// Remembers the screen point of a warp that moves the pointer.
void NoteWarp(Point screen);
// True, and forgotten, when a motion event at this screen point is the echo of a warp still
// awaited (with the earlier ones, whose echoes did not come).
bool TakeWarpEcho(Point screen);
// Forgets the warps awaited (their motion, if it ever comes, is the pointer's) and where the
// pointer was seen.
void ForgetPointer();
// Follows the pointer by a motion event as it is taken: at its screen point when that is exact (the
// display library clamps it at the window's and the clip's edges), else by its relative motion.
void NoteMotion(Point screen, Point rel, bool exact);

}  // namespace win::detail
