#pragma once
// printf-style formatting into a string, bounded: a result longer than the shared buffer is cut
// at 4095 bytes instead of overrunning it.
#include <string>

namespace brisko {

constexpr size_t kFormatBufferSize = 4096;

std::string& FormatString(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Upper-cases every character in place (plain ASCII rules).
void MakeUpper(std::string& text);

}  // namespace brisko
