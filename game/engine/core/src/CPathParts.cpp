/*
 * Cuts a backslash-separated path into root, directory, base name and extension, and can then
 * shorten the directory one level at a time. A directory keeps its trailing backslash.
 */
#include "core/CPathParts.h"

#include "core/FilePaths.h"

namespace brisko {

bool CPathParts::Split(const std::string& path, const std::string& rootPrefix) {
    root.clear();
    directory.clear();
    baseName.clear();
    extension.clear();
    // With root "data\", the path "data\maps\a.bin" gives "maps\", "a" and "bin". On a mismatch
    // all four parts stay empty.
    if (!rootPrefix.empty() && path.compare(0, rootPrefix.size(), rootPrefix) != 0) return false;
    root = rootPrefix;

    size_t dot = path.rfind('.');
    size_t slash = path.rfind('\\');
    // A dot inside a directory name is no extension.
    if (dot != std::string::npos && slash != std::string::npos && dot < slash) dot = std::string::npos;
    size_t nameEnd = path.size();
    // A trailing dot gives no extension and stays in the name: "name." is all base name.
    if (dot != std::string::npos && dot + 1 < path.size()) {
        extension = path.substr(dot + 1);
        nameEnd = dot;
    }
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (nameStart < rootPrefix.size()) nameStart = rootPrefix.size();
    if (nameEnd > nameStart) baseName = path.substr(nameStart, nameEnd - nameStart);
    if (slash != std::string::npos && slash + 1 > rootPrefix.size()) {
        std::string dir = path.substr(rootPrefix.size(), slash + 1 - rootPrefix.size());
        if (dir.size() > 1) directory = dir;
    }
    // Without a given root the whole directory becomes the root, so GoToParent then has nothing to
    // remove.
    if (root.empty()) {
        root = directory;
        directory.clear();
    }
    return true;
}

bool CPathParts::GoToParent() {
    if (directory.empty()) return false;
    // Starting at size - 2 skips the trailing backslash: "a\b\" is cut to "a\", and "a\" to
    // nothing.
    size_t cut = directory.size() >= 2 ? directory.rfind('\\', directory.size() - 2) : std::string::npos;
    directory = cut == std::string::npos ? std::string() : directory.substr(0, cut + 1);
    return true;
}

bool CPathParts::FileExists() const { return FileExistsOnDisk(GetFullPath()); }

}  // namespace brisko
