#pragma once
// Writer of one metadata record: a five-word header (length, version 0, element count,
// serial, time stamp) followed by elements of (id, word count, words), at most 4096 bytes.
#include <cstdint>

#define VYR3D_METADATA_ENCODER_API __attribute__((visibility("default")))

class VYR3D_METADATA_ENCODER_API CMetadataEncoder {
public:
    static constexpr int32_t kMaxRecordBytes = 4096;
    static constexpr int32_t kHeaderBytes = 20;
    static constexpr int32_t kRecordFull = 500;   // the element does not fit the record

    CMetadataEncoder();
    virtual ~CMetadataEncoder();

    // Starts a new record; the copy count and the buffer's old words stay.
    int32_t Reset();
    // Appends an element of `wordCount` words; kRecordFull and no change when the record
    // would exceed 4096 bytes.
    int32_t AddElement(int32_t id, int32_t wordCount, const uint32_t* words);
    // Completes the header (the copy count as serial) and copies `length` bytes out.
    // `destination` holds at least 4096 bytes.
    int32_t CopyTo(uint8_t* destination);

    int32_t GetLength() const { return m_length; }
    int32_t GetElementCount() const { return m_elementCount; }
    uint32_t GetCopyCount() const { return m_copyCount; }

private:
    int32_t m_length;
    uint32_t m_copyCount;
    int32_t m_elementCount;
    uint32_t m_buffer[kMaxRecordBytes / 4];
    int32_t m_cursor;   // next free word
};

// Stamp a finished record in the caller's buffer: word 3 (serial) and word 4 (time stamp).
// A buffer whose length word is below 20 holds no header yet: 1 and nothing written.
VYR3D_METADATA_ENCODER_API int32_t SetRecordSerialNum(uint8_t* record, uint32_t value);
VYR3D_METADATA_ENCODER_API int32_t SetRecordTimeStamp(uint8_t* record, uint32_t value);
