/*
 * Checks the scene generator and the store of rendered sequences through what they return. A
 * SceneSetup, mostly built by MakeSetup, goes into a SceneGenerator. Render then gives a frame's
 * picture together with its truth: time, joints and a mask byte for each pixel. Tests compare that
 * truth with what the segments ask for, counting frames through the segments in order at 30 a
 * second. Checksums pin the exact bytes of selected frames. The SequenceStore tests use addresses
 * and rendered counts to tell a kept sequence from a new one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include <unistd.h>

#include "scenegen/SceneGen.h"

using namespace scenegen;

namespace {

// One seed sets both the scene and the person's look, so setups made with equal arguments are
// equal. Fields not set here keep SceneSetup's defaults; tests that depend on another value set it
// afterwards.
SceneSetup MakeSetup(std::vector<Segment> segments, uint32_t seed = 5)
{
    SceneSetup setup;
    setup.seed = seed;
    setup.person = RandomAppearance(seed);
    setup.segments = std::move(segments);
    return setup;
}

// The start value 0.0 makes the sum run in double; an integer 0 would make it run in int. The
// vector must not be empty, since the size is the divisor.
double Mean(const std::vector<uint8_t>& bytes)
{
    return std::accumulate(bytes.begin(), bytes.end(), 0.0) / static_cast<double>(bytes.size());
}

uint8_t MaskAt(const Frame& f, float x, float y)
{
    return f.truth.masks[static_cast<size_t>(static_cast<int>(y) * kWidth + static_cast<int>(x))];
}

} // namespace

TEST(SceneGen, DeterministicPerSeed)
{
    // Two separate generators with equal setups show that the picture follows from the setup and
    // the frame number, not from anything one object gathers while rendering.
    const SceneGenerator a(MakeSetup({{Script::Wave, 10}}, 9));
    const SceneGenerator b(MakeSetup({{Script::Wave, 10}}, 9));
    const SceneGenerator c(MakeSetup({{Script::Wave, 10}}, 10));
    EXPECT_EQ(a.Render(4).rgb, b.Render(4).rgb);
    EXPECT_NE(a.Render(4).rgb, c.Render(4).rgb);
    EXPECT_NE(a.Render(4).rgb, a.Render(7).rgb);   // the forearm waves
}

TEST(SceneGen, EmptyRoomThenPerson)
{
    const SceneGenerator g(MakeSetup({{Script::EmptyRoom, 40}, {Script::HoldPsi, 5}}));
    ASSERT_EQ(g.FrameCount(), 45);
    // The room takes frames 0 to 39, so 39 is its last frame and 40 the first one with the person.
    const Frame empty = g.Render(39);
    EXPECT_FALSE(empty.truth.person.present);
    // A mask value of 0 means that no person covers the pixel, so an empty room must have 640 x
    // 480 zeros.
    EXPECT_EQ(std::count(empty.truth.masks.begin(), empty.truth.masks.end(), 0), kWidth * kHeight);
    const Frame f = g.Render(40);
    // Frame 40 at 30 frames a second is at 40 * 1000 / 30 = 1333.3 ms, and the fraction is
    // dropped.
    EXPECT_EQ(f.truth.timeMs, 1333u);
    ASSERT_TRUE(f.truth.person.present);
    const PersonTruth& p = f.truth.person;
    // Left is the image-left side; the head joint lies in the head box and on skin.
    EXPECT_LT(p.joints[4].x, p.joints[8].x);
    EXPECT_LT(p.joints[7].x, p.joints[4].x);
    const JointTruth& head = p.joints[3];
    EXPECT_GT(head.x, p.head.left);
    EXPECT_LT(head.x, p.head.right);
    // Picture y grows downwards, so the point tested is 8 pixels below the head joint. Masks are
    // bit flags, hence the & instead of a comparison.
    EXPECT_TRUE(MaskAt(f, head.x, head.y + 8) & kMaskSkin);
    EXPECT_TRUE(MaskAt(f, p.joints[1].x, p.joints[1].y) & kMaskShirt);
    EXPECT_TRUE(MaskAt(f, p.joints[13].x, p.joints[13].y) & kMaskSilhouette);
    // Psi: hands above the shoulders.
    EXPECT_LT(p.joints[7].y, p.joints[4].y);
    // The smaller y is the higher point in the picture.
    EXPECT_LT(p.joints[11].y, p.joints[8].y);
    EXPECT_NEAR(p.joints[3].Z, 2.6f, 1e-4f);
}

TEST(SceneGen, ScriptsMoveThePerson)
{
    // The segments start at frames 0, 30, 70 and 100. Changing a length moves the later ones, and
    // the frame numbers below must move with it.
    const SceneGenerator g(MakeSetup({{Script::Enter, 30}, {Script::NearFar, 40}, {Script::Leave, 30}, {Script::SecondPerson, 30}}));
    EXPECT_LT(g.Render(0).truth.person.joints[0].x, 0.0f);        // outside, left
    // Frame 29 is the last of the walk-in; by then the person stands at the middle of the 640
    // pixel wide picture.
    EXPECT_NEAR(g.Render(29).truth.person.joints[0].x, 320.0f, 2.0f);
    // Frames 40 and 60 are 10 and 30 frames into the 40 of NearFar, a quarter and three quarters
    // of the way through.
    EXPECT_LT(g.Render(40).truth.person.joints[3].Z, 2.0f);      // nearer
    EXPECT_GT(g.Render(60).truth.person.joints[3].Z, 3.2f);      // farther
    EXPECT_FALSE(g.Render(99).truth.person.joints[0].visible);  // gone to the right
    const Frame both = g.Render(115);
    EXPECT_TRUE(both.truth.second.present);
    // A larger Z is farther from the camera, so the second person stands behind the first.
    EXPECT_GT(both.truth.second.joints[3].Z, both.truth.person.joints[3].Z);
}

TEST(SceneGen, LightingAndBackgroundsDiffer)
{
    double even = 0;
    // Even has to come first: its mean is the reference for the others. With Dim ahead of it, even
    // would still be 0 and the comparison below could not hold.
    for (Lighting l : {Lighting::Even, Lighting::Dim, Lighting::Uneven, Lighting::Backlit, Lighting::ExposureDrift,
                       Lighting::Banding50Hz, Lighting::Banding60Hz}) {
        SceneSetup setup = MakeSetup({{Script::HoldT, 40}});
        setup.lighting = l;
        const std::vector<uint8_t> grey = ToGrey(SceneGenerator(setup).Render(30).rgb);
        const double mean = Mean(grey);
        if (l == Lighting::Even) {
            even = mean;
        } else if (l == Lighting::Dim) {
            EXPECT_LT(mean, even * 0.6);
        } else {
            // These lightings may make the frame brighter or darker, so the test asks just for a
            // different mean.
            EXPECT_NE(mean, even);
        }
    }
    std::vector<std::vector<uint8_t>> backgrounds;
    for (Background b : {Background::PlainWall, Background::TexturedRoom, Background::ClutteredShelves, Background::BrightWindow}) {
        SceneSetup setup = MakeSetup({{Script::EmptyRoom, 1}});
        setup.background = b;
        // With noise and compression off and no person in the room, the backgrounds are left to
        // account for the difference.
        setup.noiseSigma = 0;
        setup.jpegQuality = 0;
        backgrounds.push_back(SceneGenerator(setup).Render(0).rgb);
    }
    // Each of the other three is compared with the plain wall at index 0.
    for (size_t i = 1; i < backgrounds.size(); ++i) {
        EXPECT_NE(backgrounds[i], backgrounds[0]);
    }
}

TEST(SceneGen, Measures)
{
    JointTruth t;
    t.x = 100;
    t.y = 50;
    t.visible = true;
    // The offsets are 3 and 4 pixels, so the distance is 5.
    EXPECT_FLOAT_EQ(JointErrorPixels(t, 103, 54), 5.0f);
    // A position of -1, -1 stands for a joint that was not found; the negative result keeps it
    // apart from a real distance.
    EXPECT_LT(JointErrorPixels(t, -1, -1), 0.0f);
    FoundRate rate;
    // With a limit of 3 pixels, the first call is 1 pixel off and counts as found. The second is
    // 20 pixels off and the third reports nothing; both add a frame but no find.
    AddToFoundRate(rate, t, true, 101, 50, 3);
    AddToFoundRate(rate, t, true, 120, 50, 3);
    AddToFoundRate(rate, t, false, 0, 0, 3);
    JointTruth hidden;
    // A joint that is not visible in the truth leaves the rate alone, so four calls give 3 frames.
    AddToFoundRate(rate, hidden, true, 0, 0, 3);
    EXPECT_EQ(rate.frames, 3);
    EXPECT_EQ(rate.found, 1);
    JointTruth l = t, r = t;
    r.x = 200;
    // The true joints are at x 100 and 200. Found at 102 and 198, each is near its own; with the
    // two exchanged, each is near the other's, which is a swap.
    EXPECT_FALSE(IsLeftRightSwap(l, r, 102, 50, 198, 50));
    EXPECT_TRUE(IsLeftRightSwap(l, r, 198, 50, 102, 50));
    // A box is left, right, top, bottom. The overlap is 5 x 10 = 50 and the union 100 + 100 - 50 =
    // 150.
    EXPECT_FLOAT_EQ(BoxIoU({0, 10, 0, 10}, {5, 15, 0, 10}), 50.0f / 150.0f);
    EXPECT_FLOAT_EQ(BoxIoU({0, 10, 0, 10}, {20, 30, 0, 10}), 0.0f);
}

TEST(SceneGen, RecordingCarriesTimeWordsAndTruth)
{
    SceneSetup setup = MakeSetup({{Script::EmptyRoom, 2}, {Script::HoldPsi, 2}});
    const SceneGenerator g(setup);
    const std::string dir = testing::TempDir();
    // Named per process: test runs of other build trees share the folder.
    const std::string stem = dir + "/scenegen_test_" + std::to_string(getpid());
    const std::string avi = stem + ".avi";
    const std::string truth = stem + ".txt";
    ASSERT_TRUE(WriteRecording(g, avi, truth));
    std::ifstream in(avi, std::ios::binary);
    // The extra brackets round the first iterator keep the line from being read as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.compare(0, 4, "RIFF"), 0);
    // Frame chunks "00db": size 640 x 480 x 3, the time in ms in the first four bytes.
    std::vector<uint32_t> times;
    for (size_t at = bytes.find("00db"); at != std::string::npos; at = bytes.find("00db", at + 4)) {
        uint32_t size = 0, time = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        // The four letters can also turn up inside other bytes of the file. A hit counts as a
        // frame when the word after it is 640 * 480 * 3 = 921600.
        if (size != kWidth * kHeight * 3) {
            continue;
        }
        std::memcpy(&time, bytes.data() + at + 8, 4);
        times.push_back(time);
        // Skips the picture so that its pixels are not searched. The next search starts at + 4,
        // which is still 4 bytes before the end of this chunk's data, so the following chunk
        // cannot be missed.
        at += size;
    }
    // Times are worked out from the frame number and cut to whole ms: 33.3 gives 33 and 66.7 gives
    // 66. Adding 33 for each frame would give 99 at the end instead of 100.
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 33, 66, 100}));
    std::ifstream text(truth);
    const std::string lines((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("frame 3 100 1\nperson main head "), std::string::npos);
    EXPECT_NE(lines.find("joint HandRight "), std::string::npos);
    // The masks go into a third file, named after the truth file, which has to be removed as well.
    EXPECT_TRUE(std::filesystem::file_size(truth + ".masks") > 4 * 4u);
    std::filesystem::remove(avi);
    std::filesystem::remove(truth);
    std::filesystem::remove(truth + ".masks");
}

// The data set's player video: empty room, walk-in, a held "T", then a level's minute of play
// with the player in view throughout, and its last pose held still for 3 s.
TEST(SceneGen, PlayerSceneHoldsTheInitialPoseThenPlaysAMinute)
{
    const SceneSetup setup = PlayerScene();
    ASSERT_GE(setup.segments.size(), 4u);
    EXPECT_EQ(setup.segments[0].script, Script::EmptyRoom);
    // Played at its own rate, the room must outlast the engine's start-up and background frames.
    EXPECT_GE(setup.segments[0].frames, 150);
    EXPECT_EQ(setup.segments[1].script, Script::Enter);
    EXPECT_EQ(setup.segments[2].script, Script::HoldT);
    EXPECT_GE(setup.segments[2].frames, 120);
    ASSERT_EQ(setup.segments.back().script, Script::Hold);
    EXPECT_EQ(setup.segments.back().frames, 3 * 30);
    int play = 0;
    // Visits the segments between the held T and the final hold. Writing i + 1 < size avoids
    // subtracting from an unsigned size.
    for (size_t i = 3; i + 1 < setup.segments.size(); ++i) {
        EXPECT_NE(setup.segments[i].script, Script::EmptyRoom);
        EXPECT_NE(setup.segments[i].script, Script::Leave);
        EXPECT_NE(setup.segments[i].script, Script::Hold);
        play += setup.segments[i].frames;
    }
    // A minute at 30 frames a second is 1800 frames.
    EXPECT_EQ(play, 60 * 30);
    const SceneGenerator generator(setup);
    // The hold's frames show the play's last pose, joint for joint.
    const int held = generator.FrameCount() - setup.segments.back().frames;
    const FrameTruth before = generator.Truth(held - 1);
    // The hold's first and last frames are compared exactly, without a tolerance: a held pose must
    // not drift at all.
    for (const int f : {held, generator.FrameCount() - 1}) {
        const FrameTruth truth = generator.Truth(f);
        for (int j = 0; j < kJoints; ++j) {
            EXPECT_EQ(truth.person.joints[j].x, before.person.joints[j].x) << f << " " << JointName(j);
            EXPECT_EQ(truth.person.joints[j].y, before.person.joints[j].y) << f << " " << JointName(j);
        }
    }
    // The check starts after the walk-in, during which the person may still be partly outside the
    // picture.
    const int start = setup.segments[0].frames + setup.segments[1].frames;
    // Steps of 37 frames keep the number of rendered pictures small. As 37 and 30 share no factor,
    // the samples also fall at changing points within a second.
    for (int f = start; f < generator.FrameCount(); f += 37) {
        const FrameTruth truth = generator.Render(f).truth;
        ASSERT_TRUE(truth.person.present) << f;
        for (int j = 0; j < 12; ++j) {   // head, body and arms
            EXPECT_TRUE(truth.person.joints[j].visible) << f << " " << JointName(j);
        }
    }
    EXPECT_FALSE(generator.Render(0).truth.person.present);
}

namespace {

// Takes the hash so far and returns the new one, so calls can be chained over several buffers. The
// product wraps at 64 bits by design, and an empty buffer leaves the hash as it was.
uint64_t Fnv1a(uint64_t hash, const std::vector<uint8_t>& bytes)
{
    const uint8_t* p = bytes.data();
    for (size_t i = 0, n = bytes.size(); i < n; ++i) {
        hash = (hash ^ p[i]) * 0x100000001B3ull;
    }
    return hash;
}

} // namespace

// Rendering changes that must not move a byte: checksums of the pictures and masks of frames that
// take every background, lighting, sleeve kind, both sleeve lengths, the second person, the
// noiseless path and a noise level that is no power of two. Without compression, whose bytes
// belong to the codec library; the noise comes from the C library's logf and cosf, so the values
// hold for the pinned toolchain.
TEST(SceneGen, FramesKeepTheirChecksums)
{
    struct Case {
        Background background;
        Lighting lighting;
        SleeveStyle sleeves;
        bool longSleeves;
        Script script;
        float noiseSigma;
        uint64_t checksum;
    };
    const Case cases[] = {
        {Background::PlainWall, Lighting::Even, SleeveStyle::Plain, true, Script::Enter, 2.0f,
         0xfe8bfc100ea7fee5ull},
        {Background::TexturedRoom, Lighting::Dim, SleeveStyle::Striped, true, Script::HoldT, 2.0f,
         0x8749c663063d8012ull},
        {Background::ClutteredShelves, Lighting::Uneven, SleeveStyle::Grey, false, Script::Wave, 2.0f,
         0x5206e46c62940cddull},
        {Background::BrightWindow, Lighting::Backlit, SleeveStyle::Textured, true, Script::ArmsAcross, 2.0f,
         0xd7e1dc26b4d9501full},
        {Background::PlainWall, Lighting::ExposureDrift, SleeveStyle::Textured, false, Script::SecondPerson, 2.0f,
         0xb6fa474a25ee5825ull},
        {Background::TexturedRoom, Lighting::Banding50Hz, SleeveStyle::Plain, false, Script::Reach, 2.0f,
         0x46c2fcb8aefb9091ull},
        {Background::ClutteredShelves, Lighting::Banding60Hz, SleeveStyle::Striped, true, Script::NearFar, 0.0f,
         0xbcb68ac5cfe8ac39ull},
        {Background::BrightWindow, Lighting::Uneven, SleeveStyle::Grey, true, Script::Wave, 1.5f,
         0x22c231f364c83f37ull},
    };
    // The seed is raised before each use, so the cases get 61 to 68 by their place in the table.
    // Add new cases at the end: inserting or reordering gives later cases other seeds and
    // therefore other checksums.
    uint32_t seed = 60;
    for (const Case& c : cases) {
        SceneSetup setup = MakeSetup({{Script::EmptyRoom, 1}, {c.script, 12}}, ++seed);
        setup.background = c.background;
        setup.lighting = c.lighting;
        // Replaces the sleeves that RandomAppearance picked from the seed, so the table decides
        // them.
        setup.person.sleeves = c.sleeves;
        setup.person.longSleeves = c.longSleeves;
        setup.noiseSigma = c.noiseSigma;
        setup.jpegQuality = 0;
        const SceneGenerator generator(setup);
        uint64_t hash = 0xCBF29CE484222325ull;
        // Frame 0 is the empty room; 5 and 12 lie in the script's 12 frames, 12 being the last.
        // Pictures and masks run into one hash, so a mismatch names the case but not the frame.
        for (const int index : {0, 5, 12}) {
            const Frame frame = generator.Render(index);
            hash = Fnv1a(Fnv1a(hash, frame.rgb), frame.truth.masks);
        }
        EXPECT_EQ(hash, c.checksum) << "seed " << seed;
    }
}

TEST(SequenceStore, SameSetupSharesFramesRenderedOnce)
{
    SceneSetup setup = MakeSetup({{Script::EmptyRoom, 1}, {Script::Wave, 3}}, 12);
    setup.jpegQuality = 0;
    SequenceStore store;
    RenderedSequence& first = store.Get(setup);
    ASSERT_EQ(first.FrameCount(), 4);
    // Get renders nothing; a frame is made when At first asks for it.
    EXPECT_EQ(first.RenderedCount(), 0);
    const Frame& frame = first.At(2);
    const Frame direct = SceneGenerator(setup).Render(2);
    EXPECT_EQ(frame.rgb, direct.rgb);
    EXPECT_EQ(frame.truth.masks, direct.truth.masks);
    EXPECT_EQ(frame.truth.timeMs, direct.truth.timeMs);
    EXPECT_FLOAT_EQ(frame.truth.person.joints[7].x, direct.truth.person.joints[7].x);
    // An equal setup in another object must find the same sequence, so the lookup goes by value
    // and not by address.
    const SceneSetup copy = setup;
    RenderedSequence& again = store.Get(copy);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(&again.At(2), &frame);
    // Two calls of At(2) rendered one frame between them.
    EXPECT_EQ(again.RenderedCount(), 1);
    EXPECT_THROW(again.At(4), std::out_of_range);
}

TEST(SequenceStore, EveryFieldOfTheSetupCounts)
{
    SceneSetup base = MakeSetup({{Script::EmptyRoom, 1}, {Script::Wave, 3}}, 12);
    // Each entry changes one thing, often by the smallest step, such as nextafter on a float. The
    // added segment even has 0 frames, so the video's length stays the same. A field added to
    // SceneSetup needs an entry here, or a store that ignores it goes unnoticed.
    const std::pair<const char*, std::function<void(SceneSetup&)>> changes[] = {
        {"seed", [](SceneSetup& s) { ++s.seed; }},
        {"background", [](SceneSetup& s) { s.background = Background::BrightWindow; }},
        {"lighting", [](SceneSetup& s) { s.lighting = Lighting::Backlit; }},
        {"skin", [](SceneSetup& s) { s.person.skinTone = (s.person.skinTone + 1) % 5; }},
        {"hair", [](SceneSetup& s) { ++s.person.hair.b; }},
        {"sleeve length", [](SceneSetup& s) { s.person.longSleeves = !s.person.longSleeves; }},
        {"sleeve kind", [](SceneSetup& s) { s.person.sleeves = s.person.sleeves == SleeveStyle::Grey ? SleeveStyle::Plain : SleeveStyle::Grey; }},
        {"shirt", [](SceneSetup& s) { ++s.person.shirt.g; }},
        {"trousers", [](SceneSetup& s) { ++s.person.trousers.r; }},
        {"height", [](SceneSetup& s) { s.person.height = std::nextafter(s.person.height, 3.0f); }},
        {"script", [](SceneSetup& s) { s.segments[1].script = Script::Reach; }},
        {"frames", [](SceneSetup& s) { ++s.segments[1].frames; }},
        {"segments", [](SceneSetup& s) { s.segments.push_back({Script::EmptyRoom, 0}); }},
        {"distance", [](SceneSetup& s) { s.distance = std::nextafter(s.distance, 0.0f); }},
        {"noise", [](SceneSetup& s) { s.noiseSigma = 0.0f; }},
        {"jpeg", [](SceneSetup& s) { s.jpegQuality = 81; }},
    };
    for (const auto& [name, change] : changes) {
        SceneSetup other = base;
        change(other);
        // Room for two, so that fetching the changed setup does not push out the base one, which
        // is fetched again below.
        SequenceStore store(2);
        RenderedSequence& kept = store.Get(base);
        EXPECT_NE(&store.Get(other), &kept) << name;
        EXPECT_EQ(&store.Get(base), &kept) << name;
    }
    // A zero of the other sign is another setup too.
    base.noiseSigma = 0.0f;
    // 0.0f == -0.0f is true in C++, so a store that compared the floats with == would hand back
    // the same sequence here.
    SceneSetup negative = base;
    negative.noiseSigma = -0.0f;
    SequenceStore store(2);
    RenderedSequence& kept = store.Get(base);
    EXPECT_NE(&store.Get(negative), &kept);
}

TEST(SequenceStore, KeepsTheMostRecentlyUsed)
{
    SceneSetup a = MakeSetup({{Script::HoldT, 2}}, 1), b = MakeSetup({{Script::HoldT, 2}}, 2),
               c = MakeSetup({{Script::HoldT, 2}}, 3);
    a.jpegQuality = b.jpegQuality = 0;
    // A rendered frame tells a kept sequence from a new one.
    SequenceStore store(2);
    store.Get(a).At(0);
    store.Get(b).At(0);
    store.Get(a);   // now the most recent: c replaces b
    store.Get(c);
    EXPECT_EQ(store.Kept(), 2u);
    // Ask for a before b. Fetching a makes it the most recent, so b's return replaces c. The other
    // way round, b would push out a, and this count would be 0.
    EXPECT_EQ(store.Get(a).RenderedCount(), 1);
    EXPECT_EQ(store.Get(b).RenderedCount(), 0);
    EXPECT_EQ(store.Kept(), 2u);
    SequenceStore single(0);   // keeps one all the same
    RenderedSequence& only = single.Get(a);
    EXPECT_EQ(&single.Get(a), &only);
    EXPECT_EQ(single.Kept(), 1u);
}
