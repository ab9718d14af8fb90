#pragma once
// Lists one folder (sorted, for file dialogs) or a whole tree (unsorted, depth first).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"

namespace brisko {

class CDirectoryBrowsing : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CDirectoryBrowsing, CBaseClass)
public:
    enum Attribute : uint32_t { kReadOnly = 1, kHidden = 2, kSystem = 4, kDirectory = 16, kArchive = 32 };
    enum SortKey : int32_t { kByName = 0, kBySize = 1, kByExtension = 2, kByTime = 3 };
    struct Entry {
        uint32_t attributes = 0;
        int64_t creationTime = 0;
        int64_t lastAccessTime = 0;
        int64_t lastWriteTime = 0;
        int64_t size = 0;
        std::string name;
        std::string relativePath;   // filled by ListTree
        bool IsDirectory() const { return (attributes & kDirectory) != 0; }
    };
    using AcceptTest = std::function<bool(const Entry&)>;

    CDirectoryBrowsing() { BRISKO_CONSTRUCT_CLASS(); }

    // folder ends with a backslash. A filter other than "" or "*" keeps directories and
    // the files whose extension matches it, case ignored.
    void Browse(const std::string& folder, const std::string& filter);
    void ListTree(const std::string& root, const std::string& subfolder, const AcceptTest& accept = {});
    void Clear() {
        m_entries.clear();
        m_selected = -1;
    }
    // The strict order Browse sorts by.
    bool ComesBefore(const Entry& a, const Entry& b) const;

    const std::vector<Entry>& GetEntries() const { return m_entries; }
    int32_t GetSelectedIndex() const { return m_selected; }
    void SetSelectedIndex(int32_t i) { m_selected = i; }

    bool GetDirectoriesFirst() const { return m_directoriesFirst; }
    void SetDirectoriesFirst(bool v) { m_directoriesFirst = v; }
    bool GetDescending() const { return m_descending; }
    void SetDescending(bool v) { m_descending = v; }
    int32_t GetSortKey() const { return m_sortKey; }
    void SetSortKey(int32_t v) { m_sortKey = v; }
    bool GetKeepCurrentDirectory() const { return m_keepCurrent; }
    void SetKeepCurrentDirectory(bool v) { m_keepCurrent = v; }
    bool GetKeepParentDirectory() const { return m_keepParent; }
    void SetKeepParentDirectory(bool v) { m_keepParent = v; }

private:
    std::vector<Entry> m_entries;
    int32_t m_selected = -1;
    bool m_directoriesFirst = false;
    bool m_descending = false;
    int32_t m_sortKey = kByName;
    bool m_keepCurrent = false;
    bool m_keepParent = false;
};

}  // namespace brisko
