#include "core/CDirectoryBrowsing.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>

#include "core/PropertyRegistration.h"
#include "platform/os/Files.h"

namespace brisko {

namespace {
// 100 ns units, as the directory search reports times.
int64_t Ticks(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 10000000 + t.tv_nsec / 100; }

CDirectoryBrowsing::Entry MakeEntry(const std::string& nativePath, const std::string& name, bool directory) {
    CDirectoryBrowsing::Entry e;
    e.name = name;
    e.attributes = directory ? CDirectoryBrowsing::kDirectory : CDirectoryBrowsing::kArchive;
    struct stat st {};
    if (::stat(nativePath.c_str(), &st) == 0) {
        e.size = directory ? 0 : static_cast<int64_t>(st.st_size);
        e.lastWriteTime = Ticks(st.st_mtim);
        e.lastAccessTime = Ticks(st.st_atim);
        e.creationTime = Ticks(st.st_ctim);
        if (!(st.st_mode & S_IWUSR)) e.attributes |= CDirectoryBrowsing::kReadOnly;
    }
    return e;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ExtensionOf(const std::string& name) {
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// The folder's own entries, hidden ones left out.
std::vector<os::DirEntry> ListFolder(const std::string& folder) {
    std::vector<os::DirEntry> out;
    os::ListTree(os::DataPathToNative(folder), out, false);
    return out;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CDirectoryBrowsing, CBaseClass, true)
void CDirectoryBrowsing::RegisterProperties(CClassInfo* ci) {
    using C = CDirectoryBrowsing;
    RegisterValueProperty<bool, C>(ci, "DirectoriesFirst", &C::GetDirectoriesFirst, nullptr, &C::SetDirectoriesFirst,
                                   false);
    RegisterValueProperty<bool, C>(ci, "Descending", &C::GetDescending, nullptr, &C::SetDescending, false);
    RegisterValueProperty<int32_t, C>(ci, "SortKey", &C::GetSortKey, nullptr, &C::SetSortKey, 0);
    RegisterValueProperty<bool, C>(ci, "KeepCurrentDirectory", &C::GetKeepCurrentDirectory, nullptr,
                                   &C::SetKeepCurrentDirectory, false);
    RegisterValueProperty<bool, C>(ci, "KeepParentDirectory", &C::GetKeepParentDirectory, nullptr,
                                   &C::SetKeepParentDirectory, false);
}

bool CDirectoryBrowsing::ComesBefore(const Entry& first, const Entry& second) const {
    if (m_directoriesFirst && first.IsDirectory() != second.IsDirectory()) return first.IsDirectory();
    const Entry& a = m_descending ? second : first;
    const Entry& b = m_descending ? first : second;
    switch (m_sortKey) {
    case kBySize: return a.size < b.size;
    case kByTime: return a.lastWriteTime < b.lastWriteTime;
    case kByExtension: {
        size_t da = a.name.find('.'), db = b.name.find('.');
        if (da == std::string::npos || db == std::string::npos) return da == std::string::npos && db != std::string::npos;
        return a.name.compare(da + 1, std::string::npos, b.name, db + 1, std::string::npos) < 0;
    }
    default: return a.name < b.name;
    }
}

void CDirectoryBrowsing::Browse(const std::string& folder, const std::string& filter) {
    Clear();
    if (m_keepCurrent) m_entries.push_back(MakeEntry(os::DataPathToNative(folder + "."), ".", true));
    if (m_keepParent) m_entries.push_back(MakeEntry(os::DataPathToNative(folder + ".."), "..", true));
    for (const os::DirEntry& d : ListFolder(folder)) m_entries.push_back(MakeEntry(d.path, d.relative, d.isDirectory));
    if (!filter.empty() && filter != "*") {
        const std::string wanted = Lower(filter);
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                       [&](const Entry& e) {
                                           return !e.IsDirectory() && Lower(ExtensionOf(e.name)) != wanted;
                                       }),
                        m_entries.end());
    }
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [this](const Entry& a, const Entry& b) { return ComesBefore(a, b); });
}

void CDirectoryBrowsing::ListTree(const std::string& root, const std::string& subfolder, const AcceptTest& accept) {
    for (const os::DirEntry& d : ListFolder(root + subfolder)) {
        if (d.isDirectory) {
            ListTree(root, subfolder + d.relative + "\\", accept);
            continue;
        }
        Entry e = MakeEntry(d.path, d.relative, false);
        e.relativePath = subfolder + d.relative;
        if (!accept || accept(e)) m_entries.push_back(std::move(e));
    }
}

}  // namespace brisko
