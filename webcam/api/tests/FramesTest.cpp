// Frames, their records and the frame pointer tracker.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CFramePointersTracker.h"
#include "CStream.h"
#include "KavoraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"

using namespace kavora_test;

namespace {

// Covers an empty frame, a frame with two parts and a frame whose only part is null.
TEST(Frame, MaskPointersAndIds) {
    CFrame empty;
    uint32_t id = 0;
    EXPECT_EQ(empty.GetBitmaskStream(), 0u);
    // A failed lookup still writes the output, replacing the 0 with the all-ones id.
    EXPECT_EQ(empty.GetFrameId(&id), KV_FAILED);
    EXPECT_EQ(id, 0xFFFFFFFFu);

    CFrame frame;
    // The ids differ on purpose, so the lookup below shows which part supplied the answer.
    auto skeleton = Part<_SSkeletonFrame>(9);
    auto warnings = Part<_SWarningsFrame>(8);
    // Set in reverse order to show that the pointers come out in bit order, not in the order of
    // the calls.
    frame.SetWarningsFrame(warnings);
    frame.SetSkeletonFrame(skeleton);
    // The last two slots hold a marker address, which would reveal a write beyond the parts
    // present.
    void* out[4] = {nullptr, nullptr, &id, &id};
    uint32_t mask = 0;
    ASSERT_EQ(frame.ToRawPointers(&mask, out), KV_OK);
    // Skeleton is 2 and warnings is 4, giving 6; the pointers are packed from slot 0, with no gap
    // for the absent raw image.
    EXPECT_EQ(mask, 6u);
    EXPECT_EQ(out[0], skeleton.get());
    EXPECT_EQ(out[1], warnings.get());
    EXPECT_EQ(out[2], &id);   // untouched past the parts
    ASSERT_EQ(frame.GetFrameId(&id), KV_OK);
    EXPECT_EQ(id, 9u);   // the lowest present part
    mask = 99;
    EXPECT_EQ(frame.ToRawPointers(&mask, nullptr), KV_INVALID_ARGUMENT);
    // A refused call leaves the caller's mask as it was.
    EXPECT_EQ(mask, 99u);

    CFrame copy = frame;
    frame.Reset();
    EXPECT_EQ(frame.GetBitmaskStream(), 0u);
    // The copy shares the records through its own references, so resetting the source does not
    // empty it.
    EXPECT_EQ(copy.GetSkeletonFrame(), skeleton);

    CFrame nullPart;
    // A part set to null still counts as present: its bit is reported and its slot receives a null
    // pointer. Only the id lookup fails, and with a different status than for an empty frame.
    nullPart.SetRawImageFrame(nullptr);
    ASSERT_EQ(nullPart.ToRawPointers(&mask, out), KV_OK);
    EXPECT_EQ(mask, 1u);
    EXPECT_EQ(out[0], nullptr);
    EXPECT_EQ(nullPart.GetFrameId(&id), KV_INVALID_ARGUMENT);
    EXPECT_EQ(id, 0xFFFFFFFFu);
}

TEST(Frame, NewRecordsAndGestureNamesOwnedByTheFrame) {
    const auto raw = NewRawImageFrame();
    EXPECT_EQ(static_cast<uint32_t>(raw->streamType), 0x80000000u);
    EXPECT_EQ(raw->frameId, 0xFFFFFFFFu);
    EXPECT_EQ(raw->imageDescriptor.size, 921600u);
    EXPECT_EQ(raw->data, nullptr);
    // The descriptor read as six 32-bit words gives the same values.
    int32_t words[6];
    // Copying the bytes pins the layout: 24 must sit in word 3 and the size in word 5. Reordering
    // or widening a field would break this.
    std::memcpy(words, &raw->imageDescriptor, sizeof(words));
    EXPECT_EQ(words[3], 24);
    EXPECT_EQ(words[5], 921600);

    // An empty list yields a null array rather than a zero-length allocation, so readers must go
    // by the count.
    EXPECT_EQ(NewGesturesFrame({})->gestures, nullptr);
    char* detectorName = new char[8];
    std::strcpy(detectorName, "Squat");
    // Both records are handed over to the frame, so the test never deletes them itself. The name
    // buffer stays with the test, which frees it below.
    auto* a = new _SBaseGesture{Down, 6, detectorName};
    auto* b = new _SBaseGesture{Up, 5, nullptr};
    GesturesFramePtr frame = NewGesturesFrame({a, b});
    // Overwriting before freeing makes a borrowed pointer show X characters instead of the old
    // text, so the name check passes only if the frame made its own copy.
    std::memset(detectorName, 'X', 7);   // the detector goes away with a reload
    delete[] detectorName;
    ASSERT_EQ(frame->count, 2);
    EXPECT_STREQ(frame->gestures[0]->name, "Squat");
    // A gesture without a name keeps its null pointer; the copying step has to allow for that.
    EXPECT_EQ(frame->gestures[1]->name, nullptr);
    frame.reset();   // releases both records through the gesture library
}

// Walks one stream through its whole life: not initialised, initialised, started, stopped and shut
// down. The order of the calls matters, as each check depends on the state left by the one before.
TEST(Stream, StatesAndFrames) {
    CStream<_SSkeletonFrame> stream;
    SkeletonFramePtr out;
    LogCapture capture(LogLevel::Error);
    EXPECT_EQ(stream.GetCurrentFrame(out), KV_WRONG_STATE);
    EXPECT_EQ(stream.Start(), KV_WRONG_STATE);
    ASSERT_EQ(stream.Init(), KV_OK);
    EXPECT_EQ(stream.Init(), KV_WRONG_STATE);
    EXPECT_TRUE(capture.Contains("CStream<struct _SSkeletonFrame>::Init: Stream already initialized"));
    EXPECT_EQ(stream.SetCurrentFrame(Part<_SSkeletonFrame>(1)), KV_FAILED);   // not started
    ASSERT_EQ(stream.Start(), KV_OK);
    // Started but still without a frame, which is a plain failure and not a wrong state.
    EXPECT_EQ(stream.GetCurrentFrame(out), KV_FAILED);
    EXPECT_TRUE(capture.Contains("Current frame is NULL"));
    ASSERT_EQ(stream.SetCurrentFrame(Part<_SSkeletonFrame>(2)), KV_OK);
    ASSERT_EQ(stream.GetCurrentFrame(out), KV_OK);
    ASSERT_EQ(stream.SetCurrentFrame(Part<_SSkeletonFrame>(3)), KV_OK);
    EXPECT_EQ(out->frameId, 2u);   // a copy outlives the replacement
    ASSERT_EQ(stream.Stop(), KV_OK);
    // The refused frame 4 must not replace frame 3, which stays readable after the stop.
    EXPECT_EQ(stream.SetCurrentFrame(Part<_SSkeletonFrame>(4)), KV_FAILED);
    ASSERT_EQ(stream.GetCurrentFrame(out), KV_OK);
    EXPECT_EQ(out->frameId, 3u);
    EXPECT_EQ(stream.Shutdown(), KV_OK);
    EXPECT_EQ(stream.GetCurrentFrame(out), KV_WRONG_STATE);
    EXPECT_EQ(stream.Stop(), KV_WRONG_STATE);
    // Shutting down twice is accepted, unlike a second Init or a Stop in this state.
    EXPECT_EQ(stream.Shutdown(), KV_OK);
    // The caller's own reference keeps the record alive even after the stream has let go of it.
    EXPECT_EQ(out->frameId, 3u);
}

// The map's lines in order, each without its "...::Operation: " prefix.
std::vector<std::string> MapLines(const LogCapture& capture, const std::string& operation) {
    const std::string prefix = "CPointerToSharedPointerMap<struct _SSkeletonFrame>::" + operation + ": ";
    std::vector<std::string> lines;
    for (const LogCapture::Record& r : capture.Records()) {
        // The prefix may start anywhere in the text and what precedes it is dropped, so a record
        // ending in "::AddToMap: started" gives "started".
        const size_t at = r.text.find(prefix);
        if (r.logger == "Kavora.CPointerToSharedPointerMap" && at != std::string::npos) {
            lines.push_back(r.text.substr(at + prefix.size()));
        }
    }
    return lines;
}

// Checks the exact log lines of each operation, including the early returns, which end with their
// reason in place of "ended".
TEST(Tracker, MapOperationsTraceTheirStartAndEnd) {
    CPointerToSharedPointerMap<_SSkeletonFrame> map;
    auto skeleton = Part<_SSkeletonFrame>(1);
    const std::string address = [&] {
        std::ostringstream text;
        // Streamed as a void pointer so the text can match the address in the map's own log lines.
        text << static_cast<const void*>(skeleton.get());
        return text.str();
    }();
    struct Case {
        const char* operation;
        std::function<void()> call;
        std::vector<std::string> lines;
    };
    // The cases share one map and must run in this order: the first adds the skeleton, the third
    // removes it, and the fifth relies on it being gone.
    const Case cases[] = {
        {"AddToMap", [&] { map.AddToMap(skeleton); }, {"started", " adding " + address + " to map", "ended"}},
        {"AddToMap", [&] { map.AddToMap(nullptr); }, {"started", "ended"}},
        {"RemoveFromMap", [&] { EXPECT_TRUE(map.RemoveFromMap(skeleton.get())); }, {"started", "ended"}},
        {"RemoveFromMap", [&] { EXPECT_FALSE(map.RemoveFromMap(nullptr)); },
         {"started", " element is null, returning false"}},
        {"RemoveFromMap", [&] { EXPECT_FALSE(map.RemoveFromMap(skeleton.get())); },
         {"started", " did not find " + address + " in map"}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines of earlier calls out of the comparison.
        LogCapture capture(LogLevel::Trace);
        c.call();
        EXPECT_EQ(MapLines(capture, c.operation), c.lines) << c.operation << " " << c.lines.back();
    }
    // Also shows that adding null stored nothing, since only the skeleton was ever removed.
    EXPECT_EQ(map.Size(), 0u);
}

TEST(Tracker, EachLockNeedsItsUnlock) {
    CFramePointersTracker tracker;
    CFrame frame;
    auto skeleton = Part<_SSkeletonFrame>(1);
    auto warnings = Part<_SWarningsFrame>(1);
    frame.SetSkeletonFrame(skeleton);
    frame.SetWarningsFrame(warnings);
    // Laid out as mask 6 expects: skeleton (2) first, then warnings (4).
    void* pointers[2] = {skeleton.get(), warnings.get()};
    EXPECT_EQ(tracker.AddReference(nullptr), KV_INVALID_ARGUMENT);
    ASSERT_EQ(tracker.AddReference(&frame), KV_OK);
    // Locking the same frame again adds a second count for each record, so it takes two unlocks to
    // undo.
    ASSERT_EQ(tracker.AddReference(&frame), KV_OK);
    EXPECT_EQ(tracker.RemoveReference(6, nullptr), KV_INVALID_ARGUMENT);
    EXPECT_EQ(tracker.RemoveReference(0, pointers), KV_INVALID_ARGUMENT);
    // 16 lies outside the four stream bits and 0 names no stream; both are refused before the two
    // counted locks are touched, as the two unlocks below still succeed.
    EXPECT_EQ(tracker.RemoveReference(16, pointers), KV_INVALID_ARGUMENT);
    EXPECT_EQ(tracker.RemoveReference(6, pointers), KV_OK);
    EXPECT_EQ(tracker.RemoveReference(6, pointers), KV_OK);
    LogCapture capture(LogLevel::Error);
    // Two locks were undone by two unlocks, so the third finds no skeleton entry.
    EXPECT_EQ(tracker.RemoveReference(6, pointers), KV_INVALID_ARGUMENT);
    EXPECT_TRUE(capture.Contains("Remove skeleton from map failed "));

    // An unknown skeleton pointer stops the walk before the warnings entry.
    ASSERT_EQ(tracker.AddReference(&frame), KV_OK);
    int unknown = 0;
    void* mixed[2] = {&unknown, warnings.get()};
    EXPECT_EQ(tracker.RemoveReference(6, mixed), KV_INVALID_ARGUMENT);
    // Both records are still held: the unknown pointer released nothing, and the valid warnings
    // pointer behind it was not reached.
    EXPECT_EQ(tracker.Count(), 2u);
    // The tracker keeps records alive after every other holder let go.
    std::weak_ptr<_SSkeletonFrame> watch = skeleton;
    // Dropping the frame and the local pointer leaves the tracker as the skeleton's only owner,
    // which the weak pointer can observe.
    frame.Reset();
    skeleton.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(tracker.Shutdown(), KV_OK);
    EXPECT_TRUE(watch.expired());
    // A single-bit mask reads slot 0, so the address of the warnings slot is passed. The entry is
    // gone because Shutdown emptied the tracker.
    EXPECT_EQ(tracker.RemoveReference(4, &pointers[1]), KV_INVALID_ARGUMENT);
}

}  // namespace
