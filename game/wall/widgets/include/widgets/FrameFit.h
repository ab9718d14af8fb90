#pragma once
// Screens that show the camera picture size their frame to the picture's aspect.

namespace brisko {

class CSceneFrame2d;

// Width = min(W, trunc(H x ratio)), Height = min(H, trunc(W / ratio)), with W and H the truncated
// fractions of the parent rectangle; the percentage sizes become 0.
void FitFrameToAspectRatio(CSceneFrame2d* frame, float fraction, float ratio);

}  // namespace brisko
