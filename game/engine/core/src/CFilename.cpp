/*
 * Holds one data directory string for the whole process, empty until SetDataDirectory replaces it.
 */
#include "core/CFilename.h"

namespace brisko {

namespace {
std::string& DataDirectory() {
    // Built on first use, so static initialisers in other source files can already call the
    // accessors.
    static std::string dir;
    return dir;
}
}  // namespace

const std::string& CFilename::GetDataDirectory() { return DataDirectory(); }
void CFilename::SetDataDirectory(std::string directory) { DataDirectory() = std::move(directory); }

}  // namespace brisko
