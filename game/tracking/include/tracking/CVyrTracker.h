#pragma once
// The game's client of the webcam tracking API: holds the current raw-image, skeleton and
// warnings frames for one game update, draws the body mask for every new skeleton, runs the hand
// pointer's translator and calibrates the shoulder height. One instance, on the game thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "widgets/FrameFit.h"
#include "core/CVector2.h"
#include "kavora/Kavora.h"
#include "tracking/HoveringTranslator.h"

namespace brisko {

class CSceneFrame2d;

// True when the webcam configuration selects a recorded video instead of a camera.
bool ConfiguredSourceIsFile();
// Sets the tracking service's playback rate of a recorded video; 0 on success.
int SetServicePlaybackFrameRate(int32_t framesPerSecond);

// The webcam API functions the tracker calls; the real ones unless a test installs others.
struct SVyrApi {
    _EKvStatus (*initialize)(const _SImageDescriptor*, unsigned long, void*) = &kvInitialize;
    void (*shutdown)() = &kvShutdown;
    _EKvStatus (*startStreams)(unsigned long) = &kvStartStreams;
    _EKvStatus (*lockCurrentFrames)(unsigned long, void**) = &kvLockCurrentFrames;
    _EKvStatus (*unlockFrames)(unsigned long, void**) = &kvUnlockFrames;
    bool (*sourceIsFile)() = &ConfiguredSourceIsFile;
    int (*setPlaybackFrameRate)(int32_t) = &SetServicePlaybackFrameRate;
};
SVyrApi& GetVyrApi();

class CVyrTracker {
public:
    enum EState : int32_t { kStateNone = 0, kStateParametersSet = 1, kStateInitialised = 2, kStateStreaming = 3 };
    static constexpr int32_t kCameraWidth = 640;
    static constexpr int32_t kCameraHeight = 480;
    // A recorded video plays at the rate it was recorded at, as a camera delivers.
    static constexpr int32_t kRecordingFrameRate = 30;

    CVyrTracker();
    ~CVyrTracker();
    CVyrTracker(const CVyrTracker&) = delete;
    CVyrTracker& operator=(const CVyrTracker&) = delete;

    // The single instance, stored in the global pointer (a previous one is deleted).
    static CVyrTracker* Create();
    static CVyrTracker* Get();
    // Deletes the instance and clears the pointer.
    static void Destroy();

    bool Init(std::string& message);
    bool StartStreams(std::string& message);
    void Update();
    bool CalibrateShoulderHeight(uint32_t minimumSamples);
    bool GetScaledJoints(std::vector<CVector2>& points, int32_t width, int32_t height) const;
    // Hands the held frames back, then shuts the webcam API down.
    void ShutdownApi();
    // The tracking state of the held skeleton (2 calibrating, 3 tracked); 1 without one.
    int32_t SkeletonState() const;

    const _SRawImageFrame* HeldRawImage() const { return static_cast<const _SRawImageFrame*>(heldFrames[0]); }
    const _SSkeletonFrame* HeldSkeletonFrame() const { return static_cast<const _SSkeletonFrame*>(heldFrames[1]); }
    const _SWarningsFrame* HeldWarnings() const { return static_cast<const _SWarningsFrame*>(heldFrames[2]); }
    const uint8_t* CameraMask() const { return cameraMask.get(); }

    std::shared_ptr<HoveringTranslator> translator;
    int32_t imageWidth = -1;
    int32_t imageHeight = -1;
    int32_t maskWidth = kCameraWidth;
    int32_t maskHeight = kCameraHeight;
    int32_t gameMaskWidth = -1;
    int32_t gameMaskHeight = -1;
    int32_t state = kStateNone;
    uint32_t streamMask = KV_STREAM_RAW_IMAGE | KV_STREAM_SKELETON | KV_STREAM_WARNINGS;
    void* heldFrames[3] = {nullptr, nullptr, nullptr};
    int32_t lastSkeletonFrameId = -1;
    std::unique_ptr<uint8_t[]> cameraMask;
    std::unique_ptr<uint8_t[]> gameMask;
    std::vector<float> shoulderSamples;
    float shoulderHeight = -1.0f;
    float targetShoulderHeight = 0.35f;
    float pointerX = -1.0f;
    float pointerY = -1.0f;

private:
    float ShoulderOffset() const { return shoulderHeight != -1.0f ? targetShoulderHeight - shoulderHeight : 0.0f; }
    void ReleaseHeldFrames();
};


}  // namespace brisko
