#pragma once
// The abstract byte stream every engine read and write goes through. Never throws:
// each operation answers a result code and failures stick in the stream's error holder.
#include <cstddef>
#include <cstdint>

#include "core/CGetError.h"

namespace brisko {

enum SeekOrigin : int32_t { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };

class IDataStream : public virtual IGetError {
public:
    ~IDataStream() override = default;
    virtual bool IsReady() const = 0;
    virtual bool Capability2() const = 0;
    virtual bool Capability3() const = 0;
    virtual bool Capability4() const = 0;
    virtual bool CanGetSize() const = 0;
    virtual bool Capability6() const = 0;
    virtual bool IsBinary() const = 0;
    virtual Result Read(void* buffer, size_t elementSize, size_t count) = 0;
    virtual Result Write(const void* buffer, size_t elementSize, size_t count) = 0;
    // Reads one line, at most maxLength - 1 bytes, the line feed included when it fits;
    // the buffer is always terminated.
    virtual Result ReadLine(char* buffer, size_t maxLength) = 0;
    virtual Result WriteString(const char* text) = 0;
    virtual Result GetChar(char& c) = 0;
    virtual Result PutChar(char c) = 0;
    virtual Result UngetChar(char c) = 0;
    virtual bool IsEof() const = 0;
    virtual Result Flush() = 0;
    virtual Result Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual Result Tell(int64_t& position) = 0;
    virtual Result GetSize(int64_t& size) = 0;
    // Hands out the whole content in a malloc'd block (or the stream's own buffer); give
    // it back with FreeData of the same stream.
    virtual Result ReadAll(void*& data, size_t& size);
    virtual void FreeData(void*& data);
};

}  // namespace brisko
