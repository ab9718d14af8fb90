#pragma once
// The storage syntax above single tokens: value separators, keys, group ends and the
// header of versioned files. Text or binary follows the stream's IsBinary.
#include <string>
#include <string_view>

#include "core/CStreamHelper.h"

namespace brisko {

class CStructuredStorage : public CGetError {
public:
    explicit CStructuredStorage(IDataStream* stream);

    CStreamHelper& Helper() { return m_helper; }
    IDataStream* GetStream() const { return m_stream; }
    bool IsBinary() const { return m_binary; }
    const char* GetErrorText(Result code) const override { return m_helper.GetErrorText(code); }

    // The storage's own result field: not sticky, each value write or key read stores
    // its result. Serializers store theirs here too.
    Result SetResult(Result r) { SetErrorCode(r); return r; }

    // Value writers: in text, one space before the token when a value was written since
    // the last key or group bracket.
    Result WriteBool(bool v);
    Result WriteInt8(int8_t v);
    Result WriteUInt8(uint8_t v);
    Result WriteInt32(int32_t v);
    Result WriteFloat(float v);
    Result WriteString(std::string_view s);       // quoted
    Result WriteIdentifier(std::string_view s);   // bare in text (enumeration names)

    bool IsSeparatorPending() const { return m_separatorPending; }
    // Group brackets written by the object level reset the separator rule.
    void ClearSeparator() { m_separatorPending = false; }

    Result BeginKey(std::string_view name);
    Result WriteKey(std::string_view name, uint16_t index);
    Result ReadKey(std::string_view name);
    Result ReadKeyIndex();
    Result SkipIndexedKey();
    Result ReadSeparator();
    Result IsEndOfGroup(bool& end);
    Result ReadFileHeader(std::string& type, uint8_t& major, uint8_t& minor);

private:
    Result Separate();

    IDataStream* m_stream;
    CStreamHelper m_helper;
    bool m_separatorPending = false;
    bool m_binary;
};

}  // namespace brisko
