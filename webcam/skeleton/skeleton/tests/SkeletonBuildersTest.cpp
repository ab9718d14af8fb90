/*
 * Checks the 2D and 3D skeleton builders and CS2DBMFAnalyzer on synthetic frames. Small helpers
 * make limbs, heads and a computed grey picture, MakeFrame joins them into a CFrameData, and the
 * tests read the result back from the skeleton attached to that frame. A builder carries its
 * previous output, counters and calibration from call to call, so the order of frames inside a
 * test matters. Two probe classes open inherited members so that thresholds and calibration can be
 * set directly. The 3D tests start from hand-made 2D skeletons and so do not depend on the 2D
 * builder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "skeleton_head_testing/ScratchConfig.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/records/RecordImages.h"
#include "skeleton/CSkeleton2DBuilder.h"
#include "skeleton/CSkeleton3DBuilder.h"
#include "webcam/SkeletonLayout.h"

// Stays at global scope, outside the unnamed namespace below, so that gtest's templates and the
// comparison of two std::vector<CPoint> can find it by argument-dependent lookup.
bool operator==(const CPoint& a, const CPoint& b)
{
    return a.x == b.x && a.y == b.y;
}

// gtest calls this when an assertion on a point fails; without it the message would show the
// point's raw bytes instead of its coordinates.
void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

// With the multithreaded engine off, a 2D builder has one output record instead of three, so
// successive frames reuse the same record. Tests hold the returned object in a local declared
// ahead of the builder, which keeps it alive for the builder's whole life.
ScratchConfig SingleThreaded()
{
    return ScratchConfig({{"Initialization", "UseMultithreadedEngine", "false"}});
}

// The elbow is stored twice, as the end of the upper bone and as the start of the lower one. Code
// that changes only one copy leaves the two bones disconnected, which the 3D test for unknown
// elbows does on purpose.
std::shared_ptr<CLimb> Limb(CPoint shoulder, CPoint elbow, CPoint palm)
{
    auto limb = std::make_shared<CLimb>(1u, 1u);
    limb->m_upper->m_first = shoulder;
    limb->m_upper->m_second = elbow;
    limb->m_lower->m_first = elbow;
    limb->m_lower->m_second = palm;
    return limb;
}

std::shared_ptr<CHead> HeadAt(float x, float y, float halfWidth, float halfHeight)
{
    auto head = std::make_shared<CHead>(1u, 1u);
    head->m_pos = CPointf(x, y);
    head->m_halfWidth = halfWidth;
    head->m_halfHeight = halfHeight;
    return head;
}

// A textured 640 x 480 grey picture (so that a moved window would change).
ImagePtr Texture(int shift = 0)
{
    ImagePtr image = NewRecordImage(640, 480, 8);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Values run from 0 to 199, and a shift of s adds 7 * s modulo 200 to every pixel.
            // Shift 3 adds 21, so pixel (0, 0) goes from 0 to 21 and no pixel keeps its value. The
            // index assumes rows of exactly 640 bytes.
            image->m_data[y * 640 + x] = static_cast<uint8_t>(((x + shift) * 7 + y * 13) % 200);
        }
    }
    return image;
}

// The defaults describe a person facing the camera with both arms stretched sideways: the
// shoulders at x 250 and 390 have their middle at 320, right below the head. Tests change single
// fields between frames; a null limb means that side was not found, and a null image selects the
// unshifted texture.
struct FrameSetup {
    std::shared_ptr<CHead> head = HeadAt(320.0f, 150.0f, 30.0f, 30.0f);
    std::shared_ptr<CLimb> left = Limb({250, 200}, {200, 200}, {150, 200});
    std::shared_ptr<CLimb> right = Limb({390, 200}, {440, 200}, {490, 200});
    ESkeletonStateType state = STEADY;
    int32_t distanceState = 3;
    ImagePtr image;
};

// Head and limbs are handed over as shared pointers, not copied, so frames made from one unchanged
// setup refer to the same objects. The limb counts follow from the pointers, 0 for a null limb and
// 1 otherwise.
std::shared_ptr<CFrameData> MakeFrame(uint32_t id, const FrameSetup& setup)
{
    auto frame = std::make_shared<CFrameData>(id, 33 * id);
    frame->SetCurrentState(setup.state);
    frame->m_head = setup.head;
    frame->m_leftLimb = setup.left;
    frame->m_rightLimb = setup.right;
    frame->m_leftCount = setup.left ? 1 : 0;
    frame->m_rightCount = setup.right ? 1 : 0;
    frame->m_currDistanceState = setup.distanceState;
    // Building the default texture anew for each frame gives equal pixels in separate buffers, so
    // an unchanged picture has to be recognised by its content.
    frame->m_grayVGA = setup.image ? setup.image : Texture();
    return frame;
}

// The using-declarations make the inherited window and smoothing helpers callable from a test.
// SetDistances takes the place of the thresholds Init would read, which lets SmoothLimb be tried
// with round numbers: near is the M and far the L of the comments in SmoothingWeights.
class Builder2DProbe : public CSkeleton2DBuilder {
public:
    using CSkeleton2DBuilder::PalmWindow;
    using CSkeleton2DBuilder::SmoothLimb;
    using CSkeleton2DBuilder::Window;
    void SetDistances(float near, float far)
    {
        m_staticPalmMaxDist = near;
        m_staticPalmMaxDistLarge = far;
    }
};

} // namespace

TEST(Skeleton2DBuilder, ReadsTheStabilisingDefaultsAndNamesItself)
{
    const ScratchConfig config = SingleThreaded();
    CSkeleton2DBuilder builder;
    EXPECT_EQ(builder.Description(), "Skeleton2DBuilder");
    EXPECT_EQ(builder.Init(), RC_OK);
    EXPECT_EQ(builder.Init(), RC_OK) << "a second Init reads the keys again";
}

TEST(Skeleton2DBuilder, PalmWindowSizesAreCappedByThePatch)
{
    // Distance states -1 .. 3 give windows 38 .. 60; nearer states than 3 stay at 60.
    const struct {
        int32_t state;
        int32_t half;
    } cases[] = {{-1, 19}, {0, 21}, {1, 24}, {2, 27}, {3, 30}, {4, 30}, {6, 30}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSkeleton2DBuilder::PalmWindowHalfSize(c.state), c.half) << c.state;
    }
    // The window reaches half a size to each side of the palm and is then cut to the picture: 5 -
    // 30 = -25 becomes 0, while 5 + 30 = 35 stays.
    const Builder2DProbe::Window corner = Builder2DProbe::PalmWindow({5, 5}, 30);
    EXPECT_EQ(corner.x0, 0);
    EXPECT_EQ(corner.x1, 35);
    EXPECT_EQ(corner.y0, 0);
    EXPECT_EQ(corner.y1, 35);
    // Here 635 + 19 = 654 is cut to 640 and 478 + 19 = 497 to 480. Both equal the picture's size,
    // so x1 and y1 are exclusive ends and must not be used as pixel indices.
    const Builder2DProbe::Window edge = Builder2DProbe::PalmWindow({635, 478}, 19);
    EXPECT_EQ(edge.x1, 640);
    EXPECT_EQ(edge.y1, 480);
}

// Checks that a slowly creeping palm cannot stay frozen for ever. The head and picture never
// change, so only the palm's own movement and the frame count decide what happens.
TEST(Skeleton2DBuilder, FrozenForFiveFramesThenReleasedOnTheSixth)
{
    const ScratchConfig config = SingleThreaded();
    CSkeleton2DBuilder builder;
    ASSERT_EQ(builder.Init(), RC_OK);
    FrameSetup setup;
    // The palm creeps by a pixel a frame over an unchanged picture and head.
    std::vector<int32_t> counts;
    std::vector<int32_t> palmX;
    for (uint32_t id = 1; id <= 9; ++id) {
        // The cast keeps the subtraction signed; with the unsigned id the whole expression would
        // be unsigned.
        setup.left = Limb({250, 200}, {200, 200}, {150 - static_cast<int32_t>(id), 200});
        auto frame = MakeFrame(id, setup);
        ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
        counts.push_back(builder.NumStaticFrames(CSkeleton2DBuilder::LEFT));
        palmX.push_back(frame->GetSkeleton()->m_leftArm->m_lower->m_second.x);
    }
    // Frame 1 has no earlier palm, frame 2 no static head yet; frames 3 to 7 freeze, frame 8
    // is held back by the count and smoothed, frame 9 freezes again.
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 1, 2, 3, 4, 5, 0, 1}));
    EXPECT_TRUE(builder.IsHeadStatic());
    EXPECT_EQ(palmX[2], palmX[1]) << "a frozen palm keeps the previous output";
}

// The same creeping palm that freezes from frame 3 on in STEADY must come out exactly as it went
// in under CALIB, with the count staying at 0. Other tests use CALIB for this reason, to keep
// smoothing out of their numbers.
TEST(Skeleton2DBuilder, NoFreezeOrStabilisationOutsideSteady)
{
    const ScratchConfig config = SingleThreaded();
    CSkeleton2DBuilder builder;
    ASSERT_EQ(builder.Init(), RC_OK);
    FrameSetup setup;
    setup.state = CALIB;
    for (uint32_t id = 1; id <= 4; ++id) {
        setup.left = Limb({250, 200}, {200, 200}, {150 - static_cast<int32_t>(id), 200});
        auto frame = MakeFrame(id, setup);
        ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(frame->GetSkeleton()->m_leftArm->m_lower->m_second.x, 150 - static_cast<int32_t>(id));
        EXPECT_EQ(builder.NumStaticFrames(CSkeleton2DBuilder::LEFT), 0);
    }
    // Without a left limb outside STEADY: the lower bone is unknown, the upper bone stays.
    setup.left = nullptr;
    // The upper bone expected below comes from the output of frame 4, so this step needs the
    // earlier frames to have run on the same builder.
    auto frame = MakeFrame(5, setup);
    ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
    const CLimb& left = *frame->GetSkeleton()->m_leftArm;
    EXPECT_EQ(left.m_lower->m_first, CPoint(-1, -1));
    EXPECT_EQ(left.m_lower->m_second, CPoint(-1, -1));
    EXPECT_EQ(left.m_upper->m_first, CPoint(250, 200));
}

// Each joint becomes weight * current + (1 - weight) * previous. The elbow and shoulder weights
// follow from how far those points moved, but the palm's weight follows from the distance passed
// as the third argument. That is why 25, 39 and 5 give different results although the palm points
// lie 100 apart in each call.
TEST(Skeleton2DBuilder, SmoothingWeights)
{
    const ScratchConfig config = SingleThreaded();
    Builder2DProbe builder;
    builder.SetDistances(20.0f, 40.0f);
    // Palm moved d >= M: weight 0.25 whatever d; elbow moved 30 (weight 0.5); shoulder moved 40 (0.75).
    auto current = Limb({140, 100}, {130, 100}, {100, 100});
    auto previous = Limb({100, 100}, {100, 100}, {0, 100});
    builder.SmoothLimb(current, previous, 25);
    // The two terms are the current and previous shares: x is 0.25 * 100 + 0.75 * 0 and y is 0.25
    // * 100 + 0.75 * 100. The sums below are written in the same way.
    EXPECT_EQ(current->m_lower->m_second, CPoint(25 + 0, 25 + 75));
    EXPECT_EQ(current->m_lower->m_first, CPoint(65 + 50, 50 + 50));
    // Both copies of the elbow have to receive the smoothed value, or the arm would come apart at
    // the joint.
    EXPECT_EQ(current->m_upper->m_second, current->m_lower->m_first);
    EXPECT_EQ(current->m_upper->m_first, CPoint(105 + 25, 75 + 25));

    // SmoothLimb writes its result into the first limb, so each call needs a fresh one; the
    // previous limb is only read and can be shared.
    auto again = Limb({140, 100}, {130, 100}, {100, 100});
    builder.SmoothLimb(again, previous, 39);
    EXPECT_EQ(again->m_lower->m_second, CPoint(25, 100)) << "still 0.25 just below L";
    // Below M the palm weight falls to 0: the previous palm.
    auto small = Limb({140, 100}, {130, 100}, {100, 100});
    builder.SmoothLimb(small, previous, 5);
    EXPECT_EQ(small->m_lower->m_second, CPoint(0, 100));
}

// A head counts as static when the pixels in its rectangle are unchanged and its centre has moved
// no more than 40 pixels, with 40 itself still inside. The table tries both sides of that limit,
// then each condition by itself. With an empty rectangle there are no pixels to compare and the
// distance alone decides, even though the picture has changed.
TEST(Skeleton2DBuilder, HeadStabiliser)
{
    const ScratchConfig config = SingleThreaded();
    const struct {
        const char* name;
        float secondX;        // the second frame's head centre
        float secondHalfWidth;
        int imageShift;       // the second frame's picture moves by this many columns
        bool staticHead;
    } cases[] = {
        {"unchanged pixels, moved 30", 350.0f, 30.0f, 0, true},
        {"unchanged pixels, moved 40", 360.0f, 30.0f, 0, true},
        {"unchanged pixels, moved 41", 361.0f, 30.0f, 0, false},
        {"changed pixels, not moved", 320.0f, 30.0f, 3, false},
        {"empty rectangle, moved 35", 355.0f, 0.0f, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new builder for each case, since the stored head and picture of the previous case
        // would otherwise count as the earlier frame.
        CSkeleton2DBuilder builder;
        ASSERT_EQ(builder.Init(), RC_OK);
        FrameSetup setup;
        // For the empty rectangle case the first head gets zero size as well, so neither frame
        // offers pixels to compare.
        setup.head = HeadAt(320.0f, 150.0f, c.secondHalfWidth == 0.0f ? 0.0f : 30.0f, c.secondHalfWidth == 0.0f ? 0.0f : 30.0f);
        ASSERT_EQ(builder.ProcessFrame(MakeFrame(1, setup)), RC_OK);
        // The first frame has nothing to be compared with, so it can never report a static head.
        EXPECT_FALSE(builder.IsHeadStatic());
        setup.head = HeadAt(c.secondX, 150.0f, c.secondHalfWidth, c.secondHalfWidth);
        setup.image = Texture(c.imageShift);
        auto frame = MakeFrame(2, setup);
        ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(builder.IsHeadStatic(), c.staticHead);
        // The output head is a copy of the stored one: the first head while static.
        EXPECT_FLOAT_EQ(frame->GetSkeleton()->m_head->m_pos.x, c.staticHead ? 320.0f : c.secondX);
        EXPECT_NE(frame->GetSkeleton()->m_head, frame->m_head) << "the frame's own head is not changed";
        EXPECT_FLOAT_EQ(frame->m_head->m_pos.x, c.secondX);
    }
}

// The rectangle would reach column 630 + 20 = 650, beyond the 640 columns of the picture. Such a
// rectangle is treated like an empty one: the pixels are left out and the unmoved centre alone
// makes the head static.
TEST(Skeleton2DBuilder, HeadRectanglePastTheRightBorderIsNeverCompared)
{
    const ScratchConfig config = SingleThreaded();
    CSkeleton2DBuilder builder;
    ASSERT_EQ(builder.Init(), RC_OK);
    FrameSetup setup;
    setup.head = HeadAt(630.0f, 150.0f, 20.0f, 20.0f);
    ASSERT_EQ(builder.ProcessFrame(MakeFrame(1, setup)), RC_OK);
    setup.image = Texture(5);   // every pixel changed, but the rectangle is not usable
    ASSERT_EQ(builder.ProcessFrame(MakeFrame(2, setup)), RC_OK);
    EXPECT_TRUE(builder.IsHeadStatic());
}

// Shows how the shoulder centre, spine and hip centre are derived. The shoulder centre is the
// midpoint of both shoulders, and the other two lie along the line from the head through it, at
// lengths scaled by the head's half width.
TEST(Skeleton2DBuilder, MiddleJoints)
{
    const ScratchConfig config = SingleThreaded();
    CSkeleton2DBuilder builder;
    ASSERT_EQ(builder.Init(), RC_OK);
    FrameSetup setup;
    setup.state = CALIB;
    auto frame = MakeFrame(1, setup);
    ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
    const CSkeleton& s = *frame->GetSkeleton();
    EXPECT_EQ(s.m_shoulderCenter, CPoint(320, 200));
    EXPECT_EQ(s.m_spine, CPoint(320, 227));        // 0.9 x 30 straight down
    // 150 + 8.75 * 30 = 412.5, which truncates to 412; the fraction is cut off, not rounded.
    EXPECT_EQ(s.m_hipCenter, CPoint(320, 412));    // 8.75 x 30 below the head
    // A body leaning right: the spine follows the head-to-shoulders direction; the spine length is
    // clipped by the picture's bottom.
    setup.head = HeadAt(300.0f, 400.0f, 100.0f, 100.0f);
    setup.left = Limb({250, 460}, {200, 460}, {150, 460});
    setup.right = Limb({390, 460}, {440, 460}, {490, 460});
    auto lean = MakeFrame(2, setup);
    ASSERT_EQ(builder.ProcessFrame(lean), RC_OK);
    const CSkeleton& l = *lean->GetSkeleton();
    EXPECT_EQ(l.m_shoulderCenter, CPoint(320, 460));
    // The angle is measured from the vertical, so sine gives the sideways part and cosine the
    // downward part. Head (300, 400) and shoulder centre (320, 460) differ by 20 across and 60
    // down.
    const float a = std::atan2(20.0f, 60.0f);
    // The wanted length 0.9 * 100 = 90 is cut to 480 - 460 = 20, the room left below the
    // shoulders. The offsets truncate to 6 and 18, giving (326, 478).
    EXPECT_EQ(l.m_spine, CPoint(static_cast<int32_t>(20.0f * std::sin(a)) + 320, static_cast<int32_t>(20.0f * std::cos(a)) + 460));
    // The hip starts from the head: 8.75 * 100 = 875 is cut to 480 - 400 = 80. The offset is
    // truncated before the head position is added and the sum is truncated again, giving 25 + 300
    // = 325 and 75 + 400 = 475.
    EXPECT_EQ(l.m_hipCenter, CPoint(static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(80.0f * std::sin(a))) + 300.0f),
                                    static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(80.0f * std::cos(a))) + 400.0f)));
}

// The points are doubled in place on the skeleton the frame holds, so the local pointer sees the
// new values. The doubling makes no exception for the unknown marker, and (-1, -1) in an arm
// becomes (-2, -2). The shoulder centre starts at (-1, -1) so that a doubling of it would show up.
TEST(Skeleton2DBuilder, CalibrationDoublesThePointsButNotTheShoulderCentre)
{
    CSkeleton2DBuilder builder;
    auto frame = std::make_shared<CFrameData>(1, 1);
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->m_leftArm = Limb({10, 20}, {30, 40}, {50, 60});
    skeleton->m_rightArm = Limb({-1, -1}, {70, 80}, {90, 100});
    skeleton->m_spine = CPoint(5, 6);
    skeleton->m_hipCenter = CPoint(7, 8);
    skeleton->m_shoulderCenter = CPoint(-1, -1);
    frame->m_skeleton = skeleton;
    EXPECT_EQ(builder.OnSuccessfulCalibration(frame), RC_OK);
    EXPECT_EQ(skeleton->m_shoulderCenter, CPoint(-1, -1));
    EXPECT_EQ(skeleton->m_spine, CPoint(10, 12));
    EXPECT_EQ(skeleton->m_hipCenter, CPoint(14, 16));
    EXPECT_EQ(skeleton->m_leftArm->m_upper->m_first, CPoint(20, 40));
    EXPECT_EQ(skeleton->m_leftArm->m_lower->m_second, CPoint(100, 120));
    EXPECT_EQ(skeleton->m_rightArm->m_upper->m_first, CPoint(-2, -2));
    EXPECT_EQ(skeleton->m_rightArm->m_lower->m_first, CPoint(140, 160));
}

namespace {

// Every point of a frame's 2D skeleton, head centre first.
std::vector<CPoint> SkeletonPoints(const CSkeleton& s)
{
    // The factor 16 keeps sixteenths of a pixel of the float head centre in an integer point, so
    // small differences between two heads still break equality.
    std::vector<CPoint> points{CPoint(static_cast<int32_t>(s.m_head->m_pos.x * 16.0f), static_cast<int32_t>(s.m_head->m_pos.y * 16.0f))};
    // Index 0 is the head, 1 to 4 the left arm, 5 to 8 the right arm, and 9 to 11 the middle
    // joints. The threading test computes its indices from this order, so the two must change
    // together.
    for (const auto& limb : {s.m_leftArm, s.m_rightArm}) {
        points.insert(points.end(), {limb->m_upper->m_first, limb->m_upper->m_second, limb->m_lower->m_first, limb->m_lower->m_second});
    }
    points.insert(points.end(), {s.m_shoulderCenter, s.m_spine, s.m_hipCenter});
    return points;
}

} // namespace

// The threading mode changes no skeleton. The limbs move every frame, so each record of the
// multithreaded ring holds another skeleton; a side that loses its limb keeps the last frame's
// upper bone in both modes, outside and inside STEADY, for several frames in a row, on both sides
// at once, and after a calibration doubled the last frame's points.
TEST(Skeleton2DBuilder, BothThreadingModesBuildTheSameSkeletons)
{
    std::unique_ptr<CSkeleton2DBuilder> builders[2];
    for (const bool multithreaded : {false, true}) {
        // This configuration lives only for one pass of the loop, so the builder is constructed
        // and initialised while its setting is in force. The frames are processed after both
        // configurations are gone.
        const ScratchConfig config({{"Initialization", "UseMultithreadedEngine", multithreaded ? "true" : "false"}});
        builders[multithreaded] = std::make_unique<CSkeleton2DBuilder>();
        ASSERT_EQ(builders[multithreaded]->Init(), RC_OK);
    }
    ASSERT_EQ(builders[0]->NumberOfOutputs(), 1);
    ASSERT_EQ(builders[1]->NumberOfOutputs(), 3);
    struct Step {
        ESkeletonStateType state;
        bool left, right;
        bool calibrates = false;   // the calibration succeeds on this frame
    };
    // The four complete frames at the start go once round the ring of three and reuse its first
    // record before a limb is lost. The left limb is then missing on frames 5 and 6 and again on
    // 13 to 16, longer than the ring, with both sides gone on 16. Calibration falls on frame 8,
    // directly before the right limb is lost and the state turns STEADY.
    const Step steps[] = {
        {CALIB, true, true},   {CALIB, true, true},    {CALIB, true, true},   {CALIB, true, true},
        {CALIB, false, true},  {CALIB, false, true},   {CALIB, true, false},  {CALIB, true, true, true},
        {STEADY, true, false}, {STEADY, true, true},   {STEADY, true, true},  {STEADY, true, true},
        {STEADY, false, true}, {STEADY, false, true},  {STEADY, false, true}, {STEADY, false, false},
        {STEADY, true, true},  {STEADY, true, true},   {STEADY, true, true},  {STEADY, true, false},
        {STEADY, false, true}, {STEADY, true, true},
    };
    std::vector<CPoint> last[2];
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        const auto id = static_cast<uint32_t>(i + 1);
        // Seven pixels a frame, at most 147 on the last, which keeps every joint inside the
        // picture.
        const auto shift = static_cast<int32_t>(7 * i);
        FrameSetup setup;
        setup.state = step.state;
        setup.head = HeadAt(320.0f + static_cast<float>(shift), 150.0f, 30.0f, 30.0f);
        setup.left = step.left ? Limb({250 + shift, 200 - shift}, {200 + shift, 210}, {150 + shift, 220}) : nullptr;
        setup.right = step.right ? Limb({390 + shift, 200 + shift}, {440 + shift, 190}, {490 - shift, 180}) : nullptr;
        std::vector<CPoint> points[2];
        for (const bool multithreaded : {false, true}) {
            // Each builder gets a frame of its own, because the skeleton is attached to the frame
            // and calibration changes it in place.
            auto frame = MakeFrame(id, setup);
            ASSERT_EQ(builders[multithreaded]->ProcessFrame(frame), RC_OK);
            if (step.calibrates) {
                ASSERT_EQ(builders[multithreaded]->OnSuccessfulCalibration(frame), RC_OK);
            }
            points[multithreaded] = SkeletonPoints(*frame->GetSkeleton());
            // A side without a limb outside STEADY (where the stabiliser reworks it): the last
            // frame's shoulder and elbow, no forearm.
            for (const int side : {0, 1}) {
                // What remains are frames 5 and 6 for the left side and frame 7 for the right. The
                // empty test protects the first frame, where there are no earlier points to index.
                if ((side == 0 ? step.left : step.right) || last[multithreaded].empty() || step.state == STEADY) {
                    continue;
                }
                // The left arm starts at 1 and the right at 5. From there, offset 0 is the
                // shoulder, 1 the elbow and 3 the palm.
                const size_t upper = 1 + 4 * static_cast<size_t>(side);
                EXPECT_EQ(points[multithreaded][upper], last[multithreaded][upper]) << "frame " << id << " side " << side;
                EXPECT_EQ(points[multithreaded][upper + 1], last[multithreaded][upper + 1]) << "frame " << id;
                EXPECT_EQ(points[multithreaded][upper + 3], CPoint(-1, -1)) << "frame " << id;
            }
            last[multithreaded] = points[multithreaded];
        }
        EXPECT_EQ(points[0], points[1]) << "frame " << id;
    }
}

TEST(S2DBMFAnalyzer, LimbsAndHeadWithMiddleJointsBelowTheHead)
{
    const ScratchConfig config = SingleThreaded();
    CS2DBMFAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    FrameSetup setup;
    setup.head = HeadAt(320.5f, 150.5f, 20.0f, 20.0f);
    auto frame = MakeFrame(1, setup);
    ASSERT_EQ(analyzer.ProcessFrame(frame), RC_OK);
    const CSkeleton& s = *frame->GetSkeleton();
    // Compares pointers: the analyzer passes on the frame's own head object, whereas the builder
    // above hands out a copy.
    EXPECT_EQ(s.m_head, setup.head);
    EXPECT_EQ(s.m_spine, CPoint(320, 220));      // 150.5 + 3.5 x 20
    EXPECT_EQ(s.m_hipCenter, CPoint(320, 325));  // 220 + 5.25 x 20
    EXPECT_EQ(s.m_leftArm->m_lower->m_second, CPoint(150, 200));
}

namespace {

// Calibrate writes the two calibration values straight into the builder, so a test needs neither a
// calibration frame nor CCalibrationData. The expected arm length holds for a head as wide as the
// given half width.
class Builder3DProbe : public CSkeleton3DBuilder {
public:
    void Calibrate(float handLength, float halfWidth)
    {
        initHandLength = handLength;
        m_calibrationHalfWidth = halfWidth;
    }
};

std::shared_ptr<CFrameData> SkeletonFrame(uint32_t id, std::shared_ptr<CSkeleton> skeleton)
{
    auto frame = std::make_shared<CFrameData>(id, 33 * id);
    frame->m_skeleton = std::move(skeleton);
    return frame;
}

// The default half width equals the 20 that most tests calibrate with, so the expected arm length
// applies unscaled. The middle joints are fixed and do not follow the limbs passed in.
std::shared_ptr<CSkeleton> Skeleton2D(std::shared_ptr<CLimb> left, std::shared_ptr<CLimb> right, float halfWidth = 20.0f)
{
    auto skeleton = std::make_shared<CSkeleton>();
    skeleton->m_head = HeadAt(320.0f, 150.0f, halfWidth, halfWidth);
    skeleton->m_leftArm = std::move(left);
    skeleton->m_rightArm = std::move(right);
    skeleton->m_shoulderCenter = CPoint(320, 200);
    skeleton->m_spine = CPoint(320, 240);
    skeleton->m_hipCenter = CPoint(320, 330);
    return skeleton;
}

} // namespace

// One builder passes through the states in turn: not calibrated, calibrated with half width 0,
// then usable. The null skeleton comes last, when calibration is in place, so its different code
// can only be due to the missing skeleton.
TEST(Skeleton3DBuilder, NoCalibrationOrZeroCalibrationWidthGivesMinusTwo)
{
    const ScratchConfig config = SingleThreaded();
    Builder3DProbe builder;
    auto skeleton = Skeleton2D(Limb({270, 200}, {220, 200}, {170, 200}), Limb({370, 200}, {420, 200}, {470, 200}));
    EXPECT_EQ(builder.ProcessFrame(SkeletonFrame(1, skeleton)), RC_ERROR);
    builder.Calibrate(100.0f, 0.0f);
    EXPECT_EQ(builder.ProcessFrame(SkeletonFrame(2, skeleton)), RC_ERROR);
    builder.Calibrate(100.0f, 20.0f);
    EXPECT_EQ(builder.ProcessFrame(SkeletonFrame(3, skeleton)), RC_OK);
    EXPECT_EQ(builder.ProcessFrame(SkeletonFrame(4, nullptr)), RC_MISSING_OBJECT);
}

// A joint is its pixel offset from the shoulder centre (320, 200) divided by the arm length, with
// y turned to point upwards. The right hand at x 470 gives (470 - 320) / 100 = 1.5, and the spine
// at y 240 gives (200 - 240) / 100 = -0.4.
TEST(Skeleton3DBuilder, JointsRelativeToTheShoulderCentreInArmLengths)
{
    const ScratchConfig config = SingleThreaded();
    Builder3DProbe builder;
    builder.Calibrate(100.0f, 20.0f);   // m = 100 at half width 20
    auto frame = SkeletonFrame(1, Skeleton2D(Limb({270, 200}, {220, 200}, {170, 200}), Limb({370, 200}, {420, 200}, {470, 200})));
    ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
    const CPoint3D* j = frame->GetSkeleton3D()->m_joints;
    EXPECT_FLOAT_EQ(j[ShoulderCenter].x, 0.0f);
    EXPECT_FLOAT_EQ(j[ShoulderCenter].y, 0.0f);
    EXPECT_FLOAT_EQ(j[Head].y, 0.5f);           // 50 pixels above, in units of 100
    EXPECT_FLOAT_EQ(j[Spine].y, -0.4f);
    EXPECT_FLOAT_EQ(j[HipCenter].y, -1.3f);
    EXPECT_FLOAT_EQ(j[ShoulderLeft].x, -0.5f);
    EXPECT_FLOAT_EQ(j[HandRight].x, 1.5f);
    // Both arms as long as m lie in the image plane.
    EXPECT_FLOAT_EQ(j[HandRight].z, 0.0f);
    EXPECT_FLOAT_EQ(j[ElbowLeft].z, 0.0f);
    EXPECT_FLOAT_EQ(j[WristLeft].x, -1.0f);
    EXPECT_FLOAT_EQ(j[FootRight].z, -1.0f);
    EXPECT_FLOAT_EQ(frame->m_skeletonProximity, 2.725f);   // 109 / 40
}

// A shorter arm in the picture is read as one pointing out of the image plane. For m = 100 the
// hand depths fit (100 - length) / 20 held within 0 and 1: length 0 gives 5 and is cut to 1, 90
// gives 0.5, and 120 gives -1 and is raised to 0. In every row the elbow has half the hand's
// depth. At m = 80 an arm of exactly m counts as short, unlike at m = 100.
TEST(Skeleton3DBuilder, ArmDepthClamps)
{
    const ScratchConfig config = SingleThreaded();
    const struct {
        const char* name;
        float m;              // the expected arm length (head half width equal to the calibration's)
        int32_t armLength;    // U + L of the right arm along the x axis
        float hand, elbow;
    } cases[] = {
        {"folded arm, v = 5 clamped", 100.0f, 0, 1.0f, 0.5f},
        {"half length", 100.0f, 90, 0.5f, 0.25f},
        {"full length", 100.0f, 100, 0.0f, 0.0f},
        {"longer than m", 100.0f, 120, 0.0f, 0.0f},
        {"m = 80, shorter", 80.0f, 60, 1.0f, 0.5f},
        {"m = 80, longer", 80.0f, 100, 0.0f, 0.0f},
        {"m = 80, exact", 80.0f, 80, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Builder3DProbe builder;
        builder.Calibrate(c.m, 20.0f);
        // The lengths in the table are all even, so the two bones are equal and add up to the
        // exact arm length. Length 0 puts all three joints on one point.
        const int32_t half = c.armLength / 2;
        auto right = Limb({370, 200}, {370 + half, 200}, {370 + c.armLength, 200});
        auto frame = SkeletonFrame(1, Skeleton2D(Limb({270, 200}, {220, 200}, {170, 200}), right));
        ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
        const CPoint3D* j = frame->GetSkeleton3D()->m_joints;
        EXPECT_FLOAT_EQ(j[HandRight].z, c.hand);
        EXPECT_FLOAT_EQ(j[ElbowRight].z, c.elbow);
    }
}

TEST(Skeleton3DBuilder, UnfoundElbowsAndHandsAreUnknownNotStale)
{
    const ScratchConfig config = SingleThreaded();
    Builder3DProbe builder;
    builder.Calibrate(100.0f, 20.0f);
    ASSERT_EQ(builder.ProcessFrame(SkeletonFrame(1, Skeleton2D(Limb({270, 200}, {220, 200}, {170, 200}),
                                                               Limb({370, 200}, {420, 200}, {470, 200})))),
              RC_OK);
    // The same output record again, now with the left lower bone unknown.
    auto frame = SkeletonFrame(2, Skeleton2D(Limb({270, 200}, {-1, -1}, {-1, -1}), Limb({370, 200}, {420, 200}, {470, 200})));
    // Limb wrote (-1, -1) into both copies of the elbow; this restores the upper one, giving the
    // shape the 2D builder produces for a lost limb. The elbow is still expected to be unknown, so
    // it is taken from the lower bone's start.
    frame->GetSkeleton()->m_leftArm->m_upper->m_second = CPoint(220, 200);
    ASSERT_EQ(builder.ProcessFrame(frame), RC_OK);
    const CPoint3D* j = frame->GetSkeleton3D()->m_joints;
    for (const int joint : {ElbowLeft, HandLeft}) {
        EXPECT_FLOAT_EQ(j[joint].x, -1.0f) << joint;
        // Frame 1 left y and z at 0 for these joints, so values carried over from it would fail
        // here.
        EXPECT_FLOAT_EQ(j[joint].y, -1.0f) << joint;
        EXPECT_FLOAT_EQ(j[joint].z, -1.0f) << joint;
    }
    EXPECT_FLOAT_EQ(j[ShoulderLeft].x, -0.5f);
}

TEST(Skeleton3DBuilder, CalibrationTakesArmLengthAndHeadWidthAndBuildsTheFrame)
{
    const ScratchConfig config = SingleThreaded();
    // The calibration data is a single shared instance, so the arm length set here would stay
    // visible to later tests without the Reset at the end.
    CCalibrationData::GetInstance().SetArmLength(100.0f);
    CSkeleton3DBuilder builder;
    EXPECT_EQ(builder.OnSuccessfulCalibration(SkeletonFrame(1, nullptr)), RC_MISSING_OBJECT);
    auto frame = SkeletonFrame(2, Skeleton2D(Limb({270, 200}, {220, 200}, {170, 200}), Limb({370, 200}, {420, 200}, {470, 200}), 24.5f));
    EXPECT_EQ(builder.OnSuccessfulCalibration(frame), RC_OK);
    // The stored length is the measured one plus a tenth, 110 here. The product is formed in
    // double and then narrowed to float.
    EXPECT_FLOAT_EQ(builder.InitHandLength(), static_cast<float>(1.1 * 100.0));
    EXPECT_FLOAT_EQ(builder.CalibrationHalfWidth(), 24.5f);
    // ProcessFrame is never called in this test, so the 3D skeleton must have been built by the
    // calibration call itself.
    ASSERT_NE(frame->GetSkeleton3D(), nullptr);
    EXPECT_FLOAT_EQ(frame->GetSkeleton3D()->m_joints[ShoulderCenter].x, 0.0f);
    CCalibrationData::GetInstance().Reset();
}
