// The metadata handler on records written by the engine's metadata writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CMetadataEncoder.h"
#include "CMetadataHandler.h"
#include "vornex_testing/GestureFixtures.h"
#include "KavoraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"

using namespace kavora_test;

namespace {

// Describes one record for SkeletonRecord. The defaults give a tracked skeleton, so a test names
// just the fields it varies; designated initialisers must follow the declaration order.
struct RecordShape {
    uint32_t serial = 40;
    uint32_t time = 1234;
    bool skeleton = true;
    bool state = true;
    int32_t engineState = 3;
    // Fixed point scaled by 3840, so 1920 comes out of the handler as 0.5.
    int32_t proximity = 1920;
    int32_t headTracking = JointTracked;
};

// Encodes up to three elements in the order skeleton, head rotation, state. Serial number and time
// stamp are then set on the copied bytes, not through the encoder. The 4096 bytes must stay equal
// to the size that Handle passes.
std::vector<uint8_t> SkeletonRecord(const RecordShape& shape) {
    CMetadataEncoder encoder;
    encoder.Reset();
    if (shape.skeleton) {
        fixtures::Skeleton joints = fixtures::Standing();
        joints[Head].trackingState = shape.headTracking;
        joints[HipCenter].x = 3840;
        joints[HipCenter].y = -1920;
        // Three leading words (skeleton id 5, proximity, joint count) come before the joints. With
        // 20 joints of 7 words the element is 3 + 140 = 143 words long; AddElement is given words,
        // not bytes.
        std::vector<uint32_t> words{5, static_cast<uint32_t>(shape.proximity), VYR3D_SKELETON_JOINT_COUNT};
        const auto* raw = reinterpret_cast<const uint32_t*>(joints.data());
        words.insert(words.end(), raw, raw + 7 * VYR3D_SKELETON_JOINT_COUNT);
        encoder.AddElement(VYR3D_MD_SKELETON, static_cast<int32_t>(words.size()), words.data());
    }
    // An element without payload, present even when skeleton and state are left out.
    encoder.AddElement(VYR3D_MD_HEAD_ROTATION, 0, nullptr);
    if (shape.state) {
        const uint32_t word = static_cast<uint32_t>(shape.engineState);
        encoder.AddElement(VYR3D_MD_STATE, 1, &word);
    }
    std::vector<uint8_t> record(4096);
    encoder.CopyTo(record.data());
    SetRecordSerialNum(record.data(), shape.serial);
    SetRecordTimeStamp(record.data(), shape.time);
    return record;
}

// Holds just an empty preview element and a serial number. The pixels are not part of the record;
// they reach the handler as the separate image argument.
std::vector<uint8_t> ImageRecord(uint32_t serial) {
    CMetadataEncoder encoder;
    encoder.Reset();
    encoder.AddElement(VYR3D_MD_PREVIEW, 0, nullptr);
    std::vector<uint8_t> record(4096);
    encoder.CopyTo(record.data());
    SetRecordSerialNum(record.data(), serial);
    return record;
}

// One receiver is registered for all four streams, so its order string shows the sequence across
// streams. The handler is given pointers to mediator and receiver; being declared last, it is
// destroyed first, while both still exist.
class Handler : public ::testing::Test {
protected:
    void SetUp() override {
        handler.SetOldApiMediator(&mediator);
        handler.SetFrameReceivers(&receiver, &receiver, &receiver, &receiver);
    }
    // Calls the static callback with the fixture's handler as its context pointer. The cast is
    // there because the callback takes a mutable buffer.
    VYR3D_ERROR_e Handle(const std::vector<uint8_t>& record, uint8_t* image = nullptr, SImageInfo* info = nullptr) {
        return CMetadataHandler::OnMetadataReceived(const_cast<uint8_t*>(record.data()), 4096, image, info, &handler);
    }
    ScriptedMediator mediator;
    RecordingReceiver receiver;
    CMetadataHandler handler;
};

TEST_F(Handler, EngineWarningsConvertToOwnEntriesThenOneFlagsEntry) {
    struct Case {
        std::vector<VYR3D_WARNING_e> engine;
        std::vector<int32_t> converted;
    };
    // The 0x010000xx entries may repeat, as 0x01000001 does in the first case, while the last
    // entry gathers several codes into one flags value: five codes become four entries. Codes 11
    // and 22 give neither kind, and an empty list still makes a frame, with count 0.
    const Case cases[] = {
        {{10, 20, 24, 12, 10}, {0x01000001, 0x01000002, 0x01000001, 0x11}},
        {{11, 22}, {}},
        {{32, 23, 21}, {0x01000004, 0x22}},
        {{}, {}},
    };
    mediator.started = KV_STREAM_WARNINGS;
    uint32_t serial = 1;
    for (const Case& c : cases) {
        mediator.warnings = c.engine;
        ASSERT_EQ(Handle(SkeletonRecord({.serial = serial++})), VYR3D_SUCCESS);
        const auto& frame = receiver.warnings.back();
        EXPECT_EQ(std::vector<int32_t>(frame->warnings, frame->warnings + frame->count), c.converted);
        EXPECT_EQ(frame->streamType, 4);
        // serial was already advanced in the call, so serial - 1 is the record just handled. This
        // also proves that back() is this case's frame and not the one before it.
        EXPECT_EQ(frame->frameId, serial - 1);
    }
    // A negative count from the mediator has to end in error 20 rather than be taken as a length.
    mediator.warningsCountOverride = -1;
    EXPECT_EQ(Handle(SkeletonRecord({})), 20);
}

TEST_F(Handler, SkeletonRecordsBecomeSkeletonWarningsAndGesturesFramesInThatOrder) {
    mediator.started = 15;
    ASSERT_EQ(Handle(SkeletonRecord({})), VYR3D_SUCCESS);
    EXPECT_EQ(receiver.order, "SWG");
    const _SSkeletonFrame& frame = *receiver.skeletons.at(0);
    EXPECT_EQ(frame.streamType, 2);
    EXPECT_EQ(frame.frameId, 40u);
    EXPECT_EQ(frame.timestamp, 1234u);
    ASSERT_EQ(frame.count, 1);
    const _SSkeleton& s = frame.skeletons[0];
    EXPECT_EQ(s.skeletonId, 5);
    EXPECT_FLOAT_EQ(s.proximity, 0.5f);
    EXPECT_EQ(s.trackingState, KV_SKELETON_TRACKED);
    // Positions are divided by 3840 and keep their sign: 3840 becomes 1.0 and -1920 becomes -0.5.
    EXPECT_FLOAT_EQ(s.joints[HipCenter].x, 1.0f);
    EXPECT_FLOAT_EQ(s.joints[HipCenter].y, -0.5f);
    EXPECT_FLOAT_EQ(s.joints[Head].u, 0.5f);
    // FootRight is 19, the last index, so this shows that the conversion reaches the end of the
    // joint array.
    EXPECT_EQ(s.joints[FootRight].jointType, FootRight);

    // Without a state element: no skeleton frame, but the warnings frame is still made.
    receiver = RecordingReceiver{};
    // The receiver was reset in place, so the pointers registered in SetUp still reach it and
    // order starts empty. The references frame and s belong to the old contents and must not be
    // used from here on.
    EXPECT_EQ(Handle(SkeletonRecord({.state = false})), VYR3D_ERROR_GENERAL);
    EXPECT_EQ(receiver.order, "W");
    // With only the gestures stream: no skeleton hand-over, a gestures frame.
    receiver = RecordingReceiver{};
    mediator.started = KV_STREAM_GESTURES;
    EXPECT_EQ(Handle(SkeletonRecord({})), VYR3D_SUCCESS);
    EXPECT_EQ(receiver.order, "G");
}

// The head's tracking state decides the result at engine state 3: tracked gives
// KV_SKELETON_TRACKED, inferred gives KV_SKELETON_NOT_TRACKED.
TEST_F(Handler, TrackingStateTableAndDetectionOnlyWhenTracked) {
    EXPECT_EQ(CMetadataHandler::From(0, JointTracked), KV_SKELETON_NO_BODY);
    EXPECT_EQ(CMetadataHandler::From(1, JointTracked), KV_SKELETON_NO_BODY);
    EXPECT_EQ(CMetadataHandler::From(2, JointTracked), KV_SKELETON_CALIBRATING);
    EXPECT_EQ(CMetadataHandler::From(3, JointTracked), KV_SKELETON_TRACKED);
    EXPECT_EQ(CMetadataHandler::From(3, JointInferred), KV_SKELETON_NOT_TRACKED);
    {
        // The inner block ends this capture before the loop below opens its own. State 4 lies
        // outside the table and must give a fatal log line as well as the fallback value.
        LogCapture capture(LogLevel::Fatal);
        EXPECT_EQ(CMetadataHandler::From(4, JointTracked), KV_SKELETON_NOT_TRACKED);
        EXPECT_TRUE(capture.Contains("Got invalid VYR3D_JointTrackingState_e jointTrackingState", LogLevel::Fatal));
    }
    mediator.started = KV_STREAM_SKELETON | KV_STREAM_GESTURES;
    struct Case {
        int32_t engineState;
        int32_t head;
        bool detects;
    };
    const Case cases[] = {{3, JointTracked, true}, {3, JointInferred, false}, {2, JointTracked, false}, {0, JointTracked, false}};
    uint32_t serial = 100;
    for (const Case& c : cases) {
        LogCapture capture(LogLevel::Trace);
        ASSERT_EQ(Handle(SkeletonRecord({.serial = serial, .engineState = c.engineState, .headTracking = c.head})),
                  VYR3D_SUCCESS);
        // The gestures frame is empty in all four cases, so the log line is what tells whether
        // detection ran. Each case has its own serial and a fresh capture; the second one, for
        // example, looks for frame id 101 and must not find it.
        EXPECT_EQ(capture.Contains("Started: frame id: " + std::to_string(serial)), c.detects) << c.engineState;
        EXPECT_EQ(receiver.gestures.back()->count, 0);
        EXPECT_EQ(receiver.gestures.back()->gestures, nullptr);
        ++serial;
    }
}

// Covers the stream switch, the copy of the pixels, missing arguments and a refusing receiver. The
// record stays the same for the first two calls, so the started stream alone decides whether a
// frame is made.
TEST_F(Handler, RawImageFramesKeepACopyOfTheServiceImage) {
    std::vector<uint8_t> image(921600, 7);
    SImageInfo info{320, 240, 960, 24, 0x32595559};
    mediator.started = KV_STREAM_SKELETON;
    EXPECT_EQ(Handle(ImageRecord(3), image.data(), &info), VYR3D_SUCCESS);
    EXPECT_TRUE(receiver.rawImages.empty());   // raw image stream not started
    mediator.started = KV_STREAM_RAW_IMAGE;
    ASSERT_EQ(Handle(ImageRecord(3), image.data(), &info), VYR3D_SUCCESS);
    const _SRawImageFrame& frame = *receiver.rawImages.at(0);
    // The frame's own bytes: the service reusing its buffer leaves them as they were.
    ASSERT_NE(frame.data, image.data());
    std::fill(image.begin(), image.end(), 9);
    EXPECT_TRUE(std::all_of(frame.data, frame.data + 960 * 240, [](uint8_t b) { return b == 7; }));
    EXPECT_EQ(frame.imageDescriptor.width, 320u);
    EXPECT_EQ(frame.imageDescriptor.stride, 960u);
    EXPECT_EQ(frame.imageDescriptor.format, 0x32595559u);
    // The expected size is 921600, the length of the source buffer, and not the 960 * 240 = 230400
    // bytes that stride and height describe.
    EXPECT_EQ(frame.imageDescriptor.size, 921600u);
    EXPECT_EQ(frame.imageDescriptor.reserved, 0);
    EXPECT_EQ(frame.frameId, 3u);
    EXPECT_EQ(Handle(ImageRecord(4), image.data(), nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    EXPECT_EQ(Handle(ImageRecord(4), nullptr, &info), VYR3D_ERROR_NULL_ARGUMENT);
    // Calls the callback directly, because Handle always supplies a record and a context.
    EXPECT_EQ(CMetadataHandler::OnMetadataReceived(nullptr, 0, nullptr, nullptr, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    // A receiver that answers KV_FAILED makes the whole call return VYR3D_ERROR_GENERAL.
    receiver.answer = KV_FAILED;
    EXPECT_EQ(Handle(ImageRecord(5), image.data(), &info), VYR3D_ERROR_GENERAL);
}

}  // namespace
