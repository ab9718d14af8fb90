#pragma once
// Camera register access: 8-bit registers at 16-bit addresses; addresses wrap at 16 bits.
// Results are 0 (or the bytes moved, for control writes) on success and negative on failure.
#include <cstdint>

namespace celdra {

class IRegisterAccess {
public:
    virtual ~IRegisterAccess() = default;
    virtual int32_t readId() = 0;
    virtual int32_t read8(uint16_t address, uint8_t* value) = 0;
    virtual int32_t read16(uint16_t address, uint16_t* value) = 0;
    virtual int32_t read32(uint16_t address, uint32_t* value) = 0;
    virtual int32_t write8(uint16_t address, int32_t value) = 0;
    virtual int32_t write16(uint16_t address, int32_t value) = 0;
    virtual int32_t write32(uint16_t address, int32_t value) = 0;
};

}  // namespace celdra
