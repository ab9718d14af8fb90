#pragma once
#include <cstdint>
#include <string>

namespace FileSystemUtils {

// Code returned for a folder that already exists.
constexpr int32_t kAlreadyExists = 183;

// Creates the folder and its missing parents: 0, kAlreadyExists, or the system's error code.
int32_t createDirectoryRecursively(const std::string& path);

// The text between the last backslash and the last dot (everything after the backslash when
// the dot comes first). A path without either gives an empty string and a line on stderr.
std::string getFileNameWithoutExtension(const std::string& path);

}  // namespace FileSystemUtils
