// The libusb-1.0 backend of the USB system interface.
#include <libusb.h>

#include "UsbSystem.h"

namespace celdra {

namespace {

// Owns an open libusb handle and closes it on destruction. Results pass through untranslated,
// which works because the UsbError values equal libusb's own codes, for example -7 for a time-out.
class LibusbHandle : public IUsbHandle {
public:
    explicit LibusbHandle(libusb_device_handle* handle) : m_handle(handle) {}
    ~LibusbHandle() override { libusb_close(m_handle); }

    int32_t ControlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                            uint16_t length, uint32_t timeoutMs) override {
        // On success this gives the number of bytes moved, while the bulk and interrupt calls give
        // 0 and report the bytes through `transferred`.
        return libusb_control_transfer(m_handle, requestType, request, value, index, data, length, timeoutMs);
    }
    int32_t BulkTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred,
                         uint32_t timeoutMs) override {
        return libusb_bulk_transfer(m_handle, endpoint, data, length, transferred, timeoutMs);
    }
    int32_t InterruptTransfer(uint8_t endpoint, uint8_t* data, int32_t length, int32_t* transferred,
                              uint32_t timeoutMs) override {
        return libusb_interrupt_transfer(m_handle, endpoint, data, length, transferred, timeoutMs);
    }
    int32_t ClearHalt(uint8_t endpoint) override { return libusb_clear_halt(m_handle, endpoint); }
    // Three outcomes: 1 when a kernel driver holds the interface, 0 when none does, negative on an
    // error.
    int32_t KernelDriverActive(int32_t n) override { return libusb_kernel_driver_active(m_handle, n); }
    int32_t DetachKernelDriver(int32_t n) override { return libusb_detach_kernel_driver(m_handle, n); }
    int32_t ClaimInterface(int32_t n) override { return libusb_claim_interface(m_handle, n); }
    int32_t ReleaseInterface(int32_t n) override { return libusb_release_interface(m_handle, n); }
    int32_t SetAltSetting(int32_t n, int32_t alt) override {
        return libusb_set_interface_alt_setting(m_handle, n, alt);
    }

private:
    libusb_device_handle* m_handle;
};

class LibusbDevice : public IUsbSystemDevice {
public:
    // Takes its own reference, so the device outlives the list it came from; the destructor gives
    // it back.
    explicit LibusbDevice(libusb_device* device) : m_device(libusb_ref_device(device)) {}
    ~LibusbDevice() override { libusb_unref_device(m_device); }

    // While this object holds its reference, the address cannot be reused for another device, so
    // it can serve for comparison.
    const void* Identity() const override { return m_device; }
    uint8_t BusNumber() const override { return libusb_get_bus_number(m_device); }
    uint8_t DeviceAddress() const override { return libusb_get_device_address(m_device); }

    int32_t GetDeviceDescriptor(UsbDeviceDescriptor* out) override {
        libusb_device_descriptor d;
        const int r = libusb_get_device_descriptor(m_device, &d);
        // Written only on success; on failure the caller's structure is unchanged.
        if (r == 0)
            *out = {d.idVendor, d.idProduct, d.bcdDevice};
        return r;
    }

    // Lists the alternate settings of the first interface in the first configuration, which need
    // not be the active one.
    int32_t GetAltSettings(std::vector<UsbAltSetting>* out) override {
        out->clear();
        libusb_config_descriptor* config = nullptr;
        const int r = libusb_get_config_descriptor(m_device, 0, &config);
        if (r != 0 || config == nullptr)
            return r != 0 ? r : LIBUSB_ERROR_NOT_FOUND;
        if (config->bNumInterfaces > 0) {
            const libusb_interface& intf = config->interface[0];
            for (int i = 0; i < intf.num_altsetting; ++i) {
                const libusb_interface_descriptor& alt = intf.altsetting[i];
                // Only the first endpoint counts, and 0 stands for a setting without endpoints.
                // The field is passed on undecoded: for high-speed periodic endpoints bits 11 and
                // 12 hold extra transactions, so 0x1400 means 3 x 1024 bytes.
                out->push_back({alt.bAlternateSetting, alt.bNumEndpoints > 0 ? alt.endpoint[0].wMaxPacketSize : 0});
            }
        }
        // Must come after the loop, since `intf` and `alt` refer to memory inside the descriptor.
        libusb_free_config_descriptor(config);
        return 0;
    }

    int32_t Open(std::unique_ptr<IUsbHandle>* out) override {
        libusb_device_handle* handle = nullptr;
        const int r = libusb_open(m_device, &handle);
        // Ownership of the raw handle passes to LibusbHandle; on failure `out` is left alone.
        if (r == 0)
            *out = std::make_unique<LibusbHandle>(handle);
        return r;
    }

private:
    libusb_device* m_device;
};

class LibusbContext : public IUsbContext {
public:
    explicit LibusbContext(libusb_context* context) : m_context(context) {}
    // Devices and handles do not keep the context alive, so they must be destroyed before it.
    ~LibusbContext() override { libusb_exit(m_context); }

    int32_t GetDeviceList(std::vector<std::shared_ptr<IUsbSystemDevice>>* out) override {
        out->clear();
        libusb_device** list = nullptr;
        const ssize_t n = libusb_get_device_list(m_context, &list);
        if (n < 0) {
            if (list != nullptr)
                libusb_free_device_list(list, 1);
            return static_cast<int32_t>(n);
        }
        for (ssize_t i = 0; i < n; ++i)
            out->push_back(std::make_shared<LibusbDevice>(list[i]));
        // The 1 drops the list's reference on every device. Each LibusbDevice took its own in the
        // loop above, so the order matters: freeing first could destroy the devices.
        libusb_free_device_list(list, 1);
        return 0;
    }

private:
    libusb_context* m_context;
};

}  // namespace

// Gives null when libusb cannot start, so callers must test the result before use.
std::unique_ptr<IUsbContext> CreateLibusbContext() {
    libusb_context* context = nullptr;
    if (libusb_init(&context) != 0)
        return nullptr;
    return std::make_unique<LibusbContext>(context);
}

}  // namespace celdra
