// The warning manager analyzer's table and bitmaps over a generated sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CWarningManagerAnalyzer.h"
#include "outside_groundtruth_testing/GroundTruthSequence.h"
#include "infra/CImage.h"

namespace {

// The copy takes a fixed 76800 bytes whatever the vector's size, so the caller must pass at least
// that many, laid out as 240 rows of 320 with no padding.
ImagePtr Qvga(const std::vector<uint8_t>& pixels)
{
    auto image = std::make_shared<CImage>(0, 0, 320, 240, 8, true, false);
    std::memcpy(image->m_data, pixels.data(), 320 * 240);
    return image;
}

// An empty field between two tabs is kept, which keeps column numbers stable, but a tab at the
// very end of the line adds no field.
std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string f; std::getline(in, f, '\t');) {
        fields.push_back(f);
    }
    return fields;
}

}  // namespace

TEST(WarningManagerAnalyzer, OneLinePerFrameAndBitmapsEveryFiftieth)
{
    GroundTruthSequence seq("warn01", GroundTruthSequence::Setup({{scenegen::Script::HoldPsi, 2}}));
    const scenegen::Frame rendered = seq.Generator().Render(1);
    const auto grey = scenegen::ToGrey(rendered.rgb);
    const auto luma = Qvga(scenegen::Halve(grey, 640, 480));
    std::vector<uint8_t> fgPixels(320 * 240);
    for (int p = 0; p < 320 * 240; ++p) {
        // The mask is sampled at the top-left pixel of each 2 x 2 block, not averaged, so the
        // result stays strictly 0 or 255. Pixel 321 is row 1, column 1, and reads mask index 1 x 2
        // x 640 + 1 x 2 = 1282.
        fgPixels[p] = (rendered.truth.masks[(p / 320) * 2 * 640 + (p % 320) * 2] & scenegen::kMaskSilhouette) ? 255 : 0;
    }
    const auto fg = Qvga(fgPixels);
    const auto empty = Qvga(std::vector<uint8_t>(320 * 240, 0));
    auto colour = std::make_shared<CImage>(0, 0, 640, 480, 32, true, true);
    for (int p = 0; p < 640 * 480; ++p) {
        std::memcpy(colour->m_data + 4 * p, &rendered.rgb[3 * p], 3);
        // The fourth byte gets a value of its own, so a reduction that stepped 3 bytes per pixel
        // would mix it into the averages checked at the end.
        colour->m_data[4 * p + 3] = 99;
    }
    auto head = std::make_shared<CHead>();
    head->m_pos = CPointf(rendered.truth.person.face.CentreX(), rendered.truth.person.face.CentreY());
    head->m_halfWidth = 20.0f;
    head->m_halfHeight = 25.5f;

    const std::string folder = seq.Truth().m_outputFolder + "/WarningManagerAnalyzer";
    {
        // The inner scope destroys the analyzer before its text file and bitmaps are read back.
        CWarningManagerAnalyzer analyzer;
        ASSERT_EQ(analyzer.Init(), RC_OK);
        EXPECT_EQ(analyzer.BaseName(), "GT_warn01");
        for (uint32_t id = 0; id <= 100; ++id) {
            analyzer.SetFrameId(id);
            CWarningManagerInput& in = analyzer.Input();
            in.m_frameId = id;
            in.m_timestamp = id * 33;
            in.m_yQVGA = luma;
            // Frame 3 alone has an empty foreground, and only even frames have a head; the lines
            // checked below are picked to hit each case.
            in.m_fgdMapB = id == 3 ? empty : fg;
            in.m_head = id % 2 == 0 ? head : nullptr;
            in.m_image = colour;
            in.m_searchBlocksNum = 8;
            EXPECT_EQ(analyzer.Process(), RC_OK);
        }
    }
    std::ifstream in(folder + "/GT_warn01_WarningManagerAnalysis.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // One header line plus frames 0 to 100.
    ASSERT_EQ(lines.size(), 102u);
    EXPECT_EQ(lines[0], "Frame#\tFgd mean\tFgd std\tHead mean\tHead std \thead x \thead y \thead width \thead height\tisWarningOn");
    // The statistics counted directly.
    double n = 0, s = 0, q = 0;
    for (int p = 0; p < 320 * 240; ++p) {
        if (fgPixels[p]) {
            n += 1;
            s += luma->m_data[p];
            q += double(luma->m_data[p]) * luma->m_data[p];
        }
    }
    const double mean = s / n;
    // The factor n / (n - 1) turns the population variance into the sample variance, so the scene
    // must have at least two foreground pixels.
    const double deviation = std::sqrt(n / (n - 1) * (q / n - mean * mean));
    // The 1 skips the header, so frame 10 is at index 11.
    const auto even = Split(lines[1 + 10]);
    ASSERT_EQ(even.size(), 10u);
    EXPECT_EQ(even[0], "10");
    EXPECT_NEAR(std::stod(even[1]), mean, 0.01);
    EXPECT_NEAR(std::stod(even[2]), deviation, 0.05);
    // The head mean and deviation columns hold -1 even though this frame has a head.
    EXPECT_EQ(even[3], "-1");
    EXPECT_EQ(even[4], "-1");
    EXPECT_NEAR(std::stod(even[5]), head->m_pos.x, 0.01);
    EXPECT_NEAR(std::stod(even[6]), head->m_pos.y, 0.01);
    // Full sizes are written, not halves: 2 x 20 = 40 and 2 x 25.5 = 51.
    EXPECT_EQ(even[7], "40");
    EXPECT_EQ(even[8], "51");
    const auto odd = Split(lines[1 + 11]);
    // Fields 3 to 8 are the six head columns; the range leaves out the frame number, the two
    // foreground statistics and the last column.
    EXPECT_EQ(std::vector<std::string>(odd.begin() + 3, odd.end() - 1),
              (std::vector<std::string>{"-1", "-1", "-1", "-1", "-1", "-1"}));
    const auto none = Split(lines[1 + 3]);
    EXPECT_EQ(none[1], "0");
    EXPECT_EQ(none[2], "0");
    for (uint32_t id : {0u, 49u, 50u, 51u, 100u}) {
        const bool expected = id % 50 == 0;
        for (const char* tag : {"_fg_", "_OrigY_", "_Y_", "_OrigRgb_", "_Rgb_"}) {
            EXPECT_EQ(std::filesystem::exists(folder + "/GT_warn01" + tag + std::to_string(id) + ".bmp"), expected)
                << tag << id;
        }
    }
    // The 32-bit frame is halved with its own layout: the bitmap's top-left pixel (last row of the
    // file, bytes B, G, R) is the mean of the frame's top-left 2 x 2 block.
    std::ifstream bmp(folder + "/GT_warn01_OrigRgb_50.bmp", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(bmp)), std::istreambuf_iterator<char>());
    ASSERT_GE(file.size(), 54u + 320 * 240 * 3);
    // Rows are stored bottom-up after a 54-byte header, so the top row comes last: 54 + 239 x 960
    // = 229494.
    const size_t topLeft = 54 + 239 * 320 * 3;
    for (int c = 0; c < 3; ++c) {
        const int sum = rendered.rgb[c] + rendered.rgb[3 + c] + rendered.rgb[640 * 3 + c] + rendered.rgb[641 * 3 + c];
        // The index 2 - c reverses the colour order, and the integer division truncates the mean
        // as the reduction must.
        EXPECT_EQ(file[topLeft + 2 - c], sum / 4) << c;
    }
}

TEST(WarningManagerAnalyzer, ForegroundStatisticsEdgeCases)
{
    CImage luma(0, 0, 320, 240, 8, true, true);
    CImage fg(0, 0, 320, 240, 8, true, true);
    // Starting at -1 shows that an empty foreground writes zeros and does not leave the outputs
    // alone.
    float mean = -1, deviation = -1;
    CWarningManagerAnalyzer::CalcFgdStats(luma, fg, mean, deviation);
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(deviation, 0.0f);
    luma.m_data[5] = 90;
    fg.m_data[5] = 255;   // one pixel: no sample deviation, 0
    CWarningManagerAnalyzer::CalcFgdStats(luma, fg, mean, deviation);
    EXPECT_EQ(mean, 90.0f);
    EXPECT_EQ(deviation, 0.0f);
    luma.m_data[6] = 100;
    // A mask value of 1 counts as much as 255. For 90 and 100 the mean is 95 and the sample
    // variance is (25 + 25) / 1 = 50.
    fg.m_data[6] = 1;
    CWarningManagerAnalyzer::CalcFgdStats(luma, fg, mean, deviation);
    EXPECT_EQ(mean, 95.0f);
    EXPECT_NEAR(deviation, std::sqrt(50.0f), 1e-4);
}
