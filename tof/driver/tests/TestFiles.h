/*
 * Reserves a unique path under /tmp, hands it to the code under test and deletes whatever is there
 * at the end.
 */
#pragma once
// Temporary files for tests that read back what the driver wrote.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace celdra::test {

class TempFile {
public:
    TempFile() {
        char name[] = "/tmp/celdra_test_XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        m_path = name;
        // Just the name is kept; until something creates the file, Read returns an empty string.
        std::remove(m_path.c_str());
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const char* Path() const { return m_path.c_str(); }
    std::string Read() const {
        std::ifstream in(m_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string m_path;
};

}  // namespace celdra::test
