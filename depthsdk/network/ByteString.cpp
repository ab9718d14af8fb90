/*
 * Allocates, compares and recycles the byte blocks behind payload strings. A large string taken
 * from the pool carries a deleter that hands its block back through give, where a later take can
 * find it. The lock covers the kept list and its byte total, which change together; blocks are
 * allocated and freed outside it.
 */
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

ByteStringPool::~ByteStringPool() {
    for (const Block& block : kept) {
        delete[] block.bytes;
    }
}

void ByteStringPool::release() {
    std::vector<Block> freed;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Swapping the list out keeps the lock short: the blocks are freed after it is dropped.
        freed.swap(kept);
        keptBytes = 0;
    }
    for (const Block& block : freed) {
        delete[] block.bytes;
    }
}

ByteString ByteStringPool::take(uint32_t n) {
    if (n < kMinPooled) {
        return ByteString(n);
    }
    uint8_t* bytes = nullptr;
    uint32_t capacity = 0;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A kept block fits when it is large enough without wasting more than half of it. The
        // block given back last is taken first: it is the likeliest to be still in the cache.
        for (size_t i = kept.size(); i-- > 0;) {
            // A kept block of 200000 bytes serves requests from 100000 to 200000 bytes.
            if (kept[i].capacity >= n && kept[i].capacity / 2 <= n) {
                bytes = kept[i].bytes;
                capacity = kept[i].capacity;
                keptBytes -= capacity;
                kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    if (bytes == nullptr) {
        bytes = new uint8_t[n];
        capacity = n;
    }
    // The deleter holds the pool weakly, so strings neither keep it alive nor need it: once it is
    // gone they free their blocks themselves. It remembers the capacity, which may exceed n.
    std::weak_ptr<ByteStringPool> home = weak_from_this();
    std::shared_ptr<uint8_t[]> storage(bytes, [home, capacity](uint8_t* p) {
        if (std::shared_ptr<ByteStringPool> pool = home.lock()) {
            pool->give(p, capacity);
        } else {
            delete[] p;
        }
    });
    return ByteString(std::move(storage), n);
}

void ByteStringPool::give(uint8_t* bytes, uint32_t capacity) {
    {
        std::lock_guard<std::mutex> guard(lock);
        if (kept.size() < kMaxKept && keptBytes + capacity <= kMaxKeptBytes) {
            kept.push_back({bytes, capacity});
            keptBytes += capacity;
            return;
        }
    }
    delete[] bytes;
}

bool ByteString::operator==(const ByteString& other) const {
    return length == other.length && (length == 0 || std::memcmp(data(), other.data(), length) == 0);
}

}  // namespace MV
