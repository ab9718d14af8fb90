#pragma once

namespace vornex {
// True when the file opens for reading as a text stream (false for a folder or a missing file).
bool fileExists(const char* path);
}  // namespace vornex
