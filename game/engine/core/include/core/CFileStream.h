#pragma once
// A stream over a C runtime FILE handle, text or binary.
#include <cstdio>
#include <string>

#include "core/IDataStream.h"

namespace brisko {

class CFileStream : public IDataStream, public CGetError {
public:
    // Open modes: 0 append, 1 append+read, 2 read, 3 read+write, 4 write, 5 write+read.
    enum OpenMode : int32_t { kAppend = 0, kAppendUpdate, kRead, kReadUpdate, kWrite, kWriteUpdate };

    CFileStream() = default;
    // Takes over a handle that is already open (the file system's read streams).
    CFileStream(FILE* file, bool binary) : m_file(file), m_binary(binary) {}
    ~CFileStream() override;
    CFileStream(const CFileStream&) = delete;
    CFileStream& operator=(const CFileStream&) = delete;

    Result Open(const std::string& path, int32_t mode, bool binary);
    bool IsOpen() const { return m_file != nullptr; }

    bool IsReady() const override { return true; }
    bool Capability2() const override { return false; }
    bool Capability3() const override { return true; }
    bool Capability4() const override { return true; }
    bool CanGetSize() const override { return true; }
    bool Capability6() const override { return true; }
    bool IsBinary() const override { return m_binary; }
    Result Read(void* buffer, size_t elementSize, size_t count) override;
    Result Write(const void* buffer, size_t elementSize, size_t count) override;
    Result ReadLine(char* buffer, size_t maxLength) override;
    Result WriteString(const char* text) override;
    Result GetChar(char& c) override;
    Result PutChar(char c) override;
    Result UngetChar(char c) override;
    bool IsEof() const override;
    Result Flush() override;
    Result Seek(int64_t offset, SeekOrigin origin) override;
    Result Tell(int64_t& position) override;
    Result GetSize(int64_t& size) override;

private:
    // The sticky-error and open-file checks every operation starts with.
    Result Check();

    FILE* m_file = nullptr;
    bool m_binary = true;
};

}  // namespace brisko
