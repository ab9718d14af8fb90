/*
 * Writes and reads values over one stream, in binary or text form as the stream decides. The typed
 * writes pass through Separate, which in text puts a blank before a value unless it is the first
 * since BeginKey, then through the helper, and record their outcome with SetResult. Keys come in
 * two kinds that must be read back by their partner: BeginKey pairs with ReadKey and leaves
 * nothing in binary, while WriteKey pairs with ReadKeyIndex and stores a 16-bit index there.
 */
#include "core/CStructuredStorage.h"

namespace brisko {

// A null stream counts as text, so the mode test does not dereference it.
CStructuredStorage::CStructuredStorage(IDataStream* stream)
    : m_stream(stream), m_helper(stream), m_binary(stream && stream->IsBinary()) {}

Result CStructuredStorage::Separate() {
    if (m_binary) return kOk;
    Result r = kOk;
    if (m_separatorPending) r = m_helper.WriteChar(' ');
    m_separatorPending = true;
    return r;
}

// The call is pasted in after the separator check, so a failed separator leaves the value
// unwritten and its error is the one recorded.
#define BRISKO_STORAGE_WRITE(call)             \
    do {                                       \
        Result sep = Separate();               \
        if (Failed(sep)) return SetResult(sep); \
        return SetResult(call);                \
    } while (0)

Result CStructuredStorage::WriteBool(bool v) { BRISKO_STORAGE_WRITE(m_helper.WriteBool(v)); }
Result CStructuredStorage::WriteInt8(int8_t v) { BRISKO_STORAGE_WRITE(m_helper.WriteInt8(v)); }
Result CStructuredStorage::WriteUInt8(uint8_t v) { BRISKO_STORAGE_WRITE(m_helper.WriteUInt8(v)); }
Result CStructuredStorage::WriteInt32(int32_t v) { BRISKO_STORAGE_WRITE(m_helper.WriteInt32(v)); }
Result CStructuredStorage::WriteFloat(float v) { BRISKO_STORAGE_WRITE(m_helper.WriteFloat(v)); }
Result CStructuredStorage::WriteString(std::string_view s) { BRISKO_STORAGE_WRITE(m_helper.WriteQuotedString(s)); }
Result CStructuredStorage::WriteIdentifier(std::string_view s) { BRISKO_STORAGE_WRITE(m_helper.WriteString(s)); }

Result CStructuredStorage::BeginKey(std::string_view name) {
    if (m_binary) return kOk;
    // The " = " written below already ends in a blank, so three values come out as "Key = 1 2 3".
    m_separatorPending = false;
    m_helper.NewLine();
    m_helper.WriteString(name);
    return m_helper.WriteString(" = ");
}

Result CStructuredStorage::WriteKey(std::string_view name, uint16_t index) {
    if (m_binary) return m_helper.WriteUInt16(index);
    return BeginKey(name);
}

// Key reads leave failures in the helper's sticky error and answer success.
Result CStructuredStorage::ReadKey(std::string_view) {
    if (!m_binary) {
        std::string id;
        char c;
        m_helper.ReadIdentifier(id);
        m_helper.ReadChar(c);
    }
    return SetResult(kOk);
}

Result CStructuredStorage::ReadKeyIndex() {
    if (m_binary) {
        uint16_t index;
        m_helper.ReadUInt16(index);
    } else {
        std::string id;
        char c;
        m_helper.ReadIdentifier(id);
        m_helper.ReadChar(c);
    }
    return SetResult(kOk);
}

// In text the key has a number between its name and the closing character; in binary nothing is
// consumed.
Result CStructuredStorage::SkipIndexedKey() {
    if (!m_binary) {
        std::string id;
        uint16_t index;
        char c;
        m_helper.ReadIdentifier(id);
        m_helper.ReadUInt16(index);
        m_helper.ReadChar(c);
    }
    return SetResult(kOk);
}

Result CStructuredStorage::ReadSeparator() {
    if (m_binary) return kOk;
    char c;
    return m_helper.ReadChar(c);
}

// Peeks at one character and puts it back, so the next read still sees the bracket. When a step
// fails, end stays false.
Result CStructuredStorage::IsEndOfGroup(bool& end) {
    end = false;
    char c;
    if (Result r = m_helper.ReadChar(c); Failed(r)) return r;
    if (Result r = m_helper.UngetChar(c); Failed(r)) return r;
    end = c == '}' || c == ')';
    return kOk;
}

Result CStructuredStorage::ReadFileHeader(std::string& type, uint8_t& major, uint8_t& minor) {
    if (m_binary) {
        char skipped;
        m_helper.ReadChar(skipped);
        m_helper.ReadString(type);
        m_helper.ReadUInt8(major);
        return m_helper.ReadUInt8(minor);
    }
    char c;
    ReadKey("FileType");
    m_helper.ReadString(type);
    ReadKey("Version");
    m_helper.ReadUInt8(major);
    m_helper.ReadChar(c);
    return m_helper.ReadUInt8(minor);
}

}  // namespace brisko

#undef BRISKO_STORAGE_WRITE
