#pragma once
// Register access of control devices: one vendor request per value, least significant byte
// first. These devices have no id register.
#include "IDevice.h"
#include "IRegisterAccess.h"

namespace celdra {

class CControlRegisterAccess : public IRegisterAccess {
public:
    static constexpr int32_t kRequest = 0xE0;
    static constexpr int32_t kValue = 3;
    static constexpr int32_t kAttempts = 3;

    explicit CControlRegisterAccess(IDevice& device) : m_device(device) {}

    int32_t readId() override { return 0; }
    int32_t read8(uint16_t address, uint8_t* value) override;
    int32_t read16(uint16_t address, uint16_t* value) override;
    int32_t read32(uint16_t address, uint32_t* value) override;
    int32_t write8(uint16_t address, int32_t value) override;
    int32_t write16(uint16_t address, int32_t value) override;
    int32_t write32(uint16_t address, int32_t value) override;

private:
    int32_t Read(uint16_t address, void* value, int32_t length, int32_t messageNumber);
    int32_t Write(uint16_t address, uint32_t value, int32_t length);

    IDevice& m_device;   // not owned
};

}  // namespace celdra
