#pragma once
// The position-dependent XOR keystream every byte of a ".pak" archive goes through, and
// the process-wide data-format keys it is built from.
#include <cstddef>
#include <cstdint>

namespace os {
class SettingsStore;
}

namespace brisko {

// Archive keys. The process starts a decoder with (initial step, base); the start-up
// policy then puts the policy step in place of the initial one. Archives are written with
// (policy step, base). Changing any of these makes existing archives unreadable.
struct DataFormatKeys {
    uint32_t initialStep;
    uint32_t base;
    uint32_t policyStep;
};
inline constexpr DataFormatKeys kDefaultDataFormatKeys = {0x2F6B1D35u, 0x8C3E91A7u, 0x5D2C47E9u};

const DataFormatKeys& GetDataFormatKeys();
void SetDataFormatKeys(const DataFormatKeys& keys);
// Takes the DWORD values "ArchiveInitialStep", "ArchiveBase", "ArchivePolicyStep" and the
// string "StorageStringKey" (48 hex digits) from the settings store key
// "Software\Morvane Studios\Brisko" under HKEY_CURRENT_USER where present; absent values
// keep the defaults. False when a present value is malformed (that value is ignored).
bool LoadDataFormatKeys(const os::SettingsStore& store);

class CPackageDecoder {
public:
    CPackageDecoder(uint32_t step, uint32_t base) : m_step(step), m_base(base) {}
    virtual ~CPackageDecoder() = default;

    virtual size_t GetDecodedSize(size_t, size_t size) const { return size; }
    virtual size_t GetEncodedSize(size_t, size_t size) const { return size; }
    // Byte i of dst = byte i of src XOR the key byte of archive offset (offset + i).
    // src and dst may be the same buffer. Returns length.
    virtual size_t Decode(const void* src, void* dst, size_t length, uint64_t offset) const;
    virtual size_t DecodeBuffer(const void* src, void* dst, size_t length, uint64_t offset) const {
        return Decode(src, dst, length, offset);
    }

    uint32_t GetStep() const { return m_step; }
    uint32_t GetBase() const { return m_base; }
    void SetStep(uint32_t step) { m_step = step; }

    // The 32-bit key word of the aligned 4-byte group at offset a (a multiple of 4).
    uint32_t KeyWord(uint64_t a) const { return m_base + m_step * static_cast<uint32_t>(a); }

private:
    uint32_t m_step;
    uint32_t m_base;
};

// Plain byte-at-a-time form of Decode, kept as the reference the fast path is tested against.
void DecodeScalarReference(const CPackageDecoder& decoder, const uint8_t* src, uint8_t* dst, size_t length,
                           uint64_t offset);

}  // namespace brisko
