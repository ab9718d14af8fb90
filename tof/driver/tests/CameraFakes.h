#pragma once
// Test doubles for cameras: a device that records every write, answers reads from a register
// file and hands out queued raw frames, and a scoped setter of driver configuration keys.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "CDeviceBase.h"
#include "CDriverConfig.h"

namespace celdra::test {

struct DeviceWrite {
    int32_t request, value, index;
    std::vector<uint8_t> bytes;
    bool operator==(const DeviceWrite&) const = default;
};

class RecordingCameraDevice : public CDeviceBase {
public:
    explicit RecordingCameraDevice(int32_t backend, int32_t hardwareId = 41)
        : CDeviceBase(backend), hardwareId(hardwareId) {}

    int32_t hardwareId;
    int32_t vendor = 0x3C5A, product = 0x003D, revision = 603;
    std::array<uint8_t, 65536> registers{};   // readRegister8/16 (little-endian)/32
    int32_t writeResult = 0;
    int32_t readResult = 0;
    bool failRegisterReads = false;
    // Answers a read; the default gives zeros.
    std::function<void(int32_t request, int32_t value, int32_t index, uint8_t* data, int32_t length)> answer;

    std::vector<DeviceWrite> Writes() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_writes;
    }
    void ClearWrites() {
        std::lock_guard<std::mutex> g(m_mutex);
        m_writes.clear();
    }
    // Raw frames for readFrame; a read waits up to 20 ms for one.
    void PushFrame(std::vector<uint8_t> frame) {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_frames.push_back(std::move(frame));
        }
        m_cv.notify_all();
    }
    // One read of the frame kept by SetStoredFrame, as a device hands over a frame without an
    // allocation of its own (benchmarks).
    void SetStoredFrame(std::vector<uint8_t> frame) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_storedFrame = std::move(frame);
    }
    void PushStoredFrame() {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            ++m_storedReads;
        }
        m_cv.notify_all();
    }
    size_t QueuedFrames() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_frames.size();
    }
    int32_t FramesRead() {
        std::lock_guard<std::mutex> g(m_mutex);
        return m_framesRead;
    }
    std::vector<bool> streaming;
    int32_t releases = 0;
    std::function<void()> onReadFrame;   // runs on the capture thread before each read
    std::function<void()> onWrite;       // runs before each write
    // When set, every read gets this frame at once, like a camera streaming without pause.
    void SetStreamingFrame(std::vector<uint8_t> frame) {
        std::lock_guard<std::mutex> g(m_mutex);
        m_streamingFrame = std::move(frame);
    }

    int32_t getHardwareId() override { return hardwareId; }
    int32_t getVendorId() override { return vendor; }
    int32_t getProductId() override { return product; }
    int32_t getRevision() override { return revision; }
    const char* getSerialNumber() override { return "SN-TEST"; }
    int32_t setStreaming(bool on) override {
        std::lock_guard<std::mutex> g(m_mutex);
        streaming.push_back(on);
        return 0;
    }
    void releaseFrame() override {
        {
            std::lock_guard<std::mutex> g(m_mutex);
            ++releases;
        }
        m_cv.notify_all();
    }
    int32_t Releases() {
        std::lock_guard<std::mutex> g(m_mutex);
        return releases;
    }
    // Waits until the buffers were given back n times in all (bounded; false on time-out).
    bool WaitReleases(int32_t n, int32_t ms = 60000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return releases >= n; });
    }
    int32_t write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) override {
        if (onWrite)
            onWrite();
        std::lock_guard<std::mutex> g(m_mutex);
        const auto* b = static_cast<const uint8_t*>(data);
        m_writes.push_back({request, value, index, b ? std::vector<uint8_t>(b, b + length) : std::vector<uint8_t>{}});
        return writeResult;
    }
    int32_t read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) override {
        std::memset(data, 0, static_cast<size_t>(length));
        if (answer)
            answer(request, value, index, static_cast<uint8_t*>(data), length);
        return readResult;
    }
    int32_t readRegister8(uint16_t address, uint8_t* value) override {
        if (failRegisterReads)
            return -1;
        *value = registers[address];
        return 0;
    }
    int32_t readRegister16(uint16_t address, uint16_t* value) override {
        *value = static_cast<uint16_t>(registers[address] | registers[static_cast<uint16_t>(address + 1)] << 8);
        return 0;
    }
    int32_t readRegister32(uint16_t address, uint32_t* value) override {
        std::memcpy(value, &registers[address], 4);
        return 0;
    }
    int32_t readFrame(void* buffer, int32_t length) override {
        if (onReadFrame)
            onReadFrame();
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_streamingFrame.empty()) {
            std::memcpy(buffer, m_streamingFrame.data(), std::min<size_t>(m_streamingFrame.size(), static_cast<size_t>(length)));
            ++m_framesRead;
            return 0;
        }
        if (m_frames.empty()) {
            // Back for the next frame: whatever was read before has been handled.
            m_readerIdle = true;
            m_cv.notify_all();
        }
        const bool got = m_cv.wait_for(lock, std::chrono::milliseconds(20),
                                       [&] { return !m_frames.empty() || m_storedReads > 0; });
        m_readerIdle = false;
        if (!got)
            return -1;
        if (m_storedReads > 0) {
            --m_storedReads;
            std::memcpy(buffer, m_storedFrame.data(), std::min<size_t>(m_storedFrame.size(), static_cast<size_t>(length)));
        } else {
            std::vector<uint8_t> frame = std::move(m_frames.front());
            m_frames.pop_front();
            std::memcpy(buffer, frame.data(), std::min<size_t>(frame.size(), static_cast<size_t>(length)));
        }
        ++m_framesRead;
        lock.unlock();
        m_cv.notify_all();
        return 0;
    }
    // Waits until every queued frame was read and the reader came back for more, so the
    // frames read have been handled (bounded; false on time-out).
    bool WaitDrained(int32_t ms = 60000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_frames.empty() && m_readerIdle; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<DeviceWrite> m_writes;
    std::deque<std::vector<uint8_t>> m_frames;
    int32_t m_framesRead = 0;
    bool m_readerIdle = false;
    std::vector<uint8_t> m_streamingFrame;
    std::vector<uint8_t> m_storedFrame;
    int32_t m_storedReads = 0;
};

// Sets an integer configuration key for one scope and restores it afterwards.
class ScopedConfig {
public:
    ScopedConfig(ConfigKey key, int32_t value) : m_index(static_cast<int32_t>(key)) {
        m_had = CDriverConfig::Acquire()->GetEntry(m_index, &m_old, sizeof m_old) == 0;
        CDriverConfig::Acquire()->SetEntry(m_index, &value);
    }
    ~ScopedConfig() {
        int32_t restore = m_had ? m_old : 0;
        CDriverConfig::Acquire()->SetEntry(m_index, &restore);
    }

private:
    int32_t m_index;
    int32_t m_old = 0;
    bool m_had = false;
};

}  // namespace celdra::test
