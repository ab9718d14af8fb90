#pragma once
#include <string>

namespace video {
// A wide path as the file system's UTF-8 bytes.
std::string WidePathToNative(const std::wstring& path);
}  // namespace video
