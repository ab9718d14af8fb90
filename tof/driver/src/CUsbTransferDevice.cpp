/*
 * Sends commands, reads replies and fetches frames over whichever USB transport is currently set,
 * picking the transfer type from the device options at each call. The transfer methods take the
 * same lock and refuse to work without a transport, so closing the device and running a transfer
 * cannot overlap. Register reads go through a helper object that createRegisterAccess builds
 * around this device, and they need that call first. Transfers report failure as a negative
 * result, while register reads throw.
 */
#include "CUsbTransferDevice.h"

#include <vector>

#include "CBulkRegisterAccess.h"
#include "CControlRegisterAccess.h"
#include "CDriverLog.h"
#include "DriverExceptions.h"
#include "platform/os/Clock.h"

namespace celdra {

CUsbTransferDevice::CUsbTransferDevice(int32_t backendId, int32_t deviceOptions)
    : CDeviceBase(backendId), m_deviceOptions(deviceOptions) {}

CUsbTransferDevice::~CUsbTransferDevice() = default;

// Takes the transfer lock, so a swap waits until a running transfer has let go of the old
// transport. Closing also resets the packet size, which makes ReadFrameInterrupt refuse until
// SetPacketSize is called again.
void CUsbTransferDevice::SetTransport(IUsbTransport* transport) {
    CLockGuard guard(m_lock);
    m_transport = transport;
    if (transport == nullptr)
        m_packetSize = 0;
}

// A control device hands back the transport's own result, a bulk device only 0 or -1. For bulk,
// index is not sent: request 0x10, value 5 and two data bytes make a frame of four bytes, while
// request -1 and value -1 send the data alone.
int32_t CUsbTransferDevice::write(const void* data, int32_t length, int32_t request, int32_t value, int32_t index) {
    CLockGuard guard(m_lock);
    if (m_transport == nullptr)
        return -1;
    int32_t result;
    if (IsControlDevice()) {
        // The casts cut request to 8 bits and value, index and length to 16, so a control write
        // must stay within 65535 bytes.
        result = m_transport->ControlTransfer(kVendorOut, static_cast<uint8_t>(request & 0xFF),
                                              static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(index & 0xFFFF),
                                              static_cast<uint8_t*>(const_cast<void*>(data)),
                                              static_cast<uint16_t>(length & 0xFFFF), kTimeoutMs);
        // The pause runs with the lock still held, so no other transfer of this object starts
        // before it ends.
        os::SleepMs(kWritePauseMs);
    } else {
        // One frame: request byte, value byte (each left out when negative), then the data.
        std::vector<uint8_t> frame;
        if (request >= 0)
            frame.push_back(static_cast<uint8_t>(request & 0xFF));
        if (value >= 0)
            frame.push_back(static_cast<uint8_t>(value & 0xFF));
        if (length > 0) {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            // Null data with a positive length sends zeros, which keeps the frame at the size the
            // caller asked for.
            for (int32_t i = 0; i < length; ++i)
                frame.push_back(bytes ? bytes[i] : 0);
        }
        // With no request, no value and no data there is nothing to send, and the call fails
        // without touching the endpoint.
        if (frame.empty()) {
            result = -1;
        } else {
            int32_t transferred = 0;
            const int32_t r = m_transport->BulkTransfer(kCommandEndpoint, frame.data(), static_cast<int32_t>(frame.size()),
                                                        &transferred, kTimeoutMs);
            os::SleepMs(kWritePauseMs);
            // Any status other than 0, a positive one included, is folded into -1 so that the
            // check below sees it as an error.
            result = r == 0 ? 0 : -1;
        }
    }
    if (result < 0)
        LogError("send error %d\n", result);
    return result;
}

// On a bulk device request, value and index are ignored: the reply belongs to a command sent
// earlier with write. On a control device the one transfer carries both the request and its
// answer.
int32_t CUsbTransferDevice::read(void* data, int32_t length, int32_t request, int32_t value, int32_t index) {
    CLockGuard guard(m_lock);
    if (m_transport == nullptr || data == nullptr || length == 0)
        return -1;
    int32_t result;
    if (IsControlDevice()) {
        result = m_transport->ControlTransfer(kVendorIn, static_cast<uint8_t>(request & 0xFF),
                                              static_cast<uint16_t>(value & 0xFFFF), static_cast<uint16_t>(index & 0xFFFF),
                                              static_cast<uint8_t*>(data), static_cast<uint16_t>(length & 0xFFFF), kTimeoutMs);
    } else {
        int32_t transferred = 0;
        const int32_t r = m_transport->BulkTransfer(kReplyEndpoint, static_cast<uint8_t*>(data), length, &transferred, kTimeoutMs);
        result = r == 0 ? 0 : -1;
    }
    if (result < 0)
        LogError("receive error %d\n", result);
    return result;
}

int32_t CUsbTransferDevice::readFrame(void* buffer, int32_t length) {
    return IsControlDevice() ? ReadFrameInterrupt(buffer, length) : ReadFrameBulk(buffer, length);
}

int32_t CUsbTransferDevice::ReadFrameBulk(void* buffer, int32_t length) {
    CLockGuard guard(m_lock);
    if (m_transport == nullptr)
        return -1;
    int32_t transferred = 0;
    return m_transport->BulkTransfer(kFrameEndpoint, static_cast<uint8_t*>(buffer), length, &transferred, kTimeoutMs) == 0
               ? 0
               : -1;
}

// Collects a frame from as many transfers as it takes, holding the lock throughout so that nothing
// else runs in between. A length of 1000 may arrive as 600 and then 400 bytes; 0 is returned only
// when all of it is there, and after -1 the buffer may be partly filled.
int32_t CUsbTransferDevice::ReadFrameInterrupt(void* buffer, int32_t length) {
    CLockGuard guard(m_lock);
    if (m_transport == nullptr || m_packetSize == 0)
        return -1;
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    int32_t received = 0;
    int32_t emptyInARow = 0;
    while (received < length) {
        int32_t transferred = 0;
        const int32_t r = m_transport->InterruptTransfer(kFrameEndpoint, bytes + received, length - received,
                                                         &transferred, kTimeoutMs);
        // A stalled endpoint delivers nothing more until its halt is cleared. After that the loop
        // goes on: bytes that came with the error still count, and an error without bytes counts
        // as an empty transfer, so endless stalls also end at the limit.
        if (r == kUsbErrorPipe || r == kUsbErrorOverflow) {
            const int32_t cleared = m_transport->ClearHalt(kFrameEndpoint);
            if (cleared != 0) {
                LogError("transfer error #1: %d\n", cleared);
                return -1;
            }
        } else if (r == kUsbErrorTimeout || r == kUsbErrorNoDevice) {
            // A timeout or an unplugged device ends the frame without a log entry, unlike the
            // other errors.
            return -1;
        } else if (r != 0) {
            LogError("transfer error #2: %d\n", r);
            return -1;
        }
        // A misbehaving transport never pushes the count past what was asked, and one that
        // keeps answering with nothing does not hold the device forever.
        if (transferred > 0) {
            received += transferred < length - received ? transferred : length - received;
            emptyInARow = 0;
        } else if (++emptyInARow == kMaxEmptyTransfers) {
            // Only empty transfers in a row count: 63 of them followed by one with data start the
            // count again at zero.
            return -1;
        }
    }
    return 0;
}

// The dereference relies on Unsupported() not returning when there is no access object.
IRegisterAccess& CUsbTransferDevice::RequireRegisterAccess() {
    if (!m_registerAccess)
        Unsupported();
    return *m_registerAccess;
}

// Generates one checked reader per register width. Only a negative result from the access object
// is a failure, and it leaves as an exception, so a normal return is always 0.
#define CELDRA_READ_REGISTER(Name, Call, Type)                         \
    int32_t CUsbTransferDevice::Name(uint16_t address, Type* value) { \
        if (RequireRegisterAccess().Call(address, value) < 0)          \
            throw CommunicationException();                            \
        return 0;                                                      \
    }

CELDRA_READ_REGISTER(readRegister8, read8, uint8_t)
CELDRA_READ_REGISTER(readRegister16, read16, uint16_t)
CELDRA_READ_REGISTER(readRegister32, read32, uint32_t)

#undef CELDRA_READ_REGISTER

void CUsbTransferDevice::createRegisterAccess() {
    // The old object goes first, so two never exist side by side. The new one is chosen from the
    // options as they are now; after a change of options this has to be called again to switch the
    // kind.
    destroyRegisterAccess();
    if (IsControlDevice())
        m_registerAccess = std::make_unique<CControlRegisterAccess>(*this);
    else
        m_registerAccess = std::make_unique<CBulkRegisterAccess>(*this);
}

void CUsbTransferDevice::destroyRegisterAccess() { m_registerAccess.reset(); }

}  // namespace celdra
