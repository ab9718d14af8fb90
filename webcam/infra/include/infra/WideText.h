#pragma once
// Wide-text helpers shared by the configuration store and writer.
#include <string>
#include <vector>

#include "infra/InfraExport.h"

// Narrows for log messages: each code unit keeps its low byte.
VYR3D_INFRA_API std::string WstringToString(const std::wstring& text);

// UTF-32 wide text to UTF-8 and back (the configuration files are UTF-8). Invalid input
// becomes U+FFFD.
VYR3D_INFRA_API std::string WideToUtf8(const std::wstring& text);
VYR3D_INFRA_API std::wstring Utf8ToWide(const std::string& text);

// Strips blank, tab, line feed, vertical tab, form feed and carriage return from both ends.
VYR3D_INFRA_API std::wstring TrimWstring(const std::wstring& text);

// Splits at `separator`: leading, doubled and trailing separators give no piece; each piece
// is trimmed and kept even when it became empty.
VYR3D_INFRA_API std::vector<std::wstring> SplitWstring(const std::wstring& text, const std::wstring& separator);
