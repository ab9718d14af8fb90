#pragma once
// Opens the driver log on a temporary file for one test and returns its message lines.
#include <sstream>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "celdra/celdra.h"

namespace celdra::test {

class LogCapture {
public:
    explicit LogCapture(int level = 4) { celdra_open_log(level, m_file.Path()); }
    ~LogCapture() { celdra_close_log(); }

    // Each message line as "WORD: message" with the padding and prefix taken off.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        std::stringstream s(m_file.Read());
        std::string line;
        while (std::getline(s, line)) {
            const size_t at = line.find("]: ");
            if (at == std::string::npos)
                continue;
            std::string rest = line.substr(at + 3);
            const std::string word = rest.substr(0, rest.find(':') + 1);
            out.push_back(word + " " + (rest.size() > 10 ? rest.substr(10) : ""));
        }
        return out;
    }

private:
    TempFile m_file;
};

}  // namespace celdra::test
