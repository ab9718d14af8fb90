#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "framework/kernels/SimdLevel.h"
#include "segmentation/CColorStabilizer.h"
#include "skeleton_segmentation_testing/SyntheticFrames.h"

namespace {

using ImagePtr = std::shared_ptr<CImage>;

// The textured scene, each byte mapped through gain * v + offset.
ImagePtr Exposed(uint32_t id, double gain, double offset)
{
    auto image = synth::NewImage(640, 480, 24, id);
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            for (int32_t ch = 0; ch < 3; ++ch) {
                const double v = std::lround(synth::SceneValue(x, y, ch)) * gain + offset;
                image->m_data[static_cast<size_t>(y) * 1920 + 3 * x + ch] =
                    static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return image;
}

double MeanAbsDifference(const CImage& a, const CImage& b)
{
    double sum = 0;
    for (int32_t i = 0; i < a.m_size; ++i) {
        sum += std::abs(a.m_data[i] - b.m_data[i]);
    }
    return sum / a.m_size;
}

struct Stabilizing {
    CColorStabilizer stabilizer;
    ImagePtr buffer = synth::NewImage(640, 480, 24);

    ImagePtr Process(const ImagePtr& input, bool& applied)
    {
        ImagePtr output = buffer;
        stabilizer.ProcessFrame(input, output, applied);
        return output;
    }
};

TEST(ColorStabilizer, IdenticalFramesPassThrough)
{
    Stabilizing run;
    bool applied = true;
    const auto first = Exposed(0, 1, 0);
    EXPECT_EQ(run.Process(first, applied), first);
    EXPECT_FALSE(applied);
    const auto second = Exposed(1, 1, 0);
    EXPECT_EQ(run.Process(second, applied), second);
    EXPECT_FALSE(applied);
    EXPECT_TRUE(run.stabilizer.TablesAreIdentity());
    EXPECT_EQ(run.stabilizer.FramesWithoutChange(), 1);
    EXPECT_EQ(run.stabilizer.PreviousImage(), second);
}

TEST(ColorStabilizer, UniformBrightnessStepIsUndone)
{
    Stabilizing run;
    bool applied = false;
    const auto first = Exposed(0, 1, 0);
    run.Process(first, applied);
    const auto brighter = Exposed(1, 1, 10);
    const auto output = run.Process(brighter, applied);
    ASSERT_TRUE(applied);
    EXPECT_EQ(output, run.buffer);
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(run.stabilizer.CumulativeShift(c), 10.0f);
        EXPECT_EQ(run.stabilizer.CumulativeGain(c), 1.0f);
        for (int v = 0; v < 255; ++v) {
            ASSERT_EQ(run.stabilizer.Lut(c)[v], std::max(v - 10, 0)) << c << " " << v;
        }
        EXPECT_EQ(run.stabilizer.Lut(c)[255], 255);
    }
    // Past the three pixels that are copied as they are, the output is the first frame again.
    EXPECT_EQ(std::memcmp(output->m_data, brighter->m_data, 9), 0);
    EXPECT_EQ(std::memcmp(output->m_data + 9, first->m_data + 9, first->m_size - 9), 0);
}

TEST(ColorStabilizer, SubLevelChangeIsNoChange)
{
    Stabilizing run;
    bool applied = false;
    run.Process(Exposed(0, 1, 0), applied);
    // 40 % of the sampled pixels of every block one level brighter: a mean change of 0.4.
    auto frame = Exposed(1, 1, 0);
    for (int32_t y = 0; y < 480; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            if ((x / 2) % 5 < 2) {
                for (int ch = 0; ch < 3; ++ch) {
                    frame->m_data[static_cast<size_t>(y) * 1920 + 3 * x + ch] += 1;
                }
            }
        }
    }
    float shift[3];
    run.stabilizer.EstimateBrightnessShift(*frame, shift);
    EXPECT_FLOAT_EQ(shift[0], 0.4f);
    run.Process(frame, applied);
    EXPECT_FALSE(applied);
    EXPECT_EQ(run.stabilizer.FramesWithoutChange(), 1);
    EXPECT_EQ(run.stabilizer.CumulativeShift(0), 0.0f);
}

TEST(ColorStabilizer, OutOfRangeFreezesUntilEightQuietFrames)
{
    Stabilizing run;
    bool applied = false;
    const auto scene = Exposed(0, 1, 0);
    run.Process(scene, applied);
    run.stabilizer.SetCumulative(1, 1.0f, 51.0f);
    run.Process(scene, applied);
    EXPECT_TRUE(run.stabilizer.IsFrozen());
    EXPECT_EQ(run.stabilizer.CumulativeShift(1), 0.0f);
    for (int f = 0; f < 7; ++f) {
        run.Process(scene, applied);
        EXPECT_TRUE(run.stabilizer.IsFrozen()) << f;
    }
    run.Process(scene, applied);
    EXPECT_FALSE(run.stabilizer.IsFrozen());

    // A frozen stabiliser ignores changes: a gain above 1.5 freezes it, then a step is not tracked.
    run.stabilizer.SetCumulative(0, 1.6f, 0.0f);
    run.Process(scene, applied);
    ASSERT_TRUE(run.stabilizer.IsFrozen());
    run.Process(Exposed(1, 1, 10), applied);
    EXPECT_EQ(run.stabilizer.CumulativeShift(0), 0.0f);
    EXPECT_EQ(run.stabilizer.FramesWithoutChange(), 0);
}

// The tables leave black and white clipping levels alone; the counts are those of the sampled grid.
TEST(ColorStabilizer, ClippingLevelsKeepTheirValues)
{
    struct Case {
        int counts[7];   // bins 0..6 of the red samples
        int level;
    } const cases[] = {
        {{30, 30, 40, 30, 30, 30, 30}, 2},
        {{30, 30, 36, 30, 30, 30, 30}, 0},
        {{2, 2, 2, 20, 2, 2, 2}, 3},
        {{0, 0, 0, 0, 0, 0, 0}, 0},
        {{0, 37, 0, 0, 0, 0, 37}, 1},
    };
    for (const Case& c : cases) {
        Stabilizing run;
        auto prev = synth::NewImage(640, 480, 24);
        std::memset(prev->m_data, 128, prev->m_size);
        int sample = 0;
        for (int bin = 0; bin < 7; ++bin) {
            for (int n = 0; n < c.counts[bin]; ++n, ++sample) {
                const int y = 8 * (sample / 80), x = 8 * (sample % 80);
                prev->m_data[static_cast<size_t>(y) * 1920 + 3 * x] = static_cast<uint8_t>(bin);
            }
        }
        run.stabilizer.SetPreviousImage(prev);
        run.stabilizer.SetCumulative(0, 1.0f, 10.0f);
        run.stabilizer.CalcTransformLUTs(true);
        for (int v = 0; v <= c.level; ++v) {
            EXPECT_EQ(run.stabilizer.Lut(0)[v], v) << c.level;
        }
        EXPECT_EQ(run.stabilizer.Lut(0)[c.level + 1], 0) << c.level;
        EXPECT_EQ(run.stabilizer.Lut(0)[128], 118);
    }
}

// The camera raises its exposure over a few frames: the tables follow the drift, so the output stays
// close to the first frame while the input moves away from it.
TEST(ColorStabilizer, TablesFollowAnExposureChange)
{
    Stabilizing run;
    bool applied = false;
    const auto first = Exposed(0, 1, 0);
    run.Process(first, applied);
    double gain = 1.0;
    for (uint32_t f = 1; f <= 3; ++f) {
        gain *= 1.08;
        const auto frame = Exposed(f, gain, 0);
        const auto output = run.Process(frame, applied);
        EXPECT_TRUE(applied);
        const double before = MeanAbsDifference(*frame, *first);
        const double after = MeanAbsDifference(*output, *first);
        RecordProperty("frame" + std::to_string(f), std::to_string(before) + " -> " + std::to_string(after));
        EXPECT_LT(after, 0.2 * before) << "frame " << f << ": " << before << " -> " << after;
    }
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(run.stabilizer.CumulativeGain(c), gain, 0.03);
        // Mid-range value v was seen as about gain * v: the table brings it back.
        EXPECT_NEAR(run.stabilizer.Lut(c)[static_cast<int>(std::lround(100 * gain))], 100, 3);
    }
}

// The vector form sums the blocks' rows before their columns: the shifts equal the plain form's
// bit for bit, for full-swing changes (the widest 16-bit sums) and for sizes with a partial
// vector at the end of the rows or fewer block rows than six.
TEST(ColorStabilizer, BrightnessShiftVectorFormEqualsPlain)
{
    struct Case {
        int32_t width, height;
        int kind;   // 0 noise, 1 previous black and current white, 2 previous white and current black
    };
    std::mt19937 rng(11);
    for (const Case& c : {Case{640, 480, 0}, Case{640, 480, 1}, Case{640, 480, 2}, Case{520, 400, 0},
                          Case{520, 300, 1}, Case{1024, 768, 1}}) {
        auto previous = synth::NewImage(c.width, c.height, 24, 0);
        auto current = synth::NewImage(c.width, c.height, 24, 1);
        for (int32_t i = 0; i < current->m_size; ++i) {
            const auto noise = static_cast<uint8_t>(rng());
            previous->m_data[i] = c.kind == 0 ? noise : (c.kind == 1 ? 0 : 255);
            current->m_data[i] = c.kind == 0 ? static_cast<uint8_t>(noise / 2 + rng() % 128) : (c.kind == 1 ? 255 : 0);
        }
        CColorStabilizer stabilizer;
        stabilizer.SetPreviousImage(previous);
        float vector[3] = {};
        float plain[3] = {};
        stabilizer.EstimateBrightnessShift(*current, vector);
        {
            const SimdLevelLimit limit(SimdLevel::Ssse3);
            stabilizer.EstimateBrightnessShift(*current, plain);
        }
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_EQ(vector[ch], plain[ch]) << c.width << "x" << c.height << " kind " << c.kind << " channel " << ch;
        }
        if (c.kind != 0 && c.height / (c.width / 8) >= 4) {
            EXPECT_EQ(plain[0], c.kind == 1 ? 255.0f : -255.0f);
        }
    }
}

} // namespace
