/*
 * Sizes a frame to the largest box of a given width-to-height ratio that fits a fraction of its
 * parent.
 */
#include "widgets/FrameFit.h"

#include <algorithm>
#include <cstdint>

#include "hud/CSceneFrame2d.h"

namespace brisko {

void FitFrameToAspectRatio(CSceneFrame2d* frame, float fraction, float ratio) {
    if (!frame) return;
    CIntRect parent;
    frame->GetParentRect(parent);
    const int32_t w = static_cast<int32_t>(static_cast<float>(parent.right - parent.left) * fraction);
    const int32_t h = static_cast<int32_t>(static_cast<float>(parent.bottom - parent.top) * fraction);
    frame->SetPercentageWidth(0.0f);
    frame->SetPercentageHeight(0.0f);
    // A half of an 800 by 600 parent is 400 by 300; with ratio 1 the width drops to 300 and the
    // height stays 300.
    frame->SetWidth(std::min(w, static_cast<int32_t>(static_cast<float>(h) * ratio)));
    frame->SetHeight(std::min(h, static_cast<int32_t>(static_cast<float>(w) / ratio)));
}

}  // namespace brisko
