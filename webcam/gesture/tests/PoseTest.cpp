/*
 * Drives the two static pose detectors with hand-built skeletons and XML pose descriptions, and
 * checks which pose ids come back and in what order. The first half covers
 * CStaticPositionDetector, whose poses state limb angles in the XML. The second half covers
 * CStaticPositionDetectorVer0, whose poses point to numbered records in a separate skeleton file.
 * The wrappers Detector and Ver0 parse the XML and call Init while being constructed, so a test
 * looks at init first and then passes skeletons to Ids. Joints are laid out in pixels and stored
 * in fixed-point units.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

#include "vornex_testing/GestureFixtures.h"
#include "TestXml.h"
#include "Vyr3dLogger/LogCapture.h"
#include "vornex/CStaticPositionDetector.h"

using fixtures::Skeleton;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Places a joint at a pixel position of the 640 x 480 frame.
void AtPixel(Skeleton& s, int joint, double px, double py) {
    // Both axes span 3840 units, so one pixel is 6 units across but 8 units down. The right
    // shoulder at pixel (360, 150) is stored as (2160, 1200). lround keeps the error within half a
    // unit, where a plain cast would cut towards zero.
    s[joint].w = static_cast<int32_t>(std::lround(px * 3840.0 / 640.0));
    s[joint].h = static_cast<int32_t>(std::lround(py * 3840.0 / 480.0));
}

// One arm from a shoulder: the upper arm at `upperDeg` and the forearm at `foreDeg`,
// anticlockwise on screen from the direction of growing x.
void Arm(Skeleton& s, bool right, double upperDeg, double foreDeg) {
    const double sx = right ? 360.0 : 280.0;
    const double sy = 150.0;
    // Screen y grows downwards, so the sine is subtracted to make a positive angle point up. For a
    // right arm at 20 degrees the elbow lands near (416.4, 129.5), above the shoulder at y 150.
    // Both segments are 60 pixels long.
    const double ex = sx + 60.0 * std::cos(upperDeg * kPi / 180.0);
    const double ey = sy - 60.0 * std::sin(upperDeg * kPi / 180.0);
    const double hx = ex + 60.0 * std::cos(foreDeg * kPi / 180.0);
    const double hy = ey - 60.0 * std::sin(foreDeg * kPi / 180.0);
    AtPixel(s, right ? ShoulderRight : ShoulderLeft, sx, sy);
    AtPixel(s, right ? ElbowRight : ElbowLeft, ex, ey);
    AtPixel(s, right ? HandRight : HandLeft, hx, hy);
}

// The strings are inserted without XML escaping, so callers must pass text that is valid in an
// element. The body goes in after Side and may hold hand elements as well as State, Type or
// deliberately unknown tags.
std::string Pose(int id, const std::string& side, const std::string& body, const std::string& name = "pose") {
    return "<Gesture><Id>" + std::to_string(id) + "</Id><Name>" + name + "</Name><Class>StaticPosition</Class><Side>" +
           side + "</Side>" + body + "</Gesture>";
}

// Both hands ask for 45 degrees, but the left one is measured mirrored: 180 - 45 = 135 in the
// angles that Arm takes. With the tolerance of 30, the right arm may lie from 15 to 75 and the
// left from 105 to 165.
const std::string kUpper45 =
    "<RightHand><UpperArm><Angle>45</Angle><Tolerance>30</Tolerance></UpperArm></RightHand>"
    "<LeftHand><UpperArm><Angle>45</Angle><Tolerance>30</Tolerance></UpperArm></LeftHand>";

// Member order matters here. The tags given to Init point into the tree owned by doc, and since
// members are destroyed in reverse order, the detector goes before the tree does.
struct Detector {
    testxml::Doc doc;
    CStaticPositionDetector detector;
    // Stays at -1 until Init has run, so that a test cannot mistake an uninitialised detector for
    // a successful one.
    int32_t init = -1;
    explicit Detector(const std::string& poses) : doc(testxml::Parse("<r>" + poses + "</r>")) {
        std::vector<const xmlTag_type*> tags;
        // Only the direct children of the wrapping <r> element are handed over, which lets a test
        // join several poses in one string.
        for (const xmlTag_type* t = doc->root->firstChild; t != nullptr; t = t->nextSibling) {
            tags.push_back(t);
        }
        init = detector.Init(tags);
    }
    // Keeps the order in which Detect returned the poses, which the ordering tests depend on.
    // Frame id and time are 1 on each call.
    std::vector<int32_t> Ids(const Skeleton& s) {
        std::vector<int32_t> ids;
        for (_SBaseGesture* g : detector.Detect(1, 1, s.data(), 1.0f)) {
            EXPECT_EQ(g->type, StaticPosition);
            ids.push_back(g->id);
            // The caller must give back each record that Detect returns, so the id is read before
            // the release and g is not touched afterwards.
            vornex::ReleaseGestureRecord(g);
        }
        return ids;
    }
};

TEST(StaticPosition, LimbDirectionsWithinTheirTolerance) {
    struct Case {
        const char* label;
        const char* side;
        double rightUpper;
        double leftUpper;
        bool matches;
    };
    const Case cases[] = {
        {"right upper arm 20 above horizontal (25 off)", "Right", 20, 180, true},
        {"right upper arm 10 below horizontal (55 off)", "Right", -10, 180, false},
        {"left arm mirrored: 160 is 25 off 135", "Left", 0, 160, true},
        {"left arm at 20 is not mirrored", "Left", 0, 20, false},
        {"both arms must match", "Both", 20, 20, false},
        {"both arms matching", "Both", 40, 140, true},
        {"side None always matches", "None", -90, -90, true},
    };
    for (const Case& c : cases) {
        // A new detector for each row keeps one row's result from reaching the next.
        Detector d(Pose(11, c.side, kUpper45));
        ASSERT_EQ(d.init, 0) << c.label;
        Skeleton s = fixtures::Standing();
        // The forearms point straight outwards, 0 on the right and 180 on the left, so only the
        // upper arms vary between rows. In the first row the right arm is 45 - 20 = 25 off and
        // passes, while -10 gives 55 and fails.
        Arm(s, true, c.rightUpper, 0);
        Arm(s, false, c.leftUpper, 180);
        EXPECT_EQ(d.Ids(s), c.matches ? std::vector<int32_t>{11} : std::vector<int32_t>{}) << c.label;
    }
}

TEST(StaticPosition, MatchingPosesComeBestFirst) {
    // The poses are declared in the reverse of the expected order, so returning them in
    // declaration order would fail the test.
    Detector d(Pose(1, "Right", kUpper45) + Pose(2, "Right", "") + Pose(3, "None", ""));
    ASSERT_EQ(d.init, 0);
    Skeleton s = fixtures::Standing();
    Arm(s, true, 20, 0);  // pose 1: cos 25 = 0.906; pose 2 (upper arm 0): cos 20 = 0.94; pose 3: 1
    EXPECT_EQ(d.Ids(s), (std::vector<int32_t>{3, 2, 1}));
}

// A "Both" pose scores the product of its two sides: here 0.906 (right) x 0.940 (left) = 0.852,
// placed between two one-sided poses of 0.883 and 0.829 (either side alone, their mean or the
// smaller would come first).
TEST(StaticPosition, ABothPoseScoresTheProductOfItsSides) {
    // The wider tolerance of 40 is needed because the observed arm at 20 is 28 degrees from 48 and
    // 34 degrees from 54. With a tolerance of 30 the pose at 54 would drop out and there would be
    // nothing to rank below the product. The cosines of 28 and 34 give the 0.883 and 0.829.
    const auto upper = [](int angle, int tolerance) {
        return "<RightHand><UpperArm><Angle>" + std::to_string(angle) + "</Angle><Tolerance>" +
               std::to_string(tolerance) + "</Tolerance></UpperArm></RightHand>";
    };
    Detector d(Pose(1, "Right", upper(48, 40)) + Pose(2, "Both", kUpper45) + Pose(3, "Right", upper(54, 40)));
    ASSERT_EQ(d.init, 0);
    Skeleton s = fixtures::Standing();
    Arm(s, true, 20, 0);     // 25 degrees off 45
    Arm(s, false, 155, 180); // 20 degrees off the mirrored 135
    EXPECT_EQ(d.Ids(s), (std::vector<int32_t>{1, 2, 3}));
}

// A deviation exactly at the tolerance still matches: with a tolerance of 0, an exact fit.
TEST(StaticPosition, ADeviationAtTheToleranceMatches) {
    Detector d(Pose(4, "Right",
                    "<RightHand><UpperArm><Angle>0</Angle><Tolerance>0</Tolerance></UpperArm>"
                    "<Forearm><Angle>0</Angle><Tolerance>0</Tolerance></Forearm></RightHand>"));
    ASSERT_EQ(d.init, 0);
    Skeleton s = fixtures::Standing();
    // At 0 degrees the elbow and hand fall on whole pixels, (420, 150) and (480, 150), so the
    // conversion to fixed point adds no deviation that a tolerance of 0 would reject.
    Arm(s, true, 0, 0);
    EXPECT_EQ(d.Ids(s), std::vector<int32_t>{4});
    // A tilt of 2 degrees lifts the hand by about 2.1 pixels, or 17 units after rounding, so it is
    // not lost in the conversion.
    Arm(s, true, 0, 2);
    EXPECT_EQ(d.Ids(s), std::vector<int32_t>{});
}

// Separates two outcomes that both leave a pose out: a malformed description makes Init return 193
// and log an error, while a pose whose State is not accepted, or an element that is not a Gesture,
// is passed over with Init still returning 0.
TEST(StaticPosition, PoseDescriptionRules) {
    struct Case {
        const char* label;
        std::string xml;
        int32_t init;
        bool reported;
        // Part of the expected error text, or null when the row checks no message.
        const char* message;
    };
    const Case cases[] = {
        {"id 0", Pose(0, "None", ""), 0, true, nullptr},
        {"id of letters", "<Gesture><Id>abc</Id><Side>None</Side></Gesture>", 193, false, "Invalid id: abc"},
        {"empty id", "<Gesture><Id></Id><Side>None</Side></Gesture>", 193, false, "Invalid id: "},
        {"id past 32 bits", "<Gesture><Id>99999999999999999999</Id><Side>None</Side></Gesture>", 193, false,
         "Invalid id: 99999999999999999999"},
        {"type past 32 bits", Pose(5, "None", "<Type>99999999999</Type>"), 193, false, "Invalid type: 99999999999"},
        {"state enabled in lower case drops the pose", Pose(5, "None", "<State>enabled</State>"), 0, false, nullptr},
        {"state Enabled keeps it", Pose(5, "None", "<State>Enabled</State>"), 0, true, nullptr},
        {"unknown side", Pose(5, "Middle", ""), 193, false, "Invalid side Middle in tag Gesture"},
        {"unknown element", Pose(5, "None", "<Colour>red</Colour>"), 193, false, "Invalid tag Colour in Gesture"},
        {"unknown element inside a hand is ignored",
         Pose(5, "None", "<RightHand><Elbow>1</Elbow></RightHand>"), 0, true, nullptr},
        {"name over 63 characters", Pose(5, "None", "", std::string(64, 'n')), 193, false, "Name is longer"},
        {"other elements are only warned about", "<Note>x</Note>", 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // The capture has to exist before the detector, because Init runs and logs inside the
        // detector's constructor.
        LogCapture capture(LogLevel::Warning);
        Detector d(c.xml);
        EXPECT_EQ(d.init, c.init) << c.label;
        // Detection is tried only after a successful Init. Side None matches whatever the arms do,
        // so a count of 0 here means that the pose was not kept.
        if (c.init == 0) {
            Skeleton s = fixtures::Standing();
            EXPECT_EQ(d.Ids(s).size(), c.reported ? 1u : 0u) << c.label;
        }
        if (c.message != nullptr) {
            EXPECT_TRUE(capture.Contains(c.message, LogLevel::Error)) << c.label;
        }
    }
}

TEST(StaticPosition, PosesBeyondTheTableAreRefused) {
    std::string poses;
    // The poses are all well formed and have different ids, so their number alone causes the
    // refusal. The result is 1, not the 193 that a bad description gives.
    for (int i = 1; i <= 257; ++i) {
        poses += Pose(i, "None", "");
    }
    LogCapture capture(LogLevel::Error);
    Detector d(poses);
    EXPECT_EQ(d.init, 1);
    EXPECT_TRUE(capture.Contains("Too many poses"));
}

// ---- older format --------------------------------------------------------------------------

class PoseFile : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time from overwriting each other's
    // pose file. TearDown ignores the result of remove, since a test may not have written the
    // file.
    std::string path = ::testing::TempDir() + "vornex_poses_" + std::to_string(::getpid()) + ".skl";
    void TearDown() override { std::remove(path.c_str()); }

    // Unlike Detector, this passes the root element itself to Init, since the angle limit, the
    // file path and the settings are its children along with the poses. A test must write the pose
    // file before constructing a Ver0.
    struct Ver0 {
        testxml::Doc doc;
        CStaticPositionDetectorVer0 detector;
        int32_t init = -1;
        explicit Ver0(const std::string& root) : doc(testxml::Parse(root)) { init = detector.Init({doc->root}); }
        // Each call passes the same frame id and time, yet the motion tests rely on successive
        // calls counting as successive frames. Their order on one Ver0 therefore matters.
        std::vector<int32_t> Ids(const Skeleton& s) {
            std::vector<int32_t> ids;
            for (_SBaseGesture* g : detector.Detect(1, 1, s.data(), 1.0f)) {
                ids.push_back(g->id);
                vornex::ReleaseGestureRecord(g);
            }
            return ids;
        }
    };

    // The limit of 15 degrees decides which arms match in the tests below. Optional settings are
    // placed after the file path and before the poses.
    std::string Root(const std::string& poses, const std::string& settings = "") {
        return "<Vyr3DGesturesProfile><Max_angle_compare_skls>15</Max_angle_compare_skls>"
               "<Pose_skeletons_file>" +
               path + "</Pose_skeletons_file>" + settings + poses + "</Vyr3DGesturesProfile>";
    }
};

// Record with the right arm (points 4-6) and left arm (7-9) given by palm directions.
std::string Record(int number, double rightDeg, bool rightStraight, double leftDeg) {
    // The header gives the record number and the point count, and the ten points that follow must
    // agree with it: four zero points, three for the right arm and three for the left.
    std::string r = std::to_string(number) + " 10\n";
    auto point = [&r](double x, double y) { r += std::to_string(x) + " " + std::to_string(y) + "\n"; };
    for (int i = 0; i < 4; ++i) {
        point(0, 0);
    }
    const double rr = rightDeg * kPi / 180.0;
    point(0, 0);
    // A bent arm keeps its palm in place and turns only the elbow by 0.8 radians, about 46
    // degrees, away from the line to the palm. For direction 0 the elbow moves from (50, 0) to
    // about (34.8, -35.9). The minus sign is there because y grows downwards.
    point(rightStraight ? 50 * std::cos(rr) : 50 * std::cos(rr + 0.8), rightStraight ? -50 * std::sin(rr) : -50 * std::sin(rr + 0.8));
    point(100 * std::cos(rr), -100 * std::sin(rr));
    const double lr = leftDeg * kPi / 180.0;
    point(0, 0);
    point(50 * std::cos(lr), -50 * std::sin(lr));
    point(100 * std::cos(lr), -100 * std::sin(lr));
    return r;
}

// The record argument is the number in a record's header, not its position in the file. State is
// in capitals here, a spelling that this detector accepts.
std::string PoseV0(int id, int record, const std::string& side, const std::string& extra = "") {
    return "<Gesture type=\"pose\"><Id>" + std::to_string(id) + "</Id><Name>p" + std::to_string(id) +
           "</Name><State>ENABLED</State><Side>" + side + "</Side><SkeletonPoseNum>" + std::to_string(record) +
           "</SkeletonPoseNum>" + extra + "</Gesture>";
}

TEST_F(PoseFile, BestMatchingStoredSkeletonIsReported) {
    ASSERT_TRUE(fixtures::WriteFile(path, "3\n" + Record(0, 0, true, 180) + Record(1, 10, true, 180) +
                                              Record(2, 90, true, 180)));
    // Pose 100 spells its side in lower case and is still expected to match, so the letter case of
    // Side does not matter here.
    Ver0 v(Root(PoseV0(100, 0, "right") + PoseV0(101, 1, "Right") + PoseV0(102, 2, "Right")));
    ASSERT_EQ(v.init, 0);
    Skeleton s = fixtures::Standing();
    // This arm is 2 degrees from record 0 and 8 from record 1. Both are within the limit of 15,
    // but only the closer pose is reported, unlike CStaticPositionDetector, which returns each
    // match.
    Arm(s, true, 2, 2);  // nearly horizontal, straight
    {
        LogCapture capture(LogLevel::Trace);
        EXPECT_EQ(v.Ids(s), std::vector<int32_t>{100});
        // Both skeletons' arms are traced under the method's own name.
        EXPECT_TRUE(capture.Contains("GestureVer0::CompareOneSide: Pose skeleton: shoulder = (0,0), elbow = (50,"));
        EXPECT_TRUE(capture.Contains("GestureVer0::CompareOneSide: Input skeleton: shoulder = ("));
        EXPECT_TRUE(capture.Contains("), palm = (100,"));
    }
    // Now record 1 is 1 degree away and record 0 is 9, so the winner changes although both still
    // qualify.
    Arm(s, true, 9, 9);
    EXPECT_EQ(v.Ids(s), std::vector<int32_t>{101});
    // The distances are 60, 70 and 150 degrees, which leaves no candidate.
    Arm(s, true, -60, -60);  // matches none within 15 degrees
    EXPECT_EQ(v.Ids(s), std::vector<int32_t>{});
}

TEST_F(PoseFile, StraightnessOfStoredAndObservedArmsMustAgree) {
    ASSERT_TRUE(fixtures::WriteFile(path, "2\n" + Record(0, 0, true, 180) + Record(1, 0, false, 180)));
    struct Case {
        double bend;  // angle between shoulder-to-hand and shoulder-to-elbow, roughly
        bool straightMatches;
        bool bentMatches;
    } cases[] = {{0, true, false}, {30, false, true}};
    for (const Case& c : cases) {
        Ver0 straight(Root(PoseV0(1, 0, "Right")));
        Ver0 bent(Root(PoseV0(2, 1, "Right")));
        Skeleton s = fixtures::Standing();
        // With a bend of 30 the upper arm rises by 30 degrees and the forearm falls by the same,
        // so the hand ends level with the shoulder about 104 pixels away. The palm direction is 0
        // in both rows and fits both records, which leaves straightness to decide. The stored
        // elbow is about 46 degrees off its line and the observed one 30, and they still count as
        // agreeing.
        Arm(s, true, c.bend, -c.bend);  // hand stays near the horizontal
        EXPECT_EQ(straight.Ids(s).size(), c.straightMatches ? 1u : 0u) << c.bend;
        EXPECT_EQ(bent.Ids(s).size(), c.bentMatches ? 1u : 0u) << c.bend;
    }
}

TEST_F(PoseFile, MotionRequirementNeedsAnEarlierFrame) {
    ASSERT_TRUE(fixtures::WriteFile(path, "1\n" + Record(0, 0, true, 180)));
    // Side None takes the arms out of the decision, so the head movement alone decides. An
    // averaging period of 1 lets a single step show at once.
    Ver0 v(Root(PoseV0(7, 0, "None", "<MotionDirection>left</MotionDirection>"),
                "<X_RunningAveragePeriodFrames>1</X_RunningAveragePeriodFrames>"));
    ASSERT_EQ(v.init, 0);
    Skeleton s = fixtures::Standing();
    EXPECT_TRUE(v.Ids(s).empty());  // first frame: no motion yet
    // 300 units are 50 pixels. The next step adds 600, which puts the head 300 to the other side
    // of its starting point, so the direction turns and the pose for left no longer fits.
    s[Head].w -= 300;
    EXPECT_EQ(v.Ids(s), std::vector<int32_t>{7});  // head moved towards smaller u
    s[Head].w += 600;
    EXPECT_TRUE(v.Ids(s).empty());
}

TEST_F(PoseFile, TheDominantHeadMotionPicksThePoseAndTiesGoToTheEarlierAxis) {
    ASSERT_TRUE(fixtures::WriteFile(path, "1\n" + Record(0, 0, true, 180)));
    // One pose per direction, its id the direction's code.
    std::string poses;
    // The order of the words fixes the codes 1 to 6. Going by the table below, codes 1, 3 and 5
    // stand for growing z, u and v, and the code after each for the same axis shrinking.
    const char* words[] = {"Forward", "Backward", "Right", "Left", "Up", "Down"};
    for (int code = 1; code <= 6; ++code) {
        // The six poses share one record and side None and differ only in direction, so the id
        // that comes back names the direction chosen.
        poses += PoseV0(code, 0, "None", std::string("<MotionDirection>") + words[code - 1] + "</MotionDirection>");
    }
    struct Case {
        int du, dv, dz;  // head movement from the first frame
        int32_t direction;
    } cases[] = {
        {0, 0, 0, 3},        // unmoved: every axis ties at 0, u comes first and counts as growing
        {300, 0, 0, 3},     {-300, 0, 0, 4}, {0, 300, 0, 5}, {0, -300, 0, 6}, {0, 0, 300, 1}, {0, 0, -300, 2},
        {-300, 300, 0, 4},  // u and v tie: u wins
        {0, -300, 300, 6},  // v and z tie: v wins
        {200, 0, -300, 2},  // z clearly largest
    };
    for (const Case& c : cases) {
        // The detector remembers the head between calls, so each row needs a new one, with its
        // first call setting the starting point.
        Ver0 v(Root(poses, "<X_RunningAveragePeriodFrames>1</X_RunningAveragePeriodFrames>"));
        ASSERT_EQ(v.init, 0);
        Skeleton s = fixtures::Standing();
        EXPECT_TRUE(v.Ids(s).empty());  // first frame: no motion yet
        s[Head].w += c.du;
        s[Head].h += c.dv;
        s[Head].z += c.dz;
        EXPECT_EQ(v.Ids(s), std::vector<int32_t>{c.direction}) << c.du << "," << c.dv << "," << c.dz;
    }
}

TEST_F(PoseFile, FileAndElementFailures) {
    struct Case {
        const char* label;
        std::string file;  // empty: no file written
        std::string poses;
        int32_t init;
        const char* message;
    };
    // Room for two records but only record 0 present, so that a pose can name record 1, which is
    // within the table but absent.
    const std::string good = "2\n" + Record(0, 0, true, 180);
    // Codes and messages tell the failures apart: 191 for a file that cannot be opened, 1 for bad
    // content in it, 193 for a bad pose element. 4294967296 and 4294967297 are 2^32 and 2^32 + 1,
    // which would wrap to 0 and 1 in 32 bits and pass for ordinary numbers. The cut-off record
    // needs a pose that refers to it, since its loss shows only when the pose looks it up.
    const Case cases[] = {
        {"missing pose file", "", "", 191, "Error processing tag Vyr3DGesturesProfile"},
        {"no capacity", " \n", "", 1, "Error calling fscanf when reading value for m_Capacity"},
        {"record number past the table", "2\n" + Record(2, 0, true, 0), "", 1, "record number outside the table"},
        {"negative record number", "2\n" + Record(-1, 0, true, 0), "", 1, "record number outside the table"},
        {"more than 18 points", "2\n0 19\n", "", 1, "more points than a record holds"},
        {"text in the middle", "2\n0 2\n1 2\nx y\n", "", 1, "point is not a number"},
        {"pose of an absent record", good, PoseV0(1, 1, "Right"), 193, "pointer matchingSklAddress is null"},
        {"record number past 32 bits", good,
         "<Gesture type=\"pose\"><Id>1</Id><SkeletonPoseNum>4294967296</SkeletonPoseNum></Gesture>", 193,
         "SkeletonPoseNum value is out of range: 4294967296"},
        {"id past 32 bits", good, "<Gesture type=\"pose\"><Id>4294967297</Id></Gesture>", 193,
         "Id value is out of range: 4294967297"},
        {"gesture without type", good, "<Gesture><Id>1</Id></Gesture>", 193, "Gesture without type attribute"},
        {"gesture of another type", good, "<Gesture type=\"Pose\"><Id>1</Id></Gesture>", 193,
         "Invalid gesture type Pose"},
        {"unknown motion", good, PoseV0(1, 0, "Right", "<MotionDirection>Sideways</MotionDirection>"), 193,
         "Failed initializing pose"},
        {"cut-off record is dropped", "2\n" + Record(0, 0, true, 180) + "1 10\n1 2\n", PoseV0(1, 1, "Right"), 193,
         "pointer matchingSklAddress is null"},
    };
    for (const Case& c : cases) {
        // Removes the file of the previous row, which the row without a file would otherwise read.
        std::remove(path.c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(fixtures::WriteFile(path, c.file));
        }
        LogCapture capture(LogLevel::Error);
        Ver0 v(Root(c.poses));
        EXPECT_EQ(v.init, c.init) << c.label;
        EXPECT_TRUE(capture.Contains(c.message)) << c.label;
    }
}

TEST_F(PoseFile, FourDigitCapacityReadsThreeAndASecondPathIsAppendedToTheFirst) {
    // "1001" is capacity 100 and the first record number 1; the second element's ".second" is
    // looked up as the first path followed by it.
    const std::string second = path + ".second";
    ASSERT_TRUE(fixtures::WriteFile(path, "1\n" + Record(0, 0, true, 180)));
    // Three digits are taken as the capacity, so "1001 10" reads as capacity 100, record 1, 10
    // points. substr(5) drops the five characters of the header "0 10\n" and keeps the points. The
    // first file has room for record 0 only, so pose 4 can find record 1 only if the second file
    // was read.
    ASSERT_TRUE(fixtures::WriteFile(second, "1001 10\n" + Record(0, 0, true, 180).substr(5)));
    Ver0 v("<Vyr3DGesturesProfile><Pose_skeletons_file>" + path +
           "</Pose_skeletons_file><Pose_skeletons_file>.second</Pose_skeletons_file>" + PoseV0(4, 1, "Right") +
           "</Vyr3DGesturesProfile>");
    // TearDown knows only the first path, so this file is removed here, before an assertion can
    // end the test. Init has finished reading it by then.
    std::remove(second.c_str());
    ASSERT_EQ(v.init, 0);
    Skeleton s = fixtures::Standing();
    Arm(s, true, 0, 0);
    EXPECT_EQ(v.Ids(s), std::vector<int32_t>{4});
}

}  // namespace
