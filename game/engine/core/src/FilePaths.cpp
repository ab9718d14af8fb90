/*
 * Builds and checks the game's backslash paths. SetPath picks a root folder by kind, joins it to
 * the path and stores both the full and the relative form in a CFilename; MakeFilename wraps it,
 * and ReplaceExtension and AssignFromParts update such names later. User folders are asked of the
 * system once per kind, then cached. The initial data directory must be set before names of that
 * kind are made, because the prefix is copied into them.
 */
#include "core/FilePaths.h"

#include <cctype>
#include <cstdio>
#include <map>

#include "platform/os/Files.h"

namespace brisko {

namespace {
// Built on first use, so static initialisers in other files may already call the accessors.
std::string& InitialDataDirectory() {
    static std::string dir;
    return dir;
}

os::SpecialFolder SystemFolderOf(int32_t kind) {
    switch (kind) {
    case kFolderLocalAppData: return os::SpecialFolder::LocalAppData;
    case kFolderVideos: return os::SpecialFolder::Videos;
    case kFolderPictures: return os::SpecialFolder::Pictures;
    default: return os::SpecialFolder::Documents;
    }
}
}  // namespace

const std::string& GetInitialDataDirectory() { return InitialDataDirectory(); }
void SetInitialDataDirectory(std::string directory) { InitialDataDirectory() = std::move(directory); }

std::string WithFinalBackslash(std::string folder) {
    for (char& c : folder)
        if (c == '/') c = '\\';
    // An empty folder would become a lone backslash, the root of the drive, so GetUserFolder tests
    // for empty first.
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

const std::string& GetUserFolder(int32_t kind) {
    // Map nodes never move, so references already returned stay valid when other kinds are added.
    static std::map<int32_t, std::string> cache;
    auto it = cache.find(kind);
    if (it != cache.end()) return it->second;
    std::string folder = os::GetSpecialFolder(SystemFolderOf(kind));
    return cache[kind] = folder.empty() ? std::string(".\\") : WithFinalBackslash(folder);
}

// SetPath's false for an unknown kind is dropped here: the caller then gets the name as
// constructed.
CFilename MakeFilename(const std::string& path, int32_t kind) {
    CFilename name;
    if (kind == kFolderAbsolute) name.SetFullPath(path);
    else SetPath(name, path, kind);
    return name;
}

bool SetPath(CFilename& name, const std::string& path, int32_t kind) {
    const std::string& data = CFilename::GetDataDirectory();
    std::string relative = path;
    std::string prefix;
    switch (kind) {
    case kFolderData: prefix = data; break;
    // The platform folder goes into the relative part too, so data directory plus relative path
    // still gives the full path.
    case kFolderPlatform: relative = GetPlatformFolderName() + path; prefix = data; break;
    case kFolderLocalCache: relative = GetLocalCacheFolderName() + path; prefix = data; break;
    case kFolderInitialData: prefix = GetInitialDataDirectory(); break;
    case kFolderLocalAppData:
    case kFolderDocuments:
    case kFolderDocuments2:
    case kFolderVideos:
    case kFolderPictures: prefix = GetUserFolder(kind); break;
    // Nothing has been stored yet, so a refused kind leaves the name as it was.
    default: return false;
    }
    name.SetFullPath(prefix + relative);
    name.SetRelativePath(relative);
    name.SetRelative(true);
    return true;
}

void ReplaceExtension(CFilename& name, const std::string& extension) {
    CPathParts parts;
    if (name.IsRelative()) {
        const std::string& data = CFilename::GetDataDirectory();
        parts.Split(name.GetFullPath(), data);
        parts.extension = extension;
        name.SetRelativePath(parts.directory + parts.baseName + "." + extension);
        // Rebuilt from the new relative path so that both forms agree: a\b.txt with "bin" gives
        // a\b.bin in each. The extension comes without its dot.
        name.SetFullPath(data + name.GetRelativePath());
    } else {
        parts.Split(name.GetFullPath(), std::string());
        parts.extension = extension;
        name.SetFullPath(parts.GetFullPath());
    }
}

void AssignFromParts(CFilename& name, const CPathParts& parts) {
    std::string joined = parts.GetFullPath();
    const std::string& data = CFilename::GetDataDirectory();
    // An exact, case-sensitive prefix test; an empty data directory matches every path.
    if (joined.compare(0, data.size(), data) == 0) {
        name.SetRelativePath(parts.directory + parts.baseName + "." + parts.extension);
        name.SetFullPath(data + name.GetRelativePath());
        name.SetRelative(true);
    } else {
        name.SetFullPath(joined);
        name.SetRelativePath(std::string());
        name.SetRelative(false);
    }
}

std::string GetBaseName(const std::string& path) {
    CPathParts parts;
    parts.Split(path, std::string());
    return parts.baseName;
}

Result CreateDirectoryPath(const std::string& path) {
    size_t colon = path.find(':');
    // Starts past the root. For C:\a\b\f.txt the colon is at 1 and the search starts at 3, so C:\a
    // and then C:\a\b are made; the text after the last backslash is taken as a file name and not
    // created.
    size_t start = colon == std::string::npos ? 1 : colon + 2;
    for (size_t pos = path.find('\\', start); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
        std::string folder = path.substr(0, pos);
        if (folder == "..") continue;
        if (os::CreateDirectoryPath(os::DataPathToNative(folder)) == os::MakeDirResult::Failed) return kGenericFailure;
    }
    return kOk;
}

bool FileExistsOnDisk(const std::string& path) {
    // A file that exists but cannot be opened for reading counts as absent.
    FILE* f = std::fopen(os::DataPathToNative(path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

bool IsValidFileName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != ' ' && c != '-' && c != '.' && c != '_') return false;
    }
    return true;
}

bool IsPlainFileName(const std::string& name) {
    // Names made only of dots, such as "..", pass the character test but mean folders.
    return IsValidFileName(name) && name.find_first_not_of('.') != std::string::npos;
}

bool IsInsideDataFolder(const std::string& name) {
    if (name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        // Compares whole components, so "a..b" passes while "a/../b" is refused.
        if (name.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace brisko
