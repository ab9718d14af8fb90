/*
 * Lets tests drive the client's frame handling without a running service. A test sets the public
 * fields of the scripted mediator, passes frames made by Part or records of its own through the
 * code under test, and then reads what the mediator and the receiver have kept. Both ends answer
 * with a status the test can choose, for initialisation on one side and for each delivered frame
 * on the other.
 */
#pragma once
// A scripted stand-in for the service link, records built in code, and a recording receiver.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CFrame.h"
#include "IFrameHandler.h"
#include "IOldApiMediator.h"
#include "vyr3d_manager_testing/ManagerTestSupport.h"

namespace kavora_test {

// Keeps the started mask as the service link would, and answers warnings from a list.
class ScriptedMediator : public IOldApiMediator {
public:
    // The callback and its contexts are dropped, so this mediator never delivers a record by
    // itself. The access value is kept even when initResult is a failure.
    _EKvStatus Initialize(uint32_t access, const _SImageDescriptor*, VYR3D_SERVICE_METADATA_CALLBACK, void*,
                          void*) override {
        accessValue = access;
        return initResult;
    }
    _EKvStatus Shutdown() override {
        started = 0;
        return KV_OK;
    }
    // Flags accumulate: starting 2 and then 4 gives 6, and stopping 2 leaves 4. Stopping a flag
    // that is not set changes nothing.
    _EKvStatus StartStreams(uint32_t flags) override {
        started |= flags;
        return KV_OK;
    }
    _EKvStatus StopStreams(uint32_t flags) override {
        started &= ~flags;
        return KV_OK;
    }
    _EKvStatus SetStreamParam(uint32_t, const wchar_t*, const wchar_t*) override { return KV_OK; }
    // On entry count is the room in out, on return the number reported. With room for 2 and three
    // warnings listed, the first two are copied. The lock covers only this method, so fill the
    // list before other threads call it.
    _EKvStatus GetLatestWarnings(VYR3D_WARNING_e* out, int32_t* count) override {
        std::lock_guard lock(m_lock);
        const int32_t n = std::min<int32_t>(*count, static_cast<int32_t>(warnings.size()));
        for (int32_t i = 0; i < n; ++i) out[i] = warnings[static_cast<size_t>(i)];
        *count = warningsCountOverride.value_or(n);
        return KV_OK;
    }
    _EKvStatus ResetEngine() override {
        ++resets;
        return KV_OK;
    }
    uint32_t GetStartedStreams() override { return started; }

    std::atomic<uint32_t> started{0};
    std::atomic<int> resets{0};
    uint32_t accessValue = 0;
    _EKvStatus initResult = KV_OK;
    std::vector<VYR3D_WARNING_e> warnings;
    // Replaces the reported count but not the number copied: with two warnings and 300 here, two
    // are written and 300 is reported.
    std::optional<int32_t> warningsCountOverride;

private:
    std::mutex m_lock;
};

// Declared without a body, so only the frame types specialised below can be built. The
// specialisations are marked inline because a full specialisation in a header is not inline by
// itself.
template <typename T>
std::shared_ptr<T> Part(uint32_t frameId);
template <>
inline std::shared_ptr<_SRawImageFrame> Part(uint32_t frameId) {
    auto p = NewRawImageFrame();
    p->streamType = 1;
    p->frameId = frameId;
    return p;
}
template <>
inline std::shared_ptr<_SSkeletonFrame> Part(uint32_t frameId) {
    auto p = NewSkeletonFrame();
    p->streamType = 2;
    p->frameId = frameId;
    return p;
}
template <>
inline std::shared_ptr<_SWarningsFrame> Part(uint32_t frameId) {
    auto p = NewWarningsFrame();
    p->streamType = 4;
    p->frameId = frameId;
    return p;
}
template <>
inline std::shared_ptr<_SGesturesFrame> Part(uint32_t frameId) {
    auto p = NewGesturesFrame({});
    p->streamType = 8;
    p->frameId = frameId;
    return p;
}

// Records what the metadata handler hands over.
class RecordingReceiver : public IFrameHandler<_SRawImageFrame>,
                          public IFrameHandler<_SSkeletonFrame>,
                          public IFrameHandler<_SWarningsFrame>,
                          public IFrameHandler<_SGesturesFrame> {
public:
    _EKvStatus HandleFrame(RawImageFramePtr f) override { return Keep(rawImages, std::move(f), "R"); }
    _EKvStatus HandleFrame(SkeletonFramePtr f) override { return Keep(skeletons, std::move(f), "S"); }
    _EKvStatus HandleFrame(WarningsFramePtr f) override { return Keep(warnings, std::move(f), "W"); }
    _EKvStatus HandleFrame(GesturesFramePtr f) override { return Keep(gestures, std::move(f), "G"); }

    std::vector<RawImageFramePtr> rawImages;
    std::vector<SkeletonFramePtr> skeletons;
    std::vector<WarningsFramePtr> warnings;
    std::vector<GesturesFramePtr> gestures;
    // One letter per frame across all four streams: a raw image, then a skeleton, then warnings
    // give "RSW".
    std::string order;
    _EKvStatus answer = KV_OK;

private:
    // The frame is stored before the answer is returned, so one refused through answer is recorded
    // as well. Nothing is locked here; deliver from one thread at a time.
    template <typename P>
    _EKvStatus Keep(std::vector<P>& list, P frame, const char* tag) {
        list.push_back(std::move(frame));
        order += tag;
        return answer;
    }
};

using manager_test::Eventually;

}  // namespace kavora_test
