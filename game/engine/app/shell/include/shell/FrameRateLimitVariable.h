#pragma once
// Test and development hooks read when the window loads its ini.

namespace brisko {

// A positive number in this variable replaces the settings' frame-rate limit. Anything else leaves
// the settings' limit.
constexpr const char* kFrameRateLimitVariable = "BRISKO_FRAME_RATE_LIMIT";

// A positive number of seconds, at most half a second, in this variable is the time every frame is
// given (the application time advances by it too), whatever the clock says: a run then steps
// through the same moments of the program's time on an idle or a loaded machine. Anything else
// leaves the clock's time.
constexpr const char* kFrameTimeVariable = "BRISKO_FRAME_TIME";

}  // namespace brisko
