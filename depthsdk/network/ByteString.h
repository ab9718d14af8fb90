#pragma once
// An owned string of bytes with its length: the form in which payloads leave the engine's
// queues. Copies share the bytes (they are not changed once the string is handed on), so a
// payload moves through queues and results without being copied again.
#include <cstdint>
#include <memory>

namespace MV {

class ByteString {
public:
    ByteString() : length(0) {}
    // length bytes to be filled through data() before the string is handed on.
    explicit ByteString(uint32_t length);
    ByteString(const void* bytes, uint32_t length);

    const uint8_t* data() const { return storage.get(); }
    uint8_t* data() { return storage.get(); }
    uint32_t size() const { return length; }
    bool empty() const { return length == 0; }

    bool operator==(const ByteString& other) const;

private:
    std::shared_ptr<uint8_t[]> storage;
    uint32_t length;
};

}  // namespace MV
