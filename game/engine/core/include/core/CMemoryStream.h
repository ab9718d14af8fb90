#pragma once
// A read-only stream over a block of memory (how archive files are handed out).
#include "core/IDataStream.h"

namespace brisko {

// Final: the token reader reads its bytes directly, past the virtual operations.
class CMemoryStream final : public IDataStream, public CGetError {
public:
    CMemoryStream() = default;
    ~CMemoryStream() override;
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    // Attaches a block. An owned block must come from malloc and is freed with free.
    void Attach(void* data, size_t size, bool binary, bool owns = true);

    bool IsReady() const override { return m_ready; }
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
    Result GetChar(char& c) override { return GetCharInline(c); }
    Result PutChar(char c) override;
    Result UngetChar(char c) override { return UngetCharInline(c); }
    bool IsEof() const override { return !m_data || m_pos >= m_size; }
    Result Flush() override;
    Result Seek(int64_t offset, SeekOrigin origin) override;
    Result Tell(int64_t& position) override;
    Result GetSize(int64_t& size) override;
    Result ReadAll(void*& data, size_t& size) override;
    void FreeData(void*& data) override;

    // Same behaviour as GetChar and UngetChar without the virtual call: the token
    // reader uses them when it knows its stream is a memory stream.
    Result GetCharInline(char& c) {
        if (HasError()) return kErrorPending;
        if (!m_data) return Fail(kErrIncorrectUse);
        if (m_pos >= m_size) return Fail(kErrEndOfFile);
        c = static_cast<char>(m_data[m_pos++]);
        return kOk;
    }
    Result UngetCharInline(char c) {
        if (HasError()) return kErrorPending;
        if (!m_data || m_pos == 0 || m_data[m_pos - 1] != static_cast<unsigned char>(c))
            return Fail(kErrIncorrectUse);
        --m_pos;
        return kOk;
    }
    // Direct view of the unread bytes for scanning; Advance moves past bytes consumed.
    const unsigned char* Cursor() const { return m_data + m_pos; }
    size_t Remaining() const { return m_pos < m_size ? m_size - m_pos : 0; }
    void Advance(size_t n) { m_pos += n; }

private:
    unsigned char* m_data = nullptr;
    size_t m_pos = 0;
    bool m_owns = true;
    bool m_binary = false;
    size_t m_size = 0;
    bool m_ready = false;
};

}  // namespace brisko
