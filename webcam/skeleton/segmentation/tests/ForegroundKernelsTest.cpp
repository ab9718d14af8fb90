// The vectorised kernels of the foreground extractor against their plain forms, and the worked
// values of the reductions.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "framework/kernels/MaskKernels.h"
#include "framework/kernels/SimdLevel.h"
#include "segmentation/ContourOps.h"
#include "segmentation/ForegroundKernels.h"

namespace {

// The seed fixes the sequence, so a failing size can be replayed with the same bytes. Both bounds
// are inclusive and must stay within 0 to 255, or the narrowing below would wrap them.
std::vector<uint8_t> Random(size_t n, uint32_t seed, int lo = 0, int hi = 255)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(lo, hi);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = static_cast<uint8_t>(dist(rng));
    }
    return v;
}

// Values near a base so that small differences (the thresholds) are common.
std::vector<uint8_t> Near(const std::vector<uint8_t>& base, uint32_t seed, int spread)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(-spread, spread);
    std::vector<uint8_t> v(base.size());
    for (size_t i = 0; i < v.size(); ++i) {
        // Without the clamp a sum past the byte range would wrap: 250 + 12 = 262 would become 6, a
        // huge difference where a small one is wanted.
        v[i] = static_cast<uint8_t>(std::clamp(base[i] + dist(rng), 0, 255));
    }
    return v;
}

// The draw is 0 to 99 and the comparison is strict, so percent 0 gives an empty mask and 100 a
// full one.
std::vector<uint8_t> Mask(size_t n, uint32_t seed, int percent)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> dist(0, 99);
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        b = dist(rng) < percent ? 255 : 0;
    }
    return v;
}

// Dimensions in pixels. The length handed to the flat kernels is w * h, so a 1-wide size still
// exercises their block and tail handling.
struct Size {
    int w;
    int h;
};
// Widths below, at and off the 16- and 32-byte steps, and the engine's two map sizes.
constexpr Size kSizes[] = {{1, 1},  {1, 17},  {37, 1},  {5, 3},   {16, 4},    {17, 9},    {31, 6},
                           {32, 5}, {33, 20}, {34, 3},  {63, 4},  {64, 7},    {65, 2},    {66, 9},
                           {95, 3}, {97, 5},  {1, 64},  {160, 1}, {160, 120}, {320, 240}};

} // namespace

TEST(ForegroundKernels, ReductionCompressesLumaAndCr)
{
    // Worked values: Y 16 + 219 v / 256 (floor), Cr 128 + 224 (v - 128) / 256 (toward zero).
    struct Case {
        // For 200, luma is 16 + 43800 / 256 = 16 + 171 = 187 and Cr is 128 + 224 * 72 / 256 = 128
        // + 63 = 191. The inputs 1 and 127 tell truncation from floor: 127 gives -0.875, which
        // must become 0 and leave 128, where floor would give 127.
        uint8_t in;
        uint8_t y;
        uint8_t cr;
    };
    const Case cases[] = {{0, 16, 16}, {1, 16, 17}, {127, 124, 128}, {128, 125, 128}, {129, 126, 128},
                          {130, 127, 129}, {200, 187, 191}, {255, 234, 239}};
    for (const Case& c : cases) {
        // The output is 4x4, with luma taken from every fourth pixel of every fourth row and Cr
        // from every second of every second, hence the 16x16 and 8x8 sources.
        std::vector<uint8_t> yVga(16 * 16, 0);
        std::vector<uint8_t> crQvga(8 * 8, 0);
        yVga[0] = c.in;
        crQvga[0] = c.in;
        yVga[4 * 16 + 4] = c.in;   // pixel (1, 1)
        crQvga[2 * 8 + 2] = c.in;
        // Were neighbours averaged, this would disturb y[0]; were the step 1, y[1] would come out
        // as 100 instead of the 16 that a zero source gives.
        yVga[1] = 99;              // never sampled
        uint8_t y[16];
        uint8_t cr[16];
        ReduceLumaAndCr(yVga.data(), crQvga.data(), y, cr, 4, 4);
        EXPECT_EQ(y[0], c.y) << int(c.in);
        EXPECT_EQ(cr[0], c.cr) << int(c.in);
        EXPECT_EQ(y[5], c.y);
        EXPECT_EQ(cr[5], c.cr);
        EXPECT_EQ(y[1], 16);
    }
}

TEST(ForegroundKernels, VectorFormsMatchPlainForms)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const size_t n = static_cast<size_t>(s.w) * s.h;
        const int ni = static_cast<int>(n);
        const auto v = Random(n, 1);
        const auto oldest = Near(v, 2, 12);
        const auto previous = Near(v, 3, 12);
        // The two sets of outputs start with different fill values, so a byte that one form or
        // both leave unwritten shows up as a mismatch. The same device is used for the later
        // outputs.
        std::vector<uint8_t> m5a(n, 7), nowa(n, 7), m5b(n, 9), nowb(n, 9);
        EXPECT_EQ(MotionMaps(v.data(), oldest.data(), previous.data(), m5a.data(), nowa.data(), ni),
                  scalar::MotionMaps(v.data(), oldest.data(), previous.data(), m5b.data(), nowb.data(), ni));
        EXPECT_EQ(m5a, m5b);
        EXPECT_EQ(nowa, nowb);

        const auto bg = Near(v, 4, 9);
        const auto cr = Random(n, 5);
        const auto crBg = Near(cr, 6, 9);
        const auto yl = Mask(n, 7, 70);
        const auto cl = Mask(n, 8, 70);
        for (const bool learnedOnly : {false, true}) {
            std::vector<uint8_t> a(n, 1), b(n, 2);
            RawForeground(v.data(), bg.data(), cr.data(), crBg.data(), yl.data(), cl.data(), learnedOnly, a.data(), ni);
            scalar::RawForeground(v.data(), bg.data(), cr.data(), crBg.data(), yl.data(), cl.data(), learnedOnly,
                                  b.data(), ni);
            EXPECT_EQ(a, b);
        }

        // Fake-silhouette codes and labels drawn so every skip rule fires somewhere.
        std::vector<uint8_t> fake = Random(n, 9, 0, 5);
        // The random values 0 to 5 serve as indices into the six codes, so the upper bound passed
        // to Random must follow the table's size. Zero is listed twice to make unmarked pixels
        // more common.
        for (auto& f : fake) {
            const uint8_t codes[] = {0, 0, 100, 110, 200, 255};
            f = codes[f];
        }
        const auto labels = Random(n, 10, 0, 4);
        // Labels run from 0 to 4, so -1 and 258 must match no pixel. 258 is 2 modulo 256, so a
        // form that narrows the head label to a byte would wrongly match label 2.
        for (const int headLabel : {-1, 0, 2, 258}) {
            for (const int threshold : {3, 4}) {
                // The background and the counts are updated in place, so each form needs its own
                // copy, renewed for every combination; otherwise the second call would start from
                // the first one's result.
                auto h0a = bg;
                auto h0b = bg;
                std::vector<int16_t> ca(n), cb(n);
                for (size_t i = 0; i < n; ++i) {
                    // The modulo keeps counts inside int16_t, as the largest size has 76800
                    // pixels, while still going past 255 so that counts handled as bytes would be
                    // noticed.
                    ca[i] = cb[i] = static_cast<int16_t>(i % 300);
                }
                std::vector<uint8_t> classA(n, 9), classB(n, 8);
                UpdateSimilarPixels(v.data(), h0a.data(), yl.data(), fake.data(), labels.data(), headLabel, threshold,
                                    ca.data(), classA.data(), ni);
                scalar::UpdateSimilarPixels(v.data(), h0b.data(), yl.data(), fake.data(), labels.data(), headLabel,
                                            threshold, cb.data(), classB.data(), ni);
                EXPECT_EQ(h0a, h0b);
                EXPECT_EQ(ca, cb);
                EXPECT_EQ(classA, classB);
            }
        }

        const auto map = Mask(n, 11, 40);
        // Masks and grey values, with the 32-pixel and the 16-pixel bodies.
        for (const auto& values : {map, Random(n, 12)}) {
            for (const SimdLevel level : {SimdLevel::Avx512, SimdLevel::Ssse3}) {
                // The object has to be named: an unnamed temporary would be destroyed at the end
                // of this statement, before any kernel runs.
                const SimdLevelLimit limit(level);
                // The larger windows exceed the whole width or height of sizes such as 5x3, so
                // border handling on both sides at once is covered.
                for (const int k : {1, 3, 5, 7, 9, 11}) {
                    // Only the dispatched form takes the scratch buffer, which holds one image
                    // row.
                    std::vector<uint8_t> a(n), b(n), row(static_cast<size_t>(s.w));
                    DilateSquare(values.data(), a.data(), row.data(), s.w, s.h, k);
                    scalar::DilateSquare(values.data(), b.data(), s.w, s.h, k);
                    EXPECT_EQ(a, b) << "dilate " << k << " level " << static_cast<int>(level);
                    ErodeSquare(values.data(), a.data(), row.data(), s.w, s.h, k);
                    scalar::ErodeSquare(values.data(), b.data(), s.w, s.h, k);
                    EXPECT_EQ(a, b) << "erode " << k << " level " << static_cast<int>(level);
                }
            }
        }

        // The list of the enlargement without building it.
        std::vector<uint8_t> big(4 * n);
        UpSample2x(map.data(), big.data(), s.w, s.h);
        for (int y = 0; y < 2 * s.h; ++y) {
            for (int x = 0; x < 2 * s.w; ++x) {
                // Each source pixel must fill a 2x2 block. The check is fatal because the index
                // list and the halving below take this enlargement as their reference.
                ASSERT_EQ(big[static_cast<size_t>(y) * 2 * s.w + x], map[static_cast<size_t>(y / 2) * s.w + x / 2]);
            }
        }
        // Room for a full mask, four indices per source pixel. In a map 2 wide, a set pixel at x =
        // 1, y = 0 stands for indices 2, 3, 6 and 7 of the enlargement, and the order of the list
        // is compared as well.
        std::vector<int32_t> listed(4 * n), expected(4 * n);
        int expectedCount = 0;
        FindNonZeroIndices(big.data(), 4 * ni, expected.data(), &expectedCount);
        ASSERT_EQ(UpSampledIndices(map.data(), s.w, s.h, listed.data()), expectedCount);
        // The counts are known to agree here, so cutting both lists to that length drops only the
        // unused tail.
        listed.resize(static_cast<size_t>(expectedCount));
        expected.resize(static_cast<size_t>(expectedCount));
        EXPECT_EQ(listed, expected);
        std::vector<uint8_t> small(n, 1);
        // The 2x2 blocks are uniform, so this proves the round trip but not which pixel of a block
        // is taken.
        DownSample2x(big.data(), small.data(), s.w, s.h);
        EXPECT_EQ(small, map);
    }
}

TEST(ForegroundKernels, SimilarUpdateIsTheRoundedRunningAverage)
{
    // h0 = (3 h0 + v + 2) >> 2 for learnt pixels within the threshold; count + 1.
    struct Case {
        uint8_t v;
        uint8_t h0;
        uint8_t learned;
        uint8_t fake;
        uint8_t expectedH0;
        uint8_t expectedClass;
    };
    const Case cases[] = {
        {100, 97, 255, 0, 98, HISTORY_SIMILAR},      // (291 + 100 + 2) >> 2 = 98
        {100, 96, 255, 0, 96, HISTORY_DIFFERENT},    // |4| is not below 4
        {100, 103, 255, 0, 102, HISTORY_SIMILAR},    // (309 + 102) >> 2 = 102
        {100, 100, 0, 0, 100, HISTORY_DIFFERENT},    // unlearnt
        {100, 100, 255, 110, 100, HISTORY_SKIP},     // inner torso
        {100, 100, 255, 200, 100, HISTORY_SKIP},     // head box
        {100, 100, 255, 100, 100, HISTORY_SIMILAR},  // torso code does not skip
    };
    // All 32 pixels are alike, and the first and last are checked. Labels are 0 and the head label
    // is -1, so the label rule stays out of play and only the threshold, learnt mask and code
    // decide.
    for (const Case& c : cases) {
        std::vector<uint8_t> v(32, c.v), h0(32, c.h0), learned(32, c.learned), fake(32, c.fake), labels(32, 0);
        std::vector<int16_t> counts(32, 5);
        std::vector<uint8_t> classes(32, 9);
        UpdateSimilarPixels(v.data(), h0.data(), learned.data(), fake.data(), labels.data(), -1, 4, counts.data(),
                            classes.data(), 32);
        for (int i : {0, 31}) {
            EXPECT_EQ(h0[static_cast<size_t>(i)], c.expectedH0) << int(c.v) << " " << int(c.h0);
            EXPECT_EQ(classes[static_cast<size_t>(i)], c.expectedClass);
            // In the rows where v equals h0 the average would leave 100 anyway, (300 + 100 + 2) >>
            // 2, so there only the class and the count reveal whether the pixel was updated.
            EXPECT_EQ(counts[static_cast<size_t>(i)], c.expectedClass == HISTORY_SIMILAR ? 6 : 5);
        }
    }
}

TEST(ForegroundKernels, HalvingMatchesBilinearResize)
{
    const int w = 160;
    const int h = 120;
    // The source is 2w by 2h with three channels; w and h are the output size.
    const auto src = Random(static_cast<size_t>(4 * w * h * 3), 12);
    std::vector<uint8_t> ours(static_cast<size_t>(w * h * 3));
    HalveRGBBilinear(src.data(), ours.data(), w, h);
    cv::Mat expected;
    // The Mat wraps the source bytes without copying, and its constructor wants a non-const
    // pointer although resize only reads them. The empty Size makes resize derive 160x120 from the
    // two factors.
    cv::resize(cv::Mat(2 * h, 2 * w, CV_8UC3, const_cast<uint8_t*>(src.data())), expected, cv::Size(), 0.5, 0.5,
               cv::INTER_LINEAR);
    // The comparison reads the result as one flat run of bytes, which holds only without gaps
    // between rows. total() counts pixels, hence the factor 3.
    ASSERT_TRUE(expected.isContinuous());
    EXPECT_EQ(std::vector<uint8_t>(expected.data, expected.data + expected.total() * 3), ours);
}

TEST(ContourOps, FillHolesKeepsRegionsAndFillsTheirGaps)
{
    // A ring with a hole, an island inside a second ring's hole, and a bar touching the border.
    const int w = 20;
    const int h = 12;
    std::vector<uint8_t> map(static_cast<size_t>(w * h), 0);
    // Upper bounds are exclusive. The lambda captures map by reference, so it draws into whatever
    // buffer map holds at the time, which the swaps below rely on.
    const auto set = [&](int x0, int y0, int x1, int y1, uint8_t v) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                map[static_cast<size_t>(y * w + x)] = v;
            }
        }
    };
    set(1, 1, 7, 7, 255);
    set(3, 3, 5, 5, 0);
    set(9, 1, 17, 9, 255);
    set(10, 2, 16, 8, 0);
    set(12, 4, 14, 6, 255);
    set(0, 10, 20, 12, 255);
    // The drawn input is parked in expected while the solid shapes are drawn into a blank map. The
    // island needs no drawing of its own, since the filled second square covers it.
    std::vector<uint8_t> expected(map.size(), 0);
    std::swap(map, expected);
    set(1, 1, 7, 7, 255);
    set(9, 1, 17, 9, 255);
    set(0, 10, 20, 12, 255);
    // Swapping back restores the input to map and leaves the solid shapes in expected.
    std::swap(map, expected);
    std::vector<uint8_t> out(map.size(), 7);
    FillHolesData(map.data(), out.data(), w, h);
    EXPECT_EQ(out, expected);

    CImage image(CBasicElement::kUnstamped, CBasicElement::kUnstamped, w, h, 8, true, false);
    std::copy(map.begin(), map.end(), image.m_data);
    const auto filled = FillHolesCV(image);
    // Fatal, since the next line dereferences the result. That comparison also requires m_size to
    // be exactly w * h, 240 bytes.
    ASSERT_TRUE(filled);
    EXPECT_EQ(std::vector<uint8_t>(filled->m_data, filled->m_data + filled->m_size), expected);
}

TEST(ContourOps, FillHolesRefusesAnythingButOneByteImages)
{
    CImage colour(CBasicElement::kUnstamped, CBasicElement::kUnstamped, 8, 8, 24, true, true);
    try {
        FillHolesCV(colour);
        // Reached only if the call returns normally; an exception of another type is not caught
        // here and fails the test through the framework.
        FAIL() << "no error raised";
    } catch (const cv::Exception& e) {
        // -215 is OpenCV's code for a failed assertion. Text, function and line are compared
        // exactly, so a refusal raised with different details fails too.
        EXPECT_EQ(e.code, -215);
        EXPECT_EQ(e.err, "_src.type()==CV_8UC1");
        EXPECT_EQ(e.func, "FillHolesCV");
        EXPECT_EQ(e.line, 187);
    }
}

TEST(ContourOps, BlobFilterKeepsOutlinesEnclosingMoreThanTheLimit)
{
    // Squares of side 11 (outline area 100) and 12 (121), and the 12 square with a hole.
    struct Case {
        // The outline runs through pixel centres, so a square of side s encloses (s - 1) squared:
        // 100 for side 11, which does not exceed the limit, 121 for 12 and 169 for 14.
        int side;
        bool hole;
        bool kept;
    };
    for (const Case& c : {Case{11, false, false}, Case{12, false, true}, Case{14, true, true}}) {
        const int w = 30;
        std::vector<uint8_t> map(static_cast<size_t>(w * w), 0);
        for (int y = 5; y < 5 + c.side; ++y) {
            for (int x = 5; x < 5 + c.side; ++x) {
                map[static_cast<size_t>(y * w + x)] = 255;
            }
        }
        if (c.hole) {
            // The missing pixel lies well inside the square. The expected count is still 14 * 14 =
            // 196, not 195, so a kept blob must come back solid.
            map[static_cast<size_t>(10 * w + 10)] = 0;
        }
        KeepBlobsLargerThan(map.data(), w, w, 100.0);
        int on = 0;
        for (uint8_t v : map) {
            on += v != 0 ? 1 : 0;
        }
        EXPECT_EQ(on, c.kept ? c.side * c.side : 0) << c.side;
    }
}
