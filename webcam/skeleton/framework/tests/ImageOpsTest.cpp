/*
 * Tests image kernels first on plain byte buffers, then through their CImage forms. Expected
 * pixels come from small cases worked out by hand, from a direct window search, and from OpenCV,
 * whose output the morphology has to match byte for byte. Output buffers often start with a value
 * the kernel should replace, so that skipped pixels show up. In the record tests some buffers are
 * reused from one step to the next, so their order matters.
 */
#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "KernelTestUtil.h"
#include "framework/kernels/ImageOps.h"

TEST(ComputeIntegralImage, OnesAndNullBuffer)
{
    const uint8_t ones[4] = {1, 1, 1, 1};
    // The sum table has one more row and column than the image, 3 x 3 for 2 x 2, and its first row
    // and column are zero. Starting at -1 proves that those zeros are written; the last entry is
    // the total, 4.
    std::vector<int32_t> sum(9, -1);
    ComputeIntegralImageData(ones, 2, 2, sum.data());
    EXPECT_EQ(sum, (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 0, 2, 4}));
    // A null destination is accepted; the check is that the call returns.
    ComputeIntegralImageData(ones, 2, 2, nullptr);
}

TEST(Morphology, SizeOneCopiesAndRectangleWindows)
{
    const int w = 30, h = 20;
    const auto src = kt::RandomMask(w * h, 101, 20);
    std::vector<uint8_t> out(w * h);
    ErodeImageData(src.data(), out.data(), w, h, 1, 1);
    EXPECT_EQ(out, src);
    for (int n : {3, 5}) {
        std::vector<uint8_t> dil(w * h), ero(w * h);
        DilateImageData(src.data(), dil.data(), w, h, 1, n);
        ErodeImageData(src.data(), ero.data(), w, h, 1, n);
        const int r = n / 2;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Starting from 0 and 255, the ends of the byte range, lets the first pixel inside
                // take over. Near an edge the window simply shrinks: for n = 3 a corner pixel sees
                // 4 pixels instead of 9.
                int mx = 0, mn = 255;
                for (int yy = y - r; yy <= y + r; ++yy) {
                    for (int xx = x - r; xx <= x + r; ++xx) {
                        if (yy < 0 || yy >= h || xx < 0 || xx >= w) {
                            continue; // the default border value never wins
                        }
                        // The int is spelled out because the arguments are an int and a byte, from
                        // which std::max cannot deduce one type.
                        mx = std::max<int>(mx, src[yy * w + xx]);
                        mn = std::min<int>(mn, src[yy * w + xx]);
                    }
                }
                ASSERT_EQ(dil[y * w + x], mx);
                ASSERT_EQ(ero[y * w + x], mn);
            }
        }
    }
}

// One-channel odd squares run the engine's kernel: pixel for pixel OpenCV's morphology with its
// default border, at every vector level, over one-row, one-column and odd-width maps; three
// channels and even sides still go to OpenCV.
TEST(Morphology, OwnSquareKernelGivesOpenCVsPixels)
{
    struct Size {
        int w, h, channels;
    };
    // Widths just below and above 32 and 64 leave odd remainders at the row ends for code that
    // works in blocks of 16 or 32 bytes, and a single row or column makes most of the window fall
    // outside.
    const Size sizes[] = {{1, 1, 1},  {1, 23, 1},  {41, 1, 1},  {7, 5, 1},   {31, 9, 1},   {33, 4, 1},
                          {35, 7, 1}, {63, 11, 1}, {66, 3, 1},  {97, 13, 1}, {320, 240, 1}, {17, 6, 3}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.channels);
        const size_t bytes = static_cast<size_t>(s.w) * s.h * s.channels;
        for (const auto& src : {kt::RandomBytes(bytes, 7), kt::RandomMask(bytes, 8, 70)}) {
            kt::ForEachSimdLevel([&] {
                for (int n : {1, 2, 3, 4, 5, 7, 9, 11}) {
                    SCOPED_TRACE(n);
                    // The cast is needed because cv::Mat takes a non-const pointer; the matrix is
                    // used here as a source and is not written.
                    const cv::Mat in(s.h, s.w, CV_8UC(s.channels), const_cast<uint8_t*>(src.data()));
                    const cv::Mat element = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(n, n));
                    cv::Mat dilated, eroded;
                    // The anchor (-1, -1) means the element's centre. For even sides this is off
                    // the middle: n = 4 covers x - 2 to x + 1, and the engine has to agree with
                    // that.
                    cv::dilate(in, dilated, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                               cv::morphologyDefaultBorderValue());
                    cv::erode(in, eroded, element, cv::Point(-1, -1), 1, cv::BORDER_CONSTANT,
                              cv::morphologyDefaultBorderValue());
                    // Different non-zero fills make an unwritten pixel likely to differ from
                    // OpenCV's result.
                    std::vector<uint8_t> dil(bytes, 1), ero(bytes, 2);
                    DilateImageData(src.data(), dil.data(), s.w, s.h, s.channels, n);
                    ErodeImageData(src.data(), ero.data(), s.w, s.h, s.channels, n);
                    // OpenCV allocates these results without gaps between rows, so the whole image
                    // can be read as one run of bytes.
                    ASSERT_EQ(dil, std::vector<uint8_t>(dilated.data, dilated.data + bytes));
                    ASSERT_EQ(ero, std::vector<uint8_t>(eroded.data, eroded.data + bytes));
                }
            });
        }
    }
}

TEST(FillPolygon, FillsTheFirstChannelInside)
{
    const int w = 10, h = 10;
    std::vector<uint8_t> img(w * h, 0);
    const int square[] = {2, 2, 6, 2, 6, 5, 2, 5};
    // The 4 counts points, not the 8 integers in the array. Edges belong to the polygon, so
    // columns 2 to 6 and rows 2 to 5 are filled, 20 pixels in all.
    FillPolygonData(img.data(), w, h, 1, square, 4, 200);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inside = x >= 2 && x <= 6 && y >= 2 && y <= 5;
            EXPECT_EQ(img[y * w + x], inside ? 200 : 0) << x << "," << y;
        }
    }
}

// ---- the CImage forms

#include <opencv2/core.hpp>

#include "framework/kernels/CImageKernels.h"
#include "framework/kernels/OpenCVBridge.h"

namespace {

std::shared_ptr<CImage> Image(int w, int h, int bpp, uint8_t fill)
{
    auto image = std::make_shared<CImage>(0, 0, w, h, bpp, true, false);
    std::fill(image->m_data, image->m_data + image->m_size, fill);
    return image;
}

} // namespace

// The shared matrix is a view of the image's pixels, so the image has to outlive it and later
// writes show through. The copy has its own memory and keeps the old 10.
TEST(CImageBridge, MatSharesOrCopiesThePixels)
{
    auto image = Image(4, 3, 24, 10);
    cv::Mat shared = CImageToMat(*image, false);
    EXPECT_EQ(shared.type(), CV_8UC3);
    EXPECT_EQ(shared.rows, 3);
    EXPECT_EQ(shared.data, image->m_data);
    cv::Mat copy;
    AssignCImageToMat(*image, copy, true);
    EXPECT_NE(copy.data, image->m_data);
    image->m_data[0] = 99;
    EXPECT_EQ(shared.at<cv::Vec3b>(0, 0)[0], 99);
    EXPECT_EQ(copy.at<cv::Vec3b>(0, 0)[0], 10);
}

TEST(CImageBridge, OperationsOnRecords)
{
    auto ones = Image(2, 2, 8, 1);
    std::vector<int32_t> sum(9, -1);
    ComputeIntegralImage(ones, sum.data());
    EXPECT_EQ(sum, (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 0, 2, 4}));

    auto src = Image(8, 8, 8, 0);
    src->m_data[3 * 8 + 3] = 255;
    // The 7 differs from both source values, so the size 1 erosion must really copy all 64 pixels.
    auto dst = Image(8, 8, 8, 7);
    ErodeImage(*src, *dst, 1);
    EXPECT_TRUE(std::equal(src->m_data, src->m_data + 64, dst->m_data));
    DilateImage(*src, *dst, 3);
    // A window of 3 reaches one pixel, so the dot at (3, 3) spreads to 2 to 4 in both directions.
    // (2, 2) is set and (1, 1) is out of reach.
    EXPECT_EQ(dst->m_data[2 * 8 + 2], 255);
    EXPECT_EQ(dst->m_data[1 * 8 + 1], 0);

    auto canvas = Image(10, 10, 8, 0);
    FillPolygon(canvas, {CPoint(1, 1), CPoint(4, 1), CPoint(4, 4), CPoint(1, 4)}, 9);
    EXPECT_EQ(canvas->m_data[2 * 10 + 2], 9);
    EXPECT_EQ(canvas->m_data[5 * 10 + 5], 0);

    auto big = Image(4, 4, 8, 200);
    auto half = Image(2, 2, 8, 0);
    HalveImage(big, half);
    EXPECT_EQ(half->m_data[3], 200);

    auto mask = Image(4, 4, 8, 0);
    // Index 1 * 4 + 3 is x = 3, y = 1. With a single pixel set, the medians are its own
    // coordinates, and the start value (7, 7) shows that both are written.
    mask->m_data[1 * 4 + 3] = 255;
    CPoint median(7, 7);
    MedianOfSetPixels(mask, median);
    EXPECT_EQ(median.x, 3);
    EXPECT_EQ(median.y, 1);

    CArray2D<int32_t> work;
    auto full = Image(6, 6, 8, 255);
    auto eroded = Image(6, 6, 8, 0);
    // The work array comes in empty and is sized by the call. It has no extra zero row or column
    // here: entry 35, the last of 6 x 6, already holds the full sum 255 * 36 = 9180.
    ErodeOnHalfGrid(work, *full, *eroded, 3);
    EXPECT_EQ(work.m_width, 6);
    EXPECT_EQ(work.m_data[35], 255 * 36); // the integral image stays in the work buffer
    EXPECT_EQ(eroded->m_data[2 * 6 + 2], 255);
    // The source is 255 throughout, so this 0 is not an erosion result: the odd column is left as
    // it was, while column 2 is written.
    EXPECT_EQ(eroded->m_data[2 * 6 + 3], 0);

    CArray2D<int32_t> stack(6, 6);
    std::vector<uint8_t> labels(36, 0), visited(36, 0);
    CRect seeds;
    seeds.Set(2, 2, 3, 3, 0);
    int count = -1;
    // All pixels are equal, so the region grows from the seeds over the whole 6 x 6 image. The
    // stack, the labels and the visited marks each have 36 entries, one for each pixel.
    GrowRegion(stack, full->m_data, labels.data(), visited.data(), seeds, 4, &count);
    EXPECT_EQ(count, 36);
    // The marks of the first run are cleared so that the second can visit every pixel again. That
    // form takes the size 6 x 6 in place of a stack.
    std::fill(visited.begin(), visited.end(), 0);
    GrowRegionAlloc(full->m_data, labels.data(), visited.data(), seeds, 4, &count, 6, 6);
    EXPECT_EQ(count, 36);
}
