#pragma once
// Whole files as text, for comparing generated data with the checked-in files.
#include <fstream>
#include <sstream>
#include <string>

namespace brisko::tools {

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An archive-relative path with its backslashes turned to slashes.
inline std::string Native(std::string relative) {
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

}  // namespace brisko::tools
