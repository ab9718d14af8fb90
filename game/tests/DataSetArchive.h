#pragma once
// Test support for a data set copy whose archive is packed again from the source data after an
// edit of the sources (a package left out, a tuning value changed).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "BuildPaths.h"

namespace brisko::test {

// Copies the source data's archive folder to `scratch`, lets `edit` change the copy (false stops)
// and packs it over the archive of the data set at `gamedata`; false when a step failed.
inline bool RepackArchive(const std::filesystem::path& gamedata, const std::filesystem::path& scratch,
                          const std::function<bool(const std::filesystem::path&)>& edit) {
    std::filesystem::copy(std::filesystem::path(BRISKO_SOURCE_DATA_DIR) / "Quillmoor", scratch,
                          std::filesystem::copy_options::recursive);
    if (!edit(scratch)) return false;
    const std::string command = std::string("'") + BRISKO_PAK_TOOL + "' '" + (gamedata / "Quillmoor.pak").string() +
                                "' '" + scratch.string() + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

}  // namespace brisko::test
