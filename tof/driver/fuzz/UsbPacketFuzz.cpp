// What a USB camera sends: register replies and frame data of bulk and control devices, the
// answers of a UVC camera's extension unit, and a UVC depth camera's register answers and frames.
// Each transfer from the device takes its result and its bytes from the input. The first byte
// picks the device (modulo 4) and whether registers are read (each command sent pauses 5 ms, so
// only some inputs do); the second the interrupt packet size and frame length, or the UVC
// camera's options.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CUsbTransferDevice.h"
#include "DriverExceptions.h"
#include "ExtensionUnit.h"
#include "IUsbTransport.h"
#include "UVCDevice.h"
#include "platform/devices/FixedDeviceInterfaces.h"
#include "platform/video/CaptureDevice.h"

namespace {

// The device's side of the conversation, read from the input.
class InputStream {
public:
    InputStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // As many bytes as the next byte says, at most `length`, into `out`; the count.
    int32_t Fill(uint8_t* out, int32_t length) {
        const int32_t n = std::clamp<int32_t>(Byte(), 0, length < 0 ? 0 : length);
        for (int32_t i = 0; i < n; ++i) out[i] = Byte();
        return n;
    }
    // A transfer result: mostly success, sometimes each of the errors.
    int32_t Result() {
        static const int32_t kErrors[] = {celdra::kUsbErrorIo, celdra::kUsbErrorTimeout, celdra::kUsbErrorOverflow,
                                          celdra::kUsbErrorPipe, celdra::kUsbErrorNoDevice};
        const uint8_t b = Byte();
        return b < 230 ? 0 : kErrors[b % 5];
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

class InputTransport : public celdra::IUsbTransport {
public:
    explicit InputTransport(InputStream& in) : m_in(in) {}
    int32_t ControlTransfer(uint8_t requestType, uint8_t, uint16_t, uint16_t, uint8_t* data, uint16_t length,
                            uint32_t) override {
        const int32_t r = m_in.Result();
        if (r != 0) return r;
        return (requestType & 0x80) ? m_in.Fill(data, length) : length;
    }
    int32_t BulkTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred, uint32_t) override {
        const int32_t r = m_in.Result();
        *transferred = (endpoint & 0x80) ? m_in.Fill(data, length) : (r == 0 ? length : 0);
        return r;
    }
    int32_t InterruptTransfer(uint8_t, uint8_t* data, int32_t length, int32_t* transferred, uint32_t) override {
        const int32_t r = m_in.Result();
        *transferred = m_in.Fill(data, length);
        return r;
    }
    int32_t ClearHalt(uint8_t) override { return m_in.Byte() < 240 ? 0 : celdra::kUsbErrorIo; }

private:
    InputStream& m_in;
};

// A UVC camera that answers extension-unit queries from the input; once started, its samples
// take their size and bytes from the input too.
class InputCapture : public video::ICaptureDevice {
public:
    explicit InputCapture(InputStream& in) : m_in(in) {}
    bool Start() override {
        m_events = 1;
        return true;
    }
    bool Stop() override {
        m_events = 0;
        return true;
    }
    int32_t WaitEvent(video::CaptureEvent* event, int32_t) override {
        if (m_events == 0 || m_events > 8) return 1;
        if (m_events++ == 1) {
            event->kind = video::CaptureEvent::kStarted;
            return 0;
        }
        auto bytes = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(m_in.Byte()) * 64);
        m_in.Fill(bytes->data(), static_cast<int32_t>(bytes->size()));
        event->kind = video::CaptureEvent::kSample;
        event->data = bytes->empty() ? nullptr : bytes->data();
        event->size = static_cast<int32_t>(bytes->size());
        event->owner = bytes;
        return 0;
    }
    bool GetFormat(int32_t* width, int32_t* height) override {
        *width = 160;
        *height = 120;
        return true;
    }
    bool GetControl(uint32_t, int32_t* value) override {
        *value = m_in.Byte();
        return true;
    }
    bool SetControl(uint32_t, int32_t) override { return true; }
    int32_t QueryExtension(uint8_t, uint8_t, uint8_t query, uint16_t size, uint8_t* data) override {
        if (m_in.Result() != 0) return -1;
        if (query & 0x80) m_in.Fill(data, size);
        return 0;
    }

private:
    InputStream& m_in;
    int m_events = 0;   // 0: stopped; 1: the start event next; then samples
};

void UsbDevice(InputStream& in, bool control, bool registers, int32_t packetSize, int32_t frameLength) {
    InputTransport transport(in);
    celdra::CUsbTransferDevice device(celdra::kBackendUsb, control ? celdra::CUsbTransferDevice::kControlDevice : 0);
    device.SetTransport(&transport);
    device.SetPacketSize(packetSize);
    device.createRegisterAccess();
    if (registers) {
        try {
            uint8_t v8 = 0;
            uint16_t v16 = 0;
            uint32_t v32 = 0;
            device.readRegister8(0x0010, &v8);
            device.readRegister16(0x0020, &v16);
            device.readRegister32(0xFFFE, &v32);
        } catch (const celdra::CommunicationException&) {
            // a failed read, as the camera reports it
        }
        if (celdra::IRegisterAccess* access = device.RegisterAccess()) access->readId();
    }
    std::vector<uint8_t> frame(static_cast<size_t>(frameLength));
    device.readFrame(frame.data(), frameLength);
    device.destroyRegisterAccess();
    device.SetTransport(nullptr);
}

void UvcExtensionUnit(InputStream& in) {
    InputCapture capture(in);
    celdra::ExtensionUnitComponents unit = celdra::CreateUvcExtensionUnit();
    int32_t number = 0;
    if (unit.locator->Locate("camera", 6, &capture, &number) != 0) return;
    unit.access->SetUnit(number);
    unit.access->SetObject(&capture);
    uint8_t value = 0;
    unit.access->ReadRegister(0x8102, &value);
    uint16_t word = 0;
    unit.access->ReadBus(0x40, 0x0012, &word);
    unit.access->ReadBus(0xA0, 0x0100, &value);
    uint8_t block[36] = {};
    unit.access->GetControl(16, 4, block);
    unit.access->GetControl(24, 36, block);
}

// A UVC depth camera opened on a listing of one: every register access kind through the real
// extension unit, then a few frames.
void UvcCamera(InputStream& in, int32_t options) {
    static devices::FixedDeviceInterfaces listing;
    static const std::string path = listing.AddCapture(0x3C5A, 0x003D, "0603", "SN61").path;
    celdra::UVCDevice::SetPlatform(
        [&in](const devices::DeviceInterface&) { return std::make_unique<InputCapture>(in); },
        celdra::CreateUvcExtensionUnit);
    {
        celdra::UVCDevice camera(celdra::kBackendUvcDepth, ("@device:pnp:" + path).c_str(), options);
        camera.SetStopWaitMs(0);
        if (camera.open()) {
            uint8_t bytes[32] = {};
            camera.read(bytes, 1, celdra::ACCESS_MEMORY_BYTE, 0, 0x0100);
            camera.read(bytes, 2, celdra::ACCESS_SENSOR_WORD, 0, 0x12);
            camera.read(bytes, 1, celdra::ACCESS_BRIDGE_BYTE, 0, 0x8102);
            camera.read(bytes, 32, celdra::ACCESS_CHIP_BLOCK, 66, 0x0040);
            camera.read(bytes, 6, celdra::ACCESS_CHIP_SHORT, 68, 0x0008);
            if (camera.setStreaming(true) == 0) {
                for (int i = 0; i < 4; ++i) {
                    celdra::CLockedBuffer* frame = nullptr;
                    if (camera.waitForFrame(&frame, 0) != 0) break;
                    camera.releaseFrame();
                }
                camera.setStreaming(false);
            }
            camera.close();
        }
    }
    celdra::UVCDevice::SetPlatform(nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    InputStream in(data + 2, size - 2);
    switch (data[0] % 4) {
        case 0: UsbDevice(in, false, data[0] / 4 % 2 != 0, 0, 64 + data[1] * 16); break;
        case 1: UsbDevice(in, true, data[0] / 4 % 2 != 0, 1 + data[1] % 64, 64 + data[1] * 16); break;
        case 2: UvcExtensionUnit(in); break;
        default: UvcCamera(in, data[1] & 0x0A); break;
    }
    return 0;
}
