#pragma once
// The tracking bridges' reflected classes, and the webcam tracker and pointer installed into
// the wall game's tracking hook.
namespace brisko {

void RegisterTrackingClasses();
// Fills the webcam tracker's and the webcam pointer's members of the tracking hook and the wall
// objects' joint source; the state probe gains the tracker's lines.
void InstallWebcamTracking();
// Fills the depth bridge's members of the tracking hook; the state probe gains the bridge's lines.
void InstallDepthTracking();

}  // namespace brisko
