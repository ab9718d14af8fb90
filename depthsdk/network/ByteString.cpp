#include "ByteString.h"

#include <cstring>

namespace MV {

ByteString::ByteString(uint32_t n) : length(n) {
    if (n != 0) {
        // Not value-initialised: the receive path overwrites every byte.
        storage = std::shared_ptr<uint8_t[]>(new uint8_t[n]);
    }
}

ByteString::ByteString(const void* bytes, uint32_t n) : ByteString(n) {
    if (n != 0) {
        std::memcpy(storage.get(), bytes, n);
    }
}

bool ByteString::operator==(const ByteString& other) const {
    return length == other.length && (length == 0 || std::memcmp(data(), other.data(), length) == 0);
}

}  // namespace MV
