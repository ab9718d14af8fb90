// The limb analyzers against hand-written ground truth and a generated frame.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "outside_groundtruth_testing/GroundTruthSequence.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/CImage.h"
#include "limbs/LimbAnalyzers.h"

namespace {

// A ground-truth file of one frame per entry with the given joints (all others missing).
class HandTruth {
public:
    HandTruth(const std::map<int, std::map<std::string, std::pair<int, int>>>& frames)
    {
        std::string pattern = testing::TempDir() + "/limbtruth_XXXXXX";
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::ofstream out(m_dir + "/GT_arms01_GT.txt");
        for (const auto& [frame, joints] : frames) {
            out << "frame " << frame << " " << frame * 33 << " 1\nperson main head 0 0 0 0 face 0 0 0 0\n";
            for (const auto& [name, xy] : joints) {
                out << "joint " << name << " " << xy.first << " " << xy.second << " 0 0 2 1\n";
            }
        }
        out.close();
        CGroundTruth& truth = *CGroundTruth::GetInstance();
        truth.m_groundTruthFilePath = m_dir + "/GT_arms01_GT.txt";
        truth.m_outputFolder = m_dir;
        truth.m_logRoot = m_dir + "/logs";
        EXPECT_TRUE(truth.Load());
    }
    ~HandTruth() { std::filesystem::remove_all(m_dir); }

private:
    std::string m_dir;
};

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) {
        fields.push_back(f);
    }
    return fields;
}

int CountPixels(const ImagePtr& image, uint8_t value)
{
    return static_cast<int>(std::count(image->m_data, image->m_data + 320 * 240, value));
}

}  // namespace

TEST(TubesDetectorAnalyzer, DirectionsOfTheWorkedTubes)
{
    struct Case {
        float x1, y1, x2, y2;
        float angle;
        int cls, value;
    };
    for (const Case& c : {Case{100, 100, 124, 132, 5.6396842f, 3, 16}, Case{100, 100, 100, 140, 0.0f, 0, 0},
                          Case{200, 150, 260, 150, 4.712389f, 2, 10}}) {
        const auto tube = CTubesDetectorAnalyzer::TubeBetween(c.x1, c.y1, c.x2, c.y2, 1, false);
        EXPECT_NEAR(tube.angle, c.angle, 1e-5);
        int cls = -1, value = -1;
        CTubesDetectorAnalyzer::DirectionOf(tube.angle, cls, value);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(tube.width, 6.0f);
    }
    EXPECT_NEAR(CTubesDetectorAnalyzer::TubeBetween(0, 0, 0, 50, 1, true).length, 40.0f, 1e-4);
    EXPECT_EQ(CTubesDetectorAnalyzer::TubeBetween(0, 0, 0, 50, 3, false).width, 9.0f);
}

TEST(TubesDetectorAnalyzer, DrawsTheTrueArmsIntoTheirDirectionImages)
{
    // Left upper arm vertical, right upper arm horizontal, forearms at the worked 5.64 rad.
    HandTruth truth({{5, {{"ShoulderLeft", {200, 100}}, {"ElbowLeft", {200, 180}}, {"HandLeft", {224, 212}},
                          {"ShoulderRight", {400, 150}}, {"ElbowRight", {480, 150}}, {"HandRight", {504, 182}}}},
                     {6, {{"HandLeft", {100, 100}}}}});
    CTubesDetectorAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    ASSERT_EQ(analyzer.ProcessFrame(std::make_shared<CFrameData>(5, 0)), RC_OK);
    const CTubesDetectorOutput& out = analyzer.Output();
    const auto at = [&](int map, int x, int y) { return out.m_tubeMaps[map]->m_data[y * 320 + x]; };
    // Halved: the left upper arm is a vertical tube 3 wide around (100, 70): Y with 0.
    EXPECT_EQ(at(2, 100, 70), 0);
    EXPECT_EQ(at(0, 100, 70), 255);
    EXPECT_EQ(at(2, 104, 70), 255);
    // The horizontal right upper arm: X with 10.
    EXPECT_EQ(at(1, 220, 75), 10);
    // Both forearms at 5.64 rad: B with 0.
    EXPECT_EQ(at(4, 106, 98), 0);
    EXPECT_EQ(at(4, 246, 83), 0);
    EXPECT_EQ(CountPixels(out.m_tubeMaps[3], 255), 320 * 240);   // nothing diagonal the other way
    EXPECT_GT(CountPixels(out.m_tubeMaps[0], 255), 3 * 40);
    for (uint32_t id : {6u, 7u}) {   // no true left shoulder; no record at all
        ASSERT_EQ(analyzer.ProcessFrame(std::make_shared<CFrameData>(id, 0)), RC_OK);
        EXPECT_EQ(CountPixels(analyzer.Output().m_tubeMaps[0], 0), 320 * 240);
        for (int m = 1; m < 5; ++m) {
            EXPECT_EQ(CountPixels(analyzer.Output().m_tubeMaps[m], 255), 320 * 240);
        }
    }
}

TEST(PalmDetectorAnalyzer, ComparesCandidatesAndMapsWithTheTrueHands)
{
    HandTruth truth({{3, {{"HandLeft", {4, 5}}, {"HandRight", {200, 100}}}}, {4, {{"HandLeft", {0, 0}}, {"HandRight", {-1, -1}}}}});
    CPalmDetectorAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    EXPECT_EQ(std::filesystem::path(analyzer.CompareFile()).filename(), "PalmGTComp_arms01.txt");
    std::vector<uint8_t> fg(320 * 240, 255), skin(320 * 240, 0), inter(320 * 240, 0), improved(320 * 240, 0), heat(320 * 240, 0);
    skin[0] = 1;                    // inside the 7 x 7 window at (2, 2)
    skin[7 * 320 + 7] = 1;          // one row and column outside it
    heat[100 * 320 + 50] = 77;      // the only local maximum
    heat[2 * 320 + 3] = 9;
    PalmCandidate candidates[2];
    candidates[0].m_point = CPoint(110, 60);
    candidates[0].m_value = 12;
    candidates[1].m_point = CPoint(3, 3);
    candidates[1].m_value = 31;
    analyzer.SetLabels({0, 44, 55}, {CPointf(), CPointf(300, 200), CPointf(5, 5)});
    analyzer.GTCompare(4, 2, candidates, fg.data(), skin.data(), inter.data(), improved.data(), heat.data());
    EXPECT_FALSE(std::filesystem::exists(analyzer.CompareFile()));   // no true hand above 0
    analyzer.GTCompare(3, 2, candidates, fg.data(), skin.data(), inter.data(), improved.data(), heat.data());
    analyzer.GTCompare(3, 1, candidates, fg.data(), skin.data(), inter.data(), improved.data(), heat.data());
    const auto lines = ReadLines(analyzer.CompareFile());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Fields(lines[0]).size(), 25u);
    const auto f = Fields(lines[1]);
    ASSERT_EQ(f.size(), 25u);
    EXPECT_EQ(f[1], "3");
    EXPECT_EQ(f[2], "2");
    EXPECT_EQ(f[3], "1");      // the second candidate is near the left hand
    EXPECT_EQ(f[4], "0");      // the first near the right one
    EXPECT_EQ(std::stof(f[5]), 1.0f);         // all foreground
    EXPECT_NEAR(std::stof(f[6]), 1.0f / 49.0f, 1e-6);   // a count over the 7 x 7 window from (0, 0)
    EXPECT_EQ(f[13], "31");
    EXPECT_EQ(f[14], "12");
    EXPECT_EQ(f[15], "9");     // largest heat within the radius of the left hand
    EXPECT_EQ(f[17], "20");    // max(20, 12)
    EXPECT_EQ(f[18], "31");
    EXPECT_EQ(f[21], "70");    // the local maximum nearest the right hand, and its value
    EXPECT_EQ(f[22], "77");
    const auto single = Fields(lines[2]);
    EXPECT_EQ(single[18], "20");   // a missing second candidate counts as 20
    const auto roc = ReadLines(analyzer.RocFile());
    ASSERT_EQ(roc.size(), 3u);
    EXPECT_EQ(roc[0], "File\tFrame\theatMapValGTleft\theatMapValGTright\theatMapValsFP");
    EXPECT_EQ(Fields(roc[1]).back(), "44");   // label 1 is far from both hands, label 2 is not
}

TEST(LPFedgesMapAnalyzer, CloseMarksAndTheSleeveLineOnce)
{
    // The hands at full size: (100, 100) and (300, 100) at 320 x 240.
    HandTruth truth({{9, {{"HandLeft", {200, 200}}, {"HandRight", {600, 200}}}}});
    CLPFedgesMapAnalyzer analyzer(nullptr);
    ASSERT_EQ(analyzer.Init(), RC_OK);
    CCalibrationData::GetInstance().SetLongSleeve(true);
    CCalibrationData::GetInstance().SetPartitionShirtSkinInd(2);
    for (uint32_t id = 8; id < 12; ++id) {
        auto frame = std::make_shared<CFrameData>(id, 0);
        frame->SetCurrentState(id == 8 ? CALIB : STEADY);
        analyzer.ProcessFrame(frame);
    }
    CCalibrationData::GetInstance().SetLongSleeve(false);
    CCalibrationData::GetInstance().SetPartitionShirtSkinInd(-1);
    const auto sleeve = ReadLines(analyzer.SleeveFile());
    ASSERT_EQ(sleeve.size(), 2u);
    EXPECT_EQ(sleeve[0], "File\tFrame\tIsLongSleeve\tPartitionShirtSkinInd");
    EXPECT_EQ(Fields(sleeve[1])[1], "9");
    EXPECT_EQ(Fields(sleeve[1])[2], "1");
    EXPECT_EQ(Fields(sleeve[1])[3], "2");

    // Frame 9: candidates at 160 x 120 positions whose doubles lie 10, 10 and 40 from the left hand.
    auto edges = std::make_shared<CImage>(9, 0, 320, 240, 8, true, true);
    auto steady = std::make_shared<CFrameData>(9, 0);
    steady->SetCurrentState(STEADY);
    analyzer.ProcessFrame(steady);
    analyzer.Input().m_palmMap = edges;
    std::vector<Combined_Hand> store(3);
    store[0].m_handPart.m_end = CPoint(55, 50);   // (110, 100): 10
    store[1].m_handPart.m_end = CPoint(50, 55);   // (100, 110): 10
    store[2].m_handPart.m_end = CPoint(70, 50);   // (140, 100): 40
    Combined_Hand* hands[3] = {&store[0], &store[1], &store[2]};
    const int indices[3] = {0, 1, 2};
    analyzer.PrintDistToEdgesMap(nullptr, hands, indices, true, 3);
    const auto lines = ReadLines(analyzer.AnalysisFile());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(Fields(lines[1])[8], "0");   // of two equally near, the first loses its mark
    EXPECT_EQ(Fields(lines[2])[8], "1");
    EXPECT_EQ(Fields(lines[3])[8], "0");
    EXPECT_EQ(Fields(lines[1])[9], "110");
}
