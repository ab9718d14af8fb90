// The input perturbator's presets on a generated frame, against the plain preparator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "Vyr3dLogger/LogCapture.h"
#include "framework/CFrameData.h"
#include "infra/CConfig.h"
#include "infra/CImage.h"
#include "scenegen/SceneGen.h"
#include "segmentation/CInputImagesPertubator.h"

namespace {

// A scratch folder whose configuration sets the perturbation parameter to the given text.
class PerturbationConfig {
public:
    // The old working directory is saved before anything changes, and the file is complete before
    // LoadValues runs, because the temporary stream closes at the end of its statement.
    explicit PerturbationConfig(const std::string& value)
    {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/vyr3dpert_XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer, and the same string then names the folder.
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "no scratch folder";
            return;
        }
        m_dir = pattern;
        // The working directory belongs to the whole process, so objects of this class must be
        // destroyed in reverse order of creation, as scopes do.
        std::filesystem::current_path(m_dir);
        std::ofstream("ConfigDev.xml") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration><Skeleton>"
                                          "<ImagePertubation><param name=\"Param\" value=\""
                                       << value << "\"/></ImagePertubation></Skeleton></configuration>\n";
        CConfig::GetInstance().LoadValues();
    }
    // Steps out of the scratch folder before deleting it, then loads the configuration again so
    // that the preset does not leak into later tests.
    ~PerturbationConfig()
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        CConfig::GetInstance().LoadValues();
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_dir;
};

// Rendered on the first call and shared from then on as the untouched reference. Callers compare
// against it byte by byte, so nothing may write to it.
const std::vector<uint8_t>& SceneRgb()
{
    static const std::vector<uint8_t> rgb = [] {
        scenegen::SceneSetup setup;
        setup.segments = {{scenegen::Script::HoldPsi, 1}};
        setup.jpegQuality = 0;
        std::vector<uint8_t> pixels = scenegen::SceneGenerator(setup).Render(0).rgb;
        // A white patch and a mid-grey patch for the colour-space checks.
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // White fills columns 0 to 7 and grey columns 8 to 15 of the first eight rows, so
                // in row 0 the white patch starts at byte 0 and the grey one at byte 24.
                std::memset(&pixels[(y * 640 + x) * 3], 255, 3);
                std::memset(&pixels[(y * 640 + x + 8) * 3], 100, 3);
            }
        }
        return pixels;
    }();
    return rgb;
}

// Every id gets the same pixels in a newly made image. Any difference between two processed frames
// therefore comes from the perturbator, and its writes cannot reach the shared reference. The copy
// needs the image to hold 640 x 480 x 3 bytes.
std::shared_ptr<CFrameData> Frame(uint32_t id)
{
    auto frame = std::make_shared<CFrameData>(id, id * 33);
    auto image = std::make_shared<CImage>(id, id * 33, 640, 480, 24, true, false);
    std::memcpy(image->m_data, SceneRgb().data(), SceneRgb().size());
    frame->SetOrigRGBImage(image);
    frame->SetCurrentState(STEADY);
    return frame;
}

// Takes a copy, so the result outlives the frame and can be compared by value. The image must not
// be null.
std::vector<uint8_t> Bytes(const ImagePtr& image)
{
    return std::vector<uint8_t>(image->m_data, image->m_data + image->m_size);
}

// The frame's caller image after one perturbator run with the given preset text.
std::vector<std::vector<uint8_t>> Perturbed(const std::string& preset, int frames, EReturnCode expect = RC_OK)
{
    // The configuration has to be in place before the perturbator is constructed: the twin-preset
    // test below reads the noise record without calling Init.
    PerturbationConfig config(preset);
    CInputImagesPertubator pertubator;
    EXPECT_EQ(pertubator.Init(), RC_OK);
    std::vector<std::vector<uint8_t>> out;
    // One instance handles all the frames, so state it carries from frame to frame shows up as a
    // difference between the outputs.
    for (int t = 0; t < frames; ++t) {
        auto frame = Frame(static_cast<uint32_t>(t + 1));
        EXPECT_EQ(pertubator.ProcessFrame(frame), expect);
        out.push_back(Bytes(frame->m_origRGBImage));
    }
    return out;
}

}  // namespace

TEST(InputImagesPertubator, PresetsOutsideTheTableAndZeroPrepareLikeThePlainPreparator)
{
    CInputImagesPreparator plain;
    ASSERT_EQ(plain.Init(), RC_OK);
    auto reference = Frame(1);
    ASSERT_EQ(plain.ProcessFrame(reference), RC_OK);
    for (const char* preset : {"0", "28", "-1"}) {
        SCOPED_TRACE(preset);
        // Each preset gets its own instance, so its first frame is compared with the plain
        // preparator's first frame and neither has any history.
        PerturbationConfig config(preset);
        CInputImagesPertubator pertubator;
        EXPECT_EQ(pertubator.Description(), "InputImagesPertubator");
        EXPECT_FALSE(pertubator.UsesNoise());
        EXPECT_FALSE(pertubator.UsesScale());
        ASSERT_EQ(pertubator.Init(), RC_OK);
        auto frame = Frame(1);
        ASSERT_EQ(pertubator.ProcessFrame(frame), RC_OK);
        EXPECT_EQ(Bytes(frame->m_origRGBImage), Bytes(reference->m_origRGBImage));
        EXPECT_EQ(Bytes(frame->m_grayVGA), Bytes(reference->m_grayVGA));
        EXPECT_EQ(Bytes(frame->m_yQVGA), Bytes(reference->m_yQVGA));
    }
}

TEST(InputImagesPertubator, GaussianNoiseChangesEveryFrameSaltAndPepperRepeats)
{
    // Both frames have equal input, so unequal outputs mean fresh noise per frame, while equal
    // outputs below mean that the pattern repeats.
    const auto gaussian = Perturbed("9", 2);
    EXPECT_NE(gaussian[0], SceneRgb());
    EXPECT_NE(gaussian[0], gaussian[1]);
    const auto salt = Perturbed("15", 2);
    EXPECT_NE(salt[0], SceneRgb());
    EXPECT_EQ(salt[0], salt[1]);
    // Salt and pepper sets whole pixels to black or white.
    int hit = 0;
    // Steps over whole pixels. One that was already white and is set to white again is not
    // counted, so the count can fall a little short of the pixels actually hit.
    for (size_t p = 0; p < SceneRgb().size(); p += 3) {
        if (std::memcmp(&salt[0][p], &SceneRgb()[p], 3) != 0) {
            ++hit;
            const bool black = salt[0][p] == 0 && salt[0][p + 1] == 0 && salt[0][p + 2] == 0;
            const bool white = salt[0][p] == 255 && salt[0][p + 1] == 255 && salt[0][p + 2] == 255;
            EXPECT_TRUE(black || white);
        }
    }
    // The expected count is about 307, so these bounds leave room for the random draw on both
    // sides.
    EXPECT_GT(hit, 100);   // about 0.1 % of 307,200 pixels
    EXPECT_LT(hit, 700);
}

TEST(InputImagesPertubator, PoissonNoiseKeepsZeroAndRepeatsFromItsSeed)
{
    const auto poisson = Perturbed("12", 2);
    EXPECT_NE(poisson[0], SceneRgb());
    EXPECT_EQ(poisson[0], poisson[1]);
    for (size_t i = 0; i < SceneRgb().size(); ++i) {
        // A Poisson draw with mean 0 is always 0, so black bytes must survive. The assertion stops
        // at the first failure instead of reporting thousands.
        if (SceneRgb()[i] == 0) {
            ASSERT_EQ(poisson[0][i], 0);
        }
    }
}

TEST(InputImagesPertubator, UniformSingleChannelNoiseTouchesOnlyThatByteByAtMostOne)
{
    for (const auto& [preset, channel] : {std::pair{"22", 0}, std::pair{"24", 2}}) {
        SCOPED_TRACE(preset);
        const auto out = Perturbed(preset, 1)[0];
        int changed = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            // The bytes are promoted to int, so a step down gives -1 rather than wrapping to 255.
            const int d = out[i] - SceneRgb()[i];
            if (static_cast<int>(i % 3) != channel) {
                ASSERT_EQ(d, 0) << i;
            } else {
                ASSERT_LE(std::abs(d), 1) << i;
                changed += d != 0 ? 1 : 0;
            }
        }
        // Two thirds of 307,200 is 204,800; the limit is about half of that, which leaves slack
        // for bytes that cannot move past 0 or 255.
        EXPECT_GT(changed, 100000);   // two thirds of the pixels move
    }
}

TEST(InputImagesPertubator, GainAndOffsetInHsvAndRgb)
{
    // +5/255 on the HSV value: white stays white, grey 100 becomes 105.
    const auto hsv = Perturbed("3", 1)[0];
    EXPECT_EQ(hsv[0], 255);
    EXPECT_EQ(hsv[2], 255);
    EXPECT_EQ(hsv[8 * 3], 105);
    EXPECT_EQ(hsv[8 * 3 + 2], 105);
    // Gain 0.95 on every RGB channel.
    const auto rgb = Perturbed("6", 1)[0];
    // 255 x 0.95 is 242.25, stored as 242, and grey 100 becomes 95.
    EXPECT_EQ(rgb[0], 242);
    EXPECT_EQ(rgb[8 * 3 + 1], 95);
    // +1 on the first channel only.
    const auto red = Perturbed("16", 1)[0];
    EXPECT_EQ(red[8 * 3], 101);
    EXPECT_EQ(red[8 * 3 + 1], 100);
}

TEST(InputImagesPertubator, TwinPresetsAndCopiesHoldTheSameRecords)
{
    // Configurations and perturbators alternate on purpose: a is built while preset 20 is loaded
    // and b while 21 is. Declaring both configurations first would give both objects preset 21.
    PerturbationConfig twenty("20");
    CInputImagesPertubator a;
    PerturbationConfig twentyOne("21");
    CInputImagesPertubator b;
    EXPECT_EQ(a.Noise().kind, b.Noise().kind);
    EXPECT_EQ(a.Noise().channel, b.Noise().channel);
    EXPECT_EQ(a.Noise().perChannel, b.Noise().perChannel);
    EXPECT_EQ(a.Scale().offset, b.Scale().offset);
    CInputImagesPertubator copy(a);
    // Equal contents at a different address show that the copy owns its record instead of pointing
    // into the original.
    EXPECT_NE(&copy.Noise(), &a.Noise());
    EXPECT_EQ(copy.Noise().kind, CInputImagesPertubator::NOISE_UNIFORM);
    EXPECT_TRUE(copy.UsesNoise());
}

TEST(InputImagesPertubator, AnUnreadablePresetStopsEveryFrameUntouched)
{
    // The capture has to start before the run, since the message is logged inside Perturbed. That
    // helper also expects Init to succeed, so the bad text shows up only as the return code of
    // ProcessFrame.
    LogCapture capture(LogLevel::Warning);
    const auto out = Perturbed("many", 1, RC_DID_NOT_PASS)[0];
    EXPECT_EQ(out, SceneRgb());
    EXPECT_TRUE(capture.Contains("Couldn't read SKELETON_IMAGE_PERTUBATE_PARAM from xml file", LogLevel::Fatal));
}
