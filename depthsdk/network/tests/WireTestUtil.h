/*
 * Turns hex text into bytes and bytes into hex text, and carries bytes out of a serializer or into
 * a deserializer, so a test can state wire data as readable text.
 */
#pragma once
// Byte helpers for the wire tests.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "NetworkPODDeserializer.h"
#include "UNE_PODSerializer.h"

namespace test {

using Bytes = std::vector<uint8_t>;

// "00 0F 42 90" -> bytes; spaces and '|' separate nothing.
inline Bytes hex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            digits += c;
        }
    }
    // Digits pair up across whatever stood between them, and an odd last digit is dropped: "00 0F
    // 4" gives 00 and 0F. The form i + 1 < size also copes with empty text, where size - 1 would
    // wrap.
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline Bytes bytesOf(const MV::UNE_PODSerializer& out) { return Bytes(out.data(), out.data() + out.size()); }

inline std::string toHex(const Bytes& bytes) {
    std::ostringstream s;
    for (size_t i = 0; i < bytes.size(); ++i) {
        static const char* digits = "0123456789ABCDEF";
        s << (i ? " " : "") << digits[bytes[i] >> 4] << digits[bytes[i] & 15];
    }
    return s.str();
}

// A reader over bytes.
inline void load(MV::NetworkPODDeserializer& in, const Bytes& bytes) {
    in.setData(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace test
