#include "platform/video/AviWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/video/Path.h"

namespace video {

namespace {

constexpr uint32_t kAvifHasIndex = 0x10;

// Little-endian header bytes, built before they are written in one go.
class Bytes {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U16(uint16_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Tag(const char* t) { Raw(t, 4); }
    void Raw(const void* data, size_t size) {
        const size_t at = m_bytes.size();
        m_bytes.resize(at + size);
        if (size != 0) std::memcpy(m_bytes.data() + at, data, size);
    }
    const std::vector<uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

Result ErrnoResult(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return kPathNotFound;
        case EACCES:
        case EPERM:
        case EEXIST:
        case ELOOP:
        case EROFS:
            return kAccessDenied;
        case ENOSPC:
        case EFBIG:
            return kFileTooLarge;
        default:
            return kWriteFault;
    }
}

// The stream name chunk holds the name and its terminator, padded to an even size.
uint32_t NameChunkBytes(const std::string& name) {
    return static_cast<uint32_t>(name.size() + 1);
}

uint32_t Even(uint32_t n) { return n + (n & 1u); }

}  // namespace

AviFileWriter::~AviFileWriter() { Close(); }

Result AviFileWriter::Open(const std::wstring& path, bool createNew) {
    Close();
    if (createNew) {
        // Only a file made here: neither an existing file nor a link is opened.
        const int fd = ::open(WidePathToNative(path).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) return ErrnoResult(errno);
        m_file = fdopen(fd, "w+b");
        if (m_file == nullptr) {
            const int error = errno;
            ::close(fd);
            return ErrnoResult(error);
        }
    } else {
        m_file = std::fopen(WidePathToNative(path).c_str(), "w+b");
    }
    if (m_file == nullptr) {
        return ErrnoResult(errno);
    }
    // Unbuffered: a failed write is known at once, with nothing of it left in a buffer, so the
    // file can be cut back to its last whole frame.
    std::setvbuf(m_file, nullptr, _IONBF, 0);
    m_hasStream = m_hasFormat = m_headersWritten = false;
    m_index.clear();
    m_moviBytes = 0;
    m_maxChunk = 0;
    return kOk;
}

Result AviFileWriter::CreateStream(const AviStreamInfo& info) {
    if (m_file == nullptr) return kNotInitialized;
    if (m_hasStream) return kInvalidArgument;   // one stream per file
    m_info = info;
    m_hasStream = true;
    return kOk;
}

Result AviFileWriter::SetFormat(const BitmapInfoHeader& format) {
    if (m_file == nullptr || !m_hasStream) return kNotInitialized;
    if (m_headersWritten) return kInvalidArgument;   // the format is fixed once frames are written
    m_format = format;
    m_hasFormat = true;
    return kOk;
}

uint32_t AviFileWriter::HeaderBytes() const {
    // RIFF + hdrl list + avih + strl list + strh + strf + strn + movi list header.
    return 12 + 12 + (8 + 56) + 12 + (8 + 56) + (8 + 40) + (8 + Even(NameChunkBytes(m_info.name))) + 12;
}

Result AviFileWriter::WriteHeaders() {
    const uint32_t frames = GetLength();
    const uint32_t nameBytes = NameChunkBytes(m_info.name);
    const uint32_t strlBytes = 4 + (8 + 56) + (8 + 40) + (8 + Even(nameBytes));
    const uint32_t hdrlBytes = 4 + (8 + 56) + (8 + strlBytes);
    const uint64_t indexBytes = m_headersWritten ? 8 + 16ull * frames : 0;
    const uint64_t riffBytes = 4 + (8 + hdrlBytes) + (8 + 4 + m_moviBytes) + indexBytes;
    const uint32_t scale = m_info.scale != 0 ? m_info.scale : 1;

    Bytes b;
    b.Tag("RIFF");
    b.U32(static_cast<uint32_t>(riffBytes));
    b.Tag("AVI ");
    b.Tag("LIST");
    b.U32(hdrlBytes);
    b.Tag("hdrl");
    b.Tag("avih");
    b.U32(56);
    b.U32(m_info.rate != 0 ? static_cast<uint32_t>(1000000ull * scale / m_info.rate) : 0);   // microseconds per frame
    b.U32(static_cast<uint32_t>(static_cast<uint64_t>(m_info.suggestedBufferSize) * m_info.rate / scale));
    b.U32(0);   // padding granularity
    b.U32(kAvifHasIndex);
    b.U32(frames);
    b.U32(m_info.initialFrames);
    b.U32(1);   // streams
    b.U32(m_maxChunk > m_info.suggestedBufferSize ? m_maxChunk : m_info.suggestedBufferSize);
    b.U32(static_cast<uint32_t>(m_format.width));
    b.U32(static_cast<uint32_t>(m_format.height < 0 ? -m_format.height : m_format.height));
    for (int i = 0; i < 4; ++i) b.U32(0);
    b.Tag("LIST");
    b.U32(strlBytes);
    b.Tag("strl");
    b.Tag("strh");
    b.U32(56);
    b.U32(m_info.fccType);
    b.U32(m_info.fccHandler);
    b.U32(m_info.flags);
    b.U16(m_info.priority);
    b.U16(m_info.language);
    b.U32(m_info.initialFrames);
    b.U32(scale);
    b.U32(m_info.rate);
    b.U32(m_info.start);
    b.U32(frames);   // length
    b.U32(m_info.suggestedBufferSize);
    b.U32(static_cast<uint32_t>(m_info.quality));
    b.U32(m_info.sampleSize);
    b.U16(static_cast<uint16_t>(m_info.frame.left));
    b.U16(static_cast<uint16_t>(m_info.frame.top));
    b.U16(static_cast<uint16_t>(m_info.frame.right));
    b.U16(static_cast<uint16_t>(m_info.frame.bottom));
    b.Tag("strf");
    b.U32(40);
    b.Raw(&m_format, sizeof m_format);
    b.Tag("strn");
    b.U32(nameBytes);
    b.Raw(m_info.name.c_str(), nameBytes);
    if ((nameBytes & 1u) != 0) b.Raw("", 1);   // pad byte
    std::vector<uint8_t> bytes = b.Data();
    Bytes movi;
    movi.Tag("LIST");
    movi.U32(static_cast<uint32_t>(4 + m_moviBytes));
    movi.Tag("movi");
    bytes.insert(bytes.end(), movi.Data().begin(), movi.Data().end());

    if (std::fseek(m_file, 0, SEEK_SET) != 0 || std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
        return ErrnoResult(errno);
    }
    return kOk;
}

Result AviFileWriter::Write(uint32_t index, const void* data, uint32_t size, uint32_t flags, int32_t* written) {
    if (written != nullptr) *written = 0;
    if (m_file == nullptr || !m_hasStream || !m_hasFormat) return kNotInitialized;
    if (data == nullptr && size != 0) return kPointer;
    if (index != GetLength()) return kInvalidIndex;   // frames are appended in order
    if (size > 0x7FFFFFFFu) return kInvalidArgument;
    // Everything the finished file will hold after this frame must fit its 32-bit sizes.
    const uint64_t after = static_cast<uint64_t>(HeaderBytes()) + m_moviBytes + 8 + Even(size) + 8 +
                           16ull * (m_index.size() + 1);
    if (after > m_maxFileSize) return kFileTooLarge;
    if (!m_headersWritten) {
        const Result r = WriteHeaders();
        if (Failed(r)) return r;
        m_headersWritten = true;
    }
    uint8_t chunk[8] = {'0', '0', 'd', 'b'};
    std::memcpy(chunk + 4, &size, 4);
    const long position = static_cast<long>(HeaderBytes() + m_moviBytes);
    // Room for the frame and for the index after it is taken before a byte is written: on a
    // full disk the frame is refused whole and the index of those before still fits. File
    // systems without preallocation fall back on the clean-ups below.
    const off_t room = static_cast<off_t>(8 + Even(size) + 8 + 16 * (m_index.size() + 1));
    if (::fallocate(fileno(m_file), FALLOC_FL_KEEP_SIZE, position, room) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        return ErrnoResult(errno);
    }
    if (std::fseek(m_file, position, SEEK_SET) != 0 || std::fwrite(chunk, 1, 8, m_file) != 8 ||
        (size != 0 && std::fwrite(data, 1, size, m_file) != size) ||
        ((size & 1u) != 0 && std::fputc(0, m_file) == EOF)) {
        // What part of the frame reached the file goes again: the file ends with whole frames.
        const int error = errno;
        std::clearerr(m_file);
        static_cast<void>(::ftruncate(fileno(m_file), position));   // else the index overwrites it
        return ErrnoResult(error);
    }
    m_index.push_back(IndexEntry{flags & kAviIndexKeyFrame, static_cast<uint32_t>(4 + m_moviBytes), size});
    m_moviBytes += 8 + Even(size);
    if (size > m_maxChunk) m_maxChunk = size;
    if (written != nullptr) *written = static_cast<int32_t>(size);
    return kOk;
}

Result AviFileWriter::WriteIndex() {
    Bytes index;
    index.Tag("idx1");
    index.U32(static_cast<uint32_t>(16 * m_index.size()));
    for (const IndexEntry& e : m_index) {
        index.Tag("00db");
        index.U32(e.flags);
        index.U32(e.offset);
        index.U32(e.size);
    }
    const long end = static_cast<long>(HeaderBytes() + m_moviBytes);
    if (std::fseek(m_file, end, SEEK_SET) != 0 ||
        std::fwrite(index.Data().data(), 1, index.Data().size(), m_file) != index.Data().size()) {
        return ErrnoResult(errno);
    }
    return kOk;
}

Result AviFileWriter::Close() {
    if (m_file == nullptr) {
        return kOk;
    }
    Result result = kOk;
    if (m_hasStream && m_hasFormat) {
        const bool hadFrames = m_headersWritten;
        if (!hadFrames) {
            result = WriteHeaders();
            m_headersWritten = true;
        }
        // On a full disk the index may not fit after the last frame: frames are given up from
        // the end until it does, so what stays is a whole, readable file.
        while (Succeeded(result)) {
            result = WriteIndex();
            if (Succeeded(result) || result != kFileTooLarge || m_index.empty()) break;
            const IndexEntry last = m_index.back();
            m_index.pop_back();
            m_moviBytes -= 8 + Even(last.size);
            std::clearerr(m_file);
            if (::ftruncate(fileno(m_file), static_cast<off_t>(HeaderBytes() + m_moviBytes)) != 0) break;
            result = kOk;
        }
        if (Succeeded(result)) result = WriteHeaders();   // final sizes and counts
        // Room taken ahead for frames that never came is given back.
        if (Succeeded(result) && ::ftruncate(fileno(m_file), static_cast<off_t>(HeaderBytes() + m_moviBytes + 8 +
                                                                                16 * m_index.size())) != 0) {
            result = ErrnoResult(errno);
        }
    }
    if (std::fclose(m_file) != 0 && Succeeded(result)) {
        result = ErrnoResult(errno);
    }
    m_file = nullptr;
    m_hasStream = m_hasFormat = m_headersWritten = false;
    m_index.clear();
    m_moviBytes = 0;
    return result;
}

}  // namespace video
