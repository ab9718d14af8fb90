#include "mv/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace MV {

void trimSides(std::string& s, bool left, bool right, const std::string& set) {
    if (right) {
        const size_t last = s.find_last_not_of(set);
        s.erase(last == std::string::npos ? 0 : last + 1);
    }
    if (left) {
        s.erase(0, std::min(s.find_first_not_of(set), s.size()));
    }
}

void trim(std::string& s, const std::string& set) {
    trimSides(s, true, true, set);
}

std::string trimmed(const std::string& s, bool left, bool right, const std::string& set) {
    std::string copy = s;
    trimSides(copy, left, right, set);
    return copy;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return;
    }
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
}

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

bool equals(const std::string& a, const std::string& b) {
    return a == b;
}

bool startsWith(const std::string& s, const std::string& part) {
    return s.compare(0, part.size(), part) == 0;
}

bool endsWith(const std::string& s, const std::string& part) {
    return s.size() >= part.size() && s.compare(s.size() - part.size(), part.size(), part) == 0;
}

std::string formatInteger(long long value, uint16_t width, char fill, std::ios_base::fmtflags flags) {
    std::ostringstream stream;
    stream.width(width);
    stream.fill(fill);
    stream.setf(flags);
    stream << value;
    return stream.str();
}

std::istream& readSeparatedInt(std::istream& in, int& value) {
    in.get();
    in >> value;
    return in;
}

std::vector<int> parseIntList(const std::string& s) {
    std::vector<int> values;
    std::istringstream in(s);
    int value = 0;
    if (!(in >> value)) {
        return values;
    }
    values.push_back(value);
    while (readSeparatedInt(in, value)) {
        values.push_back(value);
    }
    return values;
}

std::string removeExtension(const std::string& s) {
    const size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string normalizeSlashes(const std::string& path) {
    std::string out;
    out.reserve(path.size());
    bool seenOther = false;
    for (char c : path) {
        if (c == '\\') {
            c = '/';
        }
        if (c == '/' && seenOther && !out.empty() && out.back() == '/') {
            continue;
        }
        if (c != '/') {
            seenOther = true;
        }
        out += c;
    }
    return out;
}

std::string folderOf(const std::string& path) {
    const std::string normal = normalizeSlashes(path);
    const size_t slash = normal.rfind('/');
    if (slash == std::string::npos) {
        return normal.find('.') != std::string::npos ? std::string() : normal;
    }
    return normal.substr(0, slash + 1);
}

std::string fileNameOf(const std::string& path) {
    const std::string normal = normalizeSlashes(path);
    const size_t slash = normal.rfind('/');
    if (slash == std::string::npos) {
        return normal.find('.') != std::string::npos ? normal : std::string();
    }
    return normal.substr(slash + 1);
}

std::string extensionOf(const std::string& path) {
    const std::string name = fileNameOf(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

void toUpper(std::string& s) {
    for (char& c : s) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

void toLower(std::string& s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

std::string upperCopy(const std::string& s) {
    std::string copy = s;
    toUpper(copy);
    return copy;
}

std::string lowerCopy(const std::string& s) {
    std::string copy = s;
    toLower(copy);
    return copy;
}

int split(const std::string& s, const std::string& separator, std::list<std::string>& out, bool keepEmpty) {
    if (s.empty() || separator.empty()) {
        return 0;
    }
    int count = 0;
    size_t start = 0;
    for (size_t at = s.find(separator); at != std::string::npos; at = s.find(separator, start)) {
        if (at > start || keepEmpty) {
            out.push_back(s.substr(start, at - start));
        }
        start = at + separator.size();
        ++count;
    }
    if (count == 0) {
        out.push_back(s);
        return 0;
    }
    if (start < s.size() || keepEmpty) {
        out.push_back(s.substr(start));
    }
    return count;
}

void tokenize(const std::string& s, std::list<std::string>& out, const std::string& delimiters) {
    size_t start = s.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = s.find_first_of(delimiters, start);
        out.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : s.find_first_not_of(delimiters, end);
    }
}

std::list<std::string> tokens(const std::string& s, const std::string& delimiters) {
    std::list<std::string> out;
    tokenize(s, out, delimiters);
    return out;
}

std::list<std::string> trimmedTokens(const std::string& s, const std::string& delimiters) {
    std::list<std::string> out = tokens(s, delimiters);
    for (std::string& t : out) {
        trim(t, kBlanks);
    }
    return out;
}

}  // namespace MV
