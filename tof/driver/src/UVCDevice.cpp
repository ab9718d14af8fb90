/*
 * Captures video from a camera through a V4L2 capture object and carries register requests to it
 * through an extension unit. open() sets up the capture, the unit and an I/O thread; read() and
 * write() put one request at a time into a shared slot and wait for that thread to run it. Frames
 * go another way: waitForFrame() reads capture events on its caller's thread, follows the start
 * and stop that setStreaming() asks for, and lends out samples. m_lock orders open, close,
 * streaming and requests, m_ioMutex guards the slot, and m_captureMutex guards the capture
 * pointer.
 */
#include "UVCDevice.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "CDeviceRegistry.h"
#include "CDriverLog.h"
#include "DeviceIdTables.h"
#include "DriverExceptions.h"
#include "UsbIdentity.h"

namespace celdra {

namespace {

CDeviceRegistry g_uvcRegistry;

std::mutex g_uvcPlatformMutex;
UVCDevice::CaptureOpener g_uvcOpener;
ExtensionUnitFactory g_extensionUnit;

std::unique_ptr<video::ICaptureDevice> OpenCapture(const devices::DeviceInterface& item) {
    std::lock_guard<std::mutex> guard(g_uvcPlatformMutex);
    return g_uvcOpener ? g_uvcOpener(item) : video::OpenV4l2Capture(item.node);
}

ExtensionUnitComponents MakeExtensionUnit() {
    std::lock_guard<std::mutex> guard(g_uvcPlatformMutex);
    return g_extensionUnit ? g_extensionUnit() : CreateUvcExtensionUnit();
}

// Size rule and capability bit of each access kind, by direction.
struct AccessRule {
    // Sizes are in bytes, both ends included; a bit of 0 means that the direction does not exist
    // for the kind.
    int32_t minSize, maxSize, readBit, writeBit;
};
// Indexed by the request's access number, so the rows must keep the order of the ACCESS_
// constants.
constexpr AccessRule kAccessRules[] = {
    {1, 1, 0x001, 0x002},    // memory byte
    {2, 2, 0x004, 0x008},    // sensor word
    {1, 1, 0x010, 0x020},    // bridge byte
    {1, 32, 0x040, 0x080},   // chip block
    {1, 6, 0, 0x200},        // chip short: write only
};

constexpr int32_t kWrite = 0;
constexpr int32_t kRead = 1;
constexpr int32_t kQuit = -1;

}  // namespace

// An empty function brings back the built-in choice. A device already open keeps what it was
// opened with; the next open() uses the new hooks.
void UVCDevice::SetPlatform(CaptureOpener opener, ExtensionUnitFactory extensionUnit) {
    std::lock_guard<std::mutex> guard(g_uvcPlatformMutex);
    g_uvcOpener = std::move(opener);
    g_extensionUnit = std::move(extensionUnit);
}

bool comThreadInit() { return g_uvcRegistry.ThreadInit(); }
bool comThreadRelease() { return g_uvcRegistry.ThreadRelease(); }
bool registerUvcBackendId(int32_t id) { return g_uvcRegistry.Register(id); }
bool unregisterUvcBackendId(int32_t id) { return g_uvcRegistry.Unregister(id); }

UVCDevice::UVCDevice() : CDeviceBase(-1) {}

// Only the depth type gets capability bits. With 0, open() builds no extension unit and register
// requests fail.
UVCDevice::UVCDevice(int32_t type)
    : CDeviceBase(type), m_type(type), m_capabilities(type == kBackendUvcDepth ? kDepthCapabilities : 0) {}

UVCDevice::UVCDevice(int32_t type, const char* displayName, int32_t deviceOptions) : UVCDevice(type) {
    setDisplayName(displayName);
    m_deviceOptions = deviceOptions;
}

UVCDevice::UVCDevice(const UVCDevice& source) : CDeviceBase(source.m_type) { CopyFrom(source); }

UVCDevice& UVCDevice::operator=(const UVCDevice& source) {
    if (this == &source)
        return *this;
    m_closing = false;
    reset();
    CopyFrom(source);
    return *this;
}

// Takes identity, options and name but no capture, thread or open state, so a new copy starts
// closed. The control length is zeroed, so the first request that depends on it writes it to the
// device afresh.
void UVCDevice::CopyFrom(const UVCDevice& source) {
    m_type = source.m_type;
    m_hardwareId = source.m_hardwareId;
    m_vendorId = source.m_vendorId;
    m_productId = source.m_productId;
    m_revision = source.m_revision;
    m_deviceOptions = source.m_deviceOptions;
    m_powerLine = source.m_powerLine;
    m_capabilities = source.m_capabilities;
    m_captureState = 0;
    m_controlLength = 0;
    m_displayName = source.m_displayName;
    if (source.m_serial)
        m_serial = source.m_serial;
}

UVCDevice::~UVCDevice() { close(); }

bool UVCDevice::sameDevice(const UVCDevice& a, const UVCDevice& b) {
    return a.m_type == b.m_type && a.m_displayName.Same(b.m_displayName);
}

bool UVCDevice::matchesPath(const UVCDevice& device, const char* path) {
    const char* own = device.m_displayName.Path();
    if (own == nullptr || path == nullptr)
        return false;
    // Only the argument is lowered, so the stored path must already be lower case to match. Both
    // are cut at 512 characters; the unsigned char cast is needed because tolower is undefined for
    // most negative values.
    std::string lower(path, strnlen(path, 512));
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::string(own, strnlen(own, 512)) == lower;
}

// Callers get a shared reference, so a thread blocked in WaitEvent() keeps the object alive when
// close() drops m_capture.
std::shared_ptr<video::ICaptureDevice> UVCDevice::Capture() {
    std::lock_guard<std::mutex> guard(m_captureMutex);
    return m_capture;
}

bool UVCDevice::open() {
    CLockGuard guard(m_lock);
    if (!m_displayName.Present() || m_open)
        return false;
    std::vector<devices::DeviceInterface> list;
    std::unique_ptr<video::ICaptureDevice> capture;
    if (devices::Interfaces().List(devices::kCaptureClass, &list)) {
        for (const auto& item : list) {
            if (item.kind != devices::DeviceInterface::kVideoCapture || !m_displayName.Names(item.path))
                continue;
            capture = OpenCapture(item);
            if (capture)
                break;
        }
    }
    if (!capture)
        return false;
    {
        std::lock_guard<std::mutex> g(m_captureMutex);
        m_capture = std::move(capture);
    }
    // Without capabilities there is no unit to find. If the unit cannot be set up, the capture is
    // given back, so the failed open() can be tried again from the start.
    if (m_capabilities != 0 && !OpenExtensionUnit()) {
        std::lock_guard<std::mutex> g(m_captureMutex);
        m_capture.reset();
        return false;
    }
    if (m_powerLine >= 0) {
        const int32_t hz = m_powerLine;
        // A frequency copied from another object has not reached this camera yet. Left in the
        // cache, 60 would make setPowerLineFrequency(60) take it as already set and never write
        // it.
        m_powerLine = -1;
        setPowerLineFrequency(hz);
    }
    // Set before the thread starts, since Post() and Execute() refuse requests while m_open is
    // false.
    m_open = true;
    StartIoThread();
    return true;
}

bool UVCDevice::OpenExtensionUnit() {
    ReleaseExtensionUnit();
    m_unit = MakeExtensionUnit();
    if (!m_unit.locator || !m_unit.access) {
        ReleaseExtensionUnit();
        return false;
    }
    int32_t unit = 0;
    video::ICaptureDevice* object = m_capture.get();
    const char* name = m_displayName.Get();
    if (m_unit.locator->Locate(name, static_cast<int32_t>(std::strlen(name)), object, &unit) < 0 ||
        m_unit.access->SetUnit(unit) < 0 || m_unit.access->SetObject(object) < 0) {
        ReleaseExtensionUnit();
        return false;
    }
    return true;
}

void UVCDevice::ReleaseExtensionUnit() {
    m_unit.access.reset();
    m_unit.locator.reset();
}

bool UVCDevice::close() {
    CLockGuard guard(m_lock);
    if (!m_open || m_closing)
        return false;
    // The I/O thread stops first because its request uses the unit; streaming stops next because
    // Stop() needs the capture; unit and capture go last. setStreaming() takes m_lock again on
    // this thread, so the lock must be re-entrant.
    m_closing = true;
    StopIoThread();
    setStreaming(false);
    ReleaseExtensionUnit();
    {
        std::lock_guard<std::mutex> g(m_captureMutex);
        m_capture.reset();
    }
    m_open = false;
    m_closing = false;
    m_width = m_height = 0;
    m_powerLine = -1;
    m_controlLength = 0;
    return true;
}

void UVCDevice::reset() {
    close();
    m_serial.reset();
    m_displayName.Reset();
    m_hardwareId = m_vendorId = m_productId = m_revision = m_deviceOptions = 0;
    setHandle(-1);
    m_capabilities = 0;
    m_captureState = 0;
}

int32_t UVCDevice::setStreaming(bool enable) {
    CLockGuard guard(m_lock);
    if (enable) {
        if (m_capturing)
            return 0;
        // Each start works on a freshly opened capture, even if the device was already open for
        // register requests; that also clears the cached resolution and power-line value.
        close();
        if (!open())
            return -1;
        // Capture states: 0 idle, 1 start requested, 2 started, 3 stop requested. It is set before
        // Start() because waitForFrame() gives up at 0 and would not read the started event.
        m_captureState = 1;
        if (!Capture()->Start()) {
            LogError("could not start %08x: %08lx\n", getHandle(), static_cast<unsigned long>(errno));
            m_captureState = 0;
            close();
            return -1;
        }
        LogInfo("video capture %08x started\n", getHandle());
        m_capturing = true;
        return 0;
    }
    if (m_capturing) {
        releaseFrame();
        m_stopped.Try();   // a stale stop of an earlier run
        // State 3 makes waitForFrame() drop further samples yet go on reading, until it meets the
        // stopped event.
        m_captureState = 3;
        try {
            Capture()->Stop();
        } catch (...) {
            // The capture is torn down as after a lost stopped event: its reader stops waiting.
            m_captureState = 0;
            m_capturing = false;
            throw;
        }
        // The capture thread reads the stopped event; without one the wait ends and the
        // capture is torn down all the same.
        if (m_stopped.Wait(static_cast<uint32_t>(m_stopWaitMs)) != 0)
            m_captureState = 0;
        LogInfo("video capture %08x stopped\n", getHandle());
        m_capturing = false;
    }
    return 0;
}

// Returns 0 with a lent frame, to be given back by releaseFrame() before another can be lent, and
// -1 on time-out, error or stop. Started and stopped events are handled on the way, so a thread
// must keep calling this for a start or stop to complete.
int32_t UVCDevice::waitForFrame(CLockedBuffer** frame, int32_t timeoutMs) {
    std::shared_ptr<video::ICaptureDevice> capture = Capture();
    // The time-out bounds the whole wait: samples dropped while a frame is held must not keep
    // it going.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (bool first = true; m_captureState != 0 && capture; first = false) {
        int32_t left = timeoutMs;
        if (timeoutMs >= 0) {
            // If a sample is dropped 40 ms into a 100 ms wait, the next wait gets 60. A time-out
            // of 0 still polls once, thanks to first; a negative one is passed on unchanged.
            left = static_cast<int32_t>(std::max<int64_t>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                       .count()));
            if (left == 0 && !first)
                return -1;
        }
        video::CaptureEvent event;
        const int32_t r = capture->WaitEvent(&event, left);
        if (r != 0) {
            if (!(timeoutMs >= 0 && r == 1))
                LogWarning("could not get event\n");
            return -1;
        }
        if (event.kind == video::CaptureEvent::kStarted) {
            m_captureState = 2;
        } else if (event.kind == video::CaptureEvent::kStopped) {
            // The state changes before the event is set, so setStreaming() finds 0 when it wakes.
            m_captureState = 0;
            m_stopped.Set();
        } else if (m_captureState == 2 && event.data != nullptr &&
                   m_frame.Lend(event.data, event.size, std::move(event.owner), frame)) {
            return 0;
        }
        // A sample that arrives while one is held or before streaming started is dropped
        // here, with its owner.
    }
    return -1;
}

void UVCDevice::releaseFrame() { m_frame.Release(); }

int32_t UVCDevice::getAuxiliaryValues(int32_t* first, int32_t* second) {
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    return 0;
}

void UVCDevice::getResolution(int32_t* width, int32_t* height) {
    std::shared_ptr<video::ICaptureDevice> capture = Capture();
    // Asked of the capture once, then kept until close(); 0 by 0 stands for not yet known.
    if (m_width == 0 && m_height == 0 && capture) {
        int32_t w = 0, h = 0;
        if (capture->GetFormat(&w, &h)) {
            m_width = w;
            m_height = h;
        } else {
            LogError("could not get resolution for %08x\n", getHandle());
        }
    }
    if (width)
        *width = m_width;
    if (height)
        *height = m_height;
}

int32_t UVCDevice::getPowerLineFrequency() {
    std::shared_ptr<video::ICaptureDevice> capture = Capture();
    if (!capture)
        return -1;
    if (m_powerLine != -1)
        return m_powerLine;
    int32_t value = 0;
    if (!capture->GetControl(V4L2_CID_POWER_LINE_FREQUENCY, &value))
        return -1;
    // The V4L2 menu has 1 for 50 Hz and 2 for 60 Hz. Disabled or automatic becomes -1, which is
    // also the mark for not yet read, so it is queried again next time.
    m_powerLine = value == 1 ? 50 : value == 2 ? 60 : -1;
    return m_powerLine;
}

int32_t UVCDevice::setPowerLineFrequency(int32_t hertz) {
    std::shared_ptr<video::ICaptureDevice> capture = Capture();
    if (!capture || (hertz != 50 && hertz != 60))
        return -1;
    if (getPowerLineFrequency() == hertz)
        return 0;
    if (!capture->SetControl(V4L2_CID_POWER_LINE_FREQUENCY, hertz == 50 ? 1 : 2))
        return -1;
    m_powerLine = hertz;
    return 0;
}

// One look-up fills all four fields; 0 marks an unknown one, so the getters repeat the look-up
// until it succeeds.
bool UVCDevice::FindIdentity() {
    return findDeviceId(m_type, m_displayName.Path(), &m_hardwareId, &m_vendorId, &m_productId,
                        &m_revision);
}

int32_t UVCDevice::getHardwareId() {
    if (m_hardwareId == 0)
        FindIdentity();
    return m_hardwareId;
}

int32_t UVCDevice::getVendorId() {
    if (m_vendorId == 0)
        FindIdentity();
    return m_vendorId;
}

int32_t UVCDevice::getProductId() {
    if (m_productId == 0)
        FindIdentity();
    return m_productId;
}

int32_t UVCDevice::getRevision() {
    if (m_productId == 0)
        FindIdentity();
    return m_revision;
}

const char* UVCDevice::getSerialNumber() {
    if (!m_serial && m_displayName.Path() != nullptr) {
        char parent[kInstanceIdSize];
        if (getParentInstanceId(m_displayName.Path(), parent)) {
            // The serial is what follows the last backslash of the parent's instance id, or the
            // whole id when it has none. The pointer returned below stays good until the serial is
            // reset or replaced.
            const char* last = std::strrchr(parent, '\\');
            m_serial = last ? last + 1 : parent;
        }
    }
    return m_serial ? m_serial->c_str() : nullptr;
}

// ---- Register requests --------------------------------------------------------------------

void UVCDevice::StartIoThread() {
    {
        std::lock_guard<std::mutex> guard(m_ioMutex);
        m_requestPosted = false;
        m_busy = false;
    }
    m_ioThread = std::thread([this] { IoThread(); });
}

void UVCDevice::StopIoThread() {
    if (!m_ioThread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(m_ioMutex);
        // A request still running finishes first (each transfer is bounded by the kernel): the
        // thread never outlives the device or serves its next open.
        m_ioDone.wait(lock, [this] { return !m_busy; });
        m_request = Request{};
        m_request.kind = kQuit;
        m_requestPosted = true;
    }
    m_ioWake.notify_one();
    m_ioThread.join();
}

void UVCDevice::IoThread() {
    comThreadInit();
    std::unique_lock<std::mutex> lock(m_ioMutex);
    for (;;) {
        // The flag, not the notification, carries the request, so one posted before this wait
        // began is still seen and a spurious wake is ignored.
        m_ioWake.wait(lock, [this] { return m_requestPosted; });
        m_requestPosted = false;
        if (m_request.kind == kQuit)
            break;
        // The request runs on a copy; only a caller still waiting takes the result.
        Request work = m_request;
        // Unlocked during the transfer, so that the poster's time-out can run out; m_busy keeps
        // the slot from being refilled meanwhile.
        lock.unlock();
        work.result = Execute(work);
        lock.lock();
        m_request.result = work.result;
        m_request.data = std::move(work.data);
        m_busy = false;
        ++m_finished;
        m_ioDone.notify_all();
    }
    m_busy = false;
    lock.unlock();
    comThreadRelease();
}

int32_t UVCDevice::Post(int32_t kind, void* data, int32_t length, int32_t access, int32_t a, int32_t b) {
    CLockGuard guard(m_lock);   // held for the whole wait: requests run one at a time
    std::unique_lock<std::mutex> lock(m_ioMutex);
    // After a time-out the earlier request may still be running; until it finishes, new ones fail
    // at once.
    if (m_busy || !m_open)
        return -1;
    // No kind takes more than 32 bytes.
    if (length < 0 || length > 32 || (length > 0 && data == nullptr))
        return -1;
    m_request = Request{};
    m_request.kind = kind;
    m_request.access = access;
    m_request.a = a;
    m_request.b = b;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // The bytes are copied, so the I/O thread never touches the caller's buffer, which may be gone
    // after a time-out.
    m_request.data.assign(bytes, bytes + length);
    m_busy = true;
    m_requestPosted = true;
    // One request runs at a time, so with 7 finished this one is done when the count reaches 8.
    const uint64_t ticket = m_finished + 1;
    m_ioWake.notify_one();
    if (!m_ioDone.wait_for(lock, std::chrono::milliseconds(m_requestTimeoutMs),
                           [&] { return m_finished >= ticket; }))
        return -1;   // busy stays set until the I/O thread finishes
    if (kind == kRead && m_request.result == 0 && length > 0)
        std::memcpy(data, m_request.data.data(), static_cast<size_t>(length));
    return m_request.result;
}

int32_t UVCDevice::write(const void* data, int32_t length, int32_t kind, int32_t a, int32_t b) {
    // The const_cast causes no write to the caller's data, because Post() stores into it only for
    // kRead.
    return Post(kWrite, const_cast<void*>(data), length, kind, a, b);
}

int32_t UVCDevice::read(void* data, int32_t length, int32_t kind, int32_t a, int32_t b) {
    return Post(kRead, data, length, kind, a, b);
}

int32_t UVCDevice::Execute(Request& request) {
    if (!m_open || request.access < 0 || request.access > ACCESS_CHIP_SHORT)
        return -1;
    const AccessRule& rule = kAccessRules[request.access];
    const int32_t size = static_cast<int32_t>(request.data.size());
    const bool writing = request.kind == kWrite;
    if (size < rule.minSize || size > rule.maxSize || (!writing && rule.readBit == 0))
        return -1;
    // RequireCapability() throws, and an exception leaving the thread function would end the
    // process, so it is turned into -1 here.
    try {
        if (!RequireCapability(writing ? rule.writeBit : rule.readBit))
            return -1;
        if (ExecuteOperation(request) == 0)
            return 0;
    } catch (const NotImplementedException&) {
        return -1;   // logged when raised; the waiting caller gets the failure
    }
    LogError(writing ? "could not send data to device\n" : "could not get data from device\n");
    return -1;
}

bool UVCDevice::RequireCapability(int32_t bit) {
    if ((m_capabilities & bit) == 0)
        throw NotImplementedException();
    return true;
}

bool UVCDevice::BringControlLength(int32_t length) {
    // Requests through control 16 use blocks of 4 or 9 bytes, and register 0x8102 is told the
    // length first. The last length is remembered to save a write; after a failure the old value
    // stands, so the next request tries again.
    if (m_controlLength == length)
        return true;
    if (m_unit.access->WriteRegister(0x8102, static_cast<uint8_t>(length)) < 0)
        return false;
    m_controlLength = length;
    return true;
}

// 0 when the operation succeeded; -1 otherwise.
int32_t UVCDevice::ExecuteOperation(Request& r) {
    IExtensionUnitAccess* unit = m_unit.access.get();
    if (unit == nullptr)
        return -1;
    const bool writing = r.kind == kWrite;
    uint8_t* buffer = r.data.data();
    const int32_t size = static_cast<int32_t>(r.data.size());
    const uint16_t address = static_cast<uint16_t>(r.b);
    const int32_t chip = r.a;
    if ((r.access == ACCESS_CHIP_BLOCK || r.access == ACCESS_CHIP_SHORT) && chip != 66 && chip != 68)
        return -1;
    const bool throughControl = (m_deviceOptions & kSensorThroughControl) != 0;
    switch (r.access) {
    case ACCESS_MEMORY_BYTE:
        return (writing ? unit->WriteBus(0xA0, address, buffer[0]) : unit->ReadBus(0xA0, address, buffer)) < 0 ? -1 : 0;
    case ACCESS_SENSOR_WORD: {
        const uint8_t reg = static_cast<uint8_t>(r.b);
        // The register goes in the low byte of the address and the first data byte in the high
        // one: register 0x12 with data 0x34, 0x56 becomes address 0x3412, data 0x56.
        if (writing && !throughControl)
            return unit->WriteBus(0x41, static_cast<uint16_t>(reg | buffer[0] << 8), buffer[1]) < 0 ? -1 : 0;
        if (!writing && !throughControl)
            return unit->ReadBus(0x40, reg, buffer) < 0 ? -1 : 0;
        if (!BringControlLength(4))
            return -1;
        if (writing) {
            const uint8_t block[4] = {0x41, reg, buffer[0], buffer[1]};
            return unit->SetControl(16, 4, block) < 0 ? -1 : 0;
        }
        uint8_t block[4] = {0x46, reg, 0, 0};
        if (unit->SetControl(16, 4, block) < 0)
            return -1;
        uint8_t answer[4] = {0x46, reg, 0, 0};
        if (unit->GetControl(16, 4, answer) < 0)
            return -1;
        buffer[0] = answer[3];   // byte 3 alone, zero-extended
        buffer[1] = 0;
        return 0;
    }
    case ACCESS_BRIDGE_BYTE:
        return (writing ? unit->WriteRegister(address, buffer[0]) : unit->ReadRegister(address, buffer)) < 0 ? -1 : 0;
    case ACCESS_CHIP_BLOCK: {
        if (unit->WriteRegister(0x810F, 36) < 0)
            return -1;
        // Four header bytes, the chip number with bit 0 set for a write (66 becomes 67), the
        // address low byte first and the size, leave 32 for data. The size rule's limit of 32
        // keeps both copies inside the block.
        uint8_t block[36] = {static_cast<uint8_t>(writing ? chip | 1 : chip), static_cast<uint8_t>(address),
                             static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(size)};
        if (writing) {
            std::memcpy(block + 4, buffer, static_cast<size_t>(size));
            return unit->SetControl(24, 36, block) < 0 ? -1 : 0;
        }
        if (unit->GetControl(24, 36, block) < 0)
            return -1;
        std::memcpy(buffer, block + 4, static_cast<size_t>(size));
        return 0;
    }
    case ACCESS_CHIP_SHORT: {
        if (!BringControlLength(9))
            return -1;
        // Unused places stay 0: two data bytes fill block[5] and block[4] and leave block[3] and 6
        // to 8 at 0. The request's b is not sent for this kind.
        uint8_t block[9] = {static_cast<uint8_t>(chip | 1)};
        // Data bytes 0 to 2 go to block bytes 5, 4 and 3; bytes 3 to 5 to 6, 7 and 8.
        const int placeAt[6] = {5, 4, 3, 6, 7, 8};
        for (int32_t i = 0; i < size; ++i)
            block[placeAt[i]] = buffer[i];
        return unit->SetControl(16, 9, block) < 0 ? -1 : 0;
    }
    }
    return -1;
}

int32_t UVCDevice::readRegister8(uint16_t address, uint8_t* value) {
    // Runs on the calling thread, past the I/O queue, so a missing capability reaches the caller
    // as an exception, not as -1. The caller must keep the device open for the duration.
    RequireCapability(0x001);
    if (!m_unit.access || m_unit.access->ReadBus(0xA0, address, value) < 0)
        return -1;
    return 0;
}

int32_t enumerateVideoDevices(int32_t type, std::vector<std::unique_ptr<UVCDevice>>* out, int32_t maximum) {
    if (out == nullptr)
        return -1;
    out->clear();
    std::vector<devices::DeviceInterface> list;
    if (!devices::Interfaces().List(devices::kCaptureClass, &list)) {
        LogError("could not enumerate devices\n");
        return -1;
    }
    std::vector<std::string> seen;
    const auto table = type == kBackendUvcDepth ? uvcDepthIds() : uvcColourIds();
    for (const auto& item : list) {
        if (static_cast<int32_t>(out->size()) >= maximum)
            break;
        if (item.kind != devices::DeviceInterface::kVideoCapture ||
            std::find(seen.begin(), seen.end(), item.path) != seen.end())
            continue;
        seen.push_back(item.path);
        int32_t hw, vendor, product, revision;
        if (!findDeviceId(type, item.path.c_str(), &hw, &vendor, &product, &revision))
            continue;
        int32_t options = 0;
        for (const DeviceIdEntry& row : table)
            if (row.hardwareId == hw && row.revision == revision) {
                options = row.deviceOptions;
                break;
            }
        // The prefixed path becomes the display name, by which open() finds the interface again.
        out->push_back(std::make_unique<UVCDevice>(type, (CCaptureName::kPrefix + item.path).c_str(), options));
    }
    return static_cast<int32_t>(out->size());
}

}  // namespace celdra
