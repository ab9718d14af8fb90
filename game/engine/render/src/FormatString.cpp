#include "render/FormatString.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace brisko {

std::string& FormatString(std::string& out, const char* format, ...) {
    // One shared buffer, as the callers expect: single-threaded use only.
    static char buffer[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0) buffer[0] = '\0';
    out.assign(buffer);
    return out;
}

void MakeUpper(std::string& text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace brisko
