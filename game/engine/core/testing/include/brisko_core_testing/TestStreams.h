/*
 * Builds the streams that tests read from and write to. A reader test picks a StreamKind and gets
 * the same bytes through either a memory stream or a file stream, so one set of expectations can
 * cover both paths. StringWriteStream is the writing side: its write calls all end in Put, which
 * keeps the bytes in a string that Data exposes.
 */
#pragma once
// In-memory streams for the storage tests: a read stream over given bytes, and a write
// stream that collects what is written.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/CFileStream.h"
#include "core/CGetError.h"
#include "core/CMemoryStream.h"
#include "core/IDataStream.h"

namespace brisko::test {

inline std::unique_ptr<CMemoryStream> MakeMemoryStream(const std::string& bytes, bool binary) {
    auto s = std::make_unique<CMemoryStream>();
    // malloc(0) may return null, so empty input still gets one byte; the size given to Attach
    // stays 0.
    void* block = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    s->Attach(block, bytes.size(), binary);
    return s;
}

// The same bytes behind a file stream (an anonymous temporary file), so that readers take
// their general path instead of the memory-stream one.
inline std::unique_ptr<IDataStream> MakeFileStream(const std::string& bytes, bool binary) {
    FILE* f = std::tmpfile();
    if (!f) return nullptr;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Writing leaves the position at the end; without the rewind the first read would find no
    // data.
    std::rewind(f);
    return std::make_unique<CFileStream>(f, binary);
}

enum class StreamKind { kMemory, kFile };

inline std::unique_ptr<IDataStream> MakeReadStream(StreamKind kind, const std::string& bytes, bool binary) {
    if (kind == StreamKind::kFile) return MakeFileStream(bytes, binary);
    return MakeMemoryStream(bytes, binary);
}

// Write-only stream into a string; failAfter limits how many bytes it accepts.
class StringWriteStream : public IDataStream, public CGetError {
public:
    explicit StringWriteStream(bool binary, size_t failAfter = SIZE_MAX) : m_binary(binary), m_failAfter(failAfter) {}
    const std::string& Data() const { return m_data; }

    bool IsReady() const override { return true; }
    bool Capability2() const override { return false; }
    bool Capability3() const override { return true; }
    bool Capability4() const override { return true; }
    bool CanGetSize() const override { return true; }
    bool Capability6() const override { return true; }
    bool IsBinary() const override { return m_binary; }
    Result Read(void*, size_t, size_t) override { return Use(); }
    Result Write(const void* b, size_t e, size_t n) override { return Put(static_cast<const char*>(b), e * n); }
    Result ReadLine(char*, size_t) override { return Use(); }
    Result WriteString(const char* t) override { return Put(t, std::strlen(t)); }
    Result GetChar(char&) override { return Use(); }
    Result PutChar(char c) override { return Put(&c, 1); }
    Result UngetChar(char) override { return Use(); }
    bool IsEof() const override { return false; }
    Result Flush() override { return kOk; }
    Result Seek(int64_t, SeekOrigin) override { return Use(); }
    // Bytes are only ever appended, so the position equals the size.
    Result Tell(int64_t& p) override {
        p = static_cast<int64_t>(m_data.size());
        return kOk;
    }
    Result GetSize(int64_t& s) override {
        s = static_cast<int64_t>(m_data.size());
        return kOk;
    }

private:
    // An error already pending is reported ahead of the misuse itself.
    Result Use() { return HasError() ? kErrorPending : Fail(kErrIncorrectUse); }
    Result Put(const char* p, size_t n) {
        if (HasError()) return kErrorPending;
        // A write is taken whole or not at all: with failAfter 4 and 3 bytes held, 2 more fail and
        // add nothing, while 1 more fits exactly.
        if (m_data.size() + n > m_failAfter) return Fail(kErrWriteFile);
        m_data.append(p, n);
        return kOk;
    }
    std::string m_data;
    bool m_binary;
    size_t m_failAfter;
};

}  // namespace brisko::test
