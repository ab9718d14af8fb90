#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "head/CFaceDetectCv.h"
#include "framework/kernels/SimdLevel.h"
#include "head/CascadeKernels.h"
#include "head/FaceCascade.h"
#include "osutils/ImageType.h"
#include "scenegen/SceneGen.h"
#include "skeleton_framework_testing/VectorBodies.h"

namespace {

// A cascade of one stage that accepts every window of size 20 x 20.
const char* const kAcceptAll =
    "<opencv_storage><c type_id=\"opencv-haar-classifier\"><size>20 20</size><stages><_><trees><_><_>"
    "<feature><rects><_>0 0 20 20 -1.</_><_>0 0 10 20 2.</_></rects><tilted>0</tilted></feature>"
    "<threshold>0.</threshold><left_val>1.</left_val><right_val>1.</right_val></_></_></trees>"
    "<stage_threshold>0.</stage_threshold><parent>-1</parent><next>-1</next></_></stages></c></opencv_storage>";

struct Image {
    Image(int w, int h, uint8_t value) : pixels(static_cast<size_t>(w * h), value)
    {
        header = CreateImageType(h, w, 1, 1, pixels.data());
    }
    ~Image() { ReleaseImageType(header, 0); }
    std::vector<uint8_t> pixels;
    image_type* header;
};

std::shared_ptr<CImage> Mask()
{
    return std::make_shared<CImage>(uint32_t(-1), uint32_t(-1), 160, 120, 8, true, true);
}

TEST(FaceDetector, CarriedCascadesParse)
{
    CFaceDetectCv detector;
    EXPECT_EQ(detector.LoadCascades(""), 1);
    const int stages[] = {20, 26, 26};
    for (int slot = 0; slot < 3; ++slot) {
        const FaceCascade* cascade = detector.Cascade(slot);
        ASSERT_NE(cascade, nullptr) << slot;
        EXPECT_EQ(cascade->stages.size(), static_cast<size_t>(stages[slot]));
        EXPECT_EQ(cascade->windowWidth, 20);
        EXPECT_EQ(cascade->windowHeight, 20);
    }
    // Frontal: trees of two nodes; profile: stumps. The first frontal stage has three trees.
    EXPECT_EQ(detector.Cascade(0)->stages[0].trees.size(), 3u);
    EXPECT_EQ(detector.Cascade(0)->stages[0].trees[0].nodes.size(), 2u);
    EXPECT_EQ(detector.Cascade(1)->stages[0].trees[0].nodes.size(), 1u);
    EXPECT_EQ(detector.Cascade(0)->stages[1].parent, 0);
}

TEST(FaceDetector, TextsThatGiveNoCascade)
{
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    const std::string accept = kAcceptAll;
    const Case cases[] = {
        {"plain", accept, true},
        {"declaration first", "<?xml version=\"1.0\"?>" + accept, true},
        {"comment first", "<!-- cascade -->" + accept, false},
        {"other root", "<storage>" + accept.substr(16, accept.size() - 16 - 17) + "</storage>", false},
        {"no stages", "<opencv_storage><c><size>20 20</size></c></opencv_storage>", false},
        {"not xml", "stages", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFaceDetectCv detector;
        EXPECT_EQ(detector.LoadCascadeText(0, c.text.data(), c.text.size()), c.parses);
    }
}

TEST(FaceDetector, WindowSizeRange)
{
    struct Case {
        DetectMultiScaleParams params;
        int lo, hi;
    };
    const Case cases[] = {{{1, 40, 5}, 28, 57}, {{0, 30, 90}, 30, 90}, {{2, 40, 5}, -1, -1}, {{-1, 40, 5}, -1, -1}};
    for (const Case& c : cases) {
        int lo = 0, hi = 0;
        CFaceDetectCv::GetWindowSizeRange(&c.params, 1.189f, &lo, &hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
}

TEST(FaceDetector, Grouping)
{
    std::vector<FaceBox> hits(10, FaceBox{0, 40, 0, 40});
    hits.push_back({10, 30, 10, 30});
    hits.push_back({10, 30, 10, 30});
    FaceBox faces[20];
    // A group of 2 inside a group of 10 is dropped.
    ASSERT_EQ(CFaceDetectCv::GroupHits(hits.data(), static_cast<int>(hits.size()), 1, faces, 20), 1);
    EXPECT_EQ(faces[0].right, 40);
    // 4 inside 4 survive.
    std::vector<FaceBox> four(4, FaceBox{0, 40, 0, 40});
    four.insert(four.end(), 4, FaceBox{10, 30, 10, 30});
    EXPECT_EQ(CFaceDetectCv::GroupHits(four.data(), 8, 1, faces, 20), 2);
    // A single isolated hit: kept with one neighbour, dropped with five.
    const FaceBox single{100, 124, 50, 74};
    EXPECT_EQ(CFaceDetectCv::GroupHits(&single, 1, 5, faces, 20), 0);
    ASSERT_EQ(CFaceDetectCv::GroupHits(&single, 1, 1, faces, 20), 1);
    EXPECT_EQ(faces[0].left, 100);
    // Means round to the nearest integer; chained members join a group through any member.
    const FaceBox chain[] = {{0, 20, 0, 20}, {4, 24, 0, 20}, {8, 28, 1, 21}, {100, 120, 0, 20}};
    ASSERT_EQ(CFaceDetectCv::GroupHits(chain, 4, 3, faces, 20), 1);
    EXPECT_EQ(faces[0].left, 4);
    EXPECT_EQ(faces[0].top, 0);   // (3 + 2) / 6
    // More groups than the buffer holds: the first ones are kept.
    std::vector<FaceBox> many;
    for (int i = 0; i < 30; ++i) {
        many.push_back({i * 40, i * 40 + 20, 0, 20});
    }
    EXPECT_EQ(CFaceDetectCv::GroupHits(many.data(), 30, 1, faces, 20), 20);
    EXPECT_EQ(faces[19].left, 19 * 40);
}

class MaskedDetector : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string text = kAcceptAll;
        for (int slot = 0; slot < 3; ++slot) {
            ASSERT_TRUE(m_detector.LoadCascadeText(slot, text.data(), text.size()));
        }
        // Search rectangle (20, 40)-(620, 440): mask region of interest starts at (5, 10). Eight
        // admitted cells 40 pixels apart give eight faces of 20 x 20 per pass.
        for (int k = 0; k < 8; ++k) {
            m_mask->m_data[20 * 160 + 5 + 10 * k] = 255;
        }
    }
    CFaceDetectCv m_detector;
    Image m_image{640, 480, 90};
    std::shared_ptr<CImage> m_mask = Mask();
    DetectMultiScaleParams m_params{0, 20, 20};
};

TEST_F(MaskedDetector, ThreePassesOfEightStoreTwentyAndLogOnce)
{
    LogCapture capture;
    EXPECT_EQ(m_detector.Process(m_image.header, 320, 240, 300, 200, &m_params, 1.189f, 1, true, m_mask), 20);
    EXPECT_EQ(capture.Count("CFaceDetectCv::Process: Number of detected faces exceeds buffer size (20)"), 1u);
    EXPECT_EQ(m_mask->m_roiLeft, 5);
    EXPECT_EQ(m_mask->m_roiTop, 10);
    int perPass[3] = {};
    for (int i = 0; i < 20; ++i) {
        ++perPass[m_detector.FacePass(i)];
    }
    EXPECT_EQ(perPass[0], 8);
    EXPECT_EQ(perPass[1], 8);
    EXPECT_EQ(perPass[2], 4);
    // Pass 0: cell k admits window columns 40k and 40k + 2 and rows 40 and 42 of the rectangle.
    EXPECT_EQ(m_detector.Face(0).left, 20 + 1);
    EXPECT_EQ(m_detector.Face(0).top, 40 + 40 + 1);
    EXPECT_EQ(m_detector.Face(0).right - m_detector.Face(0).left, 20);
    // The mirrored pass maps its faces back: (l, r) -> (x1 + 1 - r, x1 + 1 - l).
    EXPECT_EQ(m_detector.Face(16).left, 620 + 1 - (1 + 20));
}

TEST_F(MaskedDetector, NearestFaceFirstOnTies)
{
    ASSERT_EQ(m_detector.Process(m_image.header, 320, 240, 300, 200, &m_params, 1.189f, 1, false, m_mask), 8);
    float face[4] = {-5, -5, -5, -5};
    // Centres of the first two faces are (31, 91) and (71, 91): the midpoint is equally near to both.
    const float mid[2] = {51.0f, 91.0f};
    ASSERT_EQ(m_detector.GetNearestFace(mid, face), 1);
    EXPECT_EQ(face[0], 21.0f);
    const float nearSecond[2] = {70.0f, 200.0f};
    ASSERT_EQ(m_detector.GetNearestFace(nearSecond, face), 1);
    EXPECT_EQ(face[0], 61.0f);
    EXPECT_EQ(face[1], 81.0f);
}

TEST_F(MaskedDetector, MaskNowhereSetFindsNothing)
{
    std::memset(m_mask->m_data, 254, static_cast<size_t>(m_mask->m_size));
    EXPECT_EQ(m_detector.Process(m_image.header, 320, 240, 300, 200, &m_params, 1.189f, 1, true, m_mask), 0);
    float face[4] = {7, 7, 7, 7};
    const float point[2] = {0, 0};
    EXPECT_EQ(m_detector.GetNearestFace(point, face), 0);
    EXPECT_EQ(face[0], 7.0f);
}

TEST(FaceDetector, SearchRectangleAtTheLeftEdgeKeepsItsSize)
{
    CFaceDetectCv detector;
    const std::string text = kAcceptAll;
    ASSERT_TRUE(detector.LoadCascadeText(0, text.data(), text.size()));
    Image image(640, 480, 90);
    auto mask = Mask();
    DetectMultiScaleParams params{0, 20, 20};
    std::memset(mask->m_data, 255, static_cast<size_t>(mask->m_size));
    detector.Process(image.header, 10, 100, 50, 50, &params, 1.189f, 1, false, mask);
    EXPECT_EQ(mask->m_roiLeft, 0);
    EXPECT_EQ(mask->m_roiRight, 25);   // columns 0 .. 99
    EXPECT_EQ(mask->m_roiTop, 12);
}

TEST(FaceDetector, EmptySlotFindsNothingAndLogsOnce)
{
    CFaceDetectCv detector;
    const std::string bad = "<!-- no -->";
    EXPECT_FALSE(detector.LoadCascadeText(0, bad.data(), bad.size()));
    Image image(640, 480, 90);
    DetectMultiScaleParams params{0, 20, 96};
    LogCapture capture;
    EXPECT_EQ(detector.Process(image.header, 320, 240, 100, 100, &params, 1.189f, 5, false, nullptr), 0);
    EXPECT_EQ(detector.Process(image.header, 320, 240, 100, 100, &params, 1.189f, 5, false, nullptr), 0);
    EXPECT_EQ(capture.Count("is not loaded"), 1u);
}

TEST(CascadeKernels, IntegralsMatchTheScalarReference)
{
    std::mt19937 random(7);
    const int sizes[][2] = {{1, 1}, {3, 2}, {17, 5}, {320, 240}, {640, 480}};
    for (const auto& size : sizes) {
        const int cols = size[0];
        const int rows = size[1];
        const int stride = cols + 3;
        std::vector<uint8_t> pixels(static_cast<size_t>(stride * rows));
        for (uint8_t& p : pixels) {
            p = static_cast<uint8_t>(random());
        }
        const size_t n = static_cast<size_t>((cols + 1) * (rows + 1));
        std::vector<int32_t> s1(n, -1), q1(n, -1), s2(n, -2), q2(n, -2);
        scalar::CascadeIntegrals(pixels.data(), stride, cols, rows, s1.data(), q1.data());
        CascadeIntegrals(pixels.data(), stride, cols, rows, s2.data(), q2.data());
        EXPECT_EQ(s1, s2) << cols;
        EXPECT_EQ(q1, q2) << cols;
        // A spot check of the definition: the last sum is the total.
        long total = 0;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                total += pixels[static_cast<size_t>(y * stride + x)];
            }
        }
        EXPECT_EQ(s1.back(), total);
    }
    // All 255: each row adds (x + 1) * 65025 >> 4 at column x + 1.
    std::vector<uint8_t> white(640 * 480, 255);
    std::vector<int32_t> s(641 * 481), q(641 * 481);
    CascadeIntegrals(white.data(), 640, 640, 480, s.data(), q.data());
    EXPECT_EQ(q.back(), 480 * ((640 * 65025) >> 4));
}

// A generated frame of a person facing the camera about 1.3 m away.
static scenegen::Frame GeneratedFace()
{
    scenegen::SceneSetup setup;
    setup.seed = 7;
    setup.person = scenegen::RandomAppearance(7);
    setup.distance = 1.3f;
    setup.segments = {{scenegen::Script::HoldPsi, 2}};
    return scenegen::SceneGenerator(setup).Render(1);
}

// Every window of both cascades at several scales, by each vector body the machine has (sixteen
// and eight lanes, and the plain fallback) against the scalar reference, on whole lists and on
// short ones; the number of windows passing every stage.
static int CompareWindowEvaluation(CFaceDetectCv& detector, const uint8_t* pixels, int stride, int cols, int rows)
{
    const int step = cols + 1;
    std::vector<int32_t> sum(static_cast<size_t>(step * (rows + 1))), sq(sum.size());
    CascadeIntegrals(pixels, stride, cols, rows, sum.data(), sq.data());
    int passed = 0;
    for (int slot = 0; slot < 2; ++slot) {
        FaceCascade& cascade = *const_cast<FaceCascade*>(detector.Cascade(slot));
        CFaceDetectCv::PrepareCascade(cascade);
        EXPECT_TRUE(cascade.prepared->shallowTrees);
        for (float factor : {1.0f, 1.189f, 2.0f, 3.36f}) {
            CFaceDetectCv::ScaleCascade(cascade, factor, step);
            const int w = cascade.prepared->realWidth;
            // Rows scanned two pixels apart and one apart; and short rows three apart, as in a
            // search square little wider than the window (several rows share one vector).
            std::vector<std::vector<int32_t>> lists(2);
            for (int y = 0; y + w + 2 < rows; y += 1) {
                for (int x = 0; x + w + 2 < cols; x += 1 + (y & 1)) {
                    lists[0].push_back(y * step + x);
                }
            }
            const int x0 = std::max(0, (cols - w) / 2 - 9);
            for (int y = 0; y + w + 2 < rows; y += 3) {
                for (int x = x0; x + w + 2 < cols && x < x0 + 16 + (y % 7); x += 3) {
                    lists[1].push_back(y * step + x);
                }
            }
            for (const std::vector<int32_t>& offsets : lists) {
                std::vector<uint8_t> plain(offsets.size());
                scalar::EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data(), static_cast<int>(offsets.size()),
                                        plain.data());
                passed += static_cast<int>(std::count(plain.begin(), plain.end(), 1));
                // The lists from the first passing window on, and short lists below one vector.
                const auto firstPass = std::find(plain.begin(), plain.end(), 1) - plain.begin();
                const size_t starts[] = {0, static_cast<size_t>(firstPass)};
                for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Sse2}) {
                    const SimdLevelLimit limit(level);
                    for (size_t start : starts) {
                        for (size_t length : {offsets.size(), size_t{1}, size_t{3}, size_t{5}, size_t{17}}) {
                            const size_t n = std::min(length, offsets.size() - std::min(start, offsets.size()));
                            std::vector<uint8_t> fast(n, 7);
                            EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data() + start,
                                            static_cast<int>(n), fast.data());
                            EXPECT_TRUE(std::equal(fast.begin(), fast.end(), plain.begin() + static_cast<ptrdiff_t>(start)))
                                << slot << " " << factor << " level " << static_cast<int>(level) << " from " << start
                                << " count " << n;
                        }
                    }
                }
            }
        }
    }
    return passed;
}

TEST(CascadeKernels, WindowEvaluationMatchesTheScalarReference)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512F(), "EvaluateWindows' AVX-512F body");
    CFaceDetectCv detector;
    detector.LoadCascades("");
    // A textured image with bright and dark blobs, so that windows stop at many different stages.
    const int cols = 200, rows = 180;
    std::vector<uint8_t> pixels(static_cast<size_t>(cols * rows));
    std::mt19937 random(11);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols; ++x) {
            const double blob = 60.0 * std::sin(x * 0.21) * std::cos(y * 0.17) + 40.0 * std::sin((x + y) * 0.05);
            pixels[static_cast<size_t>(y * cols + x)] = static_cast<uint8_t>(std::clamp(128.0 + blob + (random() % 21) - 10.0, 0.0, 255.0));
        }
    }
    CompareWindowEvaluation(detector, pixels.data(), cols, cols, rows);
    // A generated face, so that windows also pass every stage; read in place from the frame.
    const scenegen::Frame frame = GeneratedFace();
    const std::vector<uint8_t> grey = scenegen::ToGrey(frame.rgb);
    const int left = std::clamp(static_cast<int>(frame.truth.person.face.CentreX()) - 61, 0, scenegen::kWidth - 123);
    const int top = std::clamp(static_cast<int>(frame.truth.person.face.CentreY()) - 55, 0, scenegen::kHeight - 111);
    EXPECT_GT(CompareWindowEvaluation(detector, grey.data() + top * scenegen::kWidth + left, scenegen::kWidth, 123, 111), 0);
}

// A cascade whose stages read single pixels, so that a window's result depends on its exact
// position: a pixel against the window's mean, a pixel within 0.67 deviations of it (variance),
// a root with a child node, and three rectangles reaching the window's bottom-right corner.
const char* const kPixelProbes =
    "<opencv_storage><c><size>20 20</size><stages>"
    "<_><trees><_><_><feature><rects><_>0 0 20 20 -1.</_><_>3 5 1 1 324.</_></rects><tilted>0</tilted></feature>"
    "<threshold>0.</threshold><left_val>-1.</left_val><right_val>1.</right_val></_></_></trees>"
    "<stage_threshold>0.</stage_threshold><parent>-1</parent><next>-1</next></_>"
    "<_><trees><_><_><feature><rects><_>0 0 20 20 -1.</_><_>16 2 1 1 324.</_></rects><tilted>0</tilted></feature>"
    "<threshold>0.67</threshold><left_val>1.</left_val><right_val>-1.</right_val></_></_></trees>"
    "<stage_threshold>0.</stage_threshold><parent>0</parent><next>-1</next></_>"
    "<_><trees><_>"
    "<_><feature><rects><_>0 0 20 20 -1.</_><_>10 17 1 1 324.</_></rects><tilted>0</tilted></feature>"
    "<threshold>0.</threshold><left_node>1</left_node><right_val>1.</right_val></_>"
    "<_><feature><rects><_>0 0 20 20 -1.</_><_>7 12 1 1 324.</_></rects><tilted>0</tilted></feature>"
    "<threshold>0.3</threshold><left_val>-1.</left_val><right_val>1.</right_val></_>"
    "</_></trees><stage_threshold>0.</stage_threshold><parent>1</parent><next>-1</next></_>"
    "<_><trees><_><_><feature><rects><_>0 0 20 20 -1.</_><_>1 1 1 1 324.</_><_>19 19 1 1 -324.</_></rects>"
    "<tilted>0</tilted></feature><threshold>0.</threshold><left_val>-1.</left_val><right_val>1.</right_val></_></_></trees>"
    "<stage_threshold>0.</stage_threshold><parent>2</parent><next>-1</next></_>"
    "</stages></c></opencv_storage>";

TEST(CascadeKernels, EveryLaneReadsItsOwnWindow)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512F(), "EvaluateWindows' AVX-512F body");
    CFaceDetectCv detector;
    ASSERT_TRUE(detector.LoadCascadeText(0, kPixelProbes, std::strlen(kPixelProbes)));
    FaceCascade& cascade = *const_cast<FaceCascade*>(detector.Cascade(0));
    CFaceDetectCv::PrepareCascade(cascade);
    ASSERT_TRUE(cascade.prepared->shallowTrees);
    // Independent random pixels; the integral images exactly as large as they must be, so that a
    // read past the last window's corner leaves the buffer.
    const int cols = 90, rows = 47, step = cols + 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(cols * rows));
    std::mt19937 random(5);
    for (uint8_t& p : pixels) {
        p = static_cast<uint8_t>(random());
    }
    std::vector<int32_t> sum(static_cast<size_t>(step * (rows + 1))), sq(sum.size());
    CascadeIntegrals(pixels.data(), cols, cols, rows, sum.data(), sq.data());
    for (float factor : {1.0f, 2.0f}) {
        CFaceDetectCv::ScaleCascade(cascade, factor, step);
        const int w = cascade.prepared->realWidth;
        // Rows of windows one and two pixels apart, each ending at the last window of its row;
        // short rows three apart, several to a vector; and the first list shuffled in blocks of 24, so
        // that windows near each other come in any order, across the end of a row too.
        std::vector<std::vector<int32_t>> lists(4);
        for (int y = 0; y + w <= rows; ++y) {
            for (int x = 0; x + w <= cols; ++x) {
                lists[0].push_back(y * step + x);
            }
            for (int x = (cols - w) % 2; x + w <= cols; x += 2) {
                lists[1].push_back(y * step + x);
            }
            for (int x = cols - w - 3 * (2 + y % 5); x + w <= cols; x += 3) {
                lists[2].push_back(y * step + x);
            }
        }
        lists[3] = lists[0];
        for (size_t b = 0; b < lists[3].size(); b += 24) {
            std::shuffle(lists[3].begin() + static_cast<ptrdiff_t>(b),
                         lists[3].begin() + static_cast<ptrdiff_t>(std::min(b + 24, lists[3].size())), random);
        }
        for (size_t l = 0; l < lists.size(); ++l) {
            const std::vector<int32_t>& offsets = lists[l];
            std::vector<uint8_t> plain(offsets.size());
            scalar::EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data(), static_cast<int>(offsets.size()),
                                    plain.data());
            // The fixture itself: neighbouring windows differ often, and some pass every stage.
            size_t changes = 0;
            for (size_t i = 1; i < plain.size(); ++i) {
                changes += plain[i] != plain[i - 1] ? 1 : 0;
            }
            EXPECT_GT(changes, plain.size() / 8) << factor << " list " << l;
            EXPECT_GT(std::count(plain.begin(), plain.end(), 1), 0) << factor << " list " << l;
            for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2}) {
                const SimdLevelLimit limit(level);
                // Each start puts every window in another lane.
                for (size_t start = 0; start < 16 && start < offsets.size(); ++start) {
                    const size_t n = offsets.size() - start;
                    std::vector<uint8_t> fast(n, 7);
                    EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data() + start, static_cast<int>(n),
                                    fast.data());
                    EXPECT_TRUE(std::equal(fast.begin(), fast.end(), plain.begin() + static_cast<ptrdiff_t>(start)))
                        << factor << " list " << l << " level " << static_cast<int>(level) << " from " << start;
                }
            }
        }
    }
}

TEST(FaceDetector, SameFacesAtEveryVectorLevel)
{
    vectorbodies::ReportUnreached(vectorbodies::HasAvx512F(), "EvaluateWindows' AVX-512F body");
    CFaceDetectCv detector;
    detector.LoadCascades("");
    const scenegen::Frame frame = GeneratedFace();
    std::vector<uint8_t> grey = scenegen::ToGrey(frame.rgb);
    image_type header{};
    header.width = scenegen::kWidth;
    header.height = scenegen::kHeight;
    header.channels = 1;
    header.step = scenegen::kWidth;
    header.data = grey.data();
    const int cx = static_cast<int>(frame.truth.person.face.CentreX());
    const int cy = static_cast<int>(frame.truth.person.face.CentreY());
    DetectMultiScaleParams params{0, 20, 110};
    std::vector<std::vector<int>> found;
    for (SimdLevel level : {SimdLevel::Avx512, SimdLevel::Avx2, SimdLevel::Sse2}) {
        const SimdLevelLimit limit(level);
        const int n = detector.Process(&header, cx, cy, 100, 100, &params, 1.189f, 1, true, nullptr);
        std::vector<int> boxes;
        for (int i = 0; i < n; ++i) {
            const FaceBox& f = detector.Face(i);
            boxes.insert(boxes.end(), {f.left, f.right, f.top, f.bottom});
        }
        found.push_back(boxes);
    }
    EXPECT_FALSE(found[0].empty());
    EXPECT_EQ(found[1], found[0]);
    EXPECT_EQ(found[2], found[0]);
}

TEST(CascadeKernels, LargeHighContrastWindowKeepsItsVariance)
{
    // One stump: the left half's brightness against the window's, accepted (left) while below
    // twice the window's deviation. With the true variance the window below passes; a variance
    // lost to 32-bit overflow (taken as 1) would send it right and reject it.
    const std::string text =
        "<opencv_storage><c><size>20 20</size><stages><_><trees><_><_>"
        "<feature><rects><_>0 0 20 20 -1.</_><_>0 0 10 20 2.</_></rects><tilted>0</tilted></feature>"
        "<threshold>2.</threshold><left_val>1.</left_val><right_val>-1.</right_val></_></_></trees>"
        "<stage_threshold>0.</stage_threshold><parent>-1</parent><next>-1</next></_></stages></c></opencv_storage>";
    CFaceDetectCv detector;
    ASSERT_TRUE(detector.LoadCascadeText(0, text.data(), text.size()));
    FaceCascade& cascade = *const_cast<FaceCascade*>(detector.Cascade(0));
    CFaceDetectCv::PrepareCascade(cascade);
    // Left 320 columns white, the rest black.
    const int cols = 640, rows = 480, step = cols + 1;
    std::vector<uint8_t> pixels(static_cast<size_t>(cols * rows), 0);
    for (int y = 0; y < rows; ++y) {
        std::memset(pixels.data() + y * cols, 255, 320);
    }
    std::vector<int32_t> sum(static_cast<size_t>(step * (rows + 1))), sq(sum.size());
    CascadeIntegrals(pixels.data(), cols, cols, rows, sum.data(), sq.data());
    // Window 320 x 320 at column 176: its normalisation window (288 wide) is 128 / 288 white,
    // 16 times its squared sum is about 2.4e9.
    CFaceDetectCv::ScaleCascade(cascade, 16.0f, step);
    ASSERT_EQ(cascade.prepared->realWidth, 320);
    const std::vector<int32_t> offsets(9, 176);
    std::vector<uint8_t> fast(offsets.size()), plain(offsets.size());
    EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data(), static_cast<int>(offsets.size()), fast.data());
    scalar::EvaluateWindows(*cascade.prepared, sum.data(), sq.data(), offsets.data(), static_cast<int>(offsets.size()),
                            plain.data());
    EXPECT_EQ(plain, std::vector<uint8_t>(offsets.size(), 1));
    EXPECT_EQ(fast, plain);
}

// Every value the scan reads at the current scale.
static std::vector<double> ScaledFields(const PreparedCascade& p)
{
    std::vector<double> fields{static_cast<double>(p.realWidth), static_cast<double>(p.realHeight), p.invWindowArea,
                               static_cast<double>(p.norm0), static_cast<double>(p.norm1), static_cast<double>(p.norm2),
                               static_cast<double>(p.norm3)};
    for (const PreparedCascade::Node& node : p.nodes) {
        for (const PreparedCascade::Slot& slot : node.slot) {
            fields.insert(fields.end(), {static_cast<double>(slot.p0), static_cast<double>(slot.p1),
                                         static_cast<double>(slot.p2), static_cast<double>(slot.p3), slot.weight});
        }
    }
    return fields;
}

TEST(FaceDetector, ScaleMetAgainIsTheFreshScaling)
{
    CFaceDetectCv detector;
    detector.LoadCascades("");
    FaceCascade& cascade = *const_cast<FaceCascade*>(detector.Cascade(0));
    struct Scaling {
        float factor;
        int step;
    };
    // Twelve scalings: more than are kept; equal factors with other row lengths among them.
    std::vector<Scaling> scalings;
    std::vector<std::vector<double>> fresh;
    for (int i = 0; i < 12; ++i) {
        scalings.push_back({1.0f + 0.25f * static_cast<float>(i / 2), 61 + 40 * (i % 2)});
        CFaceDetectCv::PrepareCascade(cascade);
        CFaceDetectCv::ScaleCascade(cascade, scalings.back().factor, scalings.back().step);
        fresh.push_back(ScaledFields(*cascade.prepared));
    }
    CFaceDetectCv::PrepareCascade(cascade);
    // Back to kept scales, the current one again, past the number kept, and back to evicted ones.
    for (int i : {0, 1, 2, 0, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1, 11, 2, 5, 0, 9}) {
        CFaceDetectCv::ScaleCascade(cascade, scalings[static_cast<size_t>(i)].factor, scalings[static_cast<size_t>(i)].step);
        EXPECT_EQ(ScaledFields(*cascade.prepared), fresh[static_cast<size_t>(i)]) << "scaling " << i;
    }
    EXPECT_EQ(cascade.prepared->keptScales.size(), PreparedCascade::kKeptScales);
}

} // namespace
