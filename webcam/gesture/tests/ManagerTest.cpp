#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "vornex_testing/GestureFixtures.h"
#include "Vyr3dLogger/LogCapture.h"
#include "vornex/CUpDetector.h"
#include "vornex/CVornexManager.h"
#include "vornex/VornexApi.h"

extern "C" int vornex_c_round(const char* gesturesFile, const VYR3D_Joint_s* joints, int* detected);

using fixtures::Fixed;
using fixtures::GestureXml;
using fixtures::Profile;
using fixtures::Skeleton;

namespace {

class GesturesFile : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "vornex_gestures_" + std::to_string(::getpid()) + ".xml";
    void TearDown() override { std::remove(path.c_str()); }
    const char* Write(const std::string& text) {
        EXPECT_TRUE(fixtures::WriteFile(path, text));
        return path.c_str();
    }
};

struct Records {
    std::vector<_SBaseGesture*> list;
    ~Records() {
        for (auto* g : list) {
            vornex::ReleaseGestureRecord(g);
        }
    }
    std::vector<int32_t> Types() const {
        std::vector<int32_t> t;
        for (auto* g : list) {
            t.push_back(g->type);
        }
        return t;
    }
};

TEST_F(GesturesFile, RecordsComeInClassNameOrderWithSequencesLast) {
    // Classes in the file: Swipe, HeadPosition, Down, Sequence, StaticPosition.
    const std::string body =
        GestureXml(30, "DownThenHead", "Sequence", "<Duration>1</Duration><Sequence>6,7</Sequence>") +
        GestureXml(1, "Swipe", "Swipe", "<Hand>Right</Hand><Direction>Forehand</Direction>") +
        GestureXml(7, "Head", "HeadPosition", "<NumberOfRegions>5</NumberOfRegions>") +
        GestureXml(6, "Squat", "Down") +
        GestureXml(20, "Anything", "StaticPosition", "<Side>None</Side>") +
        "<Gesture><Id>99</Id><Name>no class</Name></Gesture><!-- ignored --><Other/>";
    CVornexManager manager;
    ASSERT_EQ(manager.Init(Write(Profile(body))), 0);
    CUpDetector::Reset();  // the vertical-movement state is shared by the process
    Skeleton s = fixtures::Standing();
    Records out;
    uint32_t t = 1000;
    uint32_t frame = 500000;  // frame ids the shared vertical-movement state has not seen
    // Calibration, a steady stretch, then a squat while the right hand swipes forehand.
    const std::vector<double> handPath = {1.0, 1.0, 1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.25, 0.15};
    const double drop = 0.7 * 0.13 + 0.02;
    for (size_t i = 0; i < handPath.size(); ++i) {
        s[HandRight].x = Fixed(handPath[i]);
        s[Head].h = Fixed(i + 1 == handPath.size() ? 0.2 + drop : 0.2);
        Records frameRecords;
        ASSERT_EQ(manager.Detect(frame++, t, s.data(), 1.0f, frameRecords.list), 0);
        t += 33;
        if (i + 1 == handPath.size()) {
            out.list.swap(frameRecords.list);
        }
    }
    // Down, HeadPosition, StaticPosition, Swipe, then the sequence (6 then 7 in the same frame).
    EXPECT_EQ(out.Types(), (std::vector<int32_t>{Down, HeadPosition, StaticPosition, Swipe, Sequence}));
    ASSERT_EQ(out.list.size(), 5u);
    EXPECT_STREQ(out.list[0]->name, "Squat");
    EXPECT_EQ(out.list[4]->id, 30);
}

TEST_F(GesturesFile, UpAndDownShareOneEvaluationPerFrame) {
    CVornexManager manager;
    ASSERT_EQ(manager.Init(Write(Profile(GestureXml(5, "Jump", "Up") + GestureXml(55, "Jump2", "Up") +
                                         GestureXml(6, "Squat", "Down")))),
              0);
    CUpDetector::Reset();
    Skeleton s = fixtures::Standing();
    const double rise = 0.7 * 0.13 + 0.02;
    const double heads[] = {0.3, 0.3, 0.3, 0.3 - rise};
    uint32_t t = 0;
    Records last;
    for (double h : heads) {
        s[Head].h = Fixed(h);
        Records frame;
        ASSERT_EQ(manager.Detect(700000 + t, t, s.data(), 1.0f, frame.list), 0);
        last.list.swap(frame.list);  // the previous frame's records go with `frame`
        t += 150;
    }
    // Both up detectors report the same evaluation; the down detector (first by class) none.
    EXPECT_EQ(last.Types(), (std::vector<int32_t>{Up, Up}));
}

TEST_F(GesturesFile, DetectRefusesANonEmptyVectorAndWorksEmptyWithoutInit) {
    CVornexManager manager;
    Skeleton s = fixtures::Standing();
    _SBaseGesture marker{};
    std::vector<_SBaseGesture*> notEmpty{&marker};
    EXPECT_EQ(manager.Detect(1, 1, s.data(), 1.0f, notEmpty), 1);
    EXPECT_EQ(notEmpty.size(), 1u);
    std::vector<_SBaseGesture*> out;
    EXPECT_EQ(manager.Detect(1, 1, s.data(), 1.0f, out), 0);
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(manager.Init(Write(Profile(GestureXml(7, "Head", "HeadPosition", "<NumberOfRegions>3</NumberOfRegions>")))),
              0);
    EXPECT_EQ(manager.Detect(2, 2, s.data(), 1.0f, out), 0);
    EXPECT_EQ(out.size(), 1u);
    for (auto* g : out) {
        vornex::ReleaseGestureRecord(g);
    }
    out.clear();
    EXPECT_EQ(manager.Close(), 0);
    EXPECT_EQ(manager.Detect(3, 3, s.data(), 1.0f, out), 0);
    EXPECT_TRUE(out.empty());
}

TEST_F(GesturesFile, InitFailures) {
    struct Case {
        const char* label;
        std::string file;  // empty: not written
        int32_t result;
        std::vector<const char*> messages;
    };
    const Case cases[] = {
        {"missing file", "", 190, {"Cannot locate gesture file "}},
        {"not XML", "garbage", 190, {"Failed parsing xml file "}},
        {"byte order mark", "\xEF\xBB\xBF" + Profile(""), 190, {"Failed parsing xml file "}},
        {"comment before the root", "<!-- c -->" + Profile(""), 192,
         {"Failed reading xml root tag Vyr3DGesturesProfile"}},
        {"unknown class after a good one",
         Profile(GestureXml(1, "a", "Down") + GestureXml(2, "b", "Jump")), 193,
         {"Unknown tag Jump", "AddDetector failed! Check \"Class\" field.",
          "Failed initializing gesture recognition using "}},
        {"bad sequence", Profile(GestureXml(1, "a", "Sequence", "<Sequence>1</Sequence>")), 192,
         {"Error 192 when initializing sequence gesture"}},
        {"older format without its pose file",
         Profile("<Pose_skeletons_file>/nonexistent/p.skl</Pose_skeletons_file>"), 191,
         {"Error processing tag Vyr3DGesturesProfile"}},
    };
    for (const Case& c : cases) {
        std::remove(path.c_str());
        if (!c.file.empty()) {
            Write(c.file);
        }
        LogCapture capture(LogLevel::Error);
        CVornexManager manager;
        EXPECT_EQ(manager.Init(path.c_str()), c.result) << c.label;
        for (const char* m : c.messages) {
            EXPECT_TRUE(capture.Contains(m, LogLevel::Error)) << c.label << ": " << m;
        }
        if (c.file.empty()) {
            EXPECT_TRUE(capture.Contains("Cannot locate gesture file " + path + ". Was trying location: " + path));
        }
        Skeleton s = fixtures::Standing();
        std::vector<_SBaseGesture*> out;
        EXPECT_EQ(manager.Detect(1, 1, s.data(), 1.0f, out), 0);
        EXPECT_TRUE(out.empty()) << c.label;
    }
    CVornexManager manager;
    EXPECT_EQ(manager.Init(static_cast<const char*>(nullptr)), 21);
    EXPECT_EQ(manager.Init(std::string(600, 'a').c_str()), 190);
}

TEST_F(GesturesFile, AClassWhoseEveryElementFailsLeavesTheOthersRunning) {
    LogCapture capture(LogLevel::Error);
    CVornexManager manager;
    ASSERT_EQ(manager.Init(Write(Profile(GestureXml(1, "a", "Up", "<Extra/>") + GestureXml(2, "b", "Up", "<Extra/>") +
                                         GestureXml(7, "Head", "HeadPosition", "<NumberOfRegions>3</NumberOfRegions>")))),
              0);
    EXPECT_TRUE(capture.Contains("Received error 193 while trying to parse independent detector XML tag", LogLevel::Error));
    EXPECT_FALSE(capture.Contains("failed initializing Up", LogLevel::Error));
    Skeleton s = fixtures::Standing();
    Records out;
    ASSERT_EQ(manager.Detect(1, 1, s.data(), 1.0f, out.list), 0);
    ASSERT_EQ(out.list.size(), 1u);
    EXPECT_EQ(out.list[0]->id, 7);
}

TEST_F(GesturesFile, RootIsFoundInAnyCaseAndOlderFormatStopsTheWalk) {
    Write("<vyr3dgesturesprofile>" + GestureXml(7, "Head", "HeadPosition", "<NumberOfRegions>3</NumberOfRegions>") +
          "</vyr3dgesturesprofile>");
    CVornexManager manager;
    ASSERT_EQ(manager.Init(path.c_str()), 0);

    // Older format: the whole root goes to the older pose detector; a Gesture element after
    // the pose file creates no detector of its own, however its Class reads.
    const std::string skl = path + ".skl";
    ASSERT_TRUE(fixtures::WriteFile(skl, "1\n0 0\n"));
    Write(Profile("<Pose_skeletons_file>" + skl + "</Pose_skeletons_file>" +
                  "<Gesture type=\"pose\"><Id>4</Id><Name>any</Name><Side>None</Side>"
                  "<SkeletonPoseNum>0</SkeletonPoseNum></Gesture>"));
    ASSERT_EQ(manager.Init(path.c_str()), 0);
    std::remove(skl.c_str());
    Skeleton s = fixtures::Standing();
    std::vector<_SBaseGesture*> out;
    EXPECT_EQ(manager.Detect(1, 1, s.data(), 1.0f, out), 0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->type, StaticPosition);
    EXPECT_EQ(out[0]->id, 4);
    vornex::ReleaseGestureRecord(out[0]);
}

// ---- C interface ---------------------------------------------------------------------------

TEST_F(GesturesFile, CInterfaceChecksArgumentsInOrder) {
    Skeleton s = fixtures::Standing();
    _SBaseGesture* gestures[4] = {};
    int32_t types[4] = {};
    int32_t count = -1;
    EXPECT_EQ(VORNEX_Close(), 0);  // before any init
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, s.data(), 1.0f, gestures, types, 4, nullptr), 21);
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, nullptr, 1.0f, nullptr, nullptr, 0, &count), 1);
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, nullptr, 1.0f, nullptr, nullptr, -3, &count), 1);
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, nullptr, 1.0f, gestures, nullptr, 4, &count), 21);
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, nullptr, 1.0f, nullptr, types, 4, &count), 21);
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, nullptr, 1.0f, gestures, types, 4, &count), 21);
    EXPECT_EQ(VORNEX_Init(nullptr), 21);
    EXPECT_EQ(VORNEX_Init("/nonexistent/g.xml"), 190);
}

TEST_F(GesturesFile, CInterfaceReturnsRecordsOrRefusesTooMany) {
    std::string body;
    for (int i = 1; i <= 3; ++i) {
        body += GestureXml(i, "Head" + std::to_string(i), "HeadPosition", "<NumberOfRegions>3</NumberOfRegions>");
    }
    ASSERT_EQ(VORNEX_Init(Write(Profile(body))), 0);
    Skeleton s = fixtures::Standing();
    _SBaseGesture* gestures[3] = {};
    int32_t types[3] = {-1, -1, -1};
    int32_t count = -1;
    EXPECT_EQ(VORNEX_DetectGestures(1, 1, s.data(), 1.0f, gestures, types, 2, &count), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(gestures[0], nullptr);
    EXPECT_EQ(types[0], -1);
    EXPECT_EQ(VORNEX_DetectGestures(2, 2, s.data(), 1.0f, gestures, types, 3, &count), 0);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(gestures[i], nullptr);
        EXPECT_EQ(types[i], HeadPosition);
        EXPECT_EQ(gestures[i]->id, i + 1);
    }
    _SBaseGesture* withNull[4] = {gestures[0], nullptr, gestures[1], gestures[2]};
    VORNEX_ReleaseGestures(withNull, 4);
    for (_SBaseGesture* g : withNull) {
        EXPECT_EQ(g, nullptr);
    }
    VORNEX_ReleaseGestures(withNull, 0);
    EXPECT_EQ(VORNEX_Close(), 0);
    EXPECT_EQ(VORNEX_DetectGestures(3, 3, s.data(), 1.0f, gestures, types, 3, &count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(GesturesFile, CInterfaceFromC) {
    Skeleton s = fixtures::Standing();
    int detected = -1;
    EXPECT_EQ(vornex_c_round(Write(fixtures::RealisticProfile()), s.data(), &detected), 0);
    EXPECT_EQ(detected, 1);  // a standing player: only the head position (the first frame calibrates)
}

TEST(GestureRecords, ReleaseLeavesForeignKindsAlone) {
    _SBaseGesture foreign{};
    foreign.type = 42;
    vornex::ReleaseGestureRecord(&foreign);  // must not delete a record it does not own
    EXPECT_EQ(foreign.type, 42);
    _SBaseGesture* wings = vornex::NewGestureRecord(Wings, 3, "w");
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(reinterpret_cast<_SWingsGesture*>(wings)->angle, 0);
    vornex::ReleaseGestureRecord(wings);
}

}  // namespace
