/*
 * Checks a flicker stabiliser on synthetic images, from its cosine basis up to whole banded
 * sequences. Some tests hand-feed one stage: measuring row changes into a mask, selecting
 * coefficients, or rebuilding an image from row offsets and that mask. Others go through
 * ProcessFrame, where the first frame becomes the reference and later frames are corrected toward
 * it. That reference is state, so tests that process frames build their own stabiliser. One helper
 * runs with the profiler on and changes the process's working directory meanwhile.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "segmentation/CFlickerStabilizer.h"
#include "infra/TimeMeas.h"
#include "segmentation/DctBasis.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace {

// 480 rows match the 640 x 480 images used here and three channels match their 24 bits per pixel.
// The buffer sizes written as 480 * 3 below depend on these two arguments.
CFlickerStabilizer MakeStabilizer()
{
    return CFlickerStabilizer(480, 3, 1, 50, 20, false);
}

TEST(DctBasis, IsOrthonormal)
{
    const int n = 480;
    const auto basis = MakeDctBasis(n);
    double worst = 0;
    // Just 69 of the 480 rows take the role of a, but each meets all rows b, which keeps the cubic
    // cost near 16 million products. The a == b case checks unit length, the others orthogonality.
    for (int a = 0; a < n; a += 7) {
        for (int b = 0; b < n; ++b) {
            double dot = 0;
            for (int j = 0; j < n; ++j) {
                dot += basis(a, j) * basis(b, j);
            }
            worst = std::max(worst, std::fabs(dot - (a == b ? 1.0 : 0.0)));
        }
    }
    EXPECT_LT(worst, 1e-12);
    EXPECT_NEAR(basis(0, 0), 1.0 / std::sqrt(480.0), 1e-15);
    EXPECT_EQ(basis.Rows(), n);
    EXPECT_EQ(basis.RowStride(), n);
    EXPECT_EQ(basis.ColumnStride(), 1);
}

TEST(FlickerStabilizer, OtherRowCountsMakeNoBuffers)
{
    // An unsupported row count shows up as a null reference, not as a failed construction. 240
    // rows pair with a width of 320, and one channel gives 8 bits per pixel.
    EXPECT_EQ(CFlickerStabilizer(100, 3, 1, 50, 20, false).Reference(), nullptr);
    const CFlickerStabilizer small(240, 3, 1, 50, 20, false);
    ASSERT_NE(small.Reference(), nullptr);
    EXPECT_EQ(small.Reference()->m_width, 320);
    EXPECT_EQ(CFlickerStabilizer(480, 1, 1, 50, 20, false).Reference()->m_bitsPerPixel, 8);
}

TEST(FlickerStabilizer, FirstFrameBecomesReferenceUnchanged)
{
    auto stabilizer = MakeStabilizer();
    auto frame = synth::LitFrame(1, 0.0, 50, 1.0 / 15000, 0.05);
    const auto before = synth::Copy(*frame);
    auto output = synth::NewImage(640, 480, 24);
    stabilizer.ProcessFrame(frame, output);
    EXPECT_EQ(std::memcmp(output->m_data, before->m_data, before->m_size), 0);
    EXPECT_EQ(std::memcmp(stabilizer.Reference()->m_data, before->m_data, before->m_size), 0);
}

TEST(FlickerStabilizer, StillSceneIsLeftAlone)
{
    auto stabilizer = MakeStabilizer();
    auto first = synth::LitFrame(1, 0.0, 50, 1.0 / 15000, 0.0);
    // Input and output are the same image, so this covers in-place use. The first frame comes back
    // unchanged, so the copy below equals the reference and each row difference is zero.
    stabilizer.ProcessFrame(first, first);
    auto second = synth::Copy(*first);
    stabilizer.ProcessFrame(second, second);
    EXPECT_EQ(std::memcmp(second->m_data, first->m_data, first->m_size), 0);
    for (int r = 0; r < 480 * 3; ++r) {
        ASSERT_EQ(stabilizer.RowOffsets()[r], 0);
    }
    // With no change there is no peak to pick, and the list falls back to coefficient 0 instead of
    // being empty.
    EXPECT_EQ(stabilizer.SelectCoefficients(stabilizer.Coefficients()).count, 1);
    EXPECT_EQ(stabilizer.SelectCoefficients(stabilizer.Coefficients()).index[0], 0);
}

// The stabiliser's timers that a profiled run writes, from the header of the profile file.
std::set<std::string> ProfiledStabilizerTimers(bool skipFirstChannel)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string pattern = testing::TempDir() + "/flickertimes_XXXXXX";
    // mkdtemp replaces the X characters inside the string, so pattern names the new folder from
    // here on. A failure returns before the working directory changes, which leaves nothing to
    // restore.
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "no scratch folder";
        return {};
    }
    // The profile file has a relative name and the loop below reads whatever the folder holds, so
    // the run needs an empty folder of its own.
    std::filesystem::current_path(pattern);
    EXPECT_EQ(TimeMeasInit(true, L"flicker.csv", TIME_MEAS_FILE_NEW), 0);
    CFlickerStabilizer stabilizer(480, 3, 1, 50, 20, skipFirstChannel);
    // One frame would not do: the first becomes the reference, and the second and third reach the
    // correction stages.
    for (uint32_t id = 1; id <= 3; ++id) {
        auto frame = synth::LitFrame(id, id / 30.0, 50, 1.0 / 15000, 0.05);
        stabilizer.ProcessFrame(frame, frame);
    }
    TimeMeasClose();
    std::string header;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::ifstream in(entry.path());
        std::getline(in, header);
    }
    std::set<std::string> timers;
    std::stringstream fields(header);
    for (std::string name; std::getline(fields, name, ',');) {
        if (name.rfind("CFlickerStabilizer::", 0) == 0) {
            timers.insert(name);
        }
    }
    // The folder is left before it is deleted, and later tests get their old working directory
    // back.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(pattern);
    return timers;
}

TEST(FlickerStabilizer, EveryCorrectedFrameClearsTheMaskUnderItsTimer)
{
    const std::set<std::string> expected = {
        "CFlickerStabilizer::CalcRowSumDiffsAndMask", "CFlickerStabilizer::Extract",
        "CFlickerStabilizer::ProcessFrame",           "CFlickerStabilizer::ReconstructImage",
        "CFlickerStabilizer::memcpy",                 "CFlickerStabilizer::memset"};
    for (const bool skipFirstChannel : {false, true}) {
        SCOPED_TRACE(skipFirstChannel);
        EXPECT_EQ(ProfiledStabilizerTimers(skipFirstChannel), expected);
    }
}

// One pixel per case in an otherwise empty row: whether it counts toward the row's change.
TEST(FlickerStabilizer, OnlyStillMidRangePixelsCount)
{
    // The limits are probed from both sides: 41 and 219 count while 30 and 230 do not, and a
    // change of 19 counts in either direction while 20 does not.
    struct Case {
        int reference;
        int current;
        bool counted;
    } const cases[] = {
        {100, 110, true}, {100, 90, true},  {30, 40, false},  {230, 220, false},
        {41, 41, true},   {219, 219, true}, {100, 120, false}, {120, 100, false},
        {100, 119, true}, {100, 81, true},
    };
    auto stabilizer = MakeStabilizer();
    auto reference = synth::NewImage(640, 480, 24);
    auto current = synth::NewImage(640, 480, 24);
    for (const Case& c : cases) {
        std::memset(reference->m_data, 0, reference->m_size);
        std::memset(current->m_data, 0, current->m_size);
        reference->m_data[3 * 5 + 1] = static_cast<uint8_t>(c.reference);   // row 0, pixel 5, green
        current->m_data[3 * 5 + 1] = static_cast<uint8_t>(c.current);
        // Starting at -1 makes a later 0.0 prove that a row without a counted pixel was written.
        // The differences are stored channel by channel, so green of row 0 is at 480 + 0, while
        // the mask is interleaved like the pixels.
        std::vector<double> diffs(3 * 480, -1.0);
        std::vector<uint8_t> mask(3 * 640 * 480, 0);
        stabilizer.CalcRowSumDiffsAndMask(*current, *reference, diffs.data(), mask.data());
        EXPECT_EQ(mask[3 * 5 + 1], c.counted ? 1 : 0) << c.reference << " -> " << c.current;
        EXPECT_DOUBLE_EQ(diffs[480 + 0], c.counted ? c.current - c.reference : 0.0);
        EXPECT_DOUBLE_EQ(diffs[0], 0.0);   // red: no still pixel in the row
    }
}

TEST(FlickerStabilizer, CorrectionIsClampedAndMasked)
{
    auto stabilizer = MakeStabilizer();
    auto current = synth::NewImage(640, 480, 24);
    auto output = synth::NewImage(640, 480, 24);
    // Offsets are interleaved as 3 * row + channel, unlike the row differences, and are
    // subtracted: 5 - 9 clamps to 0, 250 + 9 clamps to 255, and 100 - 4 gives 96.
    std::vector<int32_t> offsets(480 * 3, 0);
    std::vector<uint8_t> mask(3 * 640 * 480, 0);
    offsets[0] = 9;    // row 0 red
    offsets[1] = -9;   // row 0 green
    offsets[2] = 4;    // row 0 blue
    current->m_data[0] = 5;
    current->m_data[1] = 250;
    current->m_data[2] = 100;
    current->m_data[3] = 100;   // pixel 1 red, not in the mask
    // Pixel 1 shares the red offset 9 of row 0 but is left out of the mask, so it must stay 100
    // and not become 91.
    mask[0] = mask[1] = mask[2] = 1;
    stabilizer.ReconstructImage(*current, *stabilizer.Reference(), offsets.data(), mask.data(), *output);
    EXPECT_EQ(output->m_data[0], 0);
    EXPECT_EQ(output->m_data[1], 255);
    EXPECT_EQ(output->m_data[2], 96);
    EXPECT_EQ(output->m_data[3], 100);
}

TEST(FlickerStabilizer, SelectsPeakAndStrongNeighbours)
{
    struct Case {
        std::vector<std::pair<int, double>> coefficients;
        std::vector<int> expected;
    } const cases[] = {
        {{}, {0}},                                           // nothing: coefficient 0 only
        {{{7, 10.0}}, {7}},                                  // a lone peak
        {{{7, -10.0}, {8, 9.0}}, {7, 8}},                    // energy split with the next
        {{{7, 10.0}, {6, 9.0}}, {7, 6}},                     // with the previous
        {{{7, 10.0}, {6, 9.0}, {8, 9.0}}, {7, 6, 8}},        // both sides
        {{{7, 10.0}, {0, 1000.0}}, {7}},                     // the mean is never judged
        {{{7, 10.0}, {12, 10.0}}, {7}},                      // first of equal peaks
    };
    auto stabilizer = MakeStabilizer();
    for (const Case& c : cases) {
        std::vector<double> coefficients(480, 0.0);
        for (int k = 1; k < 50; ++k) {
            // Beside a peak of 10 this floor is too weak to bring a neighbour in, while 9 is
            // strong enough. The peak is judged by magnitude and listed first, then the previous
            // neighbour, then the next.
            coefficients[k] = (k % 2 ? 0.01 : -0.01);   // small floor everywhere
        }
        if (c.coefficients.empty()) {
            std::fill(coefficients.begin(), coefficients.end(), 0.0);
        }
        for (const auto& [k, v] : c.coefficients) {
            coefficients[k] = v;
        }
        const auto list = stabilizer.SelectCoefficients(coefficients.data());
        ASSERT_EQ(list.count, static_cast<int>(c.expected.size()));
        for (int i = 0; i < list.count; ++i) {
            EXPECT_EQ(list.index[i], c.expected[i]);
        }
    }
}

// Bands of a rolling-shutter camera under a lamp: the stabilised frames keep the first frame's
// band pattern, so the row profile changes much less from frame to frame. The correction keeps the
// peak cosine and its neighbours only, and bands that roll between frames leak into many cosines,
// so part of the change stays: measured here at about 45 % (50 Hz at 30 fps) and 40 % (60 Hz at
// 25 fps) of the uncorrected change.
struct Lighting {
    const char* name;
    double mainsHz;
    double fps;
};

class BandedSequence : public testing::TestWithParam<Lighting> {};

TEST_P(BandedSequence, BandsAreRemovedToASmallResidual)
{
    const Lighting light = GetParam();
    const double lineTime = 1.0 / (light.fps * 500.0);
    auto stabilizer = MakeStabilizer();
    std::shared_ptr<CImage> previousInput, previousOutput;
    double inputChange = 0, outputChange = 0;
    int pairs = 0;
    for (uint32_t f = 0; f < 12; ++f) {
        auto frame = synth::LitFrame(f, f / light.fps, light.mainsHz, lineTime, 0.05);
        // The input is copied first because ProcessFrame overwrites the frame in place.
        const auto input = synth::Copy(*frame);
        stabilizer.ProcessFrame(frame, frame);
        if (previousInput) {
            inputChange += synth::BandChange(*input, *previousInput);
            outputChange += synth::BandChange(*frame, *previousOutput);
            ++pairs;
        }
        previousInput = input;
        previousOutput = frame;
    }
    inputChange /= pairs;
    outputChange /= pairs;
    RecordProperty("input_band_change", std::to_string(inputChange));
    RecordProperty("output_band_change", std::to_string(outputChange));
    // Without real bands in the input the ratio below would prove nothing about their removal.
    EXPECT_GT(inputChange, 3.0);
    EXPECT_LT(outputChange, 0.55 * inputChange) << "input " << inputChange << " output " << outputChange;
}

// GoogleTest builds the test names from the name field, so a new entry needs a unique name of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Mains, BandedSequence,
                         testing::Values(Lighting{"50Hz_30fps", 50.0, 30.0}, Lighting{"60Hz_25fps", 60.0, 25.0}),
                         [](const testing::TestParamInfo<Lighting>& info) { return info.param.name; });

} // namespace
