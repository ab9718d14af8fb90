/*
 * Packs elements into a word buffer and copies the finished record out. Reset opens a record,
 * AddElement appends to it, and CopyTo fills in length, version, count and serial. The time stamp
 * word stays 0 in the copy until SetRecordTimeStamp writes it there.
 */
#include "CMetadataEncoder.h"

#include <cstring>

CMetadataEncoder::CMetadataEncoder() : m_length(0), m_copyCount(0), m_elementCount(0), m_buffer{}, m_cursor(0) {}

CMetadataEncoder::~CMetadataEncoder() = default;

int32_t CMetadataEncoder::Reset() {
    m_length = kHeaderBytes;
    m_cursor = kHeaderBytes / 4;
    m_elementCount = 0;
    return 0;
}

int32_t CMetadataEncoder::AddElement(int32_t id, int32_t wordCount, const uint32_t* words) {
    // 64-bit sum: a huge or negative count must not wrap into an accepted length.
    const int64_t newLength = static_cast<int64_t>(m_length) + 4 * static_cast<int64_t>(wordCount) + 8;
    // Before the first Reset the cursor is 0, so elements are refused then too. After Reset, 1017
    // words just fit: 20 + 4 * 1017 + 8 = 4096.
    if (wordCount < 0 || newLength > kMaxRecordBytes || m_cursor < kHeaderBytes / 4) {
        return kRecordFull;
    }
    m_buffer[m_cursor] = static_cast<uint32_t>(id);
    m_buffer[m_cursor + 1] = static_cast<uint32_t>(wordCount);
    m_cursor += 2;
    if (wordCount > 0) {
        std::memcpy(&m_buffer[m_cursor], words, static_cast<size_t>(wordCount) * 4);
    }
    m_cursor += wordCount;
    m_length = static_cast<int32_t>(newLength);
    ++m_elementCount;
    return 0;
}

int32_t CMetadataEncoder::CopyTo(uint8_t* destination) {
    m_buffer[2] = static_cast<uint32_t>(m_elementCount);
    m_buffer[3] = m_copyCount;
    m_buffer[0] = static_cast<uint32_t>(m_length);
    m_buffer[1] = 0;
    // Counted after the serial is written, so the first copy carries 0; Reset does not restart it.
    ++m_copyCount;
    std::memcpy(destination, m_buffer, static_cast<size_t>(m_length));
    return 0;
}

namespace {
int32_t SetHeaderWord(uint8_t* record, int word, uint32_t value) {
    uint32_t length;
    // memcpy, because a byte pointer need not be aligned for a word.
    std::memcpy(&length, record, sizeof length);
    if (length < static_cast<uint32_t>(CMetadataEncoder::kHeaderBytes)) {
        return 1;
    }
    std::memcpy(record + word * 4, &value, sizeof value);
    return 0;
}
}  // namespace

int32_t SetRecordSerialNum(uint8_t* record, uint32_t value) {
    return SetHeaderWord(record, 3, value);
}

int32_t SetRecordTimeStamp(uint8_t* record, uint32_t value) {
    return SetHeaderWord(record, 4, value);
}
