#pragma once
// Register access of bulk devices: one command frame per register byte, multi-byte values
// spread over consecutive registers, most significant byte first.
#include "IDevice.h"
#include "IRegisterAccess.h"

namespace celdra {

class CBulkRegisterAccess : public IRegisterAccess {
public:
    static constexpr int32_t kCommand = 0xAA;
    static constexpr int32_t kReadOp = 0xFF;
    static constexpr int32_t kWriteOp = 0xFE;
    static constexpr int32_t kAttempts = 3;
    static constexpr uint32_t kRetryPauseMs = 25;

    explicit CBulkRegisterAccess(IDevice& device) : m_device(device) {}

    int32_t readId() override;
    int32_t read8(uint16_t address, uint8_t* value) override;
    int32_t read16(uint16_t address, uint16_t* value) override;
    int32_t read32(uint16_t address, uint32_t* value) override;
    int32_t write8(uint16_t address, int32_t value) override;
    int32_t write16(uint16_t address, int32_t value) override;
    int32_t write32(uint16_t address, int32_t value) override;

private:
    IDevice& m_device;   // not owned
};

}  // namespace celdra
