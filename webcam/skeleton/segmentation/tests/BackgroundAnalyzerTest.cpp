// The background analyzer in place of the extractor on a generated sequence with ground truth.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "outside_groundtruth_testing/GroundTruthSequence.h"
#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "infra/CImage.h"
#include "segmentation/BackgroundAnalyzer.h"
#include "segmentation/CInputImagesPreparator.h"

namespace {

// Copies a rendered RGB buffer into a new 640 x 480 image with 24 bits per pixel. The copy length
// comes from the vector, so rgb must hold no more than 640 * 480 * 3 = 921600 bytes.
std::shared_ptr<CImage> AnalyzerRgbImage(const std::vector<uint8_t>& rgb, uint32_t frame)
{
    auto image = std::make_shared<CImage>(frame, frame * 33, 640, 480, 24, true, false);
    std::memcpy(image->m_data, rgb.data(), rgb.size());
    return image;
}

// Draws filled squares of value 1 into a 320 x 240 map with one byte per pixel, each given by its
// top-left corner. Nothing is clipped, so x0 + side must stay within 320 and y0 + side within 240.
CImage SquaresMap(const std::vector<std::pair<int, int>>& squares, int side)
{
    CImage map(0, 0, 320, 240, 8, true, true);
    for (const auto& [x0, y0] : squares) {
        for (int y = y0; y < y0 + side; ++y) {
            for (int x = x0; x < x0 + side; ++x) {
                map.m_data[y * 320 + x] = 1;
            }
        }
    }
    return map;
}

}  // namespace

TEST(BackgroundAnalyzer, OneLinePerFrameWithGroundTruthAndCountsOfTheMasks)
{
    // Frames 0..15 empty room, then the player walks in; ground truth exists for frames 0..23.
    GroundTruthSequence seq("walk01", GroundTruthSequence::Setup({{scenegen::Script::EmptyRoom, 16},
                                                                  {scenegen::Script::Enter, 8}}));
    CGroundTruth& truth = seq.Truth();
    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    BackgroundAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    // Frames come from this second rendering of the same setup, which supplies both the picture
    // and the masks the expected numbers are counted from.
    scenegen::RenderedSequence rendered(seq.Generator().Setup());   // each frame is read twice
    const int frames = 26;   // the last two have no ground truth
    std::vector<std::array<int, 7>> expected;
    for (int t = 0; t < frames; ++t) {
        auto frame = std::make_shared<CFrameData>(t, t * 33);
        frame->SetCurrentState(BACKGROUND);
        // The script has 16 + 8 = 24 frames, so frames 24 and 25 repeat the picture of frame 23
        // under their own ids.
        frame->SetOrigRGBImage(AnalyzerRgbImage(rendered.At(std::min(t, 23)).rgb, t));
        ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
        ASSERT_EQ(analyzer.ProcessFrame(frame), RC_OK);
        // Frames 24 and 25 are still put through the analyzer, but nothing is expected of them.
        // The line count at the end shows that they added no line.
        if (t > 23) {
            continue;
        }
        // The direct count on the same masks.
        const std::vector<uint8_t>& masks = rendered.At(t).truth.masks;
        const uint8_t* fg = frame->m_fgdMapB->m_data;
        int gt = 0, fn = 0, fp = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                // The mask is 640 wide and the foreground map 320, so each map pixel is compared
                // with the top-left mask pixel of its 2 x 2 block. Map pixel (10, 5) reads mask
                // index 2 * 5 * 640 + 20 = 6420.
                const bool g = (masks[2 * y * 640 + 2 * x] & scenegen::kMaskSilhouette) != 0;
                const bool f = fg[y * 320 + x] != 0;
                gt += g ? 1 : 0;
                fn += g && !f ? 1 : 0;
                fp += !g && f ? 1 : 0;
            }
        }
        // The maps must carry this frame's id; otherwise the erosion counts below could be taken
        // from an earlier frame's maps.
        ASSERT_TRUE(analyzer.FalseNegativeMap() && analyzer.FalseNegativeMap()->m_frameId == static_cast<uint32_t>(t));
        const int fnE = BackgroundAnalyzer::ErosionsUntilEmpty(*analyzer.FalseNegativeMap(), fn);
        const int fpE = BackgroundAnalyzer::ErosionsUntilEmpty(*analyzer.FalsePositiveMap(), fp);
        // Both percentages are relative to the ground truth silhouette and truncated: gt 3000 and
        // fn 50 give 5000 / 3000 = 1. The false positive figure can therefore pass 100. While the
        // room is empty gt is 0, and 0 is expected instead of a division.
        expected.push_back({t, gt ? fn * 100 / gt : 0, gt ? fp * 100 / gt : 0, fn, fp, fnE, fpE});
        // The player has to be in view by the last checked frame, or the whole comparison could
        // pass on empty masks.
        if (t == 23) {
            EXPECT_GT(gt, 1000);
        }
    }
    const auto lines = ReadLines(truth.m_outputFolder + "/GT_walk01_GT_BackgroundAnalysis.txt");
    // One header line plus one line for each of the 24 frames with ground truth.
    ASSERT_EQ(lines.size(), expected.size() + 1);
    EXPECT_EQ(lines[0], "Frame#\tFN percentage\tFP percentage\tFN#\tFP#\tFN Erosions\tFP Erosions");
    for (size_t i = 0; i < expected.size(); ++i) {
        std::ostringstream line;
        for (size_t k = 0; k < 7; ++k) {
            line << (k ? "\t" : "") << expected[i][k];
        }
        EXPECT_EQ(lines[i + 1], line.str());
    }
    // The error maps went to the map files, one per analysed frame.
    std::vector<uint8_t> back(76800);
    // 76800 is 320 * 240, one byte per map pixel. The analyzer's maps are compared with the stored
    // frame 23 although two more frames were processed since, so frames without ground truth must
    // leave the maps as they were.
    ASSERT_TRUE(truth.ReadBinaryMap(truth.m_outputFolder + "/GT_walk01_GT_FNmaps.bff", 23, back.data(), 76800));
    EXPECT_EQ(0, std::memcmp(back.data(), analyzer.FalseNegativeMap()->m_data, 76800));
    ASSERT_TRUE(truth.ReadBinaryMap(truth.m_outputFolder + "/GT_walk01_GT_FPmaps.bff", 23, back.data(), 76800));
    EXPECT_EQ(0, std::memcmp(back.data(), analyzer.FalsePositiveMap()->m_data, 76800));
    // Frame 24 had no ground truth, so no map may be stored under its number.
    EXPECT_FALSE(truth.ReadBinaryMap(truth.m_outputFolder + "/GT_walk01_GT_FPmaps.bff", 24, back.data(), 76800));
}

TEST(BackgroundAnalyzer, ErosionsGiveHalfTheThickestRegionRoundedUp)
{
    struct Case {
        std::vector<std::pair<int, int>> squares;
        int side;
        int erosions;
    };
    // Each erosion takes one pixel off every side of a square: side 5 shrinks to 3, to 1, to
    // nothing, which is 3 steps, and side 2 vanishes in one. In the corner only two sides shrink,
    // so side 5 goes 4, 3, 2, 1, 0 in 5 steps. Several regions shrink together, so two squares of
    // side 3 need the same 2 steps as one.
    for (const Case& c : {Case{{{100, 100}}, 1, 1}, Case{{{100, 100}}, 2, 1}, Case{{{100, 100}}, 5, 3},
                          Case{{{0, 0}}, 5, 5},          // in the corner the border does not erode
                          Case{{{10, 10}, {200, 200}}, 3, 2}}) {
        const CImage map = SquaresMap(c.squares, c.side);
        // The second argument is the number of set pixels in the map. This product is right only
        // while the squares of a case don't overlap.
        const int count = static_cast<int>(c.squares.size()) * c.side * c.side;
        EXPECT_EQ(BackgroundAnalyzer::ErosionsUntilEmpty(map, count), c.erosions) << c.side;
    }
    // An empty map needs no erosion at all; the side of 1 has no effect without squares.
    EXPECT_EQ(BackgroundAnalyzer::ErosionsUntilEmpty(SquaresMap({}, 1), 0), 0);
}

TEST(BackgroundAnalyzer, AnUnwritableResultsFolderIsLoggedOnceAndItsLinesSkipped)
{
    GroundTruthSequence seq("walk02", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 3}}));
    CGroundTruth& truth = seq.Truth();
    // The parent folder "missing" does not exist either, so a results file cannot be opened at
    // this path.
    truth.m_outputFolder = seq.Dir() + "/missing/folder";
    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    BackgroundAnalyzer analyzer;
    ASSERT_EQ(analyzer.Init(), RC_OK);
    LogCapture capture(LogLevel::Warning);
    for (int t = 0; t < 3; ++t) {
        auto frame = std::make_shared<CFrameData>(t, t * 33);
        frame->SetCurrentState(BACKGROUND);
        frame->SetOrigRGBImage(AnalyzerRgbImage(seq.Generator().Render(t).rgb, t));
        ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
        // Failing to write results must not fail the frame: the return code stays RC_OK for all
        // three.
        EXPECT_EQ(analyzer.ProcessFrame(frame), RC_OK);
    }
    EXPECT_EQ(capture.Count("Cannot create the results file", LogLevel::Error), 1u);
}

TEST(BackgroundAnalyzer, GroundTruthFolderSettingAndSequenceNamesThatAreNoFileNames)
{
    GroundTruthSequence seq("walk03", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 2}}));
    CGroundTruth& truth = seq.Truth();
    const std::string results = truth.m_outputFolder + "/GT_walk03_GT_BackgroundAnalysis.txt";
    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    // Each call initialises the analyzer it is given and sends the same two frames through it,
    // while the preparator is shared by all runs. A failed ASSERT leaves only this lambda, not the
    // test.
    const auto run = [&](BackgroundAnalyzer& analyzer) {
        ASSERT_EQ(analyzer.Init(), RC_OK);
        for (int t = 0; t < 2; ++t) {
            auto frame = std::make_shared<CFrameData>(t, t * 33);
            frame->SetCurrentState(BACKGROUND);
            frame->SetOrigRGBImage(AnalyzerRgbImage(seq.Generator().Render(t).rgb, t));
            ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
            EXPECT_EQ(analyzer.ProcessFrame(frame), RC_OK);
        }
    };
    // The recording replayed from elsewhere: beside it there is no ground truth ...
    truth.m_recordingPath = seq.Dir() + "/elsewhere/GT_walk03.avi";
    {
        BackgroundAnalyzer analyzer;
        run(analyzer);
        EXPECT_TRUE(ReadLines(results).empty());
    }
    // ... the folder setting finds it.
    {
        BackgroundAnalyzer analyzer;
        analyzer.SetGroundTruthFolder(seq.Dir());
        run(analyzer);
        // The header and one line for each of the two frames.
        EXPECT_EQ(ReadLines(results).size(), 3u);
    }
    // A sequence name that is no single file name is refused, and nothing is read.
    truth.m_recordingPath = seq.Dir() + "/...avi";
    truth.m_groundTruthFilePath = seq.TruthPath();
    LogCapture capture(LogLevel::Warning);
    BackgroundAnalyzer analyzer;
    run(analyzer);
    EXPECT_EQ(capture.Count("is not a file name", LogLevel::Warning), 2u);
    // The path set before the run must survive it, which shows that the refused name did not
    // replace it.
    EXPECT_EQ(truth.m_groundTruthFilePath, seq.TruthPath());
}
