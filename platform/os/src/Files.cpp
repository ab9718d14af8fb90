/*
 * Answers file and folder questions through POSIX calls and std::filesystem, reporting failures as
 * results or fallbacks. KeepAside builds on SameBytes and Sync: a copy counts only once its bytes
 * and its folder entry are flushed. ListTree checks the root and leaves the recursion to ListInto.
 * GetSpecialFolder tries the environment, then for user folders the user-dirs.dirs file, and last
 * a path under HomeDir.
 */
#include "platform/os/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace os {

MakeDirResult CreateDirectoryPath(const std::string& path) {
    if (path.empty())
        return MakeDirResult::Failed;
    if (DirectoryExists(path))
        return MakeDirResult::AlreadyExists;
    std::string partial;
    size_t pos = 0;
    // Grows the path one component at a time: "/a/b" gives an empty part, which is skipped, then
    // "/a", then "/a/b".
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        partial = path.substr(0, next);
        // EEXIST is no failure here, since parents may exist or another process may create them
        // meanwhile. It also covers a plain file of that name, which the closing DirectoryExists
        // turns into Failed.
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return MakeDirResult::Failed;
        pos = next + 1;
    }
    return DirectoryExists(path) ? MakeDirResult::Created : MakeDirResult::Failed;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

// Compares block by block. Differing read counts mean differing lengths, and two empty reads mean
// both ended, which counts as equal only if neither stream hit a read error.
bool SameBytes(const std::string& a, const std::string& b) {
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    if (!x || !y)
        return false;
    char bx[8192], by[8192];
    for (;;) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || !std::equal(bx, bx + x.gcount(), by))
            return false;
        if (x.gcount() == 0)
            return !x.bad() && !y.bad();
    }
}

// Puts a file (or a folder's entries) on the disk.
bool Sync(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

std::string KeepAside(const std::string& path) {
    // A bare file name has no parent path, yet the folder must be opened for its fsync, so "."
    // stands in.
    const std::string folder = fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().string();
    for (int n = 1; n <= 100; ++n) {
        const std::string copy = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
        std::error_code ec;
        // A name whose existence cannot be determined is passed over like a taken one.
        if (fs::exists(copy, ec) || ec) {
            // A copy of these very bytes, from an earlier read of the same damaged file, is kept
            // already.
            if (!ec && SameBytes(path, copy) && Sync(copy, O_RDONLY))
                return copy;
            continue;
        }
        // Never over an existing copy: an earlier one holds what an earlier read could not.
        const bool copied = fs::copy_file(path, copy, fs::copy_options::none, ec);
        // On the disk, name included, before the original may be replaced. A copy cut short
        // (a full disk) is no copy: it goes, and the caller keeps the file.
        if (!copied || !Sync(copy, O_RDONLY) || !Sync(folder, O_RDONLY | O_DIRECTORY)) {
            // EEXIST means someone else created the name after the check above, so that file is
            // not ours to remove.
            if (copied || ec.value() != EEXIST)
                fs::remove(copy, ec);
            return {};
        }
        return copy;
    }
    return {};
}

namespace {
// `root` stays the same through the recursion so `relative` is always measured from the listed
// folder, while `dir` descends. A folder that cannot be read adds no entries and stops nothing
// else.
void ListInto(const fs::path& root, const fs::path& dir, std::vector<DirEntry>& out, bool recursive) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
            entries.push_back(*it);
    }
    // Directory iteration has no defined order; sorting by name makes the listing repeatable.
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) {
                  return a.path().filename().string() < b.path().filename().string();
              });
    for (const auto& e : entries) {
        std::error_code sec;
        const bool isDir = e.is_directory(sec);
        DirEntry de;
        de.path = e.path().string();
        de.relative = e.path().lexically_relative(root).generic_string();
        de.isDirectory = isDir;
        de.size = isDir ? 0 : static_cast<uint64_t>(e.file_size(sec));
        // An entry whose size cannot be read, such as a dangling link, stays listed with size 0
        // instead of file_size's error value.
        if (sec)
            de.size = 0;
        out.push_back(std::move(de));
        if (isDir && recursive)
            ListInto(root, e.path(), out, recursive);
    }
}

// An empty HOME counts as unset; the password database comes next.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // Only an absolute path is accepted: a relative or empty variable yields the fallback.
    return (v && *v == '/') ? std::string(v) : fallback;
}

std::string ConfigHome() {
    return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config");
}

// A folder of the user's user-dirs.dirs ("XDG_DOCUMENTS_DIR" and so on), else $HOME/<fallback>.
std::string UserDir(const char* key, const char* fallback) {
    if (const char* v = std::getenv(key); v && *v == '/')
        return v;
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    const std::string prefix = std::string(key) + "=";
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::string value = line.substr(prefix.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Docs" becomes "/home/u/Docs"; the 5 is the length of
        // "$HOME".
        if (value.rfind("$HOME", 0) == 0)
            value = HomeDir() + value.substr(5);
        // A value that is still not absolute is ignored and the search goes on to later lines.
        if (!value.empty() && value[0] == '/')
            return value;
    }
    return HomeDir() + "/" + fallback;
}
}  // namespace

// Entries are appended; whatever `out` already holds stays.
bool ListTree(const std::string& root, std::vector<DirEntry>& out, bool recursive) {
    if (!DirectoryExists(root))
        return false;
    ListInto(fs::path(root), fs::path(root), out, recursive);
    return true;
}

std::string GetSpecialFolder(SpecialFolder which) {
    switch (which) {
    case SpecialFolder::LocalAppData:
        return EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share");
    case SpecialFolder::Documents:
        return UserDir("XDG_DOCUMENTS_DIR", "Documents");
    case SpecialFolder::Pictures:
        return UserDir("XDG_PICTURES_DIR", "Pictures");
    case SpecialFolder::Videos:
        return UserDir("XDG_VIDEOS_DIR", "Videos");
    case SpecialFolder::Config:
        return ConfigHome();
    }
    return HomeDir();
}

std::string DataPathToNative(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

}  // namespace os
