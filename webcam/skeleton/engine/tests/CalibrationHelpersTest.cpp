// The initial-pose checker and the sleeve estimator of the calibration state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "EngineTestSupport.h"
#include "engine/CInitPoseChecker.h"
#include "engine/CSleeve.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "framework/records/RecordImages.h"

namespace {

using Checker = CCalibrationSkeletonState::CInitPoseChecker;
using Sleeve = CCalibrationSkeletonState::CSleeve;

constexpr double kPi = 3.14159265358979;

// A point at a length and elevation from a start; side -1 reaches toward smaller x.
CPoint Toward(CPoint from, int32_t side, double length, double degrees)
{
    const double r = degrees * kPi / 180.0;
    return {from.x + side * static_cast<int32_t>(std::lround(length * std::cos(r))),
            from.y - static_cast<int32_t>(std::lround(length * std::sin(r)))};
}

std::shared_ptr<CLimb> Arm(int32_t side, CPoint shoulder, double upperLength, double upperDeg, double lowerLength,
                           double lowerDeg)
{
    auto limb = std::make_shared<CLimb>(1u, 1u);
    const CPoint elbow = Toward(shoulder, side, upperLength, upperDeg);
    limb->m_upper->m_first = shoulder;
    limb->m_upper->m_second = elbow;
    limb->m_lower->m_first = elbow;
    limb->m_lower->m_second = Toward(elbow, side, lowerLength, lowerDeg);
    return limb;
}

std::shared_ptr<CHead> HeadAt(float x, float y, float halfHeight = 50.0f)
{
    auto head = std::make_shared<CHead>(1u, 1u);
    head->m_pos = CPointf(x, y);
    head->m_halfWidth = halfHeight;
    head->m_halfHeight = halfHeight;
    return head;
}

struct Pose {
    std::shared_ptr<CLimb> left, right;
    std::shared_ptr<CHead> head;
    int32_t distanceState = 0;
};

EReturnCode Check(Checker& checker, uint32_t frameId, const Pose& pose)
{
    auto frame = std::make_shared<CFrameData>(frameId, frameId * 33);
    frame->m_leftLimb = pose.left;
    frame->m_rightLimb = pose.right;
    frame->m_head = pose.head;
    frame->m_currDistanceState = pose.distanceState;
    return checker.ProcessFrame(frame);
}

// Both arms with the same elevations, long enough at distance state 0; the head far below the
// palms so that only the angles decide.
Pose Symmetric(double upperDeg, double lowerDeg, double rightUpperDeg, double rightLowerDeg)
{
    return {Arm(-1, {1000, 1000}, 1000, upperDeg, 1000, lowerDeg), Arm(1, {1200, 1000}, 1000, rightUpperDeg, 1000, rightLowerDeg),
            HeadAt(1100.0f, 5000.0f)};
}

} // namespace

TEST(InitPoseChecker, TPose)
{
    ScratchConfig config;
    Checker checker("CInitPoseChecker", INIT_POSE_T);
    const struct {
        int32_t reach;     // palm's distance from the shoulder's column
        int32_t palmRise;  // palm above the shoulder
        EReturnCode result;
    } cases[] = {{101, 0, RC_OK}, {100, 0, RC_FAILED}, {150, 59, RC_OK}, {150, 60, RC_FAILED}};
    for (const auto& c : cases) {
        Pose pose;
        auto arm = [&](int32_t side, int32_t sx) {
            auto limb = std::make_shared<CLimb>(1u, 1u);
            limb->m_upper->m_first = CPoint(sx, 200);
            limb->m_upper->m_second = CPoint(sx + side * c.reach / 2, 200);
            limb->m_lower->m_first = limb->m_upper->m_second;
            limb->m_lower->m_second = CPoint(sx + side * c.reach, 200 - c.palmRise);
            return limb;
        };
        pose.left = arm(-1, 280);
        pose.right = arm(1, 360);
        EXPECT_EQ(Check(checker, 1, pose), c.result) << c.reach << " " << c.palmRise;
    }
}

TEST(InitPoseChecker, PsiScoresAndArmDifference)
{
    ScratchConfig config;
    Checker checker("CInitPoseChecker", INIT_POSE_PSI);
    // tan(48 degrees) x 1000 = 1110.6: a forearm rising 1111 over 1000 lies just above 48 degrees.
    const double above48 = std::atan2(1111.0, 1000.0) * 180.0 / kPi;
    const struct {
        const char* name;
        double leftUpper, leftLower, rightUpper, rightLower;
        EReturnCode result;
    } cases[] = {
        {"forearms raised 40: 50", 0, 40, 0, 40, RC_OK},
        {"forearms lowered 50: 50", 0, -50, 0, -50, RC_OK},
        {"forearms raised 48: 60", 0, above48, 0, above48, RC_FAILED},
        {"upper arms 31 apart: D = 961", 0, 0, 31, 0, RC_FAILED},
        {"upper arms 29 apart: D = 841", 0, 0, 29, 0, RC_OK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(checker, 1, Symmetric(c.leftUpper, c.leftLower, c.rightUpper, c.rightLower)), c.result) << c.name;
    }
    // Palms at most 0.7 head heights below the head's centre.
    Pose low = Symmetric(0, 0, 0, 0);
    low.head = HeadAt(1100.0f, 1000.0f - 70.0f, 50.0f);
    EXPECT_EQ(Check(checker, 1, low), RC_OK);
    low.head = HeadAt(1100.0f, 1000.0f - 71.0f, 50.0f);
    EXPECT_EQ(Check(checker, 1, low), RC_FAILED);
    low.head = HeadAt(1100.0f, 0.0f, 0.0f);
    EXPECT_EQ(Check(checker, 1, low), RC_FAILED) << "zero head height";
}

TEST(InitPoseChecker, PhiAngles)
{
    ScratchConfig config;
    Checker checker("CInitPoseChecker", INIT_POSE_PHI);
    // atan(0.287) = 16.05 degrees, atan(0.267) = 14.95 degrees.
    const double minus16 = -std::atan2(287.0, 1000.0) * 180.0 / kPi;
    const double minus15 = -std::atan2(267.0, 1000.0) * 180.0 / kPi;
    const struct {
        const char* name;
        double upper, lower;
        EReturnCode result;
    } cases[] = {
        {"hands on hips", -45, -135, RC_OK},
        {"upper arm at -16 (a = 29)", minus16, -135, RC_OK},
        {"upper arm at -15 (a = 30)", minus15, -135, RC_FAILED},
        {"arms out", 0, 0, RC_FAILED},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Check(checker, 1, Symmetric(c.upper, c.lower, c.upper, c.lower)), c.result) << c.name;
    }
    EXPECT_EQ(Check(checker, 1, Symmetric(-45, -135, -45 + 31, -135)), RC_FAILED) << "D = 961";
}

TEST(InitPoseChecker, ArmLengthLimits)
{
    ScratchConfig config;
    Checker checker("CInitPoseChecker", INIT_POSE_PSI);
    const struct {
        int32_t distanceState;
        double upperLength;
        EReturnCode result;
    } cases[] = {{0, 40, RC_FAILED}, {0, 41, RC_OK}, {2, 60, RC_FAILED}, {2, 61, RC_OK}};
    for (const auto& c : cases) {
        Pose pose{Arm(-1, {300, 300}, c.upperLength, 0, 100, 0), Arm(1, {400, 300}, c.upperLength, 0, 100, 0),
                  HeadAt(350.0f, 300.0f), c.distanceState};
        EXPECT_EQ(Check(checker, 1, pose), c.result) << c.distanceState << " " << c.upperLength;
    }
}

TEST(InitPoseChecker, MissingLimbHeadOrPose)
{
    ScratchConfig config;
    Checker psi("CInitPoseChecker", INIT_POSE_PSI);
    Pose pose = Symmetric(0, 0, 0, 0);
    EXPECT_EQ(Check(psi, 1, {pose.left, nullptr, pose.head}), RC_DID_NOT_PASS);
    EXPECT_EQ(Check(psi, 1, {nullptr, pose.right, pose.head}), RC_DID_NOT_PASS);
    // No head is not in pose for every test that reads it.
    for (const EInitializationPose p : {INIT_POSE_PSI, INIT_POSE_PHI, INIT_POSE_AUTO}) {
        Checker checker("CInitPoseChecker", p);
        const Pose noHead{pose.left, pose.right, nullptr};
        EXPECT_EQ(Check(checker, 1, noHead), RC_FAILED) << p;
    }
    Checker none("CInitPoseChecker", INIT_POSE_NONE);
    EXPECT_EQ(Check(none, 1, pose), RC_ERROR);
}

TEST(InitPoseChecker, MeasuresTheBodyInPoseAndZeroesBefore)
{
    ScratchConfig config;
    Checker checker("CInitPoseChecker", INIT_POSE_T);
    CCalibrationData::GetInstance().SetArmLength(5.0f);
    Pose out{Arm(-1, {280, 200}, 50, 0, 30, 0), Arm(1, {360, 200}, 50, 0, 30, 0), nullptr};
    EXPECT_EQ(Check(checker, 1, out), RC_FAILED);
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().ArmLength(), 0.0f);
    Pose in{Arm(-1, {280, 200}, 60, 0, 70, 0), Arm(1, {360, 200}, 50, 0, 60, 0), nullptr};
    EXPECT_EQ(Check(checker, 2, in), RC_OK);
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().ArmLength(), 120.0f);
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().UpperArmLength(), 55.0f);
    EXPECT_FLOAT_EQ(CCalibrationData::GetInstance().ShoulderWidth(), 80.0f);
    CCalibrationData::GetInstance().Reset();
}

TEST(InitPoseChecker, AutoNeedsEnoughSwayingHeadsAndAgesThemOut)
{
    Pose pose = Symmetric(-90, -90, -90, -90);
    {
        // Defaults: at least two earlier heads 5..50 pixels away in x and 0..20 in y.
        ScratchConfig config;
        Checker checker("CInitPoseChecker", INIT_POSE_AUTO);
        std::vector<EReturnCode> results;
        for (uint32_t id = 1; id <= 3; ++id) {
            pose.head = HeadAt(300.0f + 10.0f * id, 200.0f + 5.0f * id);
            results.push_back(Check(checker, id, pose));
        }
        EXPECT_EQ(results, (std::vector<EReturnCode>{RC_FAILED, RC_FAILED, RC_OK}));
        Checker still("CInitPoseChecker", INIT_POSE_AUTO);
        pose.head = HeadAt(300.0f, 200.0f);
        for (uint32_t id = 1; id <= 6; ++id) {
            EXPECT_EQ(Check(still, id, pose), RC_FAILED) << "a head that keeps still is never accepted";
        }
    }
    {
        ScratchConfig config({{"AutoCalib", "MinNumOfHeads", "1"}});
        Checker checker("CInitPoseChecker", INIT_POSE_AUTO);
        pose.head = HeadAt(300.0f, 200.0f);
        EXPECT_EQ(Check(checker, 1, pose), RC_OK) << "the first frame";
    }
    {
        ScratchConfig config({{"AutoCalib", "MinNumOfHeads", "2"}, {"AutoCalib", "MaxFrames", "10"}});
        Checker checker("CInitPoseChecker", INIT_POSE_AUTO);
        pose.head = HeadAt(300.0f, 200.0f);
        EXPECT_EQ(Check(checker, 200, pose), RC_FAILED);
        pose.head = HeadAt(310.0f, 200.0f);
        EXPECT_EQ(Check(checker, 209, pose), RC_OK) << "the entry of frame 200 still counts at 209";
        ASSERT_EQ(checker.HeadHistory().size(), 2u);
        pose.head = HeadAt(310.0f, 200.0f);
        EXPECT_EQ(Check(checker, 210, pose), RC_FAILED) << "frame 200 aged out; 209 lies at the same x";
        ASSERT_EQ(checker.HeadHistory().size(), 2u);
        EXPECT_EQ(checker.HeadHistory().front().frameId, 209u);
    }
}

TEST(SleeveEstimator, QuotientsAndShirtLimit)
{
    const struct {
        int32_t lowerShirt, lower, upperSkin, upper, shirtInForeground;
        bool longSleeves;
    } cases[] = {
        {3, 20, 29, 100, 0, true},         // 0.15f lies just above 0.15, 0.29f just below 0.29
        {2, 20, 29, 100, 0, false},
        {3, 20, 30, 100, 0, false},
        {3, 20, 29, 100, 26879, true},
        {3, 20, 29, 100, 26880, false},    // 35 % of the map
        {0, 0, 0, 100, 0, false},          // an empty forearm band
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sleeve::LooksLongSleeved(c.lowerShirt, c.lower, c.upperSkin, c.upper, c.shirtInForeground), c.longSleeves)
            << c.lowerShirt << "/" << c.lower << " " << c.upperSkin << "/" << c.upper << " " << c.shirtInForeground;
    }
}

TEST(SleeveEstimator, PicksAndCombination)
{
    const struct {
        float steps[9];
        int32_t pick;
    } picks[] = {
        {{0, 0, 0, 0.5f, 0, 0, 0, 0, 0}, 3},
        {{0, 0, 0, 0.3f, 0, 0, 0, 0, 0}, -1},             // exactly 0.3 is not enough
        {{0, 0, 0.45f, 0.5f, 0.45f, 0, 0, 0, 0}, 3},       // neighbours do not count
        {{0, 0.41f, 0, 0.5f, 0, 0, 0, 0, 0}, -1},          // two away and above 0.8 of the best
        {{0, 0.4f, 0, 0.5f, 0, 0, 0, 0, 0}, 3},
        {{0, 0, 0, 0.5f, 0, 0.5f, 0, 0, 0}, -1},           // a tie two away keeps the lower, then rejects it
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const auto& p : picks) {
        EXPECT_EQ(Sleeve::PickPartition(p.steps), p.pick);
    }
    const struct {
        int32_t shirt, skin, combined;
    } combined[] = {{3, 5, 4}, {2, 5, -1}, {-1, 6, 6}, {6, -1, 6}, {-1, -1, -1}, {4, 4, 4}, {4, 5, 4}};
    for (const auto& c : combined) {
        EXPECT_EQ(Sleeve::CombinePartitions(c.shirt, c.skin), c.combined) << c.shirt << " " << c.skin;
    }
}

namespace {

// A calibration frame at 320 x 240: both arms horizontal, shirt over the upper arms (and the
// forearms when asked), skin elsewhere on the arms; everything in the foreground.
std::shared_ptr<CFrameData> SleeveFrame(bool shirtOnForearms)
{
    auto frame = std::make_shared<CFrameData>(1, 1);
    auto skeleton = std::make_shared<CSkeleton>();
    auto arm = [](int32_t side, int32_t sx) {
        auto limb = std::make_shared<CLimb>(1u, 1u);
        limb->m_upper->m_first = CPoint(sx, 100);
        limb->m_upper->m_second = CPoint(sx + side * 40, 100);
        limb->m_lower->m_first = limb->m_upper->m_second;
        limb->m_lower->m_second = CPoint(sx + side * 80, 100);
        return limb;
    };
    skeleton->m_leftArm = arm(-1, 140);
    skeleton->m_rightArm = arm(1, 180);
    frame->m_skeleton = skeleton;
    frame->m_fgdMapB = NewRecordImage(320, 240, 8);
    frame->m_shirtMap = NewRecordImage(320, 240, 8);
    frame->m_skinConfidenceMap = NewRecordImage(320, 240, 8);
    for (int y = 90; y < 110; ++y) {
        for (int x = 50; x < 270; ++x) {
            const int p = y * 320 + x;
            frame->m_fgdMapB->m_data[p] = 255;
            const bool upperArm = x > 100 && x < 220;
            const bool shirt = upperArm || shirtOnForearms;
            (shirt ? frame->m_shirtMap : frame->m_skinConfidenceMap)->m_data[p] = 255;
        }
    }
    return frame;
}

} // namespace

TEST(SleeveEstimator, LongSleevesStayUntilTheNextInit)
{
    ScratchConfig config;
    CCalibrationData::GetInstance().Reset();
    Sleeve sleeve;
    ASSERT_EQ(sleeve.Init(), RC_OK);
    EXPECT_EQ(sleeve.Init(), RC_ALREADY_INITIALIZED);
    ASSERT_EQ(sleeve.ProcessFrame(SleeveFrame(false)), RC_OK);
    EXPECT_FALSE(sleeve.Output()->m_isLongSleeve);
    EXPECT_FALSE(CCalibrationData::GetInstance().IsLongSleeve());
    // Short sleeves: the shirt ends at the elbows, the last upper-arm section boundary.
    EXPECT_EQ(sleeve.Output()->m_shirtSkinPartitionIndex, 8);
    EXPECT_EQ(CCalibrationData::GetInstance().PartitionShirtSkinInd(), 8);

    ASSERT_EQ(sleeve.ProcessFrame(SleeveFrame(true)), RC_OK);
    EXPECT_TRUE(sleeve.Output()->m_isLongSleeve);
    EXPECT_TRUE(CCalibrationData::GetInstance().IsLongSleeve());
    ASSERT_EQ(sleeve.ProcessFrame(SleeveFrame(false)), RC_OK);
    EXPECT_TRUE(sleeve.Output()->m_isLongSleeve) << "bare forearms later do not undo long sleeves";
    // Labels: 1..8 along the upper arms, 9..16 along the forearms.
    const uint8_t* labels = sleeve.ArmLabels()->m_data;
    EXPECT_EQ(labels[100 * 320 + 138], 1);
    EXPECT_EQ(labels[100 * 320 + 102], 8);
    EXPECT_EQ(labels[100 * 320 + 98], 9);
    EXPECT_EQ(labels[100 * 320 + 62], 16);
    EXPECT_EQ(labels[10 * 320 + 10], 0);
    CCalibrationData::GetInstance().Reset();
}
