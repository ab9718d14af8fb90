#pragma once
// The credits text file: double-quoted entries between blanks and "@" comments. Reading stops at
// the end, at the first stray character outside an entry, or at an entry without its closing
// quote (dropped).
#include <cstddef>
#include <string>
#include <vector>

namespace brisko {

enum ECreditKind : int {
    CREDIT_KIND_Gap = 0,       // "" (or a first byte 0)
    CREDIT_KIND_Picture = 1,   // "#" then a texture asset's Id
    CREDIT_KIND_Title = 2,     // "@"
    CREDIT_KIND_Line = 3,      // "&"
    CREDIT_KIND_Small = 4,     // "/"
    CREDIT_KIND_Plain = 5,     // any other first byte, kept in the text
};

struct SCreditEntry {
    ECreditKind kind = CREDIT_KIND_Gap;
    std::string text;   // without the kind byte, except for plain lines
};

std::vector<std::string> ReadCreditEntries(const char* data, size_t size);
SCreditEntry ClassifyCreditEntry(const std::string& entry);

}  // namespace brisko
