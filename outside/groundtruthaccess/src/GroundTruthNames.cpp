/*
 * Takes paths apart and joins them as plain text, with '/' and '\\' both accepted as separators
 * when splitting, and wraps file appends and folder creation so that failures come back as false.
 */
#include "Vorlith/GroundTruthAccess.h"

#include <filesystem>
#include <fstream>

namespace groundtruth {

// An embedded NUL is refused too, because C file calls would cut the name short there.
bool IsSingleComponent(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string JoinComponent(const std::string& folder, const std::string& component)
{
    if (!IsSingleComponent(component)) {
        return {};
    }
    // Adding a slash to an empty folder would turn a relative name into one at the root.
    if (folder.empty()) {
        return component;
    }
    return folder.back() == '/' ? folder + component : folder + "/" + component;
}

std::string SequenceName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return {};
    }
    const std::string file = path.substr(slash + 1);
    const size_t underscore = file.find_last_of('_');
    // Below 3 the unsigned subtraction in the return would wrap around.
    if (underscore == std::string::npos || underscore < 3) {
        return {};
    }
    // For "GT_walk01_GT.txt" the last underscore is at 9, so six characters from index 3 give
    // "walk01".
    return file.substr(3, underscore - 3);
}

}  // namespace groundtruth

namespace groundtruth {

std::string FileStem(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    // Searched in the file name alone, so a dot in a folder name cuts nothing.
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace groundtruth

namespace groundtruth {

bool AppendText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::out | std::ios::app);
    if (!out) {
        return false;
    }
    out << text;
    // Flushing first lets a failed write show in the stream state returned below.
    out.flush();
    return static_cast<bool>(out);
}

bool MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories also returns false for a folder that already exists, so the result comes
    // from this check instead.
    return std::filesystem::is_directory(path, error);
}

}  // namespace groundtruth
