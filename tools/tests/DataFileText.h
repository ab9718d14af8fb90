#pragma once
// Reading the data set's files in the generators' tests.
#include <fstream>
#include <sstream>
#include <string>

namespace brisko::tools {

// The whole file's bytes; empty when it cannot be read.
inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A data-relative path (separated by '\\') in this system's form.
inline std::string Native(std::string relative) {
    for (char& c : relative)
        if (c == '\\') c = '/';
    return relative;
}

}  // namespace brisko::tools
