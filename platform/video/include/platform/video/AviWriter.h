#pragma once
// Writer of RIFF AVI 1.0 files with one video stream: the stream header, format and name as
// the caller describes them, frames appended in order as chunks of the 'movi' list, and the
// legacy index. Every size in the file is an unsigned 32-bit number, so a file cannot pass
// the configured maximum (4 GiB - 1 at most): writes that would are refused.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/video/Guid.h"
#include "platform/video/Result.h"

namespace video {

constexpr Result kWriteFault = static_cast<Result>(0x8007001Du);
constexpr Result kFileTooLarge = static_cast<Result>(0x800700DFu);
constexpr Result kPathNotFound = static_cast<Result>(0x80070003u);
constexpr Result kAccessDenied = static_cast<Result>(0x80070005u);

constexpr uint32_t kAviIndexKeyFrame = 0x10;   // frame flag: a key frame

struct AviRect {
    int16_t left;
    int16_t top;
    int16_t right;
    int16_t bottom;
};

struct AviStreamInfo {
    uint32_t fccType = 0;
    uint32_t fccHandler = 0;
    uint32_t flags = 0;
    uint16_t priority = 0;
    uint16_t language = 0;
    uint32_t initialFrames = 0;
    uint32_t scale = 1;
    uint32_t rate = 0;
    uint32_t start = 0;
    uint32_t suggestedBufferSize = 0;
    int32_t quality = -1;
    uint32_t sampleSize = 0;
    AviRect frame{};
    std::string name;
};

// The 40-byte bitmap information header of an uncompressed video format.
struct BitmapInfoHeader {
    uint32_t size;
    int32_t width;
    int32_t height;   // positive: rows bottom-up
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

class AviFileWriter {
public:
    AviFileWriter() = default;
    ~AviFileWriter();
    AviFileWriter(const AviFileWriter&) = delete;
    AviFileWriter& operator=(const AviFileWriter&) = delete;

    // Creates the file, replacing one of that name; with `createNew`, only a new file is
    // made (an existing name or a link there is refused).
    Result Open(const std::wstring& path, bool createNew = false);
    Result CreateStream(const AviStreamInfo& info);
    Result SetFormat(const BitmapInfoHeader& format);
    // Appends frame `index`, which must be the next one. `written` gets the bytes stored. A
    // failed write (a full disk) leaves the file as it was before the call.
    Result Write(uint32_t index, const void* data, uint32_t size, uint32_t flags, int32_t* written);
    // Finishes the file (headers, index) and closes it; a file without stream and format is
    // closed as it stands. When the disk has no room for the index, the last frames are
    // dropped until it fits.
    Result Close();

    bool IsOpen() const { return m_file != nullptr; }
    bool HasStream() const { return m_hasStream; }
    uint32_t GetLength() const { return static_cast<uint32_t>(m_index.size()); }
    void SetMaxFileSize(uint32_t bytes) { m_maxFileSize = bytes; }

private:
    struct IndexEntry {
        uint32_t flags;
        uint32_t offset;   // from the 'movi' tag
        uint32_t size;
    };
    Result WriteHeaders();
    Result WriteIndex();
    uint32_t HeaderBytes() const;

    std::FILE* m_file = nullptr;
    bool m_hasStream = false;
    bool m_hasFormat = false;
    bool m_headersWritten = false;
    AviStreamInfo m_info;
    BitmapInfoHeader m_format{};
    std::vector<IndexEntry> m_index;
    uint64_t m_moviBytes = 0;        // chunk bytes after the 'movi' tag
    uint32_t m_maxChunk = 0;
    uint32_t m_maxFileSize = 0xFFFFFFFFu;
};

}  // namespace video
