// The edge-map stage: low-pass, responses, suppression window and its frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/kernels/EdgeKernels.h"
#include "infra/TimeMeas.h"
#include "limbs/CSobelNMS.h"
#include "tests/LimbTestFrames.h"

using namespace limbtest;

namespace {

// Runs one frame with the given planes; the distance state is taken as given when there is no
// earlier frame.
struct SobelRun {
    CSobelNMS stage;
    // Init comes before the distance state is set. A constructor cannot use the ASSERT macros,
    // which return from the function, so a failed Init is reported here without ending the test.
    explicit SobelRun(int32_t distanceState = 1)
    {
        EXPECT_EQ(stage.Init(), RC_OK);
        stage.Input().m_distanceState = distanceState;
    }
    std::shared_ptr<CFrameData> Run(const std::vector<uint8_t>& y, const std::vector<uint8_t>& cr, uint32_t id = 1)
    {
        auto frame = Frame(id);
        frame->m_yQVGA = Plane(y);
        frame->m_crQVGA = Plane(cr);
        EXPECT_EQ(stage.ProcessFrame(frame), RC_OK);
        return frame;
    }
};

// A probe that sets the responses directly and runs the suppression alone.
class SuppressionProbe : public CSobelNMS {
public:
    // Clears all planes first, because responses of an earlier call would otherwise leave edges in
    // maps that are not under test. The accessor is const, so the casts are needed to write, and
    // responses must hold no more than one plane.
    void Suppress(int32_t maskSize, int map, const std::vector<int16_t>& responses)
    {
        for (int i = 0; i < kNumEdgeMaps; ++i) {
            int16_t* plane = const_cast<int16_t*>(Response(i));
            std::fill(plane, plane + kQvgaPixels, 0);
        }
        std::copy(responses.begin(), responses.end(), const_cast<int16_t*>(Response(map)));
        nonMaximalSuppressionWithMask(maskSize);
    }
    const CSobelNMSOutput& Out() { return Outputs(); }
};

// Gives the output's images the index order of the responses and of m_edgeMaps: even for luma, odd
// for Cr, in the directions X, Y, F, B. The pointer stays valid as long as the output holds its
// image, since the local array ends with the call.
const uint8_t* MapData(const CSobelNMSOutput& out, int i)
{
    const ImagePtr maps[kNumEdgeMaps] = {out.m_edgeX, out.m_edgeXCr, out.m_edgeY, out.m_edgeYCr,
                                         out.m_edgeF, out.m_edgeFCr, out.m_edgeB, out.m_edgeBCr};
    return maps[i]->m_data;
}

int CountSet(const uint8_t* map)
{
    return static_cast<int>(std::count(map, map + kQvgaPixels, 255));
}

} // namespace

TEST(SobelNMS, StepEdgeKeepsTheLaterOfTwoEqualMaxima)
{
    constexpr int k = 100;
    std::vector<uint8_t> y = Flat(0);
    for (int r = 0; r < kQvgaHeight; ++r) {
        std::fill(y.begin() + r * kQvgaWidth + k, y.begin() + (r + 1) * kQvgaWidth, 200);
    }
    SobelRun run(0);   // mask 3
    auto frame = run.Run(y, Flat(128));
    const uint8_t* smoothed = run.stage.Smoothed(1);
    // The low-pass weights are 1/4, 1/2, 1/4. Just left of the step that is 200 / 4 = 50, and just
    // right of it 200 / 2 + 200 / 4 = 150.
    EXPECT_EQ(smoothed[120 * kQvgaWidth + k - 1], 50);
    EXPECT_EQ(smoothed[120 * kQvgaWidth + k], 150);
    const int16_t* x1 = run.stage.Response(0);
    // With equal rows the response is 4 times the right minus the left neighbour. The smoothed row
    // reads 0, 50, 150, 200 from column 98 on, so column 99 gives 4 * (150 - 0) = 600 and column
    // 100 gives 4 * (200 - 50) = 600.
    const int expected[4] = {200, 600, 600, 200};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(x1[120 * kQvgaWidth + k - 2 + i], expected[i]) << i;
    }
    const uint8_t* edges = frame->m_edgeMaps[0]->m_data;
    for (int r = 0; r < kQvgaHeight; ++r) {
        for (int c = 0; c < kQvgaWidth; ++c) {
            // Of the equal maxima at 99 and 100 the later column is kept. The first and last row
            // stay empty because the window of 3 does not fit there.
            const bool inside = r >= 1 && r <= kQvgaHeight - 2 && c == k;
            ASSERT_EQ(edges[r * kQvgaWidth + c], inside ? 255 : 0) << r << "," << c;
        }
    }
    // The flat Cr plane has no edge; the frame shares the output's maps.
    EXPECT_EQ(CountSet(frame->m_edgeMaps[1]->m_data), 0);
    EXPECT_EQ(frame->m_edgeMaps[0], run.stage.Output().m_edgeX);
}

TEST(SobelNMS, ThresholdIsStrictPerMap)
{
    const int thresholds[kNumEdgeMaps] = {30, 8, 30, 8, 30, 15, 30, 15};
    SuppressionProbe probe;
    ASSERT_EQ(probe.Init(), RC_OK);
    for (int map = 0; map < kNumEdgeMaps; ++map) {
        SCOPED_TRACE(map);
        // A single response among zeros is a maximum in any direction, so the threshold alone
        // decides. With 30, a response of 30 is dropped and 31 is kept as the one pixel set in the
        // map.
        for (int delta : {0, 1}) {
            std::vector<int16_t> responses(kQvgaPixels, 0);
            responses[120 * kQvgaWidth + 160] = static_cast<int16_t>(thresholds[map] + delta);
            probe.Suppress(3, map, responses);
            EXPECT_EQ(MapData(probe.Out(), map)[120 * kQvgaWidth + 160], delta == 0 ? 0 : 255);
            EXPECT_EQ(CountSet(MapData(probe.Out(), map)), delta);
        }
    }
}

TEST(SobelNMS, MaskSizeFollowsThePreviousFramesDistanceState)
{
    // States below 0 share the middle window of 5 with states 1 and 2; state 0 has the smallest
    // window and states from 3 on the largest.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 5}, {0, 3}, {1, 5}, {2, 5}, {3, 7}, {4, 7}};
    for (const auto& [state, mask] : cases) {
        EXPECT_EQ(CSobelNMS::MaskSize(state), mask) << state;
    }
    // The second frame takes the distance state stored in the first.
    SobelRun run(2);
    auto first = run.Run(Flat(0), Flat(0), 1);
    EXPECT_EQ(run.stage.Input().m_distanceState, 2);
    // Written after the first frame has been processed, yet it takes effect for the second. The
    // stage therefore looks at the earlier frame's value when the next one arrives, and later
    // stages can still set it in between.
    first->m_currDistanceState = -1;
    run.Run(Flat(0), Flat(0), 2);
    EXPECT_EQ(run.stage.Input().m_distanceState, -1);
}

TEST(SobelNMS, BorderOfTheWindowIsClearedAndFlatImagesGiveNoEdges)
{
    for (int state : {0, 1, 3}) {
        SCOPED_TRACE(state);
        // Half the window without its centre: 1, 2 or 3 pixels for windows of 3, 5 and 7. Nearer
        // to the border than this the window does not fit, so those pixels must be 0.
        const int d = (CSobelNMS::MaskSize(state) - 1) / 2;
        SobelRun run(state);
        auto frame = run.Run(Noise(7), Noise(8));
        int inside = 0;
        for (int i = 0; i < kNumEdgeMaps; ++i) {
            const uint8_t* map = frame->m_edgeMaps[i]->m_data;
            for (int r = 0; r < kQvgaHeight; ++r) {
                for (int c = 0; c < kQvgaWidth; ++c) {
                    const bool border = r < d || r >= kQvgaHeight - d || c < d || c >= kQvgaWidth - d;
                    if (border) {
                        ASSERT_EQ(map[r * kQvgaWidth + c], 0) << i << " " << r << "," << c;
                    } else {
                        inside += map[r * kQvgaWidth + c] != 0;
                    }
                }
            }
        }
        // Noise has to leave plenty of edges inside, or the border check would also pass on empty
        // maps.
        EXPECT_GT(inside, 1000);
        // A flat frame afterwards clears every map of the next record.
        for (int id = 2; id <= 4; ++id) {
            auto flat = run.Run(Flat(77), Flat(140), static_cast<uint32_t>(id));
            for (int i = 0; i < kNumEdgeMaps; ++i) {
                EXPECT_EQ(CountSet(flat->m_edgeMaps[i]->m_data), 0) << i;
            }
        }
    }
}

TEST(SobelNMS, ResponsesMatchOpenCVAndTheMapsTheReferenceKernels)
{
    SobelRun run(1);
    auto frame = run.Run(Noise(21), Noise(22));
    for (int source = 1; source <= 2; ++source) {
        SCOPED_TRACE(source);
        // Wraps the stage's plane without copying it. The cast is needed because cv::Mat takes a
        // non-const pointer, and the data is only read here.
        const cv::Mat smoothed(kQvgaHeight, kQvgaWidth, CV_8UC1, const_cast<uint8_t*>(run.stage.Smoothed(source)));
        // The low-pass is OpenCV's separable filter of the raw plane.
        const cv::Mat raw(kQvgaHeight, kQvgaWidth, CV_8UC1,
                          source == 1 ? frame->m_yQVGA->m_data : frame->m_crQVGA->m_data);
        cv::Mat lowPass;
        const cv::Mat kernel = (cv::Mat_<float>(3, 1) << 0.25f, 0.5f, 0.25f);
        // The weighted sums are multiples of 1/16. Adding 0.05 lifts an exact half over the limit,
        // 50.5 to 50.55, but cannot lift the next lower fraction to it, 0.4375 to 0.4875. Halves
        // thus round up and nothing else changes.
        cv::sepFilter2D(raw, lowPass, CV_8U, kernel.t(), kernel, cv::Point(-1, -1), 0.05, cv::BORDER_REPLICATE);
        EXPECT_EQ(cv::countNonZero(lowPass != smoothed), 0);
        cv::Mat gx;
        cv::Mat gy;
        cv::Sobel(smoothed, gx, CV_16S, 1, 0, 3);
        cv::Sobel(smoothed, gy, CV_16S, 0, 1, 3);
        const int16_t* x = run.stage.Response(source - 1);
        const int16_t* y = run.stage.Response(2 + source - 1);
        // Leaves out the outermost pixels, where the 3 x 3 kernel needs values beyond the image
        // and the result depends on the border rule. The stage stores magnitudes, so OpenCV's
        // signed gradients are compared by absolute value.
        for (int r = 1; r < kQvgaHeight - 1; ++r) {
            for (int c = 1; c < kQvgaWidth - 1; ++c) {
                ASSERT_EQ(x[r * kQvgaWidth + c], std::abs(gx.at<int16_t>(r, c))) << r << "," << c;
                ASSERT_EQ(y[r * kQvgaWidth + c], std::abs(gy.at<int16_t>(r, c))) << r << "," << c;
            }
        }
        // Each map is the plain kernels' thinning of the plain kernels' responses.
        using SobelFn = void (*)(const uint8_t*, int16_t*, int, int);
        const SobelFn plain[4] = {scalar::SobelX, scalar::SobelY, scalar::SobelF, scalar::SobelB};
        const int thresholds[kNumEdgeMaps] = {30, 8, 30, 8, 30, 15, 30, 15};
        for (int direction = 0; direction < 4; ++direction) {
            // Maps come in pairs, luma before Cr, for each direction. Direction 3 with source 2
            // gives 2 * 3 + 2 - 1 = 7, the last map.
            const int i = 2 * direction + source - 1;
            std::vector<int16_t> response(kQvgaPixels);
            plain[direction](smoothed.data, response.data(), kQvgaWidth, kQvgaHeight);
            std::vector<uint8_t> thin(kQvgaPixels);
            // The window is 5 because the run started with distance state 1. Reading the responses
            // as unsigned leaves non-negative values unchanged.
            scalar::ThinEdgeBinary(kQvgaWidth, kQvgaHeight, reinterpret_cast<const uint16_t*>(response.data()),
                                   thresholds[i], thin.data(), 5, direction);
            EXPECT_TRUE(std::equal(thin.begin(), thin.end(), frame->m_edgeMaps[i]->m_data)) << "map " << i;
        }
    }
}

TEST(SobelNMS, SecondInitFailsAndCopiesOwnTheirPlanes)
{
    SobelRun run(1);
    run.Run(Noise(3), Noise(4));
    EXPECT_EQ(run.stage.Init(), RC_ALREADY_INITIALIZED);
    // Saved before the copy is made, so that the original can be compared once the copy has been
    // destroyed. If both shared one buffer, the copy's end would have released it.
    std::vector<int16_t> before(run.stage.Response(0), run.stage.Response(0) + kQvgaPixels);
    {
        CSobelNMS copy(run.stage);
        EXPECT_NE(copy.Response(0), run.stage.Response(0));
        EXPECT_TRUE(std::equal(before.begin(), before.end(), copy.Response(0)));
    }
    // The copy is gone; the original still owns intact planes.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), run.stage.Response(0)));
    EXPECT_EQ(run.stage.Description(), "SobelNMS");
    EXPECT_EQ(run.stage.ProcessFrame(Frame(9)), RC_MISSING_OBJECT);
    EXPECT_EQ(CSobelNMS::kRegistryIndex, 11);
}

namespace {

// Splits at plain commas and knows no quoting. An empty field in the middle is kept, while one
// after a final comma is lost: "a,,b," gives three fields.
std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream text(line);
    for (std::string f; std::getline(text, f, ',');) {
        fields.push_back(f);
    }
    return fields;
}

// For each profiler file in a scratch folder (one per measuring init, written at its close): the
// stage's intervals and values by name, with their count in the first frame's row.
std::vector<std::map<std::string, std::string>> ProfiledCounts(const std::filesystem::path& dir)
{
    std::vector<std::map<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".csv") {
            continue;
        }
        std::ifstream in(entry.path());
        std::string header;
        std::string row;
        std::getline(in, header);
        std::getline(in, row);
        const std::vector<std::string> names = CsvFields(header);
        const std::vector<std::string> values = CsvFields(row);
        std::map<std::string, std::string> counts;
        for (size_t i = 0; i < names.size(); ++i) {
            // The comparison with rfind at position 0 tests for the prefix, which skips the count
            // columns themselves. They are looked up by name from the interval they belong to.
            if (names[i].find("SobelNMS") != std::string::npos && names[i].rfind("cnt_", 0) != 0) {
                const auto cnt = std::find(names.begin(), names.end(), "cnt_" + names[i]);
                const size_t at = static_cast<size_t>(cnt - names.begin());
                // If the count column is missing or the row is too short, the count becomes an
                // empty string. That differs from the expected "1", so the comparison fails
                // instead of reading past the end.
                counts[names[i]] = at < values.size() ? values[at] : "";
            }
        }
        files.push_back(counts);
    }
    return files;
}

} // namespace

// Runs in a scratch folder, where the profiler writes its files; the profiler is closed after.
class SobelNMSProfiled : public testing::Test {
protected:
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer, and the pattern is a usable path only afterwards.
        std::string pattern = testing::TempDir() + "/sobelnms_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
    }
    void TearDown() override
    {
        // The order matters: the profiler is closed first, also when an ASSERT has left the test
        // early, then the old working folder is restored, and only then is the scratch folder
        // removed, as the process should no longer stand in it.
        TimeMeasClose();
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

TEST_F(SobelNMSProfiled, TimedRunsKeepTheirIntervalsAndTheMapsOfTheUntimedRun)
{
    for (const int32_t distanceState : {0, 1, 3}) {
        SCOPED_TRACE(distanceState);
        const auto y = Noise(31 + distanceState);
        const auto cr = Noise(41 + distanceState);
        // The reference run must come before the profiler is started; the assertion makes sure
        // that it really is untimed.
        SobelRun untimed(distanceState);
        ASSERT_FALSE(TimeMeasActive());
        auto plain = untimed.Run(y, cr);

        ASSERT_EQ(TimeMeasInit(true, L"SobelTimes", TIME_MEAS_FILE_NEW), 0);
        // Built after TimeMeasInit, so that the stage's own Init already runs with the profiler
        // active. It gets the same planes and distance state as the untimed run, which leaves
        // timing as the one difference.
        SobelRun timed(distanceState);
        auto measured = timed.Run(y, cr, 1);
        timed.Run(y, cr, 2);
        TimeMeasClose();
        ASSERT_FALSE(TimeMeasActive());

        for (int i = 0; i < kNumEdgeMaps; ++i) {
            EXPECT_TRUE(std::equal(plain->m_edgeMaps[i]->m_data, plain->m_edgeMaps[i]->m_data + kQvgaPixels,
                                   measured->m_edgeMaps[i]->m_data))
                << "map " << i;
        }
        // Equal maps would prove little if both were empty, so at least one edge is required.
        EXPECT_GT(CountSet(plain->m_edgeMaps[0]->m_data), 0);
    }
    // Each interval once per frame, the directions over both sources.
    const auto files = ProfiledCounts(m_dir);
    const std::map<std::string, std::string> expected = {
        {"CSobelNMS::Process", "1"},
        {"SobelNMS:PerPNonMax:Sobel", "1"},
        {"SobelNMS:PerPNonMax:Sobel_X_masked", "1"},
        {"SobelNMS:PerPNonMax:Sobel_Y_onY_masked", "1"},
        {"SobelNMS:PerPNonMax:Sobel_F_masked", "1"},
        {"SobelNMS:PerPNonMax:Sobel_B_masked", "1"},
        {"SobelNMS::maskSize", "1"},
        {"SobelNMS:thinEdge_binary_withThresh_fastGen_quick_X", "1"},
        {"SobelNMS:thinEdge_binary_withThresh_fastGen_quick_Y", "1"},
        {"SobelNMS:thinEdge_binary_withThresh_fastGen_quick_F", "1"},
        {"SobelNMS:thinEdge_binary_withThresh_fastGen_quick_B", "1"}};
    // One file per pass of the loop, for the windows 3, 5 and 7. The maps are compared as a whole,
    // so an additional or renamed interval fails as well as a wrong count.
    ASSERT_EQ(files.size(), 3u);
    for (const auto& counts : files) {
        EXPECT_EQ(counts, expected);
    }
}
