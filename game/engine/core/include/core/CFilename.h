#pragma once
// The engine's file-name value: the resolved full path, the path as the data names it
// and whether it is relative to the data directory.
#include <string>

namespace brisko {

class CFilename {
public:
    CFilename() = default;
    CFilename(std::string fullPath, std::string relativePath, bool relative)
        : m_fullPath(std::move(fullPath)), m_relativePath(std::move(relativePath)), m_relative(relative) {}

    const std::string& GetFullPath() const { return m_fullPath; }
    const std::string& GetRelativePath() const { return m_relativePath; }
    bool IsRelative() const { return m_relative; }
    void SetFullPath(std::string p) { m_fullPath = std::move(p); }
    void SetRelativePath(std::string p) { m_relativePath = std::move(p); }
    void SetRelative(bool r) { m_relative = r; }
    bool operator==(const CFilename& o) const {
        return m_fullPath == o.m_fullPath && m_relativePath == o.m_relativePath && m_relative == o.m_relative;
    }

    // The process-wide data directory (ends with a backslash).
    static const std::string& GetDataDirectory();
    static void SetDataDirectory(std::string directory);

private:
    std::string m_fullPath;
    std::string m_relativePath;
    bool m_relative = false;
};

}  // namespace brisko
