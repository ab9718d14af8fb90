/*
 * Wraps a camera tracking API in one global tracker and turns its frames into a pointer position,
 * a body mask and joint outlines. Init and StartStreams each advance the state by one step and
 * refuse any other starting state. Update then returns the previous frames, locks the current ones
 * and derives pointer and mask from them. Locked frames stay held until the next Update or
 * ShutdownApi, and the skeleton queries in between read those same frames.
 */
#include "tracking/CVyrTracker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <cwchar>

#include "hud/CSceneFrame2d.h"
#include "infra/CConfig.h"
#include "manager/VYR3D_SDK_Service.h"
#include "tracking/BodyMask.h"
#include "tracking/VyrSkeleton.h"

namespace brisko {

namespace {

CVyrTracker*& Instance() {
    static CVyrTracker* tracker = nullptr;
    return tracker;
}

// The index doubles as the slot in heldFrames, and the order has to follow the bit order in which
// the API fills its array.
constexpr uint32_t kStreamBits[3] = {KV_STREAM_RAW_IMAGE, KV_STREAM_SKELETON, KV_STREAM_WARNINGS};

}  // namespace

bool ConfiguredSourceIsFile() {
    const std::wstring source = ::CConfig::GetInstance().GetWstring(L"/Manager/ImageAcquisition/Source");
    return wcscasecmp(source.c_str(), L"File") == 0;
}

int SetServicePlaybackFrameRate(int32_t framesPerSecond) {
    return static_cast<int>(VYR3D_SDK_SERVICE_SetPlaybackFrameRate(framesPerSecond));
}

SVyrApi& GetVyrApi() {
    static SVyrApi api;
    return api;
}

CVyrTracker::CVyrTracker() : cameraMask(new uint8_t[static_cast<size_t>(kCameraWidth) * kCameraHeight]) {}

CVyrTracker::~CVyrTracker() = default;

// An existing tracker is deleted first, so pointers obtained earlier from Create or Get dangle
// after this call.
CVyrTracker* CVyrTracker::Create() {
    delete Instance();
    Instance() = new CVyrTracker();
    return Instance();
}

CVyrTracker* CVyrTracker::Get() { return Instance(); }

void CVyrTracker::Destroy() {
    delete Instance();
    Instance() = nullptr;
}

// Failure leaves the state unchanged, so Init can be called again. A game mask size below 1 fails
// with an empty message; the other failures fill it.
bool CVyrTracker::Init(std::string& message) {
    message.clear();
    if (state != kStateParametersSet) {
        message = "Init Without InitParams";
        return false;
    }
    pointerX = pointerY = shoulderHeight = -1.0f;
    lastSkeletonFrameId = -1;
    for (void*& frame : heldFrames) frame = nullptr;
    shoulderSamples.clear();
    if (gameMaskWidth < 1 || gameMaskHeight < 1) return false;
    const size_t bytes = static_cast<size_t>(gameMaskWidth) * static_cast<size_t>(gameMaskHeight);
    gameMask.reset(new uint8_t[bytes]);
    std::memset(gameMask.get(), 0, bytes);
    // Rows of 640 pixels at 3 bytes give 1920, and 480 such rows give 921600.
    const _SImageDescriptor descriptor{640, 480, 1920, 24, 0, 0, 921600};
    const SVyrApi& api = GetVyrApi();
    const _EKvStatus result = api.initialize(&descriptor, streamMask, nullptr);
    if (result == KV_OK) {
        state = kStateInitialised;
        // Unpaced, a recording plays as fast as the engine takes frames; the initialisation
        // clears the service's rate, so it is set after it and before the streams start.
        if (api.sourceIsFile() && api.setPlaybackFrameRate(kRecordingFrameRate) != 0)
            std::printf("Playback frame rate %d could not be set\n", kRecordingFrameRate);
        std::printf("Init successful\n");
        return true;
    }
    message = "Initialization Failed With Error Code: " + std::to_string(static_cast<int>(result)) + ".\n";
    // A configuration file that did not load is named with the reason, as the error stream has it.
    if (const std::string why = ::CConfig::GetInstance().GetFilesErrorText(); !why.empty()) message += why + ".\n";
    message += "Exiting Game.";
    std::printf("%s", message.c_str());
    return false;
}

bool CVyrTracker::StartStreams(std::string& message) {
    message.clear();
    if (state != kStateInitialised) return false;
    const _EKvStatus result = GetVyrApi().startStreams(streamMask);
    if (result == KV_OK) {
        std::printf("Successfully started the RawImage, Skeleton and Warnings streams\n");
        state = kStateStreaming;
        return true;
    }
    message = "Calibration Start Failed With Error Code: " + std::to_string(static_cast<int>(result)) +
              ".\nExiting Game.";
    std::printf("%s", message.c_str());
    return false;
}

// Each slot is unlocked under its own stream bit, and empty slots are skipped, so a repeated call
// does nothing.
void CVyrTracker::ReleaseHeldFrames() {
    for (int i = 0; i < 3; ++i) {
        if (!heldFrames[i]) continue;
        GetVyrApi().unlockFrames(kStreamBits[i], &heldFrames[i]);
        // Released frames belong to the API again: nothing may read them after this point.
        heldFrames[i] = nullptr;
    }
}

void CVyrTracker::Update() {
    // Releasing before the state check returns frames from an earlier update even if streaming has
    // ended.
    ReleaseHeldFrames();
    if (state != kStateStreaming) return;
    void* locked[3] = {nullptr, nullptr, nullptr};
    // A failed lock leaves the frames absent for this update.
    if (GetVyrApi().lockCurrentFrames(streamMask, locked) != KV_OK) return;
    // The API fills one entry per bit of the mask, in bit order.
    int next = 0;
    // With only the raw image and warnings bits set, locked[0] goes to slot 0 and locked[1] to
    // slot 2, while slot 1 stays null.
    for (int i = 0; i < 3; ++i)
        if (streamMask & kStreamBits[i]) heldFrames[i] = locked[next++];

    const _SRawImageFrame* raw = HeldRawImage();
    if (raw && raw->data && raw->imageDescriptor.bitsPerPixel == 24 && (imageWidth <= 0 || imageHeight <= 0)) {
        imageWidth = static_cast<int32_t>(raw->imageDescriptor.width);
        imageHeight = static_cast<int32_t>(raw->imageDescriptor.height);
    }
    const _SSkeletonFrame* frame = HeldSkeletonFrame();
    // When the same frame is locked again, the id check keeps the translator, whose smoothing
    // advances per call, from counting it twice.
    const bool isNew = frame && static_cast<int32_t>(frame->frameId) != lastSkeletonFrameId;
    const _SSkeletonData* skeleton = SkeletonOf(frame);
    if (isNew && translator) {
        std::vector<CVector2> joints;
        if (skeleton) CollectSkeletonJoints2D(*skeleton, joints);
        float x = -1.0f, y = -1.0f;
        // A new frame without a usable skeleton withdraws the pointer at once and skips the
        // translator, which keeps its smoothing state.
        if (skeleton && IsSkeletonUsable(*skeleton) && translator->ComputePointer(x, y, joints, skeleton->proximity)) {
            pointerX = x;
            pointerY = y;
        } else {
            pointerX = pointerY = -1.0f;
        }
    }
    if (frame) lastSkeletonFrameId = static_cast<int32_t>(frame->frameId);
    // Without a new frame the last pointer and mask stay as they are.
    if (!isNew) return;
    const size_t gameBytes = static_cast<size_t>(gameMaskWidth) * static_cast<size_t>(gameMaskHeight);
    if (!skeleton) {
        if (gameMask) std::memset(gameMask.get(), 0, gameBytes);
        return;
    }
    DrawGameMask(*skeleton, ShoulderOffset(), SMaskView{cameraMask.get(), maskWidth, maskHeight},
                 SMaskView{gameMask.get(), gameMaskWidth, gameMaskHeight});
}

void CVyrTracker::ShutdownApi() {
    // The API frees its frame buffers on shutdown: nothing it lent may stay held past it.
    ReleaseHeldFrames();
    GetVyrApi().shutdown();
}

// Returns 1 both when no skeleton frame is held and when the held one has no skeleton.
int32_t CVyrTracker::SkeletonState() const {
    const _SSkeletonData* skeleton = SkeletonOf(HeldSkeletonFrame());
    return skeleton ? static_cast<int32_t>(skeleton->trackingState) : 1;
}

// Adds one sample per call and returns false until minimumSamples are collected. Samples persist
// until Init clears them, so later calls refine the height. Two calls between updates count the
// same frame twice.
bool CVyrTracker::CalibrateShoulderHeight(uint32_t minimumSamples) {
    const _SSkeletonData* skeleton = SkeletonOf(HeldSkeletonFrame());
    if (!skeleton || !IsSkeletonUsable(*skeleton)) return false;
    shoulderSamples.push_back((skeleton->joints[kVyrShoulderLeft].v + skeleton->joints[kVyrShoulderRight].v) * 0.5f);
    const size_t n = shoulderSamples.size();
    if (n < minimumSamples) return false;
    std::vector<float> sorted = shoulderSamples;
    std::sort(sorted.begin(), sorted.end());
    // The mean covers the middle half of the sorted samples to keep outliers out: 8 samples give
    // lo 2 and hi 6, dropping the two lowest and two highest.
    size_t lo = n / 4, hi = 3 * n / 4;
    // Fewer than two samples leave the middle range empty: average them all instead.
    if (lo >= hi) {
        lo = 0;
        hi = n;
    }
    float sum = 0.0f;
    for (size_t i = lo; i < hi; ++i) sum += sorted[i];
    shoulderHeight = sum / static_cast<float>(hi - lo);
    return true;
}

bool CVyrTracker::GetScaledJoints(std::vector<CVector2>& points, int32_t width, int32_t height) const {
    const _SSkeletonData* skeleton = SkeletonOf(HeldSkeletonFrame());
    if (!skeleton) return false;
    // The held frame is lent by the API and read again by other queries, so the shift is applied
    // to a copy.
    _SSkeletonData copy = *skeleton;
    OffsetSkeletonJointsY(copy, ShoulderOffset());
    BuildBodyOutlineLimbs(copy, points, width, height);
    return true;
}


}  // namespace brisko
