#include <cstring>

#include "ExtensionUnit.h"
#include "platform/video/CaptureDevice.h"

namespace celdra {

namespace {

constexpr uint8_t kSetCur = 0x01;
constexpr uint8_t kGetCur = 0x81;
constexpr uint8_t kGetLen = 0x85;
constexpr uint8_t kRegisterSelector = 1;
constexpr uint8_t kBusSelector = 2;
constexpr uint8_t kProbeSelector = 16;

class UvcAccess : public IExtensionUnitAccess {
public:
    int32_t GetControl(int32_t selector, int32_t size, uint8_t* buffer) override {
        return Query(selector, kGetCur, size, buffer);
    }
    int32_t SetControl(int32_t selector, int32_t size, const uint8_t* buffer) override {
        return Query(selector, kSetCur, size, const_cast<uint8_t*>(buffer));
    }
    int32_t WriteRegister(uint16_t address, uint8_t value) override {
        uint8_t block[4] = {1, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), value};
        return Query(kRegisterSelector, kSetCur, 4, block);
    }
    int32_t ReadRegister(uint16_t address, uint8_t* value) override {
        uint8_t block[4] = {0, static_cast<uint8_t>(address), static_cast<uint8_t>(address >> 8), 0};
        int32_t r = Query(kRegisterSelector, kSetCur, 4, block);
        if (r >= 0)
            r = Query(kRegisterSelector, kGetCur, 4, block);
        if (r >= 0)
            *value = block[3];
        return r;
    }
    int32_t WriteBus(int32_t device, uint16_t address, uint8_t value) override {
        uint8_t block[6] = {1, static_cast<uint8_t>(device), static_cast<uint8_t>(address),
                            static_cast<uint8_t>(address >> 8), value, 0};
        return Query(kBusSelector, kSetCur, 6, block);
    }
    int32_t ReadBus(int32_t device, uint16_t address, void* result) override {
        uint8_t block[6] = {0, static_cast<uint8_t>(device), static_cast<uint8_t>(address),
                            static_cast<uint8_t>(address >> 8), 0, 0};
        int32_t r = Query(kBusSelector, kSetCur, 6, block);
        if (r >= 0)
            r = Query(kBusSelector, kGetCur, 6, block);
        if (r >= 0)
            std::memcpy(result, block + 4, device == 0x40 ? 2 : 1);
        return r;
    }
    int32_t SetUnit(int32_t unit) override {
        m_unit = unit;
        return 0;
    }
    int32_t SetObject(video::ICaptureDevice* object) override {
        m_object = object;
        return 0;
    }

private:
    int32_t Query(int32_t selector, uint8_t query, int32_t size, uint8_t* data) {
        if (m_object == nullptr || m_unit <= 0 || size <= 0 || size > 0xFFFF)
            return -1;
        return m_object->QueryExtension(static_cast<uint8_t>(m_unit), static_cast<uint8_t>(selector), query,
                                        static_cast<uint16_t>(size), data);
    }

    int32_t m_unit = 0;
    video::ICaptureDevice* m_object = nullptr;
};

class UvcLocator : public IDeviceLocator {
public:
    int32_t Locate(const char*, int32_t, video::ICaptureDevice* object, int32_t* unit) override {
        if (object == nullptr)
            return -1;
        for (uint8_t u = 1; u < 32; ++u) {
            uint8_t length[2] = {};
            if (object->QueryExtension(u, kProbeSelector, kGetLen, 2, length) == 0) {
                *unit = u;
                return 0;
            }
        }
        return -1;
    }
};

}  // namespace

ExtensionUnitComponents CreateUvcExtensionUnit() {
    return {std::make_unique<UvcLocator>(), std::make_unique<UvcAccess>()};
}

}  // namespace celdra
