/*
 * Builds 16- and 32-bit register access out of single-byte transfers: the wider methods call read8
 * or write8 for one address after another and return -1 at the first byte that fails. Reads are
 * retried, writes are sent once. A wide value is therefore several separate transfers, not one.
 */
#include "CBulkRegisterAccess.h"

#include "CDriverLog.h"
#include "platform/os/Clock.h"

namespace celdra {

int32_t CBulkRegisterAccess::read8(uint16_t address, uint8_t* value) {
    const uint8_t command[2] = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF)};
    // Every attempt sends the command again, since a reply is read only after its command went
    // out. The pause also follows the last failure, so giving up costs three pauses of 25 ms and
    // one log line.
    for (int32_t attempt = 1;; ++attempt) {
        uint8_t reply[2] = {0, 0};
        const bool sent = m_device.write(command, 2, kCommand, kReadOp, -1) >= 0;
        const bool received = sent && m_device.read(reply, 2, -1, -1, -1) >= 0;
        if (received) {
            *value = reply[0];
            return 0;
        }
        if (attempt == kAttempts) {
            LogError(sent ? "could not get device data\n" : "could not send data to device\n");
            os::SleepMs(kRetryPauseMs);
            return -1;
        }
        os::SleepMs(kRetryPauseMs);
    }
}

int32_t CBulkRegisterAccess::read16(uint16_t address, uint16_t* value) {
    uint8_t high, low;
    // The output is written only when both bytes arrived: 0x12 then 0x34 give 0x1234.
    if (read8(address, &high) != 0 || read8(static_cast<uint16_t>(address + 1), &low) != 0)
        return -1;
    *value = static_cast<uint16_t>(high << 8 | low);
    return 0;
}

int32_t CBulkRegisterAccess::read32(uint16_t address, uint32_t* value) {
    uint32_t result = 0;
    for (uint16_t i = 0; i < 4; ++i) {
        uint8_t byte;
        if (read8(static_cast<uint16_t>(address + i), &byte) != 0)
            return -1;
        result = result << 8 | byte;
    }
    *value = result;
    return 0;
}

int32_t CBulkRegisterAccess::write8(uint16_t address, int32_t value) {
    const uint8_t data[3] = {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address & 0xFF),
                             static_cast<uint8_t>(value & 0xFF)};
    return m_device.write(data, 3, kCommand, kWriteOp, -1) < 0 ? -1 : 0;
}

int32_t CBulkRegisterAccess::write16(uint16_t address, int32_t value) {
    if (write8(address, (value >> 8) & 0xFF) != 0 || write8(static_cast<uint16_t>(address + 1), value & 0xFF) != 0)
        return -1;
    return 0;
}

int32_t CBulkRegisterAccess::write32(uint16_t address, int32_t value) {
    // The shifts run 24, 16, 8, 0: 0x11223344 puts 0x11 at address and 0x44 at address + 3.
    const uint32_t bits = static_cast<uint32_t>(value);
    for (uint16_t i = 0; i < 4; ++i)
        if (write8(static_cast<uint16_t>(address + i), static_cast<int32_t>((bits >> (24 - 8 * i)) & 0xFF)) != 0)
            return -1;
    return 0;
}

int32_t CBulkRegisterAccess::readId() {
    uint16_t id;
    // An id lies in 0 to 65535, so -1 can only mean a failed read.
    return read16(0, &id) == 0 ? id : -1;
}

}  // namespace celdra
