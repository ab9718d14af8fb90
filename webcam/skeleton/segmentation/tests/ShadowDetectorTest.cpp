/*
 * Checks the shadow detector, first its colour rule alone and then whole Process calls on
 * synthetic 160 x 120 images. The fixture learns a uniform background, then SquareIsShadow lays a
 * foreground square of another colour over it and reads the resulting shadow map. The detector
 * keeps its model between calls, so order matters: a background frame with both learned maps set
 * has to come before a frame whose foreground is judged. Further tests vary the motion and fake
 * maps, the blob size, the background brightness and the debug display.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "segmentation/CShadowDetector.h"

namespace {

using ImagePtr = std::shared_ptr<CImage>;
// At and FillRect step from row to row by kW, so they fit only images of this width stored without
// row padding.
constexpr int kW = 160;
constexpr int kH = 120;

ImagePtr Map(uint8_t value = 0, int bits = 8)
{
    auto image = std::make_shared<CImage>(CBasicElement::kUnstamped, CBasicElement::kUnstamped, kW, kH, bits, true, true);
    std::fill(image->m_data, image->m_data + image->m_size, value);
    return image;
}

// Bounds are half-open: (60, 50)-(80, 70) paints 20 x 20 pixels. Nothing is clipped, so the
// rectangle must lie inside the image, and pixel needs one byte per channel: a longer vector would
// spill into the next pixel.
void FillRect(const ImagePtr& image, int x0, int y0, int x1, int y1, const std::vector<uint8_t>& pixel)
{
    const int bpp = image->m_bitsPerPixel / 8;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            std::copy(pixel.begin(), pixel.end(), image->m_data + (static_cast<size_t>(y) * kW + x) * bpp);
        }
    }
}

// Reads one byte per pixel, so the coordinates are right only for 8-bit maps.
uint8_t At(const ImagePtr& image, int x, int y)
{
    return image->m_data[static_cast<size_t>(y) * kW + x];
}

// The detector with a learnt model: one background frame with both learned maps set everywhere.
class ShadowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_detector.Init(false);
        m_learned = Map(255);
        m_motion = Map(0);
        m_fake = Map(0);
        Learn({120, 100, 80});
    }
    void Learn(const std::vector<uint8_t>& colour)
    {
        auto frame = Map(0, 24);
        FillRect(frame, 0, 0, kW, kH, colour);
        // The empty foreground map makes the whole frame background, so every pixel may enter the
        // model.
        m_detector.Process(Map(0), m_learned, m_learned, frame, m_motion, m_fake, false);
    }
    // A 20 x 20 foreground square at (60, 50) showing the given colour over the model; returns
    // whether its centre is shadow.
    bool SquareIsShadow(const std::vector<uint8_t>& colour, bool fakeValid = false)
    {
        auto frame = Map(0, 24);
        // The surroundings keep the colour learnt in SetUp and the square is foreground, so the
        // call gives the model nothing new and can be repeated with other colours.
        FillRect(frame, 0, 0, kW, kH, {120, 100, 80});
        FillRect(frame, 60, 50, 80, 70, colour);
        auto fg = Map(0);
        FillRect(fg, 60, 50, 80, 70, {255});
        m_detector.Process(fg, m_learned, m_learned, frame, m_motion, m_fake, fakeValid);
        return At(m_detector.GetShadowsImage(), 70, 60) != 0;
    }

    CShadowDetector m_detector;
    ImagePtr m_learned;
    ImagePtr m_motion;
    ImagePtr m_fake;
};

TEST(ShadowColour, RatioAndDistortionDecide)
{
    struct Case {
        uint8_t c[3];
        uint8_t m[3];
        bool shadow;
    };
    // a is the projection of the colour on the model. For (96, 80, 52) it is (96 * 120 + 80 * 100
    // + 52 * 80) / (120^2 + 100^2 + 80^2) = 23680 / 30800 = 0.769. The scaled model is then (92.3,
    // 76.9, 61.5), and only the channels above it, by about 4 and 3, count towards D.
    const Case cases[] = {
        {{120, 100, 80}, {120, 100, 80}, true},    // the model itself: a just below 1, D = 0
        {{130, 108, 87}, {120, 100, 80}, false},   // brighter: a > 1
        {{84, 70, 56}, {120, 100, 80}, false},     // 70 percent: a = 0.7 is not above it
        {{96, 80, 64}, {120, 100, 80}, true},      // 80 percent
        {{96, 80, 52}, {120, 100, 80}, true},      // a = 0.769: D = |(4, 3, 0)| = 5; the low channel adds 0
        {{96, 80, 40}, {120, 100, 80}, false},     // a = 0.738: D = |(7, 6, 0)|
        {{96, 90, 64}, {120, 100, 80}, false},     // one channel too high: D >= 6
        {{6, 6, 5}, {6, 6, 5}, false},             // model 97 < 100: too dark to judge
        {{6, 6, 6}, {6, 6, 6}, true},              // model 108
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scalar::IsShadowColour(c.c, c.m), c.shadow)
            << int(c.c[0]) << "," << int(c.c[1]) << "," << int(c.c[2]);
    }
}

TEST_F(ShadowFixture, DarkerCopiesOfTheModelAreShadow)
{
    struct Case {
        std::vector<uint8_t> colour;
        bool shadow;
    };
    const Case cases[] = {
        {{120, 100, 80}, true}, {{96, 80, 64}, true}, {{96, 80, 52}, true},
        {{130, 108, 87}, false}, {{84, 70, 56}, false}, {{40, 120, 40}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SquareIsShadow(c.colour), c.shadow) << int(c.colour[0]);
    }
}

TEST_F(ShadowFixture, NoModelNoShadow)
{
    // A fresh detector, and one whose learned maps were never both set, have no model.
    for (const bool crLearned : {true, false}) {
        // SetUp has already learnt a model; Init discards it, or the first case would find one.
        m_detector.Init(false);
        auto partly = Map(0);
        FillRect(partly, 0, 0, kW, kH, {255});
        auto none = Map(0);
        auto frame = Map(0, 24);
        FillRect(frame, 0, 0, kW, kH, {120, 100, 80});
        // With true the third argument is the empty map, so only one of the two learned maps is
        // set and no pixel enters the model.
        m_detector.Process(Map(0), partly, crLearned ? none : partly, frame, m_motion, m_fake, false);
        if (crLearned) {
            EXPECT_EQ(At(m_detector.GetHaveModelImage(), 70, 60), 0);
            // This call passes both learned maps set, but the square is foreground in it and
            // learns nothing, so it still has no model to be compared with.
            EXPECT_FALSE(SquareIsShadow({96, 80, 64}));
        } else {
            EXPECT_EQ(At(m_detector.GetHaveModelImage(), 70, 60), 255);
            EXPECT_TRUE(SquareIsShadow({96, 80, 64}));
        }
    }
}

TEST_F(ShadowFixture, NearbyMotionAndTheInnerTorsoRuleOut)
{
    // Seven motion pixels in a 7 x 7 window make it dense; six do not.
    for (const int count : {6, 7}) {
        m_motion = Map(0);
        for (int k = 0; k < count; ++k) {
            // The pixels start at x = 67 in row 60, so all seven (67 to 73) just fit the window
            // around (70, 60), which spans 67 to 73.
            m_motion->m_data[static_cast<size_t>(60) * kW + 67 + k] = 255;
        }
        SquareIsShadow({96, 80, 64});
        EXPECT_EQ(At(m_detector.GetMotionDensityImage(), 70, 60), count == 6 ? 0 : 255) << count;
    }
    // Motion everywhere: nothing is shadow, but the outer three-pixel frame is never dense.
    m_motion = Map(255);
    EXPECT_FALSE(SquareIsShadow({96, 80, 64}));
    // A 7 x 7 window around x = 2 would start at -1; around x = 3 it starts at 0 and fits.
    EXPECT_EQ(At(m_detector.GetMotionDensityImage(), 2, 60), 0);
    EXPECT_EQ(At(m_detector.GetMotionDensityImage(), 3, 60), 255);
    // Motion has to be cleared first, since it would rule out the square whatever the fake map
    // holds.
    m_motion = Map(0);

    // The same map is tried with fakeValid true and false: 110 rules the square out only when the
    // map is declared valid, while 100 does not even then.
    FillRect(m_fake, 0, 0, kW, kH, {110});
    EXPECT_FALSE(SquareIsShadow({96, 80, 64}, true));
    EXPECT_TRUE(SquareIsShadow({96, 80, 64}, false));
    FillRect(m_fake, 0, 0, kW, kH, {100});
    EXPECT_TRUE(SquareIsShadow({96, 80, 64}, true));
}

TEST_F(ShadowFixture, SmallBlobsVanishAndHolesAreFilled)
{
    struct Case {
        int side;
        int holeSide;
        int expected;   // shadow pixels left
    };
    // A pixel vanishes in the opening; 11 x 11 (outline area 100) is dropped, 12 x 12 kept; a
    // 16 x 16 square with a 2 x 2 hole (which the opening leaves) comes back whole.
    for (const Case& c : {Case{1, 0, 0}, Case{11, 0, 0}, Case{12, 0, 144}, Case{16, 2, 256}}) {
        auto frame = Map(0, 24);
        FillRect(frame, 0, 0, kW, kH, {120, 100, 80});
        FillRect(frame, 40, 40, 40 + c.side, 40 + c.side, {96, 80, 64});
        if (c.holeSide > 0) {
            // The hole's colour gives a = 16000 / 30800 = 0.52, so the colour rule rejects it
            // although it is foreground.
            FillRect(frame, 47, 47, 47 + c.holeSide, 47 + c.holeSide, {20, 120, 20});
        }
        auto fg = Map(0);
        FillRect(fg, 40, 40, 40 + c.side, 40 + c.side, {255});
        m_detector.Process(fg, m_learned, m_learned, frame, m_motion, m_fake, false);
        const auto shadows = m_detector.GetShadowsImage();
        // The count covers the whole image. The surroundings show the model's own colour, which
        // passes the colour rule, so only the foreground map keeps them out of the count.
        EXPECT_EQ(std::count(shadows->m_data, shadows->m_data + shadows->m_size, 255), c.expected) << c.side;
    }
}

TEST_F(ShadowFixture, ModelFollowsTheBackgroundByTruncatedSteps)
{
    struct Case {
        uint8_t start;
        uint8_t background;
        std::vector<uint8_t> steps;
    };
    // The steps fit trunc(0.9 * model + 0.1 * background): 100 towards 95 gives 99.5, kept as 99,
    // and so on down to 95. Upwards, truncation stalls the model once the gap is below 10: towards
    // 110 it reaches 101, then 101.9 is cut back to 101.
    const Case cases[] = {
        {100, 95, {99, 98, 97, 96, 95, 95}},
        {100, 105, {100, 100, 100}},
        {100, 110, {101, 101, 101}},
    };
    for (const Case& c : cases) {
        m_detector.Init(false);
        Learn({c.start, c.start, c.start});
        EXPECT_EQ(m_detector.GetModelImage()->m_data[0], c.start);   // a fresh pixel stays c
        for (const uint8_t expected : c.steps) {
            Learn({c.background, c.background, c.background});
            EXPECT_EQ(m_detector.GetModelImage()->m_data[0], expected) << int(c.background);
        }
        // Foreground pixels never touch the model.
        auto frame = Map(0, 24);
        // The frame is black, so a model that learnt from foreground would visibly drop here.
        auto fg = Map(255);
        m_detector.Process(fg, m_learned, m_learned, frame, m_motion, m_fake, false);
        EXPECT_EQ(m_detector.GetModelImage()->m_data[0], c.steps.back());
    }
}

class RecordingDisplay : public IDebugDisplay {
public:
    void Show(const std::string& window, const CImage& image) override
    {
        windows.push_back(window);
        width = image.m_width;
        height = image.m_height;
        // The bytes are copied because the image is only lent for the call; pixels and size
        // describe the latest Show, while windows collects all of them.
        pixels.assign(image.m_data, image.m_data + image.m_size);
    }
    void PumpEvents(int milliseconds) override { pumped.push_back(milliseconds); }

    std::vector<std::string> windows;
    std::vector<int> pumped;
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
};

TEST_F(ShadowFixture, DebugWindowShowsShadowsInRed)
{
    auto display = std::make_shared<RecordingDisplay>();
    m_detector.SetDebugDisplay(display);
    SquareIsShadow({96, 80, 64});
    EXPECT_TRUE(display->windows.empty());   // off unless asked for

    CShadowDetector shown;
    shown.SetDebugDisplay(display);
    shown.Init(true);
    EXPECT_TRUE(shown.GetDisplayDebug());
    auto frame = Map(0, 24);
    FillRect(frame, 0, 0, kW, kH, {120, 100, 80});
    shown.Process(Map(0), m_learned, m_learned, frame, m_motion, m_fake, false);
    FillRect(frame, 60, 50, 80, 70, {96, 80, 64});
    auto fg = Map(0);
    FillRect(fg, 60, 50, 80, 70, {255});
    shown.Process(fg, m_learned, m_learned, frame, m_motion, m_fake, false);
    ASSERT_EQ(display->windows, (std::vector<std::string>{"Shadows", "Shadows"}));
    EXPECT_EQ(display->pumped, (std::vector<int>{1, 1}));
    // The pixel lambda below assumes rows of 640 pixels, so a wrong size must end the test before
    // it indexes.
    ASSERT_EQ(display->width, 640);
    ASSERT_EQ(display->height, 480);
    const auto pixel = [&](int x, int y) { return display->pixels.data() + (static_cast<size_t>(y) * 640 + x) * 3; };
    // Background: 0.85 of each channel, red and blue swapped; shadow: last byte full red.
    EXPECT_EQ(pixel(10, 10)[0], 68);
    EXPECT_EQ(pixel(10, 10)[1], 85);
    EXPECT_EQ(pixel(10, 10)[2], 102);
    // The window is four times the map size, so (280, 240) shows map pixel (70, 60), the square's
    // centre: 0.85 * 64 = 54.4 gives 54 and 0.85 * 80 gives 68.
    EXPECT_EQ(pixel(280, 240)[0], 54);
    EXPECT_EQ(pixel(280, 240)[1], 68);
    EXPECT_EQ(pixel(280, 240)[2], 255);
}

TEST(ShadowDetector, CopiesShareTheImages)
{
    CShadowDetector a;
    EXPECT_FALSE(a.GetShadowsImage());
    a.Init(false);
    CShadowDetector b(a);
    EXPECT_EQ(b.GetShadowsImage(), a.GetShadowsImage());
    EXPECT_EQ(b.GetModelImage(), a.GetModelImage());
    a.Init(true);   // fresh images for a; b keeps the old ones
    EXPECT_NE(b.GetModelImage(), a.GetModelImage());
}

} // namespace
