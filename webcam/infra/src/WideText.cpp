#include "infra/WideText.h"

#include "platform/os/Utf8.h"

std::string WstringToString(const std::wstring& text) {
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(static_cast<unsigned char>(text[i] & 0xFF));
    return out;
}

std::string WideToUtf8(const std::wstring& text) { return os::WideToUtf8(text); }

std::wstring Utf8ToWide(const std::string& text) { return os::Utf8ToWide(text); }

std::wstring TrimWstring(const std::wstring& text) {
    const wchar_t* kBlanks = L" \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::wstring::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::vector<std::wstring> SplitWstring(const std::wstring& text, const std::wstring& separator) {
    std::vector<std::wstring> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(TrimWstring(text));
        return pieces;
    }
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t found = text.find(separator, pos);
        if (found == pos) {
            pos += separator.size();
            continue;
        }
        const size_t end = found == std::wstring::npos ? text.size() : found;
        pieces.push_back(TrimWstring(text.substr(pos, end - pos)));
        if (found == std::wstring::npos) break;
        pos = found + separator.size();
    }
    return pieces;
}
