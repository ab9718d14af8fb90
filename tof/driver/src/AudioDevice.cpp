#include "AudioDevice.h"

#include <algorithm>

#include "CDeviceRegistry.h"
#include "CDriverLog.h"
#include "DeviceIdTables.h"
#include "IDevice.h"
#include "UsbIdentity.h"

namespace celdra {

namespace {

CDeviceRegistry g_audioRegistry;
std::mutex g_audioPlatformMutex;
AudioDevice::CaptureOpener g_audioOpener;

// OpenAL names an ALSA capture device "<card>, <device> (CARD=<id>,DEV=<n>)".
std::unique_ptr<sound::ICaptureStream> OpenStream(const devices::DeviceInterface& item) {
    std::lock_guard<std::mutex> guard(g_audioPlatformMutex);
    if (g_audioOpener)
        return g_audioOpener(item);
    return sound::OpenOpenAlCapture("(CARD=" + item.cardId + ",DEV=" + std::to_string(item.device) + ")");
}

}  // namespace

void AudioDevice::SetPlatform(CaptureOpener opener) {
    std::lock_guard<std::mutex> guard(g_audioPlatformMutex);
    g_audioOpener = std::move(opener);
}

bool audioThreadInit() { return g_audioRegistry.ThreadInit(); }
bool audioThreadRelease() { return g_audioRegistry.ThreadRelease(); }
bool registerAudioBackendId(int32_t id) { return g_audioRegistry.Register(id); }
bool unregisterAudioBackendId(int32_t id) { return g_audioRegistry.Unregister(id); }

AudioDevice::AudioDevice() : CDeviceBase(-1) {}
AudioDevice::AudioDevice(int32_t type) : CDeviceBase(type), m_type(type) {}
AudioDevice::AudioDevice(int32_t type, const char* displayName, int32_t deviceOptions) : AudioDevice(type) {
    setDisplayName(displayName);
    m_deviceOptions = deviceOptions;
}

AudioDevice::AudioDevice(const AudioDevice& source) : CDeviceBase(source.m_type) { *this = source; }

AudioDevice& AudioDevice::operator=(const AudioDevice& source) {
    if (this == &source)
        return *this;
    m_closing = false;
    reset();
    m_type = source.m_type;
    m_vendorId = source.m_vendorId;
    m_productId = source.m_productId;
    m_revision = source.m_revision;
    m_deviceOptions = source.m_deviceOptions;
    m_displayName = source.m_displayName;
    return *this;
}

AudioDevice::~AudioDevice() { close(); }

bool AudioDevice::sameDevice(const AudioDevice& a, const AudioDevice& b) {
    return a.m_type == b.m_type && a.m_displayName.Same(b.m_displayName);
}

std::shared_ptr<sound::ICaptureStream> AudioDevice::Stream() {
    std::lock_guard<std::mutex> guard(m_streamMutex);
    return m_stream;
}

bool AudioDevice::open() {
    CLockGuard guard(m_lock);
    if (!m_displayName.Present() || m_open)
        return false;
    std::vector<devices::DeviceInterface> list;
    std::unique_ptr<sound::ICaptureStream> stream;
    if (devices::Interfaces().List(devices::kCaptureClass, &list))
        for (const auto& item : list) {
            if (item.kind != devices::DeviceInterface::kSoundCapture || !m_displayName.Names(item.path))
                continue;
            if ((stream = OpenStream(item)))
                break;
        }
    if (!stream)
        return false;
    std::lock_guard<std::mutex> g(m_streamMutex);
    m_stream = std::move(stream);
    m_open = true;
    return true;
}

bool AudioDevice::close() {
    CLockGuard guard(m_lock);
    if (!m_open || m_closing)
        return false;
    m_closing = true;
    setStreaming(false);
    {
        std::lock_guard<std::mutex> g(m_streamMutex);
        m_stream.reset();
    }
    m_open = false;
    m_closing = false;
    return true;
}

void AudioDevice::reset() {
    close();
    m_displayName.Reset();
    setHandle(-1);   // identity and options stay until the next assignment
}

int32_t AudioDevice::setStreaming(bool enable) {
    if (enable) {
        if (m_capturing)
            return 0;
        close();
        if (!open())
            return -1;
        if (!Stream()->Start()) {
            LogError("could not start %08x: %08lx\n", getHandle(), 0x80004005UL);
            close();
            return -1;
        }
        LogInfo("audio capture %08x started\n", getHandle());
        m_capturing = true;
        return 0;
    }
    // A disabling thread and the capture thread both stop streaming; one of them stops it.
    if (m_capturing.exchange(false)) {
        if (auto stream = Stream())
            stream->Stop();
        LogInfo("audio capture %08x stopped\n", getHandle());
    }
    return 0;
}

int32_t AudioDevice::waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) {
    std::shared_ptr<sound::ICaptureStream> stream = Stream();
    if (!m_capturing || !stream)
        return -1;
    for (;;) {
        sound::CaptureEvent event;
        const int32_t r = stream->WaitEvent(&event, timeoutMs);
        if (r != 0) {
            if (!(timeoutMs >= 0 && r == 1))
                LogWarning("could not get event\n");
            return -1;
        }
        if (event.kind == sound::CaptureEvent::kBuffer && m_capturing && event.data != nullptr &&
            m_frame.Lend(event.data, event.size, std::move(event.owner), frame))
            return 0;
        if (!m_capturing || event.kind == sound::CaptureEvent::kStopped)
            return -1;
    }
}

void AudioDevice::releaseFrame() { m_frame.Release(); }

int32_t AudioDevice::getHardwareId() {
    int32_t vendor = 0, product = 0;
    if (m_type != kBackendAudio || !parseAudioIdentity(m_displayName.Path(), &vendor, &product, nullptr))
        return 0;
    for (const DeviceIdEntry& row : audioIds())
        if (row.vendorId == vendor && row.productId == product)
            return row.hardwareId;
    return 0;
}

void AudioDevice::FindIdentity() {
    parseAudioIdentity(m_displayName.Path(), &m_vendorId, &m_productId, &m_revision);
}

int32_t AudioDevice::getVendorId() {
    if (m_vendorId == 0)
        FindIdentity();
    return m_vendorId;
}

int32_t AudioDevice::getProductId() {
    if (m_productId == 0)
        FindIdentity();
    return m_productId;
}

int32_t AudioDevice::getRevision() {
    if (m_revision == 0)
        FindIdentity();
    return m_revision;
}

int32_t enumerateAudioDevices(int32_t type, std::vector<std::unique_ptr<AudioDevice>>* out, int32_t maximum) {
    if (out == nullptr)
        return -1;
    out->clear();
    std::vector<devices::DeviceInterface> list;
    if (!devices::Interfaces().List(devices::kCaptureClass, &list)) {
        LogError("could not enumerate devices\n");
        return -1;
    }
    std::vector<std::string> seen;
    for (const auto& item : list) {
        if (static_cast<int32_t>(out->size()) >= maximum)
            break;
        if (item.kind != devices::DeviceInterface::kSoundCapture ||
            std::find(seen.begin(), seen.end(), item.path) != seen.end())
            continue;
        seen.push_back(item.path);
        int32_t options = 0;
        if (type == kBackendAudio) {
            int32_t vendor, product, revision;
            if (!parseAudioIdentity(item.path.c_str(), &vendor, &product, nullptr))
                continue;
            const auto rows = audioIds();
            auto row = std::find_if(rows.begin(), rows.end(), [&](const DeviceIdEntry& r) {
                return r.vendorId == vendor && r.productId == product && r.hardwareId != 0;
            });
            if (row == rows.end() || !parseAudioIdentity(item.path.c_str(), &vendor, &product, &revision))
                continue;
            for (const DeviceIdEntry& r : rows)
                if (r.hardwareId == row->hardwareId && (r.revision == revision || r.revision == -1))
                    options |= r.deviceOptions;
        }
        out->push_back(std::make_unique<AudioDevice>(type, (CCaptureName::kPrefix + item.path).c_str(), options));
    }
    return static_cast<int32_t>(out->size());
}

}  // namespace celdra
