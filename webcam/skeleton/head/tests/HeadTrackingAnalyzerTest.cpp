// The head-tracking analyzer writes one line per processed frame under the log root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "outside_groundtruth_testing/GroundTruthSequence.h"
#include "framework/CFrameData.h"
#include "head/CHeadTrackingAnalyzer.h"
#include "infra/CImage.h"
#include "segmentation/CInputImagesPreparator.h"

// Runs generated frames through the image preparator and then the analyzer, and compares the text
// file left under the log root with the expected lines. The preparator has to process a frame
// before the analyzer sees it.
TEST(HeadTrackingAnalyzer, OneLinePerFrameAfterTheHeader)
{
    GroundTruthSequence seq("walk_01", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 3}}));
    CGroundTruth& truth = seq.Truth();
    // Set before the analyzer's Init, which takes the clip name walk_01 from this path.
    truth.m_recordingPath = seq.Dir() + "/walk_01.avi";
    CInputImagesPreparator preparator;
    ASSERT_EQ(preparator.Init(), RC_OK);
    {
        // The inner scope destroys the analyzer before the file is read, so everything it wrote
        // has reached the disk.
        CHeadTrackingAnalyzer analyzer;
        ASSERT_EQ(analyzer.Init(), RC_OK);
        EXPECT_EQ(analyzer.ClipName(), "walk_01");
        // Ids start at 7 to show that the lines carry frame ids and not a running count from 0.
        for (uint32_t id : {7u, 8u, 9u}) {
            auto frame = std::make_shared<CFrameData>(id, id * 33);
            auto image = std::make_shared<CImage>(id, id * 33, 640, 480, 24, true, false);
            const auto rgb = seq.Generator().Render(static_cast<int>(id - 7)).rgb;
            std::memcpy(image->m_data, rgb.data(), rgb.size());
            frame->SetOrigRGBImage(image);
            frame->SetCurrentState(STEADY);
            ASSERT_EQ(preparator.ProcessFrame(frame), RC_OK);
            analyzer.ProcessFrame(frame);
        }
    }
    std::ifstream in(truth.m_logRoot + "/HeadTrackingAnalyzer/walk_01_HeadTrackingAnalysis.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "Frame#\n7\n8\n9\n");
}

TEST(HeadTrackingAnalyzer, DestroyedWithoutInitWritesNothing)
{
    GroundTruthSequence seq("idle", GroundTruthSequence::Setup({{scenegen::Script::EmptyRoom, 1}}));
    { CHeadTrackingAnalyzer analyzer; }
    // Even the folder must be missing: creating and destroying an analyzer leaves no trace on
    // disk.
    EXPECT_FALSE(std::filesystem::exists(seq.Truth().m_logRoot + "/HeadTrackingAnalyzer"));
}
