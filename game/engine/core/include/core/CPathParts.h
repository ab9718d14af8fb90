#pragma once
// A backslash path split into root, directory (with its final backslash), base name and
// extension (without the dot).
#include <string>

namespace brisko {

class CPathParts {
public:
    // Fails, leaving every part empty, when root is not empty and path does not begin with it.
    bool Split(const std::string& path, const std::string& root);
    std::string GetFullPath() const { return root + directory + baseName + "." + extension; }
    std::string GetRelativePath() const { return directory + baseName + "." + extension; }
    std::string GetFileName() const { return baseName + "." + extension; }
    bool GoToParent();
    // root + directory + name split again, the given root staying the root.
    bool SetFromParts(const std::string& rootPart, const std::string& directoryPart, const std::string& name) {
        return Split(rootPart + directoryPart + name, rootPart);
    }
    // True when the full path opens for reading.
    bool FileExists() const;
    bool AppendDirectory(const std::string& name) {
        directory += name + "\\";
        return true;
    }

    std::string root;
    std::string directory;
    std::string baseName;
    std::string extension;
};

}  // namespace brisko
