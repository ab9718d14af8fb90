#pragma once
// Reads and writes single tokens of the storage syntax, text or binary (the stream
// decides), with a sticky error: after the first failure every operation answers
// kErrorPending until ClearError.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/CGetError.h"
#include "core/IDataStream.h"

namespace brisko {

class CMemoryStream;

// The text form of a float: "%g" with six significant digits where that reads back as the same
// float (so what six digits wrote before is written alike), else the fewest digits past six that
// do. Writes into `out` (32 characters are enough) and returns the length.
size_t FormatFloatText(float v, char* out, size_t size);
// The float a text number stands for, as the storage reads it: false past the float range.
bool FloatFromText(const char* first, const char* last, float& v);

class CStreamHelper : public CGetError {
public:
    // Longest text number accepted: the scratch buffer holds 79 characters and a NUL.
    static constexpr size_t kNumberBufferSize = 80;
    // Binary string lengths are signed 16-bit.
    static constexpr size_t kMaxBinaryStringLength = 32767;

    explicit CStreamHelper(IDataStream* stream);

    IDataStream* GetStream() const { return m_stream; }
    bool IsBinary() const { return m_binary; }
    const char* GetErrorText(Result code) const override;
    static const char* HelperErrorText(Result code);

    Result WriteUInt32(uint32_t v);
    Result WriteUInt16(uint16_t v);
    Result WriteUInt8(uint8_t v);
    Result WriteInt32(int32_t v);
    Result WriteInt16(int16_t v);
    Result WriteInt8(int8_t v);
    Result WriteBool(bool v);
    Result WriteFloat(float v);
    Result WriteChar(char c);
    // Text: between double quotes, unescaped, so a text string holding a double quote is
    // refused (kErrBadArguments). Binary: length and scrambled bytes; over 32767 bytes
    // is refused the same way.
    Result WriteQuotedString(std::string_view s);
    // Text: the characters alone. Binary: as WriteQuotedString.
    Result WriteString(std::string_view s);
    Result NewLine();
    Result WriteComment(std::string_view text);

    void Indent() { ++m_indent; }
    void Unindent() { if (m_indent > 0) --m_indent; }
    int32_t GetIndent() const { return m_indent; }

    Result ReadUInt32(uint32_t& v);
    Result ReadUInt16(uint16_t& v);
    Result ReadUInt8(uint8_t& v);
    Result ReadInt32(int32_t& v);
    Result ReadInt16(int16_t& v);
    Result ReadInt8(int8_t& v);
    Result ReadFloat(float& v);
    Result ReadBool(bool& v);
    Result ReadString(std::string& s);
    Result ReadIdentifier(std::string& s);
    Result ReadChar(char& c);
    // Puts back the character just read.
    Result UngetChar(char c);
    Result SkipBlanks();
    // Stores a failure that a reader above the tokens found (a value whose end in the stream is
    // not known), so that the reading stops as after a failed read.
    Result SetReadError(Result code) { return Fail(code); }

    // output[i] = input[i] ^ key[i % 24], then a terminating zero; its own inverse.
    static void ScrambleString(char* output, const char* input, size_t length);

private:
    Result Get(char& c);
    Result Unget(char c);
    Result AfterWrite();
    Result WriteRaw(const void* data, size_t size);
    Result WriteText(std::string_view text);
    Result ReadRaw(void* data, size_t size);
    // Collects a signed decimal into the scratch buffer (text form).
    Result CollectSigned(char* buffer, size_t& length);
    Result ReadSignedText(int64_t low, int64_t high, int64_t& v);
    template <typename T>
    Result ReadRanged(T& v, int64_t low, int64_t high);
    void EndOfNumber();

    IDataStream* m_stream;
    CMemoryStream* m_memory;   // set when the stream is a memory stream (fast path)
    bool m_binary;
    int32_t m_indent = 0;
};

}  // namespace brisko
