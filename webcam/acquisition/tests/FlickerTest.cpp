// The flicker measurement, its decision bounds, its recordings and its time-out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "CameraTestSupport.h"
#include "Vyr3dLogger/LogCapture.h"
#include "acquisition/CFlickeringFrequencyCalculator.h"
#include "acquisition/CImageAcquisitionFileReader.h"
#include "acquisition/PixelRoutines.h"
#include "platform/video/SourceReader.h"

namespace {

using namespace camera_test;

// Wide spelling of the narrow "/dev/video0" that the tests register with m_device; the two must
// name the same node, or OpenDirect looks for a camera that was not added.
constexpr wchar_t kFlickerNode[] = L"/dev/video0";

// The calculator with its averages reachable.
class CalculatorProbe : public CFlickeringFrequencyCalculator {
public:
    using CFlickeringFrequencyCalculator::CFlickeringFrequencyCalculator;
    // Sets the two averages directly, so the decision can be checked for exact ratios without
    // measuring a single frame.
    void SetAverages(float snr50, float snr60) {
        m_avgSNR_50 = snr50;
        m_avgSNR_60 = snr60;
    }
};

// Whole measurements go through Measure and a scripted camera. Tests that need exact input, such
// as a chosen ratio or pixel difference, call the calculator or the recorder directly.
class FlickerTest : public CameraTest {
protected:
    // Measures on a lit scene under the given mains; the source is the camera itself.
    EFlickeringFrequency Measure(int mainsHz, bool noise, VYR3D_ERROR_e* outcome = nullptr,
                                 uint32_t pixelFormat = V4L2_PIX_FMT_YUYV) {
        ScriptedCamera scripted{{{pixelFormat, 640, 480}}};
        scripted.scene = video_testing::Scene::Lit;
        scripted.mainsHz = mainsHz;
        scripted.noise = noise;
        // Each call registers a node of its own, so no run meets the scene or stream state of an
        // earlier one: the first call uses /dev/video0, the second /dev/video1. m_next may advance
        // only after both spellings of the name are built.
        m_device->Add("/dev/video" + std::to_string(m_next), scripted);
        const std::wstring node = L"/dev/video" + std::to_wstring(m_next++);
        // Declared before the calculator, which is given pointers to the camera and its format, so
        // that it is destroyed after it.
        CameraProbe camera;
        EXPECT_EQ(camera.OpenDirect(node.c_str()), VYR3D_SUCCESS);
        EFlickeringFrequency result = FLICKERING_FREQUENCY_UNDETERMINED;
        CFlickeringFrequencyCalculator calculator(&camera, &camera.Format(), camera.Conversion(), ShortWaits());
        const VYR3D_ERROR_e r = calculator.CalculateFlickeringFrequency(&camera, &result);
        if (outcome != nullptr) *outcome = r;
        // A failed measurement fails the test here, so Measure suits only runs that should
        // succeed. An undetermined frequency counts as success.
        EXPECT_EQ(r, VYR3D_SUCCESS);
        return result;
    }
    int m_next = 0;
};

TEST_F(FlickerTest, MainsFrequencyOfTheScene) {
    EXPECT_EQ(Measure(50, true), FLICKERING_FREQUENCY_50HZ);
    EXPECT_EQ(Measure(60, true), FLICKERING_FREQUENCY_60HZ);
    EXPECT_EQ(Measure(60, true, nullptr, V4L2_PIX_FMT_BGR24), FLICKERING_FREQUENCY_60HZ);
    EXPECT_EQ(Measure(0, true), FLICKERING_FREQUENCY_UNDETERMINED);   // noise only, no bands
    EXPECT_EQ(Measure(0, false), FLICKERING_FREQUENCY_UNDETERMINED);  // a still scene: not a number
}

// The cases bound the ratio snr50 / snr60: 0.19 means 50 Hz, 0.2 up to 8.5 is undecided, 8.6 means
// 60 Hz. A zero average must be caught apart from the ratio, since 0 / 1 would fall below the
// lower bound and 1 / 0 above the upper one. With NaN every ordered comparison is false, so
// neither frequency may be the fallback.
TEST_F(FlickerTest, DecisionBounds) {
    SImageHeader format{};
    format.m_width = 640;
    format.m_height = 480;
    const struct {
        float snr50, snr60;
        EFlickeringFrequency expected;
    } cases[] = {
        {0.19f, 1.0f, FLICKERING_FREQUENCY_50HZ},  {0.2f, 1.0f, FLICKERING_FREQUENCY_UNDETERMINED},
        {1.0f, 5.0f, FLICKERING_FREQUENCY_UNDETERMINED},   // 0.2 as a float is just above 0.2
        {8.5f, 1.0f, FLICKERING_FREQUENCY_UNDETERMINED}, {8.6f, 1.0f, FLICKERING_FREQUENCY_60HZ},
        {0.0f, 1.0f, FLICKERING_FREQUENCY_UNDETERMINED}, {1.0f, 0.0f, FLICKERING_FREQUENCY_UNDETERMINED},
        {NAN, NAN, FLICKERING_FREQUENCY_UNDETERMINED},
    };
    // No source or conversion is needed, because only the decision is called and no frame is read.
    CalculatorProbe calculator(nullptr, &format, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.snr50) + " / " + std::to_string(c.snr60));
        calculator.SetAverages(c.snr50, c.snr60);
        EXPECT_EQ(calculator.DetermineFlickeringFrequncy(), c.expected);
    }
}

// Amplitude 7 gives rows of 107 and 93 against a flat 100, which still count. At 8 every row
// differs by exactly 8, nothing is left to measure and the estimate is NaN. The negative
// amplitudes swap the bright and dark bands, so the limit is checked for both signs in either
// phase.
TEST_F(FlickerTest, DifferencesOfEightAreNotCounted) {
    SImageHeader format{};
    format.m_width = 640;
    format.m_height = 480;
    CalculatorProbe calculator(nullptr, &format, nullptr);
    std::vector<uint8_t> previous(640 * 480, 100);
    auto banded = [](int amplitude) {
        // Rows alternate in blocks of 60 between +amplitude and -amplitude: two cycles a frame.
        std::vector<uint8_t> image(640 * 480);
        for (int y = 0; y < 480; ++y) {
            // Rows 0-119 and 240-359 get 100 + amplitude, rows 120-239 and 360-479 get 100 -
            // amplitude, so one cycle spans 240 rows.
            const int v = 100 + ((y / 120) % 2 == 0 ? amplitude : -amplitude);
            std::fill_n(image.begin() + y * 640, 640, static_cast<uint8_t>(v));
        }
        return image;
    };
    for (int amplitude : {7, -7}) {
        // The temporary image lives until the end of the full expression, so its data stays valid
        // throughout the call.
        const float snr = calculator.EstimateFlickerFreq(banded(amplitude).data(), previous.data());
        EXPECT_TRUE(std::isfinite(snr)) << amplitude;
        EXPECT_GT(snr, 1.0f) << amplitude;   // almost all of a square wave lies in its first harmonics
    }
    for (int amplitude : {8, -8}) {
        EXPECT_TRUE(std::isnan(calculator.EstimateFlickerFreq(banded(amplitude).data(), previous.data()))) << amplitude;
    }
    // Identical frames differ by 0 everywhere and must also give NaN, not a number that could
    // enter an average.
    EXPECT_TRUE(std::isnan(calculator.EstimateFlickerFreq(previous.data(), previous.data())));
}

TEST_F(FlickerTest, RefusedSettingsAndNullArguments) {
    ScriptedCamera scripted{{Yuy2()}};
    m_device->Add("/dev/video0", scripted);
    CameraProbe camera;
    ASSERT_EQ(camera.OpenDirect(kFlickerNode), VYR3D_SUCCESS);
    EFlickeringFrequency result = FLICKERING_FREQUENCY_60HZ;
    {
        CFlickeringFrequencyCalculator calculator(&camera, &camera.Format(), camera.Conversion(), ShortWaits());
        EXPECT_EQ(calculator.CalculateFlickeringFrequency(nullptr, &result), VYR3D_ERROR_NULL_ARGUMENT);
        EXPECT_EQ(calculator.CalculateFlickeringFrequency(&camera, nullptr), VYR3D_ERROR_NULL_ARGUMENT);
    }
    m_device->SetControlRefusal("/dev/video0", V4L2_CID_POWER_LINE_FREQUENCY, true, false);
    {
        LogCapture capture;
        CFlickeringFrequencyCalculator calculator(&camera, &camera.Format(), camera.Conversion(), ShortWaits());
        EXPECT_EQ(calculator.CalculateFlickeringFrequency(&camera, &result), VYR3D_ERROR_GENERAL);
        EXPECT_TRUE(capture.Contains("Error calling CalibratePowerLineFrequency with 50 Hz"));
        // The 50 Hz setting comes before any read, so its refusal ends the measurement with no
        // frame served; the two null-argument calls above must not have read one either.
        EXPECT_EQ(m_device->FramesServed("/dev/video0"), 0u);
    }
}

TEST_F(FlickerTest, TimeOutLeavesNoFrameInFlight) {
    ScriptedCamera scripted{{Yuy2()}};
    m_device->Add("/dev/video0", scripted);
    CameraProbe camera;
    ASSERT_EQ(camera.OpenDirect(kFlickerNode), VYR3D_SUCCESS);
    // A delay of 60 against a wait of 20 makes the time-out certain, provided that waits.sleep
    // really blocks.
    Configure({{"/Camera/CameraSettings/CalibrationSettingGeneral/AntiFlickDelay", "60"}});
    // The second anti-flicker delay runs on the delivery thread and outlasts the wait.
    SAcquisitionWaits waits;
    waits.flickerMs = 20;
    waits.sleep = [](uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    EFlickeringFrequency result = FLICKERING_FREQUENCY_UNDETERMINED;
    {
        LogCapture capture;
        CFlickeringFrequencyCalculator calculator(&camera, &camera.Format(), camera.Conversion(), waits);
        EXPECT_EQ(calculator.CalculateFlickeringFrequency(&camera, &result), VYR3D_ERROR_TIMEOUT);
        EXPECT_TRUE(capture.Contains("Error 1 when waiting for flickering calculation"));
    }   // destroyed at once
    const uint32_t served = m_device->FramesServed("/dev/video0");
    // Longer than the pending delay, so a delivery that wakes after the calculator is gone would
    // show up in the count or as a crash.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    // At most the read issued before the time-out is still answered (into no buffer); nobody
    // asks for more.
    EXPECT_LE(m_device->FramesServed("/dev/video0"), served + 1);
    camera.Close();
}

TEST_F(FlickerTest, RecordingsHoldTenFramesEach) {
    Configure({{"/Camera/Recording/RecordFlickerCalibrationFrames", "true"},
               {"/Camera/Recording/RecordFilename", "calib"}});
    EXPECT_EQ(Measure(50, true), FLICKERING_FREQUENCY_50HZ);
    for (const char* name : {"calib_50.avi", "calib_60.avi"}) {
        SCOPED_TRACE(name);
        // Found by its relative name here and through m_dir below, so the test relies on m_dir
        // being the current directory. Both files must exist whichever frequency wins, as each
        // setting is recorded.
        ASSERT_TRUE(std::filesystem::exists(name));
        video::SourceReaderPtr reader;
        ASSERT_EQ(video::CreateSourceReaderFromURL((m_dir / name).wstring(), &reader), video::kOk);
        video::MediaTypePtr type;
        ASSERT_EQ(reader->GetNativeMediaType(video::kFirstVideoStream, 0, &type), video::kOk);
        uint32_t w = 0, h = 0;
        type->GetPair(video::kMtFrameSize, &w, &h);
        EXPECT_EQ(w, 640u);
        EXPECT_EQ(h, 480u);
        int frames = 0;
        for (;;) {
            uint32_t flags = 0;
            int64_t time = 0;
            video::SamplePtr sample;
            // The assertion also leaves the otherwise endless loop when a read fails.
            ASSERT_GE(reader->ReadSample(video::kFirstVideoStream, 0, nullptr, &flags, &time, &sample), 0);
            if ((flags & video::kReaderFlagEndOfStream) != 0 || !sample) break;
            ++frames;
        }
        EXPECT_EQ(frames, 10);
    }
    // The file source plays one back to its end: ten upright images with the recorded sizes.
    static std::atomic<int> s_completions{0};
    // The lambda captures nothing and so needs a static counter; it is initialised only once per
    // process, hence the reset for repeated runs.
    s_completions = 0;
    CImageAcquisitionFileReader player;
    const std::wstring file = (m_dir / "calib_60.avi").wstring();
    ASSERT_EQ(player.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
    ASSERT_EQ(player.Init(), VYR3D_SUCCESS);
    ASSERT_EQ(player.SetSourceFileName(file.c_str()), VYR3D_SUCCESS);
    Client client(player);
    client.m_keepReading = true;
    client.Register();
    ASSERT_EQ(player.SetCompletionCallback([](SPlaybackCompletionParams* params) {
        if (params->m_status == 0) ++s_completions;
        return VYR3D_SUCCESS;
    }), VYR3D_SUCCESS);
    ASSERT_EQ(player.Start(), VYR3D_SUCCESS);
    // Only the first read is issued here; m_keepReading has to bring the other nine.
    ASSERT_EQ(player.ReadASample(client.Buffer()), VYR3D_SUCCESS);
    ASSERT_TRUE(client.WaitFor(10));
    // Completion may arrive after the tenth image, so it is polled separately, for at most 500 x
    // 10 ms = 5 s.
    for (int i = 0; i < 500 && s_completions == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(s_completions, 1);
    player.Close();
    const auto headers = client.Headers();
    ASSERT_EQ(headers.size(), 10u);
    EXPECT_EQ(headers[9].m_width, 640);
    EXPECT_EQ(headers[9].m_frameId, 9u);
}

TEST_F(FlickerTest, RecorderRefusesNamesTooLongAndEmpty) {
    const struct {
        std::string base;
        const char* logged;
    } cases[] = {
        {std::string(495, 'n'), "Record filename is too long"},
        {"", "Must specify video filename"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        Configure({{"/Camera/Recording/RecordFilename", c.base}});
        CBufferedFlickeringFrequencyRecorder recorder;
        EXPECT_EQ(recorder.Init(FLICKERING_CALCULATION_50HZ, 1), VYR3D_ERROR_GENERAL);
        EXPECT_TRUE(capture.Contains(c.logged));
        std::error_code error;
        // The error_code overload is needed because a name of 502 characters can make the file
        // system report an error, which the plain overload would throw.
        EXPECT_FALSE(std::filesystem::exists(c.base + "_50.avi", error));
    }
    // With recording asked for and no name, the measurement goes on without recording.
    LogCapture capture;
    Configure({{"/Camera/Recording/RecordFlickerCalibrationFrames", "true"}});
    // Measure itself expects VYR3D_SUCCESS, so a recorder that fails to start must not change the
    // status of the measurement.
    EXPECT_EQ(Measure(60, true), FLICKERING_FREQUENCY_60HZ);
    EXPECT_TRUE(capture.Contains("Failed to init 50hz or 60hz video"));
}

TEST_F(FlickerTest, PoolRunsOutOnTheEleventhFrame) {
    Configure({{"/Camera/Recording/RecordFilename", "pool"}});
    std::vector<uint8_t> pixels(640 * 480 * 3, 7);
    SImageHeader header{};
    header.m_width = 640;
    header.m_height = 480;
    // 640 x 480 x 3 bytes, matching the pixel buffer.
    header.m_sizeImage = 921600;
    header.m_imageData = pixels.data();
    CBufferedFlickeringFrequencyRecorder recorder;
    ASSERT_EQ(recorder.Init(FLICKERING_CALCULATION_60HZ, 10), VYR3D_SUCCESS);
    LogCapture capture;
    // Ten frames use up the pool of ten given to Init. The eleventh is still accepted, from memory
    // allocated on demand, and the message appears exactly once.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(recorder.RecordFrame(&header), VYR3D_SUCCESS);
    EXPECT_EQ(capture.Count("Image data pool is empty - allocating on demand"), 1u);
    header.m_sizeImage = 100;   // smaller than the frame it claims to be
    EXPECT_EQ(recorder.RecordFrame(&header), VYR3D_ERROR_GENERAL);
    // The refused frame must not spoil the recording: the eleven accepted before it can still be
    // finalized into a file.
    EXPECT_EQ(recorder.Finalize(), VYR3D_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists("pool_60.avi"));
}

}  // namespace
