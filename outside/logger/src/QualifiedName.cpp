#include <cstring>

#include "Vyr3dLogger/LogMacros.h"

namespace vyrlog {

std::string_view QualifiedName(std::string_view s) {
    // Find the '(' that opens the parameter list: the first one outside template brackets,
    // stepping over operator names, whose symbols may themselves hold '(' '<' '>'.
    int angle = 0;
    size_t open = std::string_view::npos;
    size_t nameFloor = 0;   // the name cannot start before an "operator" token's owner
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 8, "operator") == 0 && (i == 0 || s[i - 1] == ':' || s[i - 1] == ' ')) {
            nameFloor = i;
            size_t j = i + 8;
            if (s.compare(j, 2, "()") == 0) j += 2;
            while (j < s.size() && s[j] != '(') ++j;
            open = j;
            break;
        }
        char c = s[i];
        if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == '(' && angle == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string_view::npos) return s;
    // The name begins after the last blank outside template brackets.
    size_t end = nameFloor != 0 ? nameFloor : open;
    size_t start = 0;
    angle = 0;
    for (size_t i = end; i-- > 0;) {
        char c = s[i];
        if (c == '>') ++angle;
        else if (c == '<' && angle > 0) --angle;
        else if (c == ' ' && angle == 0) {
            start = i + 1;
            break;
        }
    }
    std::string_view name = s.substr(start, open - start);
    // An anonymous namespace says nothing to a reader of the log.
    constexpr std::string_view kAnonymous = "{anonymous}::";
    while (name.substr(0, kAnonymous.size()) == kAnonymous) name.remove_prefix(kAnonymous.size());
    return name;
}

}  // namespace vyrlog
