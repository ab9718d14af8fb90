#pragma once
// A test and development hook: a positive number in this variable replaces the settings' frame-rate
// limit when the window loads its ini. Anything else leaves the settings' limit.

namespace brisko {

constexpr const char* kFrameRateLimitVariable = "BRISKO_FRAME_RATE_LIMIT";

}  // namespace brisko
