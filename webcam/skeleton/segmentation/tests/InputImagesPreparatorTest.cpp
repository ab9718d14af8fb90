/*
 * Checks the input preparator by feeding it generated 640 x 480 frames and comparing the derived
 * images in the frame record with values worked out here. Most tests use a fixture that
 * initialises a new preparator and numbers the frames it runs, so ring position and history start
 * afresh in each test. Conversions, halving, four-byte packing and refused formats come first,
 * then the sharing of ring slots, brightness correction and flicker stabilisation. Since the
 * preparator may share or rewrite the caller's image, tests that need the original pixels copy
 * them before the run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "segmentation/CInputImagesPreparator.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace {

using ImagePtr = std::shared_ptr<CImage>;

// One input colour and its expected outputs. For pure red, luma is 0.299 x 255, about 76; cb is (0
// - 76) x 0.564 + 128, about 85; cr is (255 - 76) x 0.713 + 128, just over 255, so it saturates.
struct Colour {
    uint8_t r, g, b;
    uint8_t y, cb, cr, gray;
};

// Worked values of the 8-bit conversions (OpenCV's fixed point).
constexpr Colour kColours[] = {
    {255, 0, 0, 76, 85, 255, 76},
    {128, 128, 128, 128, 128, 128, 128},
    {0, 0, 0, 0, 128, 128, 0},
    {255, 255, 255, 255, 128, 128, 255},
    {0, 255, 0, 150, 43, 21, 150},
    {0, 0, 255, 29, 255, 107, 29},
};
constexpr int kNumColours = sizeof(kColours) / sizeof(kColours[0]);

// Vertical stripes 64 pixels wide, one colour each (repeating), so every 2 x 2 block is one colour.
ImagePtr StripedFrame(uint32_t id, int bitsPerPixel)
{
    auto image = synth::NewImage(640, 480, bitsPerPixel, id);
    const int bpp = bitsPerPixel / 8;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Ten stripes cycle through the six colours, so the first six, up to column 383, show
            // each colour once.
            const Colour& c = kColours[(x / 64) % kNumColours];
            uint8_t* p = image->m_data + static_cast<size_t>(y) * image->m_stride + bpp * x;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (bpp == 4) {
                p[3] = 0xEE;
            }
        }
    }
    return image;
}

// A 24- or 32-bit frame of the textured scene, with a byte pattern that differs in every pixel.
ImagePtr SceneFrame(uint32_t id, int bitsPerPixel)
{
    auto image = synth::NewImage(640, 480, bitsPerPixel, id);
    const int bpp = bitsPerPixel / 8;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            for (int ch = 0; ch < bpp; ++ch) {
                // The term (x + y) % 3 adds 0, 1 or 2, so direct neighbours get different offsets
                // and a mean of four can be told from a single picked pixel. A fourth byte is a
                // constant 7, which no derived image should depend on.
                image->m_data[static_cast<size_t>(y) * image->m_stride + bpp * x + ch] =
                    static_cast<uint8_t>(ch < 3 ? std::lround(synth::SceneValue(x, y, ch)) + (x + y) % 3 : 7);
            }
        }
    }
    return image;
}

// GoogleTest builds a new fixture object for each test, so no test sees frames that another one
// has run.
class PreparatorTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a preparator that is not
    // initialised.
    void SetUp() override { ASSERT_EQ(m_preparator.Init(), RC_OK); }

    // Wraps the image in a record with the next id, runs it and returns the record. A caller that
    // keeps its own pointer can still inspect the input afterwards, including changes made in
    // place.
    std::shared_ptr<CFrameData> Run(ImagePtr image)
    {
        auto frame = std::make_shared<CFrameData>(m_nextId, m_nextId * 33);
        ++m_nextId;
        frame->SetOrigRGBImage(std::move(image));
        EXPECT_EQ(m_preparator.ProcessFrame(frame), RC_OK);
        return frame;
    }

    CInputImagesPreparator m_preparator;
    uint32_t m_nextId = 1;
};

// Uses the image's own stride and depth, so it reads packed, four-byte and single-channel images
// alike. Coordinates are not checked and must lie inside the image.
uint8_t At(const CImage& image, int x, int y, int ch = 0)
{
    const int bpp = image.m_bitsPerPixel / 8;
    return image.m_data[static_cast<size_t>(y) * image.m_stride + bpp * x + ch];
}

TEST_F(PreparatorTest, ColourConversionsGiveTheWorkedValues)
{
    const auto input = StripedFrame(1, 24);
    const auto frame = Run(input);
    for (int i = 0; i < kNumColours; ++i) {
        const Colour& c = kColours[i];
        // For stripe 2 this is column 138, inside 128 to 191. Halved it becomes 69 and then 34,
        // still in the same stripe, just as row 100 becomes 50 and 25.
        const int x = 64 * i + 10;   // VGA column inside stripe i
        SCOPED_TRACE(i);
        EXPECT_EQ(At(*frame->m_grayVGA, x, 100), c.gray);
        EXPECT_EQ(At(*frame->m_yQVGA, x / 2, 50), c.y);
        EXPECT_EQ(At(*frame->m_cbQVGA, x / 2, 50), c.cb);
        EXPECT_EQ(At(*frame->m_crQVGA, x / 2, 50), c.cr);
        EXPECT_EQ(At(*frame->m_yQQVGA, x / 4, 25), c.y);
        EXPECT_EQ(At(*frame->m_rgbQVGA, x / 2, 50, 0), c.r);
        EXPECT_EQ(At(*frame->m_rgbQVGA, x / 2, 50, 2), c.b);
    }
}

TEST_F(PreparatorTest, IdentityFrameIsSharedAndHalvedByTruncatedMeans)
{
    const auto input = SceneFrame(1, 24);
    // Copied before the run, because the record shares the input and a later copy could not reveal
    // a write to it.
    const auto before = synth::Copy(*input);
    const auto frame = Run(input);
    // Compares pointers, not pixels: the record must hold the very image passed in.
    EXPECT_EQ(frame->m_rgbVGA, input);   // no copy when nothing is corrected
    EXPECT_FALSE(frame->m_colorTransformed);
    EXPECT_EQ(std::memcmp(input->m_data, before->m_data, before->m_size), 0);
    // Never written on a frame without correction: still as the record made it.
    for (int i = 0; i < frame->m_origGrayVGA->m_size; ++i) {
        ASSERT_EQ(frame->m_origGrayVGA->m_data[i], 0);
    }
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 3) {
            for (int ch = 0; ch < 3; ++ch) {
                const int sum = At(*input, 2 * x, 2 * y, ch) + At(*input, 2 * x + 1, 2 * y, ch) +
                                At(*input, 2 * x, 2 * y + 1, ch) + At(*input, 2 * x + 1, 2 * y + 1, ch);
                // The integer division drops the remainder: a sum of 403 gives 100, where rounding
                // would give 101.
                ASSERT_EQ(At(*frame->m_rgbQVGA, x, y, ch), sum / 4) << x << "," << y;
            }
        }
    }
    for (int y = 0; y < 120; y += 5) {
        for (int x = 0; x < 160; x += 3) {
            // The smallest luma image is checked against the QVGA luma, not the colour frame,
            // because truncating at each halving makes the result depend on the route taken.
            const int sum = At(*frame->m_yQVGA, 2 * x, 2 * y) + At(*frame->m_yQVGA, 2 * x + 1, 2 * y) +
                            At(*frame->m_yQVGA, 2 * x, 2 * y + 1) + At(*frame->m_yQVGA, 2 * x + 1, 2 * y + 1);
            ASSERT_EQ(At(*frame->m_yQQVGA, x, y), sum / 4);
        }
    }
    EXPECT_EQ(frame->m_rgbQVGA->m_fourCC, CImage::kFourCCRgb3);
    EXPECT_EQ(frame->m_rgbQVGA->m_frameId, input->m_frameId);
}

TEST_F(PreparatorTest, FourByteFramesArePackedAndPicked)
{
    for (uint32_t f = 0; f < 2; ++f) {
        const auto input = SceneFrame(f + 1, 32);
        // The reference is taken first because a four-byte input is packed in place, which
        // destroys its original layout.
        const auto original = synth::Copy(*input);
        const auto frame = Run(input);
        EXPECT_EQ(frame->m_rgbVGA->m_bitsPerPixel, 24);
        EXPECT_EQ(frame->m_rgbQVGA->m_bitsPerPixel, 24);
        EXPECT_EQ(frame->m_rgbVGA->m_fourCC, CImage::kFourCCRgb3);
        EXPECT_EQ(frame->m_rgbQVGA->m_fourCC, CImage::kFourCCRgb3);
        // The caller's image itself has shrunk: 640 pixels x 3 bytes, down from 2560 bytes a row.
        EXPECT_EQ(input->m_stride, 1920);
        for (int y = 0; y < 480; y += 11) {
            for (int x = 0; x < 640; x += 7) {
                for (int ch = 0; ch < 3; ++ch) {
                    ASSERT_EQ(At(*frame->m_rgbVGA, x, y, ch), At(*original, x, y, ch));
                    // Four-byte frames are halved by taking the top left pixel of each 2 x 2
                    // block, not the mean used for 24-bit frames, so only even coordinates have a
                    // counterpart.
                    if (x % 2 == 0 && y % 2 == 0) {
                        ASSERT_EQ(At(*frame->m_rgbQVGA, x / 2, y / 2, ch), At(*original, x, y, ch));
                    }
                }
            }
        }
    }
}

TEST_F(PreparatorTest, OtherFormatsAreRefused)
{
    LogCapture capture(LogLevel::Error);
    // No image, a wrong size and a wrong depth: each must give the same return code and log
    // exactly one error, hence the count of 3 below.
    const ImagePtr inputs[] = {nullptr, synth::NewImage(320, 240, 24), synth::NewImage(640, 480, 8)};
    for (const ImagePtr& input : inputs) {
        auto frame = std::make_shared<CFrameData>(m_nextId, 0);
        frame->SetOrigRGBImage(input);
        EXPECT_EQ(m_preparator.ProcessFrame(frame), RC_INVALID_IMAGE_FORMAT);
    }
    EXPECT_EQ(capture.Count("Unsupported input image"), 3u);
}

TEST(InputImagesPreparator, RGBA2RGBPacksThreeOfFourBytes)
{
    auto src = synth::NewImage(2, 1, 32);
    auto dst = synth::NewImage(2, 1, 24);
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two pixels of four bytes fill the single row; bytes 4 and 8 are the ones that must vanish.
    std::memcpy(src->m_data, bytes, 8);
    CInputImagesPreparator::RGBA2RGB(src, dst);
    const uint8_t expected[6] = {1, 2, 3, 5, 6, 7};
    EXPECT_EQ(std::memcmp(dst->m_data, expected, 6), 0);
    EXPECT_EQ(dst->m_bitsPerPixel, 24);
    // Done last because it overwrites the source. The second pixel moves from bytes 4 to 6 down to
    // bytes 3 to 5, so source and target overlap.
    CInputImagesPreparator::RGBA2RGB(src, src);   // in place
    EXPECT_EQ(std::memcmp(src->m_data, expected, 6), 0);
    // The stride has to follow the packing, 2 pixels x 3 bytes, or later rows of a taller image
    // would be read from the wrong place.
    EXPECT_EQ(src->m_stride, 6);
}

TEST(InputImagesPreparator, DescriptionSwitchAndInit)
{
    CInputImagesPreparator preparator;
    EXPECT_EQ(preparator.Description(), "InputImagesPreparator");
    LogCapture capture(LogLevel::Info);
    // Only a change of state is logged: the repeated switch to ON adds no second message.
    preparator.SetFlickerStabilization(true);
    preparator.SetFlickerStabilization(true);
    preparator.SetFlickerStabilization(false);
    EXPECT_EQ(capture.Count("CInputImagesPreparator::SetFlickerStabilization: Flicker stabilization changed to ON"),
              1u);
    EXPECT_EQ(capture.Count("Flicker stabilization changed to OFF"), 1u);
    EXPECT_EQ(preparator.Init(), RC_OK);
    // A second Init is refused with its own return code and leaves a warning, while the first one
    // stays in effect.
    EXPECT_EQ(preparator.Init(), RC_ALREADY_INITIALIZED);
    EXPECT_TRUE(capture.Contains("CInputImagesPreparator::Init: Error calling CProcessor::Init()", LogLevel::Warning));
}

// The frame record shares the images of the ring slot in use; the ring runs 1, 2, 0 with the
// multithreaded engine (the default), so a slot is rewritten only three frames later.
TEST_F(PreparatorTest, FrameRecordSharesTheRingSlot)
{
    // The slot numbers below hold only for a ring of three, so the test stops here if the ring has
    // another length.
    ASSERT_EQ(m_preparator.NumberOfOutputs(), 3);
    const int expected[] = {1, 2, 0, 1};
    for (int expectedSlot : expected) {
        const auto frame = Run(SceneFrame(m_nextId, 24));
        EXPECT_EQ(m_preparator.CurrentOutputIndex(), expectedSlot);
        const CInputImagesPreparatorOutput& slot = m_preparator.OutputAt(expectedSlot);
        // Equal pointers show that the record refers to the slot's images. Equal pixels alone
        // would also pass if they had been copied.
        EXPECT_EQ(frame->m_yQVGA, slot.m_yQVGA);
        EXPECT_EQ(frame->m_grayVGA, slot.m_grayVGA);
        EXPECT_EQ(frame->m_yQQVGA, slot.m_yQQVGA);
        EXPECT_EQ(frame->m_rgbQVGA, slot.m_rgbQVGA);
    }
}

TEST_F(PreparatorTest, ColourCorrectionUsesTheRecordBufferAndKeepsTheUncorrectedGrey)
{
    const auto first = SceneFrame(1, 24);
    // This run supplies the brightness that the next frame is corrected towards. Its grey image
    // can still be compared later because the second run writes to another ring slot.
    const auto firstFrame = Run(first);
    auto brighter = synth::Copy(*first);
    for (int i = 0; i < brighter->m_size; ++i) {
        // Every channel rises by the same 10, so the grey value rises by 10 as well, which the
        // last check relies on.
        brighter->m_data[i] = static_cast<uint8_t>(brighter->m_data[i] + 10);
    }
    const auto frame = Run(brighter);
    ASSERT_TRUE(frame->m_colorTransformed);
    EXPECT_NE(frame->m_rgbVGA, brighter);
    // The corrected colours go to the slot's own buffer, so the caller's image is not the one
    // stored as the VGA frame.
    EXPECT_EQ(frame->m_rgbVGA, m_preparator.OutputAt(m_preparator.CurrentOutputIndex()).m_rgbVGABuffer);
    // The corrected grey is the first frame's again (past the three uncorrected pixels); the
    // uncorrected grey is the brighter input's.
    EXPECT_EQ(std::memcmp(frame->m_grayVGA->m_data + 3, firstFrame->m_grayVGA->m_data + 3, 640 * 480 - 3), 0);
    EXPECT_EQ(At(*frame->m_origGrayVGA, 300, 200), At(*firstFrame->m_grayVGA, 300, 200) + 10);
}

TEST_F(PreparatorTest, FlickerStabilisationCorrectsTheFrameInPlaceFirst)
{
    m_preparator.SetFlickerStabilization(true);
    const double lineTime = 1.0 / 15000;
    // The first frame gives the stabiliser something to compare with; the second is the one whose
    // correction is measured.
    const auto first = synth::LitFrame(1, 0.0, 50, lineTime, 0.05);
    Run(first);
    const auto second = synth::LitFrame(2, 1.0 / 30, 50, lineTime, 0.05);
    // Stabilisation writes into the caller's image, so the uncorrected pixels must be saved before
    // the run.
    const auto untouched = synth::Copy(*second);
    const auto frame = Run(second);
    EXPECT_EQ(frame->m_origRGBImage, second);
    EXPECT_NE(std::memcmp(second->m_data, untouched->m_data, untouched->m_size), 0);
    // Both changes are measured against the first frame; the corrected one must stay below 60 % of
    // the uncorrected one.
    EXPECT_LT(synth::BandChange(*second, *first), 0.6 * synth::BandChange(*untouched, *first));
    // Derived images come from the corrected pixels.
    EXPECT_EQ(frame->m_rgbVGA, second);
    // QVGA pixel (10, 10) must be the truncated mean of columns and rows 20 to 21 as they stand
    // after the correction, which proves that stabilising comes before halving.
    EXPECT_EQ(At(*frame->m_rgbQVGA, 10, 10, 1),
              (At(*second, 20, 20, 1) + At(*second, 21, 20, 1) + At(*second, 20, 21, 1) + At(*second, 21, 21, 1)) / 4);
}

} // namespace
