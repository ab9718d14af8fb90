/*
 * Decodes package data by XOR with a key stream that depends on the byte's position in the file,
 * and loads the keys from the settings store. Because the position decides the key, a block can be
 * decoded from any offset without the data before it. Decode works a word at a time;
 * DecodeScalarReference does the same job byte by byte in the plainest form.
 */
#include "core/CPackageDecoder.h"

#include <cstring>
#include <string>

#include "core/StorageScrambleKey.h"
#include "platform/os/Settings.h"

namespace brisko {

namespace {
DataFormatKeys g_keys = kDefaultDataFormatKeys;
constexpr const char* kHive = "HKEY_CURRENT_USER";
constexpr const char* kKeyPath = "Software\\Morvane Studios\\Brisko";

// Returns the value of one hex digit in either case, or -1 for any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

const DataFormatKeys& GetDataFormatKeys() { return g_keys; }
void SetDataFormatKeys(const DataFormatKeys& keys) { g_keys = keys; }

bool LoadDataFormatKeys(const os::SettingsStore& store) {
    bool ok = true;
    // Works on a copy of the current keys. A setting that is neither read nor failed keeps its
    // value silently; a failed one also keeps it but makes the result false, and the others are
    // still applied.
    DataFormatKeys keys = g_keys;
    struct Field {
        const char* name;
        uint32_t* value;
    } fields[] = {{"ArchiveInitialStep", &keys.initialStep}, {"ArchiveBase", &keys.base},
                  {"ArchivePolicyStep", &keys.policyStep}};
    for (const Field& f : fields) {
        uint32_t v = 0;
        os::SettingResult r = store.ReadDword(kHive, kKeyPath, f.name, v);
        if (r == os::SettingResult::Ok)
            *f.value = v;
        else if (r == os::SettingResult::Failed)
            ok = false;
    }
    g_keys = keys;

    std::string text;
    os::SettingResult r = store.ReadString(kHive, kKeyPath, "StorageStringKey", text);
    if (r == os::SettingResult::Ok) {
        uint8_t key[kScrambleKeyLength];
        // The text needs exactly two hex digits per key byte. The pair "a7" gives 10 * 16 + 7 =
        // 167. A wrong length or a bad digit leaves the current scramble key in force.
        bool valid = text.size() == 2 * kScrambleKeyLength;
        for (size_t i = 0; valid && i < kScrambleKeyLength; ++i) {
            int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) valid = false;
            else key[i] = static_cast<uint8_t>(hi * 16 + lo);
        }
        if (valid) SetScrambleKey(key);
        else ok = false;
    } else if (r == os::SettingResult::Failed) {
        ok = false;
    }
    return ok;
}

// Alignment is that of the file offset, not of the pointers. With offset 6 and length 11, the head
// covers positions 6 and 7, two whole groups cover 8 to 15, and the tail covers position 16. The
// source and destination may be the same buffer, as each piece is read before it is written.
size_t CPackageDecoder::Decode(const void* srcv, void* dstv, size_t length, uint64_t offset) const {
    const uint8_t* src = static_cast<const uint8_t*>(srcv);
    uint8_t* dst = static_cast<uint8_t*>(dstv);
    size_t i = 0;
    // Head: bytes up to the next aligned group.
    while (i < length && ((offset + i) & 3u) != 0) {
        uint64_t p = offset + i;
        uint32_t w = KeyWord(p & ~uint64_t{3});
        dst[i] = static_cast<uint8_t>(src[i] ^ static_cast<uint8_t>(w >> (8 * (p & 3u))));
        ++i;
    }
    // Whole groups: one key word each, stepping by 4 * step.
    uint32_t w = KeyWord(offset + i);
    // Relies on KeyWord growing by the step for each byte of position, with 32-bit wrap-around; a
    // different key formula would need this loop changed too.
    const uint32_t stride = 4u * m_step;
    for (; i + 4 <= length; i += 4, w += stride) {
        uint32_t v;
        // Copying through memcpy permits source and destination addresses that are not aligned to
        // 4.
        std::memcpy(&v, src + i, 4);
        // The key byte order is little-endian whatever the host.
        uint8_t k[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                        static_cast<uint8_t>(w >> 24)};
        uint32_t kw;
        std::memcpy(&kw, k, 4);
        v ^= kw;
        std::memcpy(dst + i, &v, 4);
    }
    // The loop above has already advanced w to the group that the remaining bytes belong to.
    for (; i < length; ++i) {
        uint64_t p = offset + i;
        dst[i] = static_cast<uint8_t>(src[i] ^ static_cast<uint8_t>(w >> (8 * (p & 3u))));
    }
    return length;
}

// Asks for the key word anew for each byte, so it does not depend on the stepping that Decode
// uses.
void DecodeScalarReference(const CPackageDecoder& decoder, const uint8_t* src, uint8_t* dst, size_t length,
                           uint64_t offset) {
    for (size_t i = 0; i < length; ++i) {
        uint64_t p = offset + i;
        uint32_t w = decoder.KeyWord(p - (p % 4));
        dst[i] = static_cast<uint8_t>(src[i] ^ ((w >> (8 * (p % 4))) & 0xFFu));
    }
}

}  // namespace brisko
