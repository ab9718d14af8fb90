/*
 * Adapts the webcam tracker and its hand pointers to the wall game's abstract interfaces, passing
 * states as plain integers and pointer devices as CBaseClass. The adapters declare no fields, so
 * the tracking state stays in the objects behind them.
 */
#pragma once
// The webcam tracker (CVyrTracker) and the webcam hand pointers (VyrUIPointingDevice) as the wall
// game sees them.
#include "wall/WallTracking.h"

namespace brisko {

class VyrWebcamTracker : public IWebcamTracker {
public:
    bool Exists() const override;
    const uint8_t* GameMask(int32_t& width, int32_t& height) const override;
    bool ScaledJoints(std::vector<CVector3>& joints) const override;
    bool JointsScaledTo(int32_t width, int32_t height, std::vector<CVector2>& joints) const override;
    const uint8_t* RawImage(int32_t& width, int32_t& height, int32_t& bytesPerPixel) const override;
    bool RawImageFrame(SRawImageFrame& frame, int32_t& recordedWidth, int32_t& recordedHeight) const override;
    bool Start(int32_t maskWidth, int32_t maskHeight, float shoulderHeight, std::string& error) override;
    void Update() override;
    void Stop() override;
    int32_t State() const override;
    // CVyrTracker numbers its states 0 for none, 1 for parameters set, 2 for initialised and 3 for
    // streaming.
    void SetState(int32_t state) override;
    bool Init(std::string& error) override;
    bool StartStreams(std::string& error) override;
    void ShutdownApi() override;
    int32_t SkeletonState() const override;
    // Pass no negative count: the tracker's own minimum is unsigned, and a negative number
    // converted to it becomes very large.
    bool CalibrateShoulderHeight(int32_t sampleCount) override;
    bool MaskSize(int32_t& width, int32_t& height) const override;
    void ConfiguredSize(int32_t& width, int32_t& height) const override;
};

class VyrWebcamPointers : public IWebcamPointers {
public:
    bool IsWebcamPointer(CBaseClass* device) const override;
    // VyrUIPointingDevice uses 0 for no snap, 1 for snapping in and 2 for snapping out.
    int32_t SnapState(CBaseClass* device) const override;
    void SetSnapTarget(CBaseClass* device, float centreX, float centreY, float radius) override;
    bool HasHand(CBaseClass* device) const override;
    void ClearTracking(CBaseClass* device) override;
    void Place(CBaseClass* device, float x, float y) override;
    void Tune(CBaseClass* device, CBaseClass* params) override;
    bool ResetMenuPointer() override;
    bool MenuPointerCalibrated() const override;
    bool CalibrateMenuPointer() override;
};

}  // namespace brisko
