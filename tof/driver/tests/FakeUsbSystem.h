#pragma once
// A scripted USB system: devices with descriptors, alternate settings of interface 0 and a
// scripted transport each; records interface calls in order.
#include <memory>
#include <string>
#include <vector>

#include "FakeUsbTransport.h"
#include "UsbSystem.h"

namespace celdra::test {

struct FakeUsbPlug {
    UsbDeviceDescriptor descriptor;
    uint8_t bus = 1;
    uint8_t address = 2;
    std::vector<UsbAltSetting> altSettings{{0, 0}};
    std::vector<uint8_t> refusedAlts;       // SetAltSetting fails for these
    int32_t openResult = 0;
    bool kernelDriver = false;
    FakeUsbTransport usb;
    std::vector<std::string> calls;         // "open", "detach", "claim", "alt N", "release", "close"
};

class FakeUsbHandle : public IUsbHandle {
public:
    explicit FakeUsbHandle(std::shared_ptr<FakeUsbPlug> plug) : m_plug(std::move(plug)) {}
    ~FakeUsbHandle() override { m_plug->calls.push_back("close"); }
    int32_t ControlTransfer(uint8_t t, uint8_t r, uint16_t v, uint16_t i, uint8_t* d, uint16_t n, uint32_t ms) override {
        return m_plug->usb.ControlTransfer(t, r, v, i, d, n, ms);
    }
    int32_t BulkTransfer(uint8_t e, uint8_t* d, int32_t n, int32_t* got, uint32_t ms) override {
        return m_plug->usb.BulkTransfer(e, d, n, got, ms);
    }
    int32_t InterruptTransfer(uint8_t e, uint8_t* d, int32_t n, int32_t* got, uint32_t ms) override {
        return m_plug->usb.InterruptTransfer(e, d, n, got, ms);
    }
    int32_t ClearHalt(uint8_t e) override { return m_plug->usb.ClearHalt(e); }
    int32_t KernelDriverActive(int32_t) override { return m_plug->kernelDriver ? 1 : 0; }
    int32_t DetachKernelDriver(int32_t) override {
        m_plug->calls.push_back("detach");
        m_plug->kernelDriver = false;
        return 0;
    }
    int32_t ClaimInterface(int32_t) override {
        m_plug->calls.push_back("claim");
        return 0;
    }
    int32_t ReleaseInterface(int32_t) override {
        m_plug->calls.push_back("release");
        return 0;
    }
    int32_t SetAltSetting(int32_t, int32_t alt) override {
        m_plug->calls.push_back("alt " + std::to_string(alt));
        for (uint8_t refused : m_plug->refusedAlts)
            if (refused == alt)
                return kUsbErrorIo;
        return 0;
    }

private:
    std::shared_ptr<FakeUsbPlug> m_plug;
};

class FakeUsbSystemDevice : public IUsbSystemDevice {
public:
    explicit FakeUsbSystemDevice(std::shared_ptr<FakeUsbPlug> plug) : m_plug(std::move(plug)) {}
    const void* Identity() const override { return m_plug.get(); }
    uint8_t BusNumber() const override { return m_plug->bus; }
    uint8_t DeviceAddress() const override { return m_plug->address; }
    int32_t GetDeviceDescriptor(UsbDeviceDescriptor* out) override {
        *out = m_plug->descriptor;
        return 0;
    }
    int32_t GetAltSettings(std::vector<UsbAltSetting>* out) override {
        *out = m_plug->altSettings;
        return 0;
    }
    int32_t Open(std::unique_ptr<IUsbHandle>* out) override {
        m_plug->calls.push_back("open");
        if (m_plug->openResult != 0)
            return m_plug->openResult;
        *out = std::make_unique<FakeUsbHandle>(m_plug);
        return 0;
    }

private:
    std::shared_ptr<FakeUsbPlug> m_plug;
};

// The plugged devices in bus order; `failList` makes the next listings fail.
struct FakeUsbBus {
    std::vector<std::shared_ptr<FakeUsbPlug>> plugged;
    int failList = 0;
    int listings = 0;

    std::shared_ptr<FakeUsbPlug> Plug(uint16_t vendor, uint16_t product, uint16_t bcd, uint8_t address) {
        auto plug = std::make_shared<FakeUsbPlug>();
        plug->descriptor = {vendor, product, bcd};
        plug->address = address;
        plugged.push_back(plug);
        return plug;
    }
    void Unplug(const std::shared_ptr<FakeUsbPlug>& plug) { std::erase(plugged, plug); }
};

class FakeUsbContext : public IUsbContext {
public:
    explicit FakeUsbContext(FakeUsbBus& bus) : m_bus(bus) {}
    int32_t GetDeviceList(std::vector<std::shared_ptr<IUsbSystemDevice>>* out) override {
        ++m_bus.listings;
        out->clear();
        if (m_bus.failList > 0) {
            --m_bus.failList;
            return -1;
        }
        for (const auto& plug : m_bus.plugged)
            out->push_back(std::make_shared<FakeUsbSystemDevice>(plug));
        return 0;
    }

private:
    FakeUsbBus& m_bus;
};

// Installs the scripted bus as the process-wide context's source for one test.
struct FakeUsbBusScope {
    FakeUsbBus bus;
    FakeUsbBusScope() {
        SetUsbContextFactory([this] { return std::make_unique<FakeUsbContext>(bus); });
    }
    ~FakeUsbBusScope() {
        exitUsbContext();
        SetUsbContextFactory(nullptr);
    }
};

}  // namespace celdra::test
