/*
 * Rewrites Ogg pages in place, front to back: each header is checked, its segment table gives the
 * page's length, and that length leads to the next header. The serial is stored before the
 * checksum is computed, since the checksum covers the whole page. When a later page fails its
 * checks, the pages before it already carry the new serial.
 */
#include "OggPages.h"

#include <array>
#include <cstring>

namespace brisko::tools {

namespace {

// Page header: capture pattern, version, flags, granule position (8), serial (4), sequence (4),
// checksum (4), segment count, then the segment table.
constexpr size_t kVersionOffset = 4;
constexpr size_t kSerialOffset = 14;
constexpr size_t kChecksumOffset = 22;
constexpr size_t kSegmentCountOffset = 26;
constexpr size_t kHeaderSize = 27;

// The page checksum: CRC-32 of polynomial 0x04c11db7, not reflected, starting from zero.
std::array<uint32_t, 256> ChecksumTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
        table[i] = r;
    }
    return table;
}

uint32_t PageChecksum(const uint8_t* page, size_t size) {
    static const std::array<uint32_t, 256> table = ChecksumTable();
    uint32_t crc = 0;
    // The top byte of crc picks the entry, matching a table built from the most significant bit
    // down.
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ page[i]) & 0xffu];
    return crc;
}

void PutLittle32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

uint32_t OggSerialForName(const std::string& name) {
    uint32_t hash = 2166136261u;
    // The cast stops sign extension of bytes above 0x7f where char is signed, which would change
    // the hash between platforms.
    for (const char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    return hash;
}

bool SetOggStreamSerial(std::vector<uint8_t>& bytes, uint32_t serial, std::string& error) {
    if (bytes.empty()) {
        error = "no Ogg pages";
        return false;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        uint8_t* page = bytes.data() + at;
        const size_t left = bytes.size() - at;
        // The first test guards the read of the segment count, the last one the reads of the
        // segment table below.
        if (left < kHeaderSize || std::memcmp(page, "OggS", 4) != 0 || left < kHeaderSize + page[kSegmentCountOffset]) {
            error = "no Ogg page at byte " + std::to_string(at);
            return false;
        }
        if (page[kVersionOffset] != 0) {
            error = "Ogg page at byte " + std::to_string(at) + " of unknown version " +
                    std::to_string(page[kVersionOffset]);
            return false;
        }
        // Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294.
        size_t size = kHeaderSize + page[kSegmentCountOffset];
        for (size_t s = 0; s < page[kSegmentCountOffset]; ++s) size += page[kHeaderSize + s];
        if (left < size) {
            error = "Ogg page at byte " + std::to_string(at) + " cut short";
            return false;
        }
        PutLittle32(page + kSerialOffset, serial);
        // The checksum is defined over the page with this field zero, so it is cleared first.
        PutLittle32(page + kChecksumOffset, 0);
        PutLittle32(page + kChecksumOffset, PageChecksum(page, size));
        at += size;
    }
    return true;
}

}  // namespace brisko::tools
