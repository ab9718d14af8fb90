/*
 * Reads and writes numbers, strings and identifiers on a data stream, as raw bytes or as text
 * depending on the stream's mode. In text mode a reader skips blanks and '@' comments, collects
 * the characters that fit and puts the first one that doesn't back. Memory streams take a shortcut
 * that scans the block directly but must give the same outcome as reading by character. The
 * readers and writers return kErrorPending while an error is pending, so a sequence of calls can
 * be checked at its end.
 */
#include "core/CStreamHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/CMemoryStream.h"
#include "core/StorageScrambleKey.h"

namespace brisko {

namespace {

// The number scratch buffer, one per thread so that loaders on other threads cannot
// trample each other.
thread_local char t_number[CStreamHelper::kNumberBufferSize];

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_';
}

}  // namespace

bool FloatFromText(const char* first, const char* last, float& v) {
    // from_chars accepts a minus but no plus.
    if (first != last && *first == '+') ++first;
    double value = 0.0;
    auto res = std::from_chars(first, last, value);
    // from_chars leaves the value untouched when out of range, so strtod has to tell the two cases
    // apart: "1e400" becomes infinity and is refused below, "1e-400" becomes zero.
    if (res.ec == std::errc::result_out_of_range) value = std::strtod(std::string(first, last).c_str(), nullptr);
    else if (res.ec != std::errc()) value = 0.0;   // "." or "-." convert to zero, as atof does
    // Up to half a unit past the largest float still rounds to it.
    constexpr double kLargest = std::numeric_limits<float>::max();
    constexpr double kRoundsToLargest = kLargest + 0x1p103;
    // Written as a negation so that NaN fails too.
    if (!(value > -kRoundsToLargest && value < kRoundsToLargest)) return false;
    // Clamped before the cast because 3.4028235e38 lies just above the largest float as a double,
    // yet is a valid spelling of it.
    v = static_cast<float>(std::clamp(value, -kLargest, kLargest));
    return true;
}

// Finds the shortest text, from six digits up, that reads back as the same float. 0.1f is done at
// once as "0.1", while 16777216 needs eight digits: six give 1.67772e+07, which is another number.
// Returns the length without a terminator, or 0 if the text does not fit.
size_t FormatFloatText(float v, char* out, size_t size) {
    // Compares bits, not values, so a negative zero must come back with its sign.
    const auto same = [v](float back) { return std::memcmp(&back, &v, sizeof v) == 0; };
    // Read back through a double (the storage) and straight as a float (the string converters).
    // Seventeen digits give the float's exact double, which always reads back.
    for (int digits = 6;; ++digits) {
        const auto res = std::to_chars(out, out + size, static_cast<double>(v), std::chars_format::general, digits);
        const size_t n = res.ec == std::errc() ? static_cast<size_t>(res.ptr - out) : 0;
        // Infinity and NaN leave on the first pass, since they could never meet the read-back
        // test.
        if (digits >= 17 || !std::isfinite(v)) return n;
        float viaDouble = 0.0f, direct = 0.0f;
        const bool read = FloatFromText(out, out + n, viaDouble) && std::from_chars(out, out + n, direct).ec == std::errc();
        if (read && same(viaDouble) && same(direct)) return n;
    }
}

// The stream type and mode are determined once, here. m_memory stays null for any other kind of
// stream, which sends the methods down the character path.
CStreamHelper::CStreamHelper(IDataStream* stream)
    : m_stream(stream), m_memory(dynamic_cast<CMemoryStream*>(stream)),
      m_binary(stream && stream->IsBinary()) {}

// Handles the helper's own three codes and hands the rest to StandardErrorText.
const char* CStreamHelper::HelperErrorText(Result code) {
    switch (static_cast<uint32_t>(code)) {
    case 0x80000001u: return "Incorrect data in the stream";
    case 0x80000002u: return "Error while reading from the stream";
    case 0x80000003u: return "Error while writing to the stream";
    default: return StandardErrorText(code);
    }
}

const char* CStreamHelper::GetErrorText(Result code) const { return HelperErrorText(code); }

namespace {
uint8_t g_scrambleKey[kScrambleKeyLength] = {};
bool g_scrambleKeySet = false;
}  // namespace

const uint8_t* GetScrambleKey() { return g_scrambleKeySet ? g_scrambleKey : kDefaultScrambleKey; }

// Copies the key, so the caller's buffer may go afterwards; it must hold kScrambleKeyLength bytes.
// Null switches back to the default key. Strings scrambled under one key only read correctly under
// the same one.
void SetScrambleKey(const uint8_t* key) {
    g_scrambleKeySet = key != nullptr;
    if (key) std::memcpy(g_scrambleKey, key, kScrambleKeyLength);
}

// XOR undoes itself, so the same call scrambles and restores: with key byte 0x0F, 0x41 becomes
// 0x4E and then 0x41 again. The key starts over with each string. The output needs room for length
// + 1 characters because of the terminator.
void CStreamHelper::ScrambleString(char* output, const char* input, size_t length) {
    const uint8_t* key = GetScrambleKey();
    for (size_t i = 0; i < length; ++i)
        output[i] = static_cast<char>(static_cast<uint8_t>(input[i]) ^ key[i % kScrambleKeyLength]);
    output[length] = '\0';
}

// ---- stream access -------------------------------------------------------------

inline Result CStreamHelper::Get(char& c) {
    return m_memory ? m_memory->GetCharInline(c) : m_stream->GetChar(c);
}

inline Result CStreamHelper::Unget(char c) {
    return m_memory ? m_memory->UngetCharInline(c) : m_stream->UngetChar(c);
}

// The writers don't look at what Write and PutChar return; a failure is picked up here from the
// stream's error state.
Result CStreamHelper::AfterWrite() {
    if (m_stream->HasError()) return Fail(kErrStreamWrite);
    return kOk;
}

Result CStreamHelper::WriteRaw(const void* data, size_t size) {
    if (size) m_stream->Write(data, 1, size);
    return AfterWrite();
}

Result CStreamHelper::WriteText(std::string_view text) {
    if (!text.empty()) m_stream->Write(text.data(), 1, text.size());
    return AfterWrite();
}

Result CStreamHelper::ReadRaw(void* data, size_t size) {
    if (Failed(m_stream->Read(data, 1, size))) return Fail(kErrStreamRead);
    return kOk;
}

// ---- writers -------------------------------------------------------------------

#define BRISKO_CHECK_STICKY() \
    do { if (HasError()) return kErrorPending; } while (0)

// The returned view points into t_number and is valid only until the next number is formatted or
// read on this thread.
template <typename T>
static std::string_view FormatInt(T v) {
    auto res = std::to_chars(t_number, t_number + sizeof t_number - 1, v);
    return std::string_view(t_number, static_cast<size_t>(res.ptr - t_number));
}

Result CStreamHelper::WriteUInt32(uint32_t v) {
    BRISKO_CHECK_STICKY();
    // Binary output is the value's bytes as they lie in memory. Text output adds no separator, so
    // the caller must keep neighbouring numbers apart.
    return m_binary ? WriteRaw(&v, 4) : WriteText(FormatInt(v));
}
Result CStreamHelper::WriteUInt16(uint16_t v) {
    BRISKO_CHECK_STICKY();
    return m_binary ? WriteRaw(&v, 2) : WriteText(FormatInt(static_cast<unsigned>(v)));
}
Result CStreamHelper::WriteUInt8(uint8_t v) {
    BRISKO_CHECK_STICKY();
    return m_binary ? WriteRaw(&v, 1) : WriteText(FormatInt(static_cast<unsigned>(v)));
}
Result CStreamHelper::WriteInt32(int32_t v) {
    BRISKO_CHECK_STICKY();
    return m_binary ? WriteRaw(&v, 4) : WriteText(FormatInt(v));
}
Result CStreamHelper::WriteInt16(int16_t v) {
    BRISKO_CHECK_STICKY();
    return m_binary ? WriteRaw(&v, 2) : WriteText(FormatInt(static_cast<int>(v)));
}
Result CStreamHelper::WriteInt8(int8_t v) {
    BRISKO_CHECK_STICKY();
    return m_binary ? WriteRaw(&v, 1) : WriteText(FormatInt(static_cast<int>(v)));
}
Result CStreamHelper::WriteBool(bool v) {
    BRISKO_CHECK_STICKY();
    if (m_binary) {
        // Stored as exactly 0 or 1; ReadBool refuses other bytes.
        uint8_t b = v ? 1 : 0;
        return WriteRaw(&b, 1);
    }
    return WriteText(v ? "true" : "false");
}
Result CStreamHelper::WriteFloat(float v) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return WriteRaw(&v, 4);
    return WriteText(std::string_view(t_number, FormatFloatText(v, t_number, sizeof t_number - 1)));
}
Result CStreamHelper::WriteChar(char c) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return WriteRaw(&c, 1);
    m_stream->PutChar(c);
    return AfterWrite();
}

Result CStreamHelper::WriteQuotedString(std::string_view s) {
    BRISKO_CHECK_STICKY();
    if (m_binary) {
        if (s.size() > kMaxBinaryStringLength) return Fail(kErrBadArguments);
        // A negative length marks a scrambled string: "abc" is stored as -3 and three scrambled
        // bytes. ReadString relies on the sign.
        int16_t n = static_cast<int16_t>(-static_cast<int32_t>(s.size()));
        if (Result r = WriteRaw(&n, 2); Failed(r)) return r;
        if (s.empty()) return kOk;
        // The extra character takes the terminator ScrambleString writes; it is not stored.
        std::string scrambled(s.size() + 1, '\0');
        ScrambleString(scrambled.data(), s.data(), s.size());
        return WriteRaw(scrambled.data(), s.size());
    }
    // The reader takes the next double quote as the end: such a string would swallow
    // the rest of the file.
    if (s.find('"') != std::string_view::npos) return Fail(kErrBadArguments);
    m_stream->PutChar('"');
    if (!s.empty()) m_stream->Write(s.data(), 1, s.size());
    m_stream->PutChar('"');
    return AfterWrite();
}

Result CStreamHelper::WriteString(std::string_view s) {
    // Binary data has no bare text, so there the string gets a length and scrambling like a quoted
    // one. In text mode no quotes are added, and ReadString would not accept the result.
    if (m_binary) return WriteQuotedString(s);
    BRISKO_CHECK_STICKY();
    return WriteText(s);
}

Result CStreamHelper::NewLine() {
    BRISKO_CHECK_STICKY();
    // Lines and indentation exist only in text mode.
    if (m_binary) return kOk;
    m_stream->PutChar('\n');
    for (int32_t i = 0; i < m_indent; ++i) m_stream->PutChar('\t');
    return AfterWrite();
}

Result CStreamHelper::WriteComment(std::string_view text) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return kOk;
    // SkipBlanks drops everything from '@' to the line break. The text must therefore hold no line
    // break of its own, or the rest would be read as data.
    if (Result r = WriteText("@ "); Failed(r)) return r;
    if (Result r = WriteText(text); Failed(r)) return r;
    return NewLine();
}

// ---- readers -------------------------------------------------------------------

Result CStreamHelper::UngetChar(char c) {
    BRISKO_CHECK_STICKY();
    if (Failed(Unget(c))) return Fail(kErrStreamRead);
    return kOk;
}

Result CStreamHelper::SkipBlanks() {
    BRISKO_CHECK_STICKY();
    if (m_memory && !m_memory->HasError()) {
        // Scan the block directly; same outcome as the character loop below.
        const unsigned char* p = m_memory->Cursor();
        const unsigned char* end = p + m_memory->Remaining();
        while (p < end) {
            char c = static_cast<char>(*p);
            if (IsBlank(c)) {
                ++p;
            } else if (c == '@') {
                const void* lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
                // A comment without a line break runs to the end of the stream, so this counts as
                // finding nothing.
                if (!lf) break;
                p = static_cast<const unsigned char*>(lf) + 1;
            } else {
                // Stops on the first meaningful character without consuming it, as the character
                // loop does by putting it back.
                m_memory->Advance(static_cast<size_t>(p - m_memory->Cursor()));
                return kOk;
            }
        }
        m_memory->Advance(static_cast<size_t>(end - m_memory->Cursor()));
        char c;
        m_memory->GetCharInline(c);   // stores end of file in the stream, as the loop would
        return Fail(kErrStreamRead);
    }
    for (;;) {
        char c;
        if (Failed(Get(c))) return Fail(kErrStreamRead);
        if (IsBlank(c)) continue;
        if (c == '@') {
            do {
                if (Failed(Get(c))) return Fail(kErrStreamRead);
            } while (c != '\n');
            continue;
        }
        if (Failed(Unget(c))) return Fail(kErrStreamRead);
        return kOk;
    }
}

// A number that runs into the end of the stream ends there normally.
void CStreamHelper::EndOfNumber() {
    // Clears only the end-of-file state; other stream errors remain.
    if (m_stream->GetErrorCode() == kErrEndOfFile) m_stream->ClearError();
}

Result CStreamHelper::CollectSigned(char* buffer, size_t& length) {
    length = 0;
    char c;
    for (;;) {
        if (Failed(Get(c))) {
            EndOfNumber();
            break;
        }
        // A sign fits only in first place, so "12-3" yields 12 and leaves "-3" in the stream.
        bool fits = IsDigit(c) || (length == 0 && (c == '+' || c == '-'));
        if (!fits) {
            Unget(c);
            break;
        }
        // Keeps one place free for the terminator. Overlong numbers are an error, not cut off.
        if (length + 1 >= kNumberBufferSize) return Fail(kErrIncorrectData);
        buffer[length++] = c;
    }
    buffer[length] = '\0';
    // Nothing collected, or a sign alone, is not a number.
    if (length == 0 || (length == 1 && !IsDigit(buffer[0]))) return Fail(kErrIncorrectData);
    return kOk;
}

// Signed decimal read and converted like the 32-bit C runtime: clamped to 32 bits.
Result CStreamHelper::ReadSignedText(int64_t low, int64_t high, int64_t& v) {
    // The end of the stream while skipping is not reported as such: the collection below
    // then finds no digits and reports incorrect data.
    SkipBlanks();
    ClearError();
    size_t n;
    if (Result r = CollectSigned(t_number, n); Failed(r)) return r;
    const char* first = t_number + (t_number[0] == '+' ? 1 : 0);
    int64_t value = 0;
    auto res = std::from_chars(first, t_number + n, value);
    // The value is unchanged after an overflow, so the sign decides which end of the range to
    // take.
    if (res.ec == std::errc::result_out_of_range) value = t_number[0] == '-' ? INT64_MIN : INT64_MAX;
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    // Clamping comes before this test, so 3000000000 reads as 2147483647 for a 32-bit target but
    // fails for a 16-bit one. v is not touched on failure.
    if (value < low || value > high) return Fail(kErrIncorrectData);
    v = value;
    return kOk;
}

Result CStreamHelper::ReadUInt32(uint32_t& v) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return ReadRaw(&v, 4);
    SkipBlanks();
    ClearError();
    size_t n = 0;
    char c;
    for (;;) {
        if (Failed(Get(c))) {
            EndOfNumber();
            break;
        }
        // No sign is accepted here: "-1" collects no digit and ends as incorrect data.
        if (!IsDigit(c)) {
            Unget(c);
            break;
        }
        if (n + 1 >= kNumberBufferSize) return Fail(kErrIncorrectData);
        t_number[n++] = c;
    }
    if (n == 0) return Fail(kErrIncorrectData);
    uint64_t value = 0;
    auto res = std::from_chars(t_number, t_number + n, value);
    if (res.ec == std::errc::result_out_of_range) value = UINT64_MAX;
    // Keeps the low 32 bits, so 4294967297 gives 1. Input too long even for 64 bits gives
    // 4294967295.
    v = static_cast<uint32_t>(value);
    return kOk;
}

// Shared by the narrower and signed readers. Binary input takes sizeof(T) bytes and needs no range
// test, as any bit pattern is a value of T.
template <typename T>
Result CStreamHelper::ReadRanged(T& v, int64_t low, int64_t high) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return ReadRaw(&v, sizeof(T));
    int64_t x;
    if (Result r = ReadSignedText(low, high, x); Failed(r)) return r;
    v = static_cast<T>(x);
    return kOk;
}

Result CStreamHelper::ReadUInt16(uint16_t& v) { return ReadRanged(v, 0, 65535); }
Result CStreamHelper::ReadUInt8(uint8_t& v) { return ReadRanged(v, 0, 255); }
Result CStreamHelper::ReadInt32(int32_t& v) { return ReadRanged(v, INT32_MIN, INT32_MAX); }
Result CStreamHelper::ReadInt16(int16_t& v) { return ReadRanged(v, INT16_MIN, INT16_MAX); }
Result CStreamHelper::ReadInt8(int8_t& v) { return ReadRanged(v, -128, 127); }

Result CStreamHelper::ReadFloat(float& v) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return ReadRaw(&v, 4);
    SkipBlanks();
    ClearError();
    // sign? digits ['.' digits] ['e' sign? digits]
    enum { kSign, kInt, kFrac, kExpSign, kExp } state = kSign;
    size_t n = 0;
    char c;
    for (;;) {
        if (Failed(Get(c))) {
            EndOfNumber();
            break;
        }
        bool fits = false;
        // Takes a character only if it can continue the number. "1.5e-3" goes from kSign through
        // kInt, kFrac and kExpSign to kExp. A capital 'E' fits nowhere and ends the number.
        switch (state) {
        case kSign:
            if (c == '+' || c == '-' || IsDigit(c)) { fits = true; state = kInt; }
            else if (c == '.') { fits = true; state = kFrac; }
            break;
        case kInt:
            if (IsDigit(c)) fits = true;
            else if (c == '.') { fits = true; state = kFrac; }
            else if (c == 'e') { fits = true; state = kExpSign; }
            break;
        case kFrac:
            if (IsDigit(c)) fits = true;
            else if (c == 'e') { fits = true; state = kExpSign; }
            break;
        case kExpSign:
            if (c == '+' || c == '-' || IsDigit(c)) { fits = true; state = kExp; }
            break;
        case kExp:
            fits = IsDigit(c);
            break;
        }
        if (!fits) {
            Unget(c);
            break;
        }
        if (n + 1 >= kNumberBufferSize) return Fail(kErrIncorrectData);
        t_number[n++] = c;
    }
    t_number[n] = '\0';
    // A sign alone is refused, but a single "." passes and is converted to zero by FloatFromText.
    if (n == 0 || (n == 1 && (t_number[0] == '+' || t_number[0] == '-'))) return Fail(kErrIncorrectData);
    if (!FloatFromText(t_number, t_number + n, v)) return Fail(kErrIncorrectData);
    return kOk;
}

Result CStreamHelper::ReadBool(bool& v) {
    BRISKO_CHECK_STICKY();
    if (m_binary) {
        uint8_t b;
        if (Result r = ReadRaw(&b, 1); Failed(r)) return r;
        if (b > 1) return Fail(kErrIncorrectData);
        v = b != 0;
        return kOk;
    }
    if (Result r = SkipBlanks(); Failed(r)) return r;
    // Four letters decide: "true" is complete, "fals" needs one more. What follows the word is
    // left in the stream unchecked.
    char w[4];
    for (char& c : w)
        if (Failed(Get(c))) return Fail(kErrStreamRead);
    if (std::memcmp(w, "true", 4) == 0) {
        v = true;
        return kOk;
    }
    if (std::memcmp(w, "fals", 4) == 0) {
        char e;
        if (Failed(Get(e))) return Fail(kErrStreamRead);
        if (e != 'e') return Fail(kErrIncorrectData);
        v = false;
        return kOk;
    }
    return Fail(kErrIncorrectData);
}

Result CStreamHelper::ReadString(std::string& s) {
    BRISKO_CHECK_STICKY();
    if (m_binary) {
        int16_t n;
        if (Result r = ReadRaw(&n, 2); Failed(r)) return r;
        // Widened to 32 bits before the sign is turned, so -32768 gives 32768 and doesn't
        // overflow. A positive length means the bytes are stored plain.
        size_t len = n < 0 ? static_cast<size_t>(-static_cast<int32_t>(n)) : static_cast<size_t>(n);
        std::string raw(len, '\0');
        if (len) {
            if (Result r = ReadRaw(raw.data(), len); Failed(r)) return r;
        }
        if (n < 0) {
            // One character longer while ScrambleString writes its terminator, then cut back to
            // the real length.
            s.resize(len + 1);
            ScrambleString(s.data(), raw.data(), len);
            s.resize(len);
        } else {
            s = std::move(raw);
        }
        return kOk;
    }
    if (Result r = SkipBlanks(); Failed(r)) return r;
    char c;
    if (Failed(Get(c))) return Fail(kErrStreamRead);
    if (c != '"') return Fail(kErrIncorrectData);
    s.clear();
    if (m_memory) {
        const unsigned char* p = m_memory->Cursor();
        size_t rest = m_memory->Remaining();
        const void* q = std::memchr(p, '"', rest);
        if (!q) {
            // No closing quote: uses up the block and reads once more, so the stream records end
            // of file just as the character loop would leave it.
            m_memory->Advance(rest);
            m_memory->GetCharInline(c);
            return Fail(kErrStreamRead);
        }
        size_t len = static_cast<size_t>(static_cast<const unsigned char*>(q) - p);
        s.assign(reinterpret_cast<const char*>(p), len);
        // One more than the length, to step over the closing quote.
        m_memory->Advance(len + 1);
        return kOk;
    }
    for (;;) {
        if (Failed(Get(c))) return Fail(kErrStreamRead);
        if (c == '"') return kOk;
        // There are no escape sequences; line breaks and '@' inside the quotes belong to the
        // string.
        s.push_back(c);
    }
}

// Text mode reads letters, digits and underscores. If the next character is none of these, the
// result is an empty string with kOk, so callers must check for that themselves. Binary
// identifiers are stored like any other string.
Result CStreamHelper::ReadIdentifier(std::string& s) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return ReadString(s);
    if (Result r = SkipBlanks(); Failed(r)) return r;
    s.clear();
    if (m_memory) {
        const unsigned char* p = m_memory->Cursor();
        size_t rest = m_memory->Remaining(), len = 0;
        while (len < rest && IsIdentifierChar(static_cast<char>(p[len]))) ++len;
        s.assign(reinterpret_cast<const char*>(p), len);
        m_memory->Advance(len);
        return kOk;
    }
    char c;
    for (;;) {
        if (Failed(Get(c))) {
            // The end of the stream ends an identifier normally, as it does a number.
            EndOfNumber();
            return kOk;
        }
        if (!IsIdentifierChar(c)) {
            Unget(c);
            return kOk;
        }
        s.push_back(c);
    }
}

Result CStreamHelper::ReadChar(char& c) {
    BRISKO_CHECK_STICKY();
    if (m_binary) return ReadRaw(&c, 1);
    // Blanks and comments are skipped first, so in text mode this never returns a blank or '@'.
    // Binary mode returns whatever byte comes next.
    if (Result r = SkipBlanks(); Failed(r)) return r;
    if (Failed(Get(c))) return Fail(kErrStreamRead);
    return kOk;
}

}  // namespace brisko

#undef BRISKO_CHECK_STICKY
