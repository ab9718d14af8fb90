#pragma once
// A set of packages loaded and unloaded together; unloads only the ones it loaded.
#include <cstdint>
#include <vector>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

class CPackageList : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPackageList, CBaseClass)
public:
    // 1 loaded by someone else, 2 loaded by this list, 3 unloaded again, 4 left loaded.
    enum EntryState : int32_t { kAlreadyLoaded = 1, kLoadedHere = 2, kUnloaded = 3, kLeftLoaded = 4 };
    struct Entry {
        CFilename filename;
        EntryState state = kAlreadyLoaded;
    };

    CPackageList() { BRISKO_CONSTRUCT_CLASS(); }

    void LoadPackages();
    void UnloadPackages();
    bool IsLoaded() const { return m_loaded; }
    const std::vector<Entry>& GetEntries() const { return m_entries; }

    int32_t GetFilenameCount() const { return static_cast<int32_t>(m_filenames.size()); }
    CFilename GetFilenameAt(int32_t i) const { return m_filenames[static_cast<size_t>(i)]; }
    void AddFilename(CFilename f) { m_filenames.push_back(std::move(f)); }
    void SetFilenameAt(int32_t i, CFilename f) { m_filenames[static_cast<size_t>(i)] = std::move(f); }
    void RemoveFilenameAt(int32_t i) { m_filenames.erase(m_filenames.begin() + i); }
    void ClearFilenames() { m_filenames.clear(); }

private:
    std::vector<CFilename> m_filenames;
    std::vector<Entry> m_entries;
    bool m_loaded = false;
};

}  // namespace brisko
