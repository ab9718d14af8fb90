/*
 * Adapters through which other code reaches the webcam tracker and the webcam hand pointers. They
 * look up the tracker, or cast the given device, when called, and a missing or unsuitable one
 * gives a neutral result such as false or null. Start creates and configures the tracker, Update
 * runs it, and Stop shuts its API down and destroys it. InstallWebcamTracking puts both adapters
 * in place and adds the tracker's state to the game state probe.
 */
#include "tracking/VyrWebcamTracking.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "kavora/Kavora.h"
#include "tracking/CVyrTracker.h"
#include "tracking/TrackingClasses.h"
#include "tracking/VyrSkeleton.h"
#include "tracking/VyrUIPointingDevice.h"
#include "wallgame/CLevelSelectionManager.h"
#include "wallgame/GameStateProbe.h"

namespace brisko {

namespace {

// The class is matched by name at run time. Callers take null to mean that the device is no webcam
// pointer and then do nothing or return a neutral value.
VyrUIPointingDevice* AsWebcamPointer(CBaseClass* device) {
    return device ? static_cast<VyrUIPointingDevice*>(device->IsKindOf("VyrUIPointingDevice")) : nullptr;
}

// The level-selection manager's webcam hand pointer; null without the manager or the pointer.
VyrUIPointingDevice* MenuWebcamPointer() {
    const CLevelSelectionManager* selection = CLevelSelectionManager::Get();
    return selection ? AsWebcamPointer(selection->GetWebcamDevice()) : nullptr;
}

// The tracker's probe lines: state, frame ids and times, the mask's lit pixels and the scaled joints.
std::string DescribeTracker() {
    const CVyrTracker* tracker = CVyrTracker::Get();
    // In this case it is the sole line, so a reader of the probe cannot count on the other keys
    // being present.
    if (!tracker) return "webcam.tracker=none\n";
    std::string out = "webcam.tracker=" + std::to_string(tracker->state) + "\n";
    const _SSkeletonFrame* frame = tracker->HeldSkeletonFrame();
    const _SSkeletonData* skeleton = SkeletonOf(frame);
    out += "webcam.skeleton.state=" + std::to_string(skeleton ? skeleton->trackingState : -1) + "\n";
    out += "webcam.skeleton.frame=" + std::to_string(tracker->lastSkeletonFrameId) + "\n";
    // The held frame's time word, the recorded time of its image (ms), -1 without a frame.
    out += "webcam.skeleton.time=" + std::string(frame ? std::to_string(frame->timestamp) : "-1") + "\n";
    // A mask byte counts as lit at any nonzero value; without a mask the count stays 0.
    size_t lit = 0;
    if (tracker->gameMask)
        for (int32_t i = 0; i < tracker->gameMaskWidth * tracker->gameMaskHeight; ++i) lit += tracker->gameMask[i] != 0;
    out += "webcam.mask.lit=" + std::to_string(lit) + "\n";
    std::string joints;
    if (skeleton)
        for (const _SJoint& j : skeleton->joints) {
            char text[48];
            // The separator goes before a joint, and not before the first, which gives text like
            // 0.5000,0.2500;0.6000,0.3000.
            std::snprintf(text, sizeof text, "%s%.4f,%.4f", joints.empty() ? "" : ";", j.u, j.v);
            joints += text;
        }
    out += "webcam.joints=" + joints + "\n";
    return out;
}

}  // namespace

// ---- The webcam tracker

bool VyrWebcamTracker::Exists() const { return CVyrTracker::Get() != nullptr; }

// The memory still belongs to the tracker, so the caller must not free it or keep it past Stop. On
// null, width and height are left as they were.
const uint8_t* VyrWebcamTracker::GameMask(int32_t& width, int32_t& height) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker || !tracker->gameMask) return nullptr;
    width = tracker->gameMaskWidth;
    height = tracker->gameMaskHeight;
    return tracker->gameMask.get();
}

// The z of a result is the joint's tracking state, not a depth. Points and skeleton joints are
// matched by index, so the tracker must deliver them in the same order. On failure the caller's
// list is left untouched, unlike in JointsScaledTo.
bool VyrWebcamTracker::ScaledJoints(std::vector<CVector3>& joints) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker || !tracker->gameMask) return false;
    std::vector<CVector2> points;
    if (!tracker->GetScaledJoints(points, tracker->gameMaskWidth, tracker->gameMaskHeight)) return false;
    const _SSkeletonData* skeleton = SkeletonOf(tracker->HeldSkeletonFrame());
    joints.clear();
    for (size_t i = 0; i < points.size(); ++i)
        joints.emplace_back(points[i].x, points[i].y,
                            skeleton ? static_cast<float>(skeleton->joints[i].trackingState) : 0.0f);
    return true;
}

bool VyrWebcamTracker::JointsScaledTo(int32_t width, int32_t height, std::vector<CVector2>& joints) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    // Cleared before the tracker is tested, so without a tracker the caller gets an empty list and
    // no joints of an earlier call.
    joints.clear();
    return tracker && tracker->GetScaledJoints(joints, width, height);
}

// The descriptor's values are copied, but data still points into the held frame. The frame's own
// size and the recorded size are returned separately because they can differ; RawImage refuses a
// frame where they do.
bool VyrWebcamTracker::RawImageFrame(SRawImageFrame& out, int32_t& recordedWidth, int32_t& recordedHeight) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    const _SRawImageFrame* raw = tracker ? tracker->HeldRawImage() : nullptr;
    if (!raw) return false;
    out.width = static_cast<int32_t>(raw->imageDescriptor.width);
    out.height = static_cast<int32_t>(raw->imageDescriptor.height);
    out.stride = static_cast<int32_t>(raw->imageDescriptor.stride);
    out.bitsPerPixel = raw->imageDescriptor.bitsPerPixel;
    out.dataSize = raw->imageDescriptor.size;
    out.data = raw->data;
    out.timestamp = raw->timestamp;
    recordedWidth = tracker->imageWidth;
    recordedHeight = tracker->imageHeight;
    return true;
}

// The three outputs are written just before a successful return, so they mean nothing when the
// result is null.
const uint8_t* VyrWebcamTracker::RawImage(int32_t& width, int32_t& height, int32_t& bytesPerPixel) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    const _SRawImageFrame* raw = tracker ? tracker->HeldRawImage() : nullptr;
    // Only a 24-bit frame of the recorded size is shown.
    if (!raw || !raw->data || raw->imageDescriptor.bitsPerPixel != 24 ||
        static_cast<int32_t>(raw->imageDescriptor.width) != tracker->imageWidth ||
        static_cast<int32_t>(raw->imageDescriptor.height) != tracker->imageHeight)
        return nullptr;
    width = tracker->imageWidth;
    height = tracker->imageHeight;
    bytesPerPixel = 3;
    return raw->data;
}

// The parameters and the state must be in place before Init runs. If Init fails, the tracker is
// not destroyed here, so the caller still has Stop to call.
bool VyrWebcamTracker::Start(int32_t width, int32_t height, float shoulder, std::string& error) {
    CVyrTracker* tracker = CVyrTracker::Create();
    tracker->targetShoulderHeight = shoulder;
    tracker->gameMaskWidth = width;
    tracker->gameMaskHeight = height;
    tracker->state = CVyrTracker::kStateParametersSet;
    return tracker->Init(error);
}

void VyrWebcamTracker::Update() {
    if (CVyrTracker* tracker = CVyrTracker::Get()) tracker->Update();
}

void VyrWebcamTracker::Stop() {
    CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker) return;
    // The API is shut down while the tracker still exists; after Destroy the local pointer must
    // not be used.
    tracker->ShutdownApi();
    // Lowers a state beyond this step and leaves an earlier one alone.
    if (tracker->state > CVyrTracker::kStateParametersSet) tracker->state = CVyrTracker::kStateParametersSet;
    CVyrTracker::Destroy();
}

// The calibration screens: the tracker's state and start-up steps, its skeleton and masks.
int32_t VyrWebcamTracker::State() const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    return tracker ? tracker->state : static_cast<int32_t>(CVyrTracker::kStateNone);
}

void VyrWebcamTracker::SetState(int32_t state) {
    if (CVyrTracker* tracker = CVyrTracker::Get()) tracker->state = state;
}

// Writes the error itself when there is no tracker; otherwise the text is left to the tracker's
// own Init. StartStreams does the same.
bool VyrWebcamTracker::Init(std::string& error) {
    CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker) error = "The webcam tracker does not exist.";
    return tracker && tracker->Init(error);
}

bool VyrWebcamTracker::StartStreams(std::string& error) {
    CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker) error = "The webcam tracker does not exist.";
    return tracker && tracker->StartStreams(error);
}

void VyrWebcamTracker::ShutdownApi() {
    if (CVyrTracker* tracker = CVyrTracker::Get()) tracker->ShutdownApi();
}

int32_t VyrWebcamTracker::SkeletonState() const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    return tracker ? tracker->SkeletonState() : static_cast<int32_t>(KV_SKELETON_NOT_TRACKED);
}

bool VyrWebcamTracker::CalibrateShoulderHeight(int32_t sampleCount) {
    CVyrTracker* tracker = CVyrTracker::Get();
    // A negative count becomes 0 before the cast; without this, -1 would turn into 4294967295
    // samples.
    return tracker && tracker->CalibrateShoulderHeight(static_cast<uint32_t>(std::max(sampleCount, 0)));
}

// Judges by the configured size, not by whether a mask has been made, so it can succeed while
// GameMask still returns null.
bool VyrWebcamTracker::MaskSize(int32_t& width, int32_t& height) const {
    const CVyrTracker* tracker = CVyrTracker::Get();
    if (!tracker || tracker->gameMaskWidth < 1 || tracker->gameMaskHeight < 1) return false;
    width = tracker->gameMaskWidth;
    height = tracker->gameMaskHeight;
    return true;
}

// The size the tracker starts the API with.
void VyrWebcamTracker::ConfiguredSize(int32_t& width, int32_t& height) const {
    width = CVyrTracker::kCameraWidth;
    height = CVyrTracker::kCameraHeight;
}

// ---- The webcam hand pointers

bool VyrWebcamPointers::IsWebcamPointer(CBaseClass* device) const { return AsWebcamPointer(device) != nullptr; }

int32_t VyrWebcamPointers::SnapState(CBaseClass* device) const {
    const VyrUIPointingDevice* pointer = AsWebcamPointer(device);
    return pointer ? pointer->snapState : 0;
}

// Tells whether the pointer's last full Update followed a hand. While a forced position holds,
// that Update returns early and the older answer stays.
bool VyrWebcamPointers::HasHand(CBaseClass* device) const {
    const VyrUIPointingDevice* pointer = AsWebcamPointer(device);
    return pointer && pointer->handFollowed;
}

// Stores the target and no more; the snap begins in the pointer's Update once the hand is near. A
// radius of -1, or a coordinate of -1, keeps it from starting.
void VyrWebcamPointers::SetSnapTarget(CBaseClass* device, float x, float y, float radius) {
    if (VyrUIPointingDevice* pointer = AsWebcamPointer(device)) {
        pointer->snapTarget = CVector2(x, y);
        pointer->snapRadius = radius;
    }
}

// The menus' webcam pointer: entering a board cancels its snap and may force its position; the
// level selection copies its tuning.
void VyrWebcamPointers::ClearTracking(CBaseClass* device) {
    // The calibration and a forced position survive this; the snap target does not.
    if (VyrUIPointingDevice* pointer = AsWebcamPointer(device)) pointer->CancelSnap();
}

// Does not move the cursor. The pointer's Update merely waits until the cursor has arrived or has
// settled at its own target.
void VyrWebcamPointers::Place(CBaseClass* device, float x, float y) {
    if (VyrUIPointingDevice* pointer = AsWebcamPointer(device)) pointer->forcedPosition = CVector2(x, y);
}

void VyrWebcamPointers::Tune(CBaseClass* device, CBaseClass* params) {
    VyrUIPointingDevice* pointer = AsWebcamPointer(device);
    auto* tuning =
        params ? static_cast<VyrUIPointingDeviceParams*>(params->IsKindOf("VyrUIPointingDeviceParams")) : nullptr;
    // Both casts must succeed; with a wrong device or wrong parameters the old tuning stays.
    if (pointer && tuning) pointer->ApplyParams(*tuning);
}

// The calibration screen's use of the menus' webcam pointer.
bool VyrWebcamPointers::ResetMenuPointer() {
    VyrUIPointingDevice* pointer = MenuWebcamPointer();
    if (pointer) pointer->Reset();
    // True means that the pointer exists, not that it is calibrated: Reset has just cleared that.
    return pointer != nullptr;
}

bool VyrWebcamPointers::MenuPointerCalibrated() const {
    const VyrUIPointingDevice* pointer = MenuWebcamPointer();
    return pointer && pointer->active;
}

// Fails without a menu pointer and also while no skeleton is tracked, so the calibration can be
// tried again.
bool VyrWebcamPointers::CalibrateMenuPointer() {
    VyrUIPointingDevice* pointer = MenuWebcamPointer();
    return pointer && pointer->Activate();
}

// The adapters are static because their addresses are handed out and must stay valid after this
// returns. A second call installs the same two objects again, while the flag keeps the probe
// section from being added twice.
void InstallWebcamTracking() {
    static VyrWebcamTracker tracker;
    static VyrWebcamPointers pointers;
    SetWebcamTracker(&tracker);
    SetWebcamPointers(&pointers);
    static bool probeAdded = false;
    if (!probeAdded) {
        AddGameStateProbeSection(&DescribeTracker);
        probeAdded = true;
    }
}

}  // namespace brisko
