#pragma once
// Text and file-name helpers on standard strings.
#include <cstdint>
#include <ios>
#include <istream>
#include <list>
#include <string>
#include <vector>

#include "mv/Export.h"

namespace MV {

inline constexpr const char* kBlanks = " \t\r\n";

ULVO_API void trim(std::string& s, const std::string& set = kBlanks);
// Right end first when right is set, then the left end when left is set.
ULVO_API void trimSides(std::string& s, bool left, bool right, const std::string& set = kBlanks);
ULVO_API std::string trimmed(const std::string& s, bool left = true, bool right = true,
                             const std::string& set = kBlanks);
// Scans from the left; text inserted by a replacement is not scanned again.
ULVO_API void replaceAll(std::string& s, const std::string& from, const std::string& to);
ULVO_API bool contains(const std::string& s, const std::string& part);
ULVO_API bool equals(const std::string& a, const std::string& b);
ULVO_API bool startsWith(const std::string& s, const std::string& part);
ULVO_API bool endsWith(const std::string& s, const std::string& part);
ULVO_API std::string formatInteger(long long value, uint16_t width, char fill, std::ios_base::fmtflags flags);
// Skips one character, then reads an integer.
ULVO_API std::istream& readSeparatedInt(std::istream& in, int& value);
// "1,2,3": one separator and one integer at a time, up to the first failure.
ULVO_API std::vector<int> parseIntList(const std::string& s);
ULVO_API std::string removeExtension(const std::string& s);
// "\" becomes "/", runs of "/" after the first character that is not "/" become one.
ULVO_API std::string normalizeSlashes(const std::string& path);
ULVO_API std::string folderOf(const std::string& path);
ULVO_API std::string fileNameOf(const std::string& path);
ULVO_API std::string extensionOf(const std::string& path);
ULVO_API void toUpper(std::string& s);
ULVO_API void toLower(std::string& s);
ULVO_API std::string upperCopy(const std::string& s);
ULVO_API std::string lowerCopy(const std::string& s);
// Number of separator occurrences; 0 when nothing was split.
ULVO_API int split(const std::string& s, const std::string& separator, std::list<std::string>& out,
                   bool keepEmpty = false);
ULVO_API void tokenize(const std::string& s, std::list<std::string>& out, const std::string& delimiters);
ULVO_API std::list<std::string> tokens(const std::string& s, const std::string& delimiters);
ULVO_API std::list<std::string> trimmedTokens(const std::string& s, const std::string& delimiters);

}  // namespace MV
