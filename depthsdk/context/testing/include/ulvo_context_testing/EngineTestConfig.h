#pragma once
// What the tests that run the stand-in engine share: a quick engine configuration (small
// images, a high frame rate, a fast scene) and text of the SDK's strings.
#include <string>

#include "mv/String.h"

namespace enginetest {

inline constexpr const char* kEngineConfig =
    "<?xml version=\"1.0\"?><CONFIG><OPTIONS><AUTOCONFIG>1</AUTOCONFIG>"
    "<LOG_TO_STANDARD_OUTPUT>0</LOG_TO_STANDARD_OUTPUT></OPTIONS>"
    "<ENGINE><FRAME_RATE>100</FRAME_RATE><TIME_SCALE>8</TIME_SCALE><IMAGE_WIDTH>80</IMAGE_WIDTH>"
    "<IMAGE_HEIGHT>60</IMAGE_HEIGHT></ENGINE></CONFIG>";

inline std::string str(const MV::String& s) {
    return s.ptr();
}

}  // namespace enginetest
