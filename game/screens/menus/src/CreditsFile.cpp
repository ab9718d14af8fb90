#include "menus/CreditsFile.h"

namespace brisko {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks and comments; a comment starts at an "@" where one may start: at the first position or
// after a blank, not right after a comment's line feed.
size_t SkipBlanks(const char* data, size_t size, size_t pos) {
    bool commentMayStart = true;
    while (pos < size) {
        const char c = data[pos];
        if (IsBlank(c)) {
            ++pos;
            commentMayStart = true;
        } else if (c == '@' && commentMayStart) {
            while (pos < size && data[pos] != '\n') ++pos;
            if (pos < size) ++pos;
            commentMayStart = false;
        } else {
            break;
        }
    }
    return pos;
}

}  // namespace

std::vector<std::string> ReadCreditEntries(const char* data, size_t size) {
    std::vector<std::string> entries;
    size_t pos = 0;
    for (;;) {
        pos = SkipBlanks(data, size, pos);
        if (pos >= size || data[pos] != '"') break;
        size_t end = pos + 1;
        while (end < size && data[end] != '"') ++end;
        if (end >= size) break;   // unclosed: dropped
        entries.emplace_back(data + pos + 1, end - pos - 1);
        pos = end + 1;
    }
    return entries;
}

SCreditEntry ClassifyCreditEntry(const std::string& entry) {
    SCreditEntry out;
    if (entry.empty() || entry[0] == '\0') return out;
    switch (entry[0]) {
    case '#': out.kind = CREDIT_KIND_Picture; break;
    case '@': out.kind = CREDIT_KIND_Title; break;
    case '&': out.kind = CREDIT_KIND_Line; break;
    case '/': out.kind = CREDIT_KIND_Small; break;
    default:
        out.kind = CREDIT_KIND_Plain;
        out.text = entry;
        return out;
    }
    out.text = entry.substr(1);
    return out;
}

}  // namespace brisko
