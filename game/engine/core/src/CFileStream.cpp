/*
 * Implements the data stream interface on top of a C FILE handle. Operations first go through
 * Check, which refuses work while an error is pending or no file is open, and then translate the C
 * library's outcome into an engine result code. The handle is closed by the destructor, so its
 * lifetime is that of the stream.
 */
#include "core/CFileStream.h"

#include <cstring>
#include <sys/stat.h>

namespace brisko {

CFileStream::~CFileStream() {
    // fclose also writes out buffered data, so a failure here can mean that the last writes did
    // not reach the file.
    if (m_file && std::fclose(m_file) != 0) Fail(kErrCloseFile);
}

// The pending error is tested first, so a stream already in error answers kErrorPending even if it
// has no file.
Result CFileStream::Check() {
    if (HasError()) return kErrorPending;
    if (!m_file) return Fail(kErrIncorrectUse);
    return kOk;
}

Result CFileStream::Open(const std::string& path, int32_t mode, bool binary) {
    if (HasError()) return kErrorPending;
    if (m_file) return Fail(kErrIncorrectUse);
    // Text and binary modes are the same on this platform; the flag still tells readers
    // which storage form to expect.
    static const char* const kModes[] = {"ab", "a+b", "rb", "r+b", "wb", "w+b"};
    // mode is an index into kModes: 2 reads an existing file, 4 empties or creates one, 0 appends.
    if (mode < 0 || mode > 5) return Fail(kErrIncorrectUse);
    m_file = std::fopen(path.c_str(), kModes[mode]);
    if (!m_file) return Fail(kErrOpenFile);
    m_binary = binary;
    return kOk;
}

Result CFileStream::Read(void* buffer, size_t elementSize, size_t count) {
    if (Result r = Check(); r != kOk) return r;
    size_t got = std::fread(buffer, elementSize, count, m_file);
    // fread counts complete elements only. Fewer than asked for is a failure, although the buffer
    // may already hold the part that was read.
    if (got < count) return Fail(std::feof(m_file) ? kErrEndOfFile : kErrReadFile);
    return kOk;
}

Result CFileStream::Write(const void* buffer, size_t elementSize, size_t count) {
    if (Result r = Check(); r != kOk) return r;
    if (std::fwrite(buffer, elementSize, count, m_file) < count) return Fail(kErrWriteFile);
    return kOk;
}

Result CFileStream::ReadLine(char* buffer, size_t maxLength) {
    if (Result r = Check(); r != kOk) return r;
    if (!buffer || maxLength == 0) return Fail(kErrBadArguments);
    // fgets takes an int, so larger sizes are cut to INT32_MAX before the cast could turn them
    // negative. A stored line keeps its newline.
    size_t limit = maxLength > static_cast<size_t>(INT32_MAX) ? INT32_MAX : maxLength;
    if (!std::fgets(buffer, static_cast<int>(limit), m_file)) {
        buffer[0] = '\0';
        return Fail(std::feof(m_file) ? kErrEndOfFile : kErrReadFile);
    }
    return kOk;
}

Result CFileStream::WriteString(const char* text) {
    if (Result r = Check(); r != kOk) return r;
    size_t n = std::strlen(text);
    if (n && std::fwrite(text, 1, n, m_file) < n) return Fail(kErrWriteFile);
    return kOk;
}

Result CFileStream::GetChar(char& c) {
    if (Result r = Check(); r != kOk) return r;
    // The result stays an int until EOF is ruled out; as a signed char, byte 0xFF would look the
    // same as EOF.
    int v = std::fgetc(m_file);
    if (v == EOF) return Fail(std::feof(m_file) ? kErrEndOfFile : kErrReadFile);
    c = static_cast<char>(v);
    return kOk;
}

Result CFileStream::PutChar(char c) {
    if (Result r = Check(); r != kOk) return r;
    if (std::fputc(static_cast<unsigned char>(c), m_file) == EOF) return Fail(kErrWriteFile);
    return kOk;
}

Result CFileStream::UngetChar(char c) {
    if (Result r = Check(); r != kOk) return r;
    // Without the cast a char of -1 would equal EOF, which ungetc rejects. The C library
    // guarantees room for one pushed-back character.
    if (std::ungetc(static_cast<unsigned char>(c), m_file) == EOF) return Fail(kErrWriteFile);
    return kOk;
}

// The end flag is set by a read that runs into the end, so after reading exactly the last byte
// this is still false.
bool CFileStream::IsEof() const { return !m_file || std::feof(m_file); }

Result CFileStream::Flush() {
    if (Result r = Check(); r != kOk) return r;
    if (std::fflush(m_file) != 0) return Fail(kErrInvalidFile);
    return kOk;
}

Result CFileStream::Seek(int64_t offset, SeekOrigin origin) {
    if (Result r = Check(); r != kOk) return r;
    int whence = origin == kSeekCur ? SEEK_CUR : origin == kSeekEnd ? SEEK_END : SEEK_SET;
    // Any origin other than kSeekCur and kSeekEnd counts from the start. A target beyond the end
    // is accepted by fseeko and not clamped.
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0) return Fail(kErrSeekFile);
    return kOk;
}

Result CFileStream::Tell(int64_t& position) {
    if (Result r = Check(); r != kOk) return r;
    off_t p = ftello(m_file);
    if (p < 0) return Fail(kErrIncorrectUse);
    position = p;
    return kOk;
}

Result CFileStream::GetSize(int64_t& size) {
    if (Result r = Check(); r != kOk) return r;
    // Buffered writes are pushed out first, because fstat sees only what has reached the system.
    std::fflush(m_file);
    struct stat st;
    if (fstat(fileno(m_file), &st) != 0) return Fail(kErrInvalidFile);
    size = st.st_size;
    return kOk;
}

}  // namespace brisko
