#pragma once
// The tracking bridges' reflected classes, and what the tracking library installs into the wall
// game.
#include <string>

namespace brisko {

void RegisterTrackingClasses();
// Installs the webcam tracker and the webcam hand pointers (VyrWebcamTracking.h) and the wall
// objects' joint source; the state probe gains the tracker's lines.
void InstallWebcamTracking();
// Installs the depth bridge, its extractors and its UI pointer (UlvoDepthTracking.h); the state
// probe gains the bridge's lines.
void InstallDepthTracking();
// The state probe's lines of the depth bridge and the menus' depth pointer.
std::string DescribeDepthTracking();

}  // namespace brisko
