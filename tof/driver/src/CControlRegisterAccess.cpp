/*
 * Carries each register value in one transfer, with the register address as the last argument. The
 * public methods convert between integers and bytes, while Read and Write do the transfers. Reads
 * get up to three tries with no pause between them, writes one.
 */
#include "CControlRegisterAccess.h"

#include "CDriverLog.h"

namespace celdra {

int32_t CControlRegisterAccess::Read(uint16_t address, void* value, int32_t length, int32_t messageNumber) {
    for (int32_t attempt = 0; attempt < kAttempts; ++attempt)
        if (m_device.read(value, length, kRequest, kValue, address) >= 0)
            return 0;   // a short transfer counts as well
    LogError("could not get device data #%d\n", messageNumber);
    return -1;
}

// The bytes arrive in the order the device sends them, which is the host's little-endian
// order; the values are assembled explicitly so the host order does not matter.
int32_t CControlRegisterAccess::read8(uint16_t address, uint8_t* value) { return Read(address, value, 1, 1); }

int32_t CControlRegisterAccess::read16(uint16_t address, uint16_t* value) {
    // The buffer starts with the caller's value, so *value must be set beforehand. Bytes that a
    // short transfer does not fill keep it: 0x1234 with only 0x56 received becomes 0x1256.
    uint8_t bytes[2] = {static_cast<uint8_t>(*value & 0xFF), static_cast<uint8_t>(*value >> 8)};
    const int32_t r = Read(address, bytes, 2, 2);
    if (r == 0)
        *value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return r;
}

int32_t CControlRegisterAccess::read32(uint16_t address, uint32_t* value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(*value >> (8 * i));
    // After a failed read *value keeps what it held.
    const int32_t r = Read(address, bytes, 4, 3);
    if (r == 0)
        *value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return r;
}

int32_t CControlRegisterAccess::Write(uint16_t address, uint32_t value, int32_t length) {
    uint8_t bytes[4];
    // All four bytes are laid out, but only the first length of them are sent: 0x1234 with length
    // 2 goes out as 0x34, 0x12.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    // The device's result is passed on as it is, not reduced to 0 or -1 as in Read.
    return m_device.write(bytes, length, kRequest, kValue, address);
}

int32_t CControlRegisterAccess::write8(uint16_t address, int32_t value) {
    return Write(address, static_cast<uint32_t>(value), 1);
}

int32_t CControlRegisterAccess::write16(uint16_t address, int32_t value) {
    return Write(address, static_cast<uint32_t>(value), 2);
}

int32_t CControlRegisterAccess::write32(uint16_t address, int32_t value) {
    return Write(address, static_cast<uint32_t>(value), 4);
}

}  // namespace celdra
