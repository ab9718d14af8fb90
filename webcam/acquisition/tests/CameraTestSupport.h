#pragma once
// What the webcam source tests share: a scratch working folder with a development
// configuration file, the scripted device installed as the device files, a client with one
// buffer, and access to the source's protected steps.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "acquisition/CImageAcquisitionCamera.h"
#include "infra/CConfig.h"
#include "platform_video_testing/ScriptedUvcDevice.h"

namespace camera_test {

using video_testing::ScriptedCamera;
using video_testing::ScriptedMode;
using video_testing::ScriptedUvcDevice;

inline ScriptedMode Yuy2(uint32_t w = 640, uint32_t h = 480) {
    return {V4L2_PIX_FMT_YUYV, w, h};
}
inline ScriptedMode Bgr24(uint32_t w = 640, uint32_t h = 480) {
    return {V4L2_PIX_FMT_BGR24, w, h};
}

// The webcam source with its protected steps reachable.
class CameraProbe : public CImageAcquisitionCamera {
public:
    using CImageAcquisitionCamera::Calibrate;
    using CImageAcquisitionCamera::FixCameraProperty;
    using CImageAcquisitionCamera::GetCameraProperty;
    using CImageAcquisitionCamera::GetDevProperties;
    using CImageAcquisitionCamera::InitializeCameraList;
    using CImageAcquisitionCamera::InitializeInterfaces;
    using CImageAcquisitionCamera::LoadConfig;
    using CImageAcquisitionCamera::LogStatus;
    using CImageAcquisitionCamera::PrepareOutputImage;
    using CImageAcquisitionCamera::SelectCameraBySymbolicLink;
    using CImageAcquisitionCamera::SetCameraProperty;
    using CImageAcquisitionCamera::SoftwareExposureSetting;

    const SCameraPropertySetting& Setting(int i) const { return m_propertySettings[i]; }
    ColorConversionFunction Conversion() const { return m_convertFunction; }
    const SImageHeader& Format() const { return *m_videoFormat; }
    void SetCalibrating(bool on) { m_isCalibrating = on; }

    // Opens the device at `node` without discovery, selects a format and marks the source
    // started, as a successful Start leaves it.
    VYR3D_ERROR_e OpenDirect(const wchar_t* node, bool started = true) {
        if (Init() != VYR3D_SUCCESS) return VYR3D_ERROR_GENERAL;
        SetCameraSymbolicLink(node);
        if (SelectCameraBySymbolicLink() != VYR3D_SUCCESS) return VYR3D_ERROR_ACQUISITION;
        if (video::Failed(InitializeInterfaces())) return VYR3D_ERROR_ACQUISITION;
        const VYR3D_ERROR_e format = SelectVideoFormat();
        if (format != VYR3D_SUCCESS) return format;
        if (started) {
            m_canReadSample = true;
            SetImageAcquisitionState(IMAGE_ACQUISITION_STATE_STARTED);
        }
        return VYR3D_SUCCESS;
    }
};

// A client holding one buffer; it asks for the next image from inside the callback while
// `keepReading` is set.
class Client {
public:
    explicit Client(IImageAcquisition& source, size_t bytes = 640 * 480 * 4) : m_source(source), m_pixels(bytes) {
        m_buffer.m_imageData = m_pixels.data();
    }
    SImageHeader* Buffer() { return &m_buffer; }
    void Register() { m_source.SetImageAcquisitionCallback(&Client::OnImage, this); }

    static int32_t OnImage(SImageHeader* header, void* user) {
        auto* self = static_cast<Client*>(user);
        self->m_inside = true;
        {
            std::lock_guard lock(self->m_mutex);
            self->m_headers.push_back(*header);
            self->m_images.emplace_back(header->m_imageData, header->m_imageData + std::min<size_t>(header->m_sizeImage, self->m_pixels.size()));
            self->m_changed.notify_all();
        }
        if (self->m_keepReading) self->m_source.ReadASample(header);
        self->m_inside = false;
        return 0;
    }
    bool WaitFor(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_headers.size() >= count; });
    }
    std::vector<SImageHeader> Headers() {
        std::lock_guard lock(m_mutex);
        return m_headers;
    }
    std::vector<std::vector<uint8_t>> Images() {
        std::lock_guard lock(m_mutex);
        return m_images;
    }
    size_t Count() {
        std::lock_guard lock(m_mutex);
        return m_headers.size();
    }

    std::atomic<bool> m_keepReading{false};
    std::atomic<bool> m_inside{false};

private:
    IImageAcquisition& m_source;
    std::vector<uint8_t> m_pixels;
    SImageHeader m_buffer{};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<SImageHeader> m_headers;
    std::vector<std::vector<uint8_t>> m_images;
};

inline std::string ConfigXml(const std::map<std::string, std::string>& entries) {
    // Every key here lies two to five levels deep; one element per path step is enough.
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<configuration>\n";
    for (const auto& [key, value] : entries) {
        std::vector<std::string> parts;
        size_t start = 1;
        for (size_t slash; (slash = key.find('/', start)) != std::string::npos; start = slash + 1) {
            parts.push_back(key.substr(start, slash - start));
        }
        for (const std::string& p : parts) xml += "<" + p + ">";
        xml += "<param name=\"" + key.substr(start) + "\" value=\"" + value + "\"/>";
        for (auto it = parts.rbegin(); it != parts.rend(); ++it) xml += "</" + *it + ">";
        xml += "\n";
    }
    return xml + "</configuration>\n";
}

// Runs each test in its own folder with the scripted device files; the anti-flicker delay is
// 0 unless a test sets it.
class CameraTest : public testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        std::string pattern = testing::TempDir() + "/camera_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        std::filesystem::current_path(m_dir);
        Configure({});
        video::SetDeviceFile(m_device);
    }
    void TearDown() override {
        video::SetDeviceFile(nullptr);
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        CConfig::GetInstance().LoadValues();
    }

    void Configure(std::map<std::string, std::string> entries) {
        entries.emplace("/Camera/CameraSettings/CalibrationSettingGeneral/AntiFlickDelay", "0");
        std::ofstream(CConfigFileName()) << ConfigXml(entries);
        CConfig::GetInstance().LoadValues();
    }
    static std::string CConfigFileName() { return ConfigFileNames()[ORIGIN_DEV_FILE]; }

    static SAcquisitionWaits ShortWaits(std::vector<uint32_t>* sleeps = nullptr) {
        SAcquisitionWaits waits;
        waits.testImageMs = 5000;   // bounds only; a healthy start answers at once
        waits.flickerMs = 60000;   // sanitizer builds record slowly
        waits.sleep = [sleeps](uint32_t ms) {
            if (sleeps != nullptr) sleeps->push_back(ms);
        };
        return waits;
    }

    std::shared_ptr<ScriptedUvcDevice> m_device = std::make_shared<ScriptedUvcDevice>();
    std::filesystem::path m_dir;
    std::filesystem::path m_previous;
};

}  // namespace camera_test
