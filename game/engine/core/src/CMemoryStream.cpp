/*
 * Serves a block of memory through the data stream interface, for reading only; the writing calls
 * fail with kErrIncorrectUse. Attach sets the block, and reads and seeks then move m_pos, which
 * stays between 0 and m_size. As in CFileStream, a pending error blocks further operations.
 */
#include "core/CMemoryStream.h"

#include <cstdlib>
#include <cstring>

namespace brisko {

CMemoryStream::~CMemoryStream() {
    if (!m_data) {
        Fail(kErrIncorrectUse);
        return;
    }
    // An owned block must come from malloc or a related call, because it is released with free.
    if (m_owns) std::free(m_data);
}

void CMemoryStream::Attach(void* data, size_t size, bool binary, bool owns) {
    // Attaching the same block again, perhaps with another size, must not free the memory about to
    // be used.
    if (m_data && m_owns && m_data != data) std::free(m_data);
    m_data = static_cast<unsigned char*>(data);
    m_size = size;
    m_binary = binary;
    m_owns = owns;
    m_pos = 0;
    m_ready = m_data != nullptr;
}

Result CMemoryStream::Read(void* buffer, size_t elementSize, size_t count) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    size_t want = elementSize * count;
    // Catches a product that wrapped: with 64-bit sizes, 2^62 times 4 becomes 0, and 0 / 4 is not
    // 2^62. The test of count avoids a division by zero.
    if (count && want / count != elementSize) return Fail(kErrBadArguments);
    size_t have = Remaining();
    if (want <= have) {
        std::memcpy(buffer, m_data + m_pos, want);
        m_pos += want;
        return kOk;
    }
    // Short read: hand over what is left, zero the rest of the caller's buffer.
    std::memcpy(buffer, m_data + m_pos, have);
    std::memset(static_cast<char*>(buffer) + have, 0, want - have);
    m_pos = m_size;
    // With 2 bytes left, a request for 4 delivers both plus two zeros and still reports the end.
    return Fail(kErrEndOfFile);
}

Result CMemoryStream::Write(const void*, size_t, size_t) {
    if (HasError()) return kErrorPending;
    return Fail(kErrIncorrectUse);
}

Result CMemoryStream::ReadLine(char* buffer, size_t maxLength) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    if (!buffer || maxLength == 0) return Fail(kErrBadArguments);
    if (m_pos >= m_size) {
        buffer[0] = '\0';
        return Fail(kErrEndOfFile);
    }
    size_t n = 0;
    // One place is kept for the terminator. With maxLength 4, "abcdef" yields "abc" and the next
    // call goes on with "def".
    while (n + 1 < maxLength && m_pos < m_size) {
        char c = static_cast<char>(m_data[m_pos++]);
        buffer[n++] = c;
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    return kOk;
}

Result CMemoryStream::WriteString(const char*) {
    if (HasError()) return kErrorPending;
    return Fail(kErrIncorrectUse);
}

Result CMemoryStream::PutChar(char) {
    if (HasError()) return kErrorPending;
    return Fail(kErrIncorrectUse);
}

Result CMemoryStream::Flush() {
    if (HasError()) return kErrorPending;
    return Fail(kErrIncorrectUse);
}

// Out-of-range targets are clamped and still succeed: in a block of 100 bytes, moving 50 on from
// 90 ends at 100.
Result CMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    int64_t base = origin == kSeekCur ? static_cast<int64_t>(m_pos)
                   : origin == kSeekEnd ? static_cast<int64_t>(m_size) : 0;
    int64_t target = base + offset;
    // Kept inside the block so that later reads never leave it.
    if (target < 0) target = 0;
    if (target > static_cast<int64_t>(m_size)) target = static_cast<int64_t>(m_size);
    m_pos = static_cast<size_t>(target);
    return kOk;
}

Result CMemoryStream::Tell(int64_t& position) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    position = static_cast<int64_t>(m_pos);
    return kOk;
}

Result CMemoryStream::GetSize(int64_t& size) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    size = static_cast<int64_t>(m_size);
    return kOk;
}

// Lends the stream's own block without copying it or moving the position. The pointer must not be
// used once the stream has released that block.
Result CMemoryStream::ReadAll(void*& data, size_t& size) {
    if (HasError()) return kErrorPending;
    if (!m_data) return Fail(kErrIncorrectUse);
    data = m_data;
    size = m_size;
    return kOk;
}

// Only clears the caller's pointer; the memory ReadAll lent still belongs to the stream or its
// provider, and freeing it here could release it twice.
void CMemoryStream::FreeData(void*& data) { data = nullptr; }

}  // namespace brisko
