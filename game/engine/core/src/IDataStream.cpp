/*
 * Reads a whole stream into one malloc'd buffer, which the caller owns and releases with FreeData.
 */
#include "core/IDataStream.h"

#include <cstdlib>

namespace brisko {

Result IDataStream::ReadAll(void*& data, size_t& size) {
    data = nullptr;
    size = 0;
    if (!IsReady() || !CanGetSize()) return kErrIncorrectUse;
    int64_t total = 0;
    Result r = GetSize(total);
    if (Failed(r)) return r;
    if (total < 0) return kErrIncorrectUse;
    // An empty stream still gets one byte, because malloc(0) may return null and would pass for
    // lack of memory.
    data = std::malloc(total > 0 ? static_cast<size_t>(total) : 1);
    if (!data) return kErrNotEnoughMemory;
    r = Read(data, 1, static_cast<size_t>(total));
    if (Failed(r)) {
        FreeData(data);
        return r;
    }
    size = static_cast<size_t>(total);
    return r;
}

void IDataStream::FreeData(void*& data) {
    std::free(data);
    data = nullptr;
}

}  // namespace brisko
