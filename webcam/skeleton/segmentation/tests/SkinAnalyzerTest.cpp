// The skin analyzer in place of the skin detector on a generated sequence with ground truth.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "outside_groundtruth_testing/GroundTruthSequence.h"
#include "framework/CCalibrationData.h"
#include "framework/CFrameData.h"
#include "infra/CImage.h"
#include "segmentation/CInputImagesPreparator.h"
#include "segmentation/CSkinAnalyzer.h"

namespace {

// Splits a line at its commas and skips fields that are empty or blank, so a trailing separator
// adds no value: "3, 0, 12, " gives 3, 0, 12. Any other field must start with a number, or
// std::stoi throws.
std::vector<int> Numbers(const std::string& line)
{
    std::vector<int> values;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, ',');) {
        if (field.find_first_not_of(' ') != std::string::npos) {
            values.push_back(std::stoi(field));
        }
    }
    return values;
}

}  // namespace

TEST(SkinAnalyzer, StatisticsSplitTheGradedMapByTheTrueSkin)
{
    GroundTruthSequence seq("skin01", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 4}}));
    CGroundTruth& truth = seq.Truth();
    ASSERT_EQ(truth.WritePackedSkinMaps(), 4);
    // Frame 3's map is cut short: that frame is skipped.
    std::filesystem::resize_file(seq.Dir() + "/GTMaps/GTskin01/GTskin01_GT_3_skin.bmp", 1000);
    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    CSkinAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    EXPECT_EQ(analyzer.LogFolder(), truth.m_outputFolder + "/SkinLOGS/SkinInfo_skin01/");
    std::vector<std::vector<int>> expected;
    for (int t = 0; t < 5; ++t) {   // frame 4 has no ground truth at all
        // The script has four frames, so the fifth pass shows frame 3's picture again under the
        // frame number 4.
        const scenegen::Frame rendered = seq.Generator().Render(std::min(t, 3));
        auto frame = std::make_shared<CFrameData>(t, t * 33);
        frame->SetCurrentState(STEADY);
        auto image = std::make_shared<CImage>(t, t * 33, 640, 480, 24, true, false);
        std::memcpy(image->m_data, rendered.rgb.data(), rendered.rgb.size());
        frame->SetOrigRGBImage(image);
        ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
        const scenegen::Box& face = rendered.truth.person.face;
        auto head = std::make_shared<CHead>();
        head->m_pos = CPointf(face.CentreX(), face.CentreY());
        head->m_halfWidth = face.Width() * 0.5f;
        head->m_halfHeight = (face.bottom - face.top) * 0.5f;
        frame->m_head = head;
        std::vector<int32_t> foreground;
        for (int p = 0; p < 320 * 240; ++p) {
            // p indexes a 320 x 240 image and the masks are 640 x 480, so row and column are
            // doubled: p = 321 is (1, 1) and reads mask entry 2 * 640 + 2 = 1282.
            if (rendered.truth.masks[(p / 320) * 2 * 640 + (p % 320) * 2] & scenegen::kMaskSilhouette) {
                foreground.push_back(p);
            }
        }
        frame->m_foregroundIndexes = foreground.data();
        frame->m_foregroundIndexesNum = static_cast<int32_t>(foreground.size());
        ASSERT_EQ(analyzer.ProcessFrame(frame), RC_OK);
        // The frame only borrows the vector's storage, and the vector is destroyed before the
        // frame at the end of the pass, so the pointer is cleared first.
        frame->m_foregroundIndexes = nullptr;
        // Both frames without usable ground truth must still return RC_OK above, but add no
        // expected line.
        if (t >= 3) {
            continue;
        }
        // Layout: the frame number, 256 counts for true skin by graded value, 256 for the other
        // foreground pixels, then five single values. A non-skin pixel graded 10 is counted at 1 +
        // 256 + 10 = 267.
        std::vector<int> line(1 + 512 + 5, 0);
        line[0] = t;
        // The grades come from the analyzer itself, so the test checks how they are split and
        // counted, not the grades.
        const uint8_t* graded = analyzer.Output().m_skinConfidenceMap->m_data;
        for (int32_t p : foreground) {
            const bool skin = rendered.truth.masks[(p / 320) * 2 * 640 + (p % 320) * 2] & scenegen::kMaskSkin;
            ++line[1 + (skin ? 0 : 256) + graded[p]];
        }
        const uint8_t* record = truth.FrameRecord(t);
        // Three single bytes of the frame's ground truth record are expected unchanged, in the
        // order 44, 140, 92.
        line[513] = record[44];
        line[514] = record[140];
        line[515] = record[92];
        const scenegen::JointTruth& headJoint = rendered.truth.person.joints[3];
        // Stored as 1 or 0. The joint is cut to whole pixels first, and a joint exactly on the box
        // edge counts as inside.
        line[516] = std::abs(static_cast<int>(headJoint.x) - head->m_pos.x) <= head->m_halfWidth &&
                    std::abs(static_cast<int>(headJoint.y) - head->m_pos.y) <= head->m_halfHeight;
        int skinInFace = 0;
        // The rectangle is narrower than the head box and starts below its top, in 640 x 480
        // pixels. A centre of (320, 100) with half sizes 40 and 50 gives x 288 to 352 and y 70 to
        // 150, ends excluded.
        const int x0 = static_cast<int>(head->m_pos.x - 0.8f * head->m_halfWidth);
        const int x1 = static_cast<int>(head->m_pos.x + 0.8f * head->m_halfWidth);
        const int y0 = static_cast<int>(head->m_pos.y - 0.6f * head->m_halfHeight);
        const int y1 = static_cast<int>(head->m_pos.y + head->m_halfHeight);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                skinInFace += (rendered.truth.masks[y * 640 + x] & scenegen::kMaskSkin) ? 1 : 0;
            }
        }
        // Whole percent, rounded down: 3000 skin pixels in 64 x 80 give 300000 / 5120 = 58. The
        // face box must not be empty, or this divides by zero.
        line[517] = 100 * skinInFace / ((x1 - x0) * (y1 - y0));
        expected.push_back(line);
    }
    const auto lines = ReadLines(analyzer.LogFolder() + "Skin_Stats.txt");
    // Exactly three lines means the file has no header and frames 3 and 4 left nothing; it also
    // keeps expected[i] in range.
    ASSERT_EQ(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Numbers(lines[i]), expected[i]);
    }
    EXPECT_EQ(expected[0][516], 1);    // the head joint lies in the face box
    EXPECT_GT(expected[0][517], 50);   // the face box is mostly skin
}

TEST(SkinAnalyzer, CalibrationLinesHoldTheLowerBonesOrTheMissingSkeleton)
{
    GroundTruthSequence seq("calib01", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 1}}));
    CSkinAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    // The calibration data is one shared instance, so the flag is put back to false below, or
    // later tests in the same process would inherit it.
    CCalibrationData::GetInstance().SetLongSleeve(true);
    auto frame = std::make_shared<CFrameData>(12, 400);
    frame->m_head = std::make_shared<CHead>();
    // The upper bone starts at (0, 0), a point that must not turn up in the log: only the elbow
    // and palm of the lower bone are written.
    auto arm = [](CPoint elbow, CPoint palm) {
        return std::make_shared<CLimb>(0, 0, std::make_shared<CBone>(CPoint(0, 0), elbow), std::make_shared<CBone>(elbow, palm), 0);
    };
    auto skeleton = std::make_shared<CSkeleton>();
    // The arm passed first ends up in the left columns and the second in the right ones, which
    // come first in the row.
    skeleton->Set(frame->m_head, arm(CPoint(100, 200), CPoint(90, 150)), arm(CPoint(300, 210), CPoint(310, 160)),
                  CPoint(200, 250), CPoint(200, 300));
    frame->m_skeleton = skeleton;
    EXPECT_EQ(analyzer.OnSuccessfulCalibration(frame), RC_OK);
    auto bare = std::make_shared<CFrameData>(13, 433);
    // Without a skeleton the call reports the missing object, yet it still writes the header line,
    // with no data row after it.
    EXPECT_EQ(analyzer.OnSuccessfulCalibration(bare), RC_MISSING_OBJECT);
    CCalibrationData::GetInstance().SetLongSleeve(false);
    const std::string header =
        "calibFrame\tisLongSleeve\trightPalmX\trightPalmY\trightElbowX\trightElbowY\tleftPalmX\tleftPalmY\tleftElbowX\tleftElbowY";
    const auto lines = ReadLines(analyzer.LogFolder() + "Skin_CalibJoints_and_SleeveType.txt");
    // Each of the two calls writes its own header, so the file holds header, row, header.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], "12\t1\t310\t160\t300\t210\t90\t150\t100\t200");
    EXPECT_EQ(lines[2], header);
}
