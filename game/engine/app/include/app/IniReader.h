#pragma once
// Reads an ini file ("key = value" entries in the text storage syntax) into the settings.
#include <cstdint>
#include <string>
#include <vector>

#include "core/ResultCodes.h"

namespace brisko {

class CApplicationSettings;
class IDataStream;

struct IniReadReport {
    // 0 when every entry was applied; otherwise the 1-based line of the first bad entry,
    // after which nothing more was applied.
    int32_t errorLine = 0;
    std::string message;
    // The keys applied, in file order.
    std::vector<std::string> keys;

    bool Applied(const std::string& key) const;
};

// Applies the entries in file order; the one character after a key separates it from its value,
// whatever it is. A malformed value or an empty key stops the reading and is reported (with its
// line) through the report and the debug output; entries before it stay applied.
IniReadReport ReadIniStream(IDataStream& stream, CApplicationSettings& settings, const std::string& fileName);
// Opens the file through the file system (archives, then disk). kErrFileDoesNotExist
// when it is nowhere.
Result ReadIniFile(const std::string& fullPath, CApplicationSettings& settings, IniReadReport* report = nullptr);

}  // namespace brisko
