#pragma once
#include <string>

#include "platform/os/Utf8.h"

namespace video {
// A wide path as the file system's UTF-8 bytes.
inline std::string WidePathToNative(const std::wstring& path) { return os::WideToUtf8(path); }
}  // namespace video
