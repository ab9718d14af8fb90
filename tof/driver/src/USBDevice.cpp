/*
 * Finds first-generation cameras on libusb and runs the life of one: listing, identity, opening,
 * alternate settings and closing. A listing matches descriptors against the id table and makes
 * closed objects that hold a shared system device; open() then claims interface 0 and passes the
 * handle to the transfer base class, and setStreaming() switches to the alternate setting that
 * open() found. Identity is read on demand and kept until reset(). The transport must lose its
 * pointer before the handle is destroyed.
 */
#include "USBDevice.h"

#include "CDriverLog.h"
#include "DeviceIdTables.h"

namespace celdra {

int32_t DecimalRevision(uint16_t bcd) {
    // A digit above 9 is not refused: 0x001A reads as 20. The largest result, 16665 for 0xFFFF,
    // fits the mask.
    const int32_t value = ((bcd >> 12) & 0xF) * 1000 + ((bcd >> 8) & 0xF) * 100 + ((bcd >> 4) & 0xF) * 10 + (bcd & 0xF);
    return value & 0xFFFF;
}

bool lookupUsbId(int32_t backendId, const UsbDeviceDescriptor& d, int32_t* hardwareId, int32_t* vendor,
                 int32_t* product, int32_t* revision) {
    *hardwareId = *vendor = *product = *revision = 0;
    if (backendId != kBackendUsb)
        return false;
    const int32_t rev = DecimalRevision(d.bcdDevice);
    for (const DeviceIdEntry& row : usbIds()) {
        if (row.vendorId == d.idVendor && row.productId == d.idProduct && row.revision == rev) {
            *hardwareId = row.hardwareId;
            *vendor = d.idVendor;
            *product = d.idProduct;
            *revision = rev;
            return true;
        }
    }
    return false;
}

USBDevice::USBDevice(int32_t backendId) : CUsbTransferDevice(backendId, 0) {}

USBDevice::USBDevice(int32_t backendId, std::shared_ptr<IUsbSystemDevice> system, int32_t deviceOptions)
    : CUsbTransferDevice(backendId, deviceOptions), m_system(std::move(system)) {
    m_bus = m_system->BusNumber();
    m_address = m_system->DeviceAddress();
    createRegisterAccess();
}

USBDevice::~USBDevice() {
    close();
    destroyRegisterAccess();
}

USBDevice& USBDevice::operator=(const USBDevice& source) {
    if (this == &source)
        return *this;
    // Clearing the flag keeps close(), inside reset(), from refusing. The target ends up closed,
    // with its old handle gone.
    m_closing = false;
    reset();
    // The back-end id is fixed per object; slots and listings share it.
    m_bus = source.m_bus;
    m_address = source.m_address;
    m_hardwareId = source.m_hardwareId;
    m_vendorId = source.m_vendorId;
    m_productId = source.m_productId;
    m_revision = source.m_revision;
    SetDeviceOptions(source.DeviceOptions());
    if (source.m_system) {
        m_system = source.m_system;
        createRegisterAccess();
    }
    return *this;
}

bool USBDevice::SameDevice(const USBDevice& other) const {
    // An object without a system device equals nothing, itself included.
    return BackendId() == other.BackendId() && m_bus == other.m_bus && m_address == other.m_address &&
           DeviceOptions() == other.DeviceOptions() && m_system != nullptr && other.m_system != nullptr &&
           m_system->Identity() == other.m_system->Identity();
}

bool USBDevice::open() {
    if (!m_system || m_handle)
        return false;
    std::unique_ptr<IUsbHandle> handle;
    if (m_system->Open(&handle) != 0 || !handle)
        return false;
    // The kernel driver has to let go of the interface before it can be claimed.
    if (handle->KernelDriverActive(0) == 1 && handle->DetachKernelDriver(0) != 0)
        return false;
    if (handle->ClaimInterface(0) != 0)
        return false;
    // The first call finds the highest setting the host accepts and records it; the second returns
    // the interface to idle setting 0 without touching m_altSetting, so setStreaming(true) can go
    // back to it.
    if (selectAltSetting(handle.get(), -1) != 0 || selectAltSetting(handle.get(), 0) != 0) {
        handle->ReleaseInterface(0);
        return false;
    }
    // m_handle is set last, so isOpen() turns true only after each step succeeded; the earlier
    // returns drop the local handle.
    m_handle = std::move(handle);
    SetTransport(m_handle.get());
    return true;
}

int32_t USBDevice::selectAltSetting(IUsbHandle* handle, int32_t requested) {
    if (!IsControlDevice() || !m_system || handle == nullptr) {
        m_altSetting = 0;
        SetPacketSize(0);
        return 0;
    }
    std::vector<UsbAltSetting> settings;
    if (m_system->GetAltSettings(&settings) != 0 || settings.empty())
        return -1;
    size_t chosen = 0;
    if (requested < 0) {
        // The search runs from the last entry down and never tries entry 0, so chosen 0 means that
        // none was accepted, as it does for a list of one.
        for (size_t i = settings.size() - 1; i >= 1 && chosen == 0; --i)
            if (handle->SetAltSetting(0, settings[i].alternateSetting) == 0)
                chosen = i;
        if (chosen == 0) {
            LogError("cannot allocate isochronous bandwidth\n");
            m_altSetting = 0;
            SetPacketSize(0);
            return -1;
        }
    } else {
        if (handle->SetAltSetting(0, requested) != 0) {
            LogError("could not set USB interface\n");
            m_altSetting = 0;
            SetPacketSize(0);
            return -1;
        }
        if (requested == 0) {
            SetPacketSize(0);
            return 0;
        }
        while (chosen < settings.size() && settings[chosen].alternateSetting != requested)
            ++chosen;
        if (chosen == settings.size())
            return -1;
    }
    const int32_t m = settings[chosen].maxPacketSize;
    m_altSetting = settings[chosen].alternateSetting;
    // Bits 0 to 10 hold the packet size and bits 11 and 12 the extra transactions per microframe:
    // 0x1400 gives (2 + 1) * 1024 = 3072 bytes.
    SetPacketSize((((m >> 11) & 3) + 1) * (m & 0x7FF));
    return 0;
}

int32_t USBDevice::setStreaming(bool enable) {
    return selectAltSetting(m_handle.get(), enable ? m_altSetting : 0);
}

bool USBDevice::close() {
    CLockGuard guard(TransferLock());
    if (m_closing)
        return false;
    m_closing = true;
    // Setting 0 is requested while the interface is still claimed; then the transport loses its
    // pointer before the handle is destroyed.
    setStreaming(false);
    SetPacketSize(0);
    m_altSetting = 0;
    if (m_handle) {
        SetTransport(nullptr);
        m_handle->ReleaseInterface(0);
        m_handle.reset();
    }
    m_closing = false;
    return true;
}

void USBDevice::reset() {
    // close() comes first because selectAltSetting() needs m_system to idle the interface.
    close();
    m_system.reset();
    destroyRegisterAccess();
    m_hardwareId = m_vendorId = m_productId = m_revision = 0;
    SetDeviceOptions(0);
    setHandle(-1);
}

bool USBDevice::ReadIdentity() {
    UsbDeviceDescriptor d;
    if (!m_system || m_system->GetDeviceDescriptor(&d) != 0)
        return false;
    m_vendorId = d.idVendor;
    m_productId = d.idProduct;
    m_revision = DecimalRevision(d.bcdDevice);
    return true;
}

int32_t USBDevice::getVendorId() {
    if (m_vendorId == 0 && !ReadIdentity())
        return 0;
    return m_vendorId;
}

int32_t USBDevice::getProductId() {
    if (m_productId == 0 && !ReadIdentity())
        return 0;
    return m_productId;
}

int32_t USBDevice::getRevision() {
    // The product id shows whether the identity was read, because 0 can be a genuine revision.
    if (m_productId == 0 && !ReadIdentity())
        return 0;
    return m_revision;
}

int32_t USBDevice::getHardwareId() {
    if (m_hardwareId != 0)
        return m_hardwareId;
    if (DeviceOptions() & kAskHardwareId) {
        if (RegisterAccess() == nullptr)
            return 0;
        m_hardwareId = RegisterAccess()->readId();   // -1, when the device does not answer, stays
        return m_hardwareId;
    }
    // Without the option the id comes from the table, and a match fills the whole identity. A
    // failed read or look-up leaves the fields alone, so the next call tries again.
    UsbDeviceDescriptor d;
    if (!m_system || m_system->GetDeviceDescriptor(&d) != 0)
        return m_hardwareId;
    int32_t hw, vendor, product, revision;
    if (!lookupUsbId(BackendId(), d, &hw, &vendor, &product, &revision))
        return 0;
    m_hardwareId = hw;
    m_vendorId = vendor;
    m_productId = product;
    m_revision = revision;
    return hw;
}

int32_t listUsbDevices(int32_t backendId, std::vector<std::unique_ptr<USBDevice>>* out, int32_t maximum) {
    if (out == nullptr)
        return -1;
    out->clear();
    IUsbContext* context = UsbContext();
    std::vector<std::shared_ptr<IUsbSystemDevice>> list;
    if (context == nullptr || context->GetDeviceList(&list) < 0) {
        LogError("cannot get device list\n");
        return -1;
    }
    for (const auto& system : list) {
        // The cast keeps the comparison signed, so a maximum of 0 or less yields an empty list and
        // the count 0.
        if (static_cast<int32_t>(out->size()) >= maximum)
            break;
        UsbDeviceDescriptor d;
        int32_t hw, vendor, product, revision;
        if (system->GetDeviceDescriptor(&d) != 0 || !lookupUsbId(backendId, d, &hw, &vendor, &product, &revision))
            continue;
        int32_t options = 0;
        // lookupUsbId() does not report options, so the table is searched again; the first row
        // with this hardware id and revision decides.
        for (const DeviceIdEntry& row : usbIds())
            if (row.hardwareId == hw && row.revision == revision) {
                options = row.deviceOptions;
                break;
            }
        out->push_back(std::make_unique<USBDevice>(backendId, system, options));
    }
    return static_cast<int32_t>(out->size());
}

}  // namespace celdra
