/*
 * Replaces the platform layer beneath UVCDevice. While a ScriptedUvcPlatform lives, opening a
 * device yields a ScriptedCapture, fed by the test through Push and drained through WaitEvent, and
 * a pair of RecordingExtensionUnit objects. The results sit in shared Log and State objects, so a
 * test can inspect them after the driver has destroyed the fakes. Record is the common path for
 * the logged extension calls and the place where one can be held.
 */
#pragma once
// Test doubles for UVC devices: a capture device whose events a test scripts, and an extension
// unit that records every call and can hold one call until released.
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExtensionUnit.h"
#include "UVCDevice.h"
#include "platform/video/CaptureDevice.h"

namespace celdra::test {

class ScriptedCapture : public video::ICaptureDevice {
public:
    struct Log {
        std::atomic<int> starts{0}, stops{0}, sets{0}, samplesReleased{0};
        // Returned by GetControl and overwritten by SetControl for whatever control id is passed.
        int32_t powerLineValue = 1;
        bool refuseStart = false;
        std::atomic<bool> failStop{false};   // Stop throws
    };
    explicit ScriptedCapture(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    // Queues an event; a sample's owner counts its release.
    void Push(video::CaptureEvent::Kind kind) {
        video::CaptureEvent e;
        e.kind = kind;
        if (kind == video::CaptureEvent::kSample) {
            e.data = m_bytes;
            // Samples all point at the capture's own m_bytes, so their data is valid while the
            // capture exists.
            e.size = sizeof m_bytes;
            auto log = m_log;
            // A shared_ptr with a null pointer still runs its deleter when the last copy goes. It
            // captures the log rather than this, so a sample released after the capture is gone is
            // still counted.
            e.owner = std::shared_ptr<void>(nullptr, [log](void*) { ++log->samplesReleased; });
        }
        {
            std::lock_guard<std::mutex> g(m_mutex);
            m_events.push_back(std::move(e));
        }
        m_cv.notify_all();
    }

    bool Start() override {
        ++m_log->starts;
        return !m_log->refuseStart;
    }
    bool Stop() override {
        ++m_log->stops;
        // The call is already counted, but no kStopped event is queued on this path.
        if (m_log->failStop)
            throw std::runtime_error("scripted stop failure");
        // Push locks m_mutex itself, so Stop must not hold it here.
        Push(video::CaptureEvent::kStopped);
        return true;
    }
    int32_t WaitEvent(video::CaptureEvent* event, int32_t timeoutMs) override {
        std::unique_lock<std::mutex> lock(m_mutex);
        auto ready = [&] { return !m_events.empty(); };
        // A negative timeout waits without limit. Otherwise the result is 1 when time runs out and
        // 0 with an event; a queued event is returned at once, even with a timeout of 0.
        if (timeoutMs < 0)
            m_cv.wait(lock, ready);
        else if (!m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
            return 1;
        *event = std::move(m_events.front());
        m_events.pop_front();
        return 0;
    }
    bool GetFormat(int32_t* w, int32_t* h) override {
        *w = 320;
        *h = 240;
        return true;
    }
    bool GetControl(uint32_t, int32_t* value) override {
        *value = m_log->powerLineValue;
        return true;
    }
    bool SetControl(uint32_t, int32_t value) override {
        ++m_log->sets;
        m_log->powerLineValue = value;
        return true;
    }
    int32_t QueryExtension(uint8_t, uint8_t, uint8_t, uint16_t, uint8_t*) override { return -1; }

private:
    std::shared_ptr<Log> m_log;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<video::CaptureEvent> m_events;
    uint8_t m_bytes[16] = {1, 2, 3};
};

// Records calls as text, e.g. "SetControl 16 [41 07 34 12]" or "WriteRegister 8102 04".
class RecordingExtensionUnit : public IExtensionUnitAccess, public IDeviceLocator {
public:
    // Shared by the locator and the access object of each open, so their settings and recorded
    // calls are in one place.
    struct State {
        std::mutex mutex;
        std::vector<std::string> calls;
        // May be shorter than the size asked for; the rest of the caller's buffer then stays as it
        // was.
        std::vector<uint8_t> getControlAnswer;   // bytes GetControl returns
        uint16_t busAnswer = 0;
        uint8_t registerAnswer = 0;
        bool failAll = false;
        bool locateFails = false;
        // Holding: the next call waits until released.
        bool hold = false;
        // True while a call is blocked in Record. A test can wait on cv for it, then clear hold
        // under the mutex and notify cv to let the call go on.
        bool held = false;
        std::condition_variable cv;
    };
    explicit RecordingExtensionUnit(std::shared_ptr<State> state) : m_s(std::move(state)) {}

    int32_t GetControl(int32_t selector, int32_t size, uint8_t* buffer) override {
        // Recorded before the answer is copied in, so the text shows the bytes the caller passed.
        // Record has released the mutex when it returns, which the lock below relies on.
        Record("GetControl " + std::to_string(selector) + " " + Hex(buffer, size));
        std::lock_guard<std::mutex> g(m_s->mutex);
        for (int32_t i = 0; i < size && i < static_cast<int32_t>(m_s->getControlAnswer.size()); ++i)
            buffer[i] = m_s->getControlAnswer[i];
        return m_s->failAll ? -1 : 0;
    }
    int32_t SetControl(int32_t selector, int32_t size, const uint8_t* buffer) override {
        return Record("SetControl " + std::to_string(selector) + " " + Hex(buffer, size));
    }
    int32_t WriteRegister(uint16_t address, uint8_t value) override {
        return Record("WriteRegister " + Hex16(address) + " " + Hex(&value, 1));
    }
    int32_t ReadRegister(uint16_t address, uint8_t* value) override {
        *value = m_s->registerAnswer;
        return Record("ReadRegister " + Hex16(address));
    }
    int32_t WriteBus(int32_t device, uint16_t address, uint8_t value) override {
        return Record("WriteBus " + Hex16(static_cast<uint16_t>(device)) + " " + Hex16(address) + " " + Hex(&value, 1));
    }
    int32_t ReadBus(int32_t device, uint16_t address, void* result) override {
        // Device 0x40 gets both bytes and others get the first one in memory: on a little-endian
        // host, busAnswer 0x1234 gives 0x34. The caller's buffer must have room for that many.
        std::memcpy(result, &m_s->busAnswer, device == 0x40 ? 2 : 1);
        return Record("ReadBus " + Hex16(static_cast<uint16_t>(device)) + " " + Hex16(address));
    }
    int32_t SetUnit(int32_t) override { return 0; }
    int32_t SetObject(video::ICaptureDevice*) override { return 0; }
    int32_t Locate(const char*, int32_t, video::ICaptureDevice*, int32_t* unit) override {
        *unit = 3;
        return m_s->locateFails ? -1 : 0;
    }

    static ExtensionUnitFactory Factory(std::shared_ptr<State> state) {
        // The lambda holds its own shared_ptr, so the state lives at least as long as the factory.
        return [state] {
            ExtensionUnitComponents c;
            c.locator = std::make_unique<RecordingExtensionUnit>(state);
            c.access = std::make_unique<RecordingExtensionUnit>(state);
            return c;
        };
    }

private:
    int32_t Record(std::string call) {
        std::unique_lock<std::mutex> lock(m_s->mutex);
        // Stored before the wait, so a test can already see the held call in the list.
        m_s->calls.push_back(std::move(call));
        if (m_s->hold) {
            m_s->held = true;
            m_s->cv.notify_all();
            // Waiting releases the mutex, so the test can read calls or change the state
            // meanwhile. failAll is read after the wakeup, so the outcome can still be set while
            // the call is held.
            m_s->cv.wait(lock, [&] { return !m_s->hold; });
            m_s->held = false;
        }
        return m_s->failAll ? -1 : 0;
    }
    static std::string Hex(const uint8_t* b, int32_t n) {
        std::string out = "[";
        char t[4];
        for (int32_t i = 0; i < n; ++i) {
            // A space, two digits and the terminator fill t exactly. The first byte has no space:
            // 0x41, 0x07 gives "[41 07]", and n = 0 gives "[]".
            std::snprintf(t, sizeof t, i ? " %02x" : "%02x", b[i]);
            out += t;
        }
        return out + "]";
    }
    static std::string Hex16(uint16_t v) {
        char t[8];
        std::snprintf(t, sizeof t, "%04x", v);
        return t;
    }
    std::shared_ptr<State> m_s;
};

// Scripted captures and recording extension units for every UVC device opened while it lives;
// `current` is the capture of the latest open.
struct ScriptedUvcPlatform {
    ScriptedUvcPlatform() {
        // The capture factory holds this, which is why the object cannot be copied.
        UVCDevice::SetPlatform(
            [this](const devices::DeviceInterface&) {
                auto capture = std::make_unique<ScriptedCapture>(log);
                // Taken before ownership passes to the caller; the pointer is good until that
                // capture is destroyed, and the next open replaces it.
                current = capture.get();
                return capture;
            },
            RecordingExtensionUnit::Factory(unit));
    }
    // Replaces the factory that holds this, which must not be called once the object is gone.
    ~ScriptedUvcPlatform() { UVCDevice::SetPlatform(nullptr, nullptr); }
    ScriptedUvcPlatform(const ScriptedUvcPlatform&) = delete;
    ScriptedUvcPlatform& operator=(const ScriptedUvcPlatform&) = delete;

    // One log serves all captures made here, so its counts add up over several opens.
    std::shared_ptr<ScriptedCapture::Log> log = std::make_shared<ScriptedCapture::Log>();
    std::shared_ptr<RecordingExtensionUnit::State> unit = std::make_shared<RecordingExtensionUnit::State>();
    ScriptedCapture* current = nullptr;
};

}  // namespace celdra::test
