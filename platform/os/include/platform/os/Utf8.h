#pragma once
// Wide text (UTF-32 wchar_t) to UTF-8 and back: file names, configuration files and logs.
// Code points past U+10FFFF, surrogates, bytes that are not UTF-8, truncated and overlong
// sequences become U+FFFD.
#include <string>
#include <string_view>

namespace os {

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

}  // namespace os
