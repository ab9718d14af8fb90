#pragma once
// An owned string of bytes with its length: the form in which payloads leave the engine's
// queues. Copies share the bytes (they are not changed once the string is handed on), so a
// payload moves through queues and results without being copied again.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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
    friend class ByteStringPool;
    ByteString(std::shared_ptr<uint8_t[]> bytes, uint32_t n) : storage(std::move(bytes)), length(n) {}

    std::shared_ptr<uint8_t[]> storage;
    uint32_t length;
};

// Recycles the storage of large payloads: a block comes back to the pool when the last string
// that shares it goes, so a stream of big messages does not fault in fresh pages for each.
class ByteStringPool : public std::enable_shared_from_this<ByteStringPool> {
public:
    // Smaller payloads are plain allocations.
    static constexpr uint32_t kMinPooled = 64 * 1024;
    // Enough blocks for the messages a reader keeps in flight, within a memory bound.
    static constexpr size_t kMaxKept = 16;
    static constexpr uint64_t kMaxKeptBytes = 64ull * 1024 * 1024;

    static std::shared_ptr<ByteStringPool> create() { return std::shared_ptr<ByteStringPool>(new ByteStringPool()); }
    ~ByteStringPool();

    // length bytes to be filled through data() before the string is handed on.
    ByteString take(uint32_t length);
    // Frees the kept blocks (strings in use come back to the pool as before).
    void release();

private:
    struct Block {
        uint8_t* bytes;
        uint32_t capacity;
    };
    ByteStringPool() = default;
    void give(uint8_t* bytes, uint32_t capacity);

    std::mutex lock;
    std::vector<Block> kept;
    uint64_t keptBytes = 0;
};

}  // namespace MV
