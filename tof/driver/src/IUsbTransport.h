#pragma once
// The USB transfers a device needs, in the shape of libusb's synchronous calls: results are
// bytes moved (control) or 0 (bulk, interrupt), or a negative error code.
#include <cstdint>

namespace celdra {

enum UsbError : int32_t {
    kUsbErrorIo = -1,
    kUsbErrorNoDevice = -4,
    kUsbErrorTimeout = -7,
    kUsbErrorOverflow = -8,
    kUsbErrorPipe = -9,
};

class IUsbTransport {
public:
    virtual ~IUsbTransport() = default;
    virtual int32_t ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                                    uint8_t* data, uint16_t length, uint32_t timeoutMs) = 0;
    // `transferred` receives the bytes moved, also when the transfer fails part-way.
    virtual int32_t BulkTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred,
                                 uint32_t timeoutMs) = 0;
    virtual int32_t InterruptTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred,
                                      uint32_t timeoutMs) = 0;
    virtual int32_t ClearHalt(uint8_t endpoint) = 0;
};

}  // namespace celdra
