#pragma once
// A scripted webcam API for the tracker: the test sets the frames that the next lock hands out
// and the results of the calls, and reads what the tracker locked and unlocked.
#include <cstddef>
#include <utility>
#include <vector>

#include "SkeletonFixtures.h"
#include "kavora/Kavora.h"
#include "tracking/CVyrTracker.h"

namespace brisko::tracking_test {

struct ScriptedWebcam {
    _EKvStatus initResult = KV_OK;
    _EKvStatus startResult = KV_OK;
    _EKvStatus lockResult = KV_OK;
    _SRawImageFrame* raw = nullptr;
    _SSkeletonFrame* skeleton = nullptr;
    _SWarningsFrame* warnings = nullptr;
    int locks = 0;
    std::vector<std::pair<unsigned long, void*>> unlocked;
    int shutdowns = 0;
    // Frames handed back before the last shutdown, and unlocks that came while shut down (the
    // real API has freed those frames by then).
    size_t unlockedAtShutdown = 0;
    int unlocksWhileShutDown = 0;
    bool shutDown = false;
    bool fileSource = false;
    // Playback rates the tracker set, and how many initialisations had run at each.
    std::vector<std::pair<int32_t, int>> playbackRates;
    int inits = 0;

    static ScriptedWebcam*& Current() {
        static ScriptedWebcam* current = nullptr;
        return current;
    }
    ScriptedWebcam() {
        Current() = this;
        SVyrApi& api = GetVyrApi();
        api.initialize = [](const _SImageDescriptor* d, unsigned long mask, void*) {
            Current()->shutDown = false;
            ++Current()->inits;
            return d && d->width == 640 && d->size == 921600 && mask == 7 ? Current()->initResult : KV_FAILED;
        };
        api.shutdown = [] {
            ScriptedWebcam* w = Current();
            ++w->shutdowns;
            w->unlockedAtShutdown = w->unlocked.size();
            w->shutDown = true;
        };
        api.startStreams = [](unsigned long) { return Current()->startResult; };
        api.sourceIsFile = [] { return Current()->fileSource; };
        api.setPlaybackFrameRate = [](int32_t rate) {
            Current()->playbackRates.emplace_back(rate, Current()->inits);
            return 0;
        };
        api.lockCurrentFrames = [](unsigned long mask, void** frames) {
            ScriptedWebcam* w = Current();
            ++w->locks;
            if (w->lockResult != KV_OK) return w->lockResult;
            int i = 0;
            if (mask & KV_STREAM_RAW_IMAGE) frames[i++] = w->raw;
            if (mask & KV_STREAM_SKELETON) frames[i++] = w->skeleton;
            if (mask & KV_STREAM_WARNINGS) frames[i++] = w->warnings;
            return KV_OK;
        };
        api.unlockFrames = [](unsigned long mask, void** frames) {
            Current()->unlocked.emplace_back(mask, frames[0]);
            Current()->unlocksWhileShutDown += Current()->shutDown ? 1 : 0;
            return KV_OK;
        };
    }
    ~ScriptedWebcam() {
        GetVyrApi() = SVyrApi{};
        Current() = nullptr;
    }
};

// One frame of each stream for the scripted API to hand out; the skeleton is upright and tracked.
struct ScriptedFrames {
    void ServeFrom(ScriptedWebcam& webcam) {
        skeletonFrame.skeletons = &skeleton;
        skeletonFrame.count = 1;
        webcam.skeleton = &skeletonFrame;
        webcam.raw = &raw;
        webcam.warnings = &warnings;
    }
    _SSkeletonData skeleton = UprightSkeleton();
    _SSkeletonFrame skeletonFrame{KV_STREAM_SKELETON, 1, 0, 1, nullptr};
    _SRawImageFrame raw{KV_STREAM_RAW_IMAGE, 1, 0, {640, 480, 1920, 24, 0, 0, 921600}, nullptr};
    _SWarningsFrame warnings{KV_STREAM_WARNINGS, 1, 0, 0, nullptr};
};

}  // namespace brisko::tracking_test
