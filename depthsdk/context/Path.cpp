/*
 * Keeps a path as the text it was given and works out the resolved forms on request: aliases
 * before a colon are expanded first, then backslashes become slashes. The aliases sit in one table
 * for the whole process behind a shared lock, so a changed alias shows in the next query of a path
 * that already exists.
 */
#include "mv/Path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>

namespace MV {

Array<Path::Alias> Path::aliases_;

namespace {

// Resolution may run on several threads at once; registration takes the table alone.
std::shared_mutex& aliasLock() {
    static std::shared_mutex lock;
    return lock;
}

bool canOpenFile(const char* text) {
    if (text == nullptr || *text == '\0') {
        return false;
    }
    // Looked up, not opened: opening a FIFO or a device could block or have effects.
    struct stat info {};
    // stat follows symbolic links, so a link whose target is gone counts as missing, and a
    // directory is refused as well.
    return ::stat(text, &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace

Path::Alias::Alias() = default;

Path::Alias::Alias(const String& n, const String& p) : path(p), name(n) {}

Path::Path() = default;
Path::Path(const char* t) : text(t) {}
Path::Path(const String& t) : text(t) {}
Path::Path(const Path& other) = default;
Path::~Path() = default;

Path& Path::operator=(const char* t) {
    text = String(t);
    return *this;
}

Path& Path::operator=(const Path& other) {
    text = other.text;
    return *this;
}

void Path::setAlias(const char* name, const char* path) {
    const String n(name);
    // Held exclusively over both the search and the append, so two threads setting the same new
    // name cannot both add it.
    std::unique_lock<std::shared_mutex> guard(aliasLock());
    for (unsigned int i = 0; i < aliases_.size(); ++i) {
        if (aliases_[i].getName() == n) {
            aliases_[i].setPath(path);
            return;
        }
    }
    aliases_.pushBack(Alias(n, String(path)));
}

String Path::resolveAlias(const char* name) {
    const String n(name);
    std::shared_lock<std::shared_mutex> guard(aliasLock());
    for (unsigned int i = 0; i < aliases_.size(); ++i) {
        if (aliases_[i].getName() == n) {
            return aliases_[i].getPath();
        }
    }
    return String();
}

String Path::getPath() const {
    std::string current = text.ptr();
    // An alias met a second time would expand for ever: resolution stops there.
    std::set<std::string> used;
    // With alias A set to "/data", "A:x/y" becomes "/data/x/y". The search then starts again from
    // the front, so a replacement may itself begin with an alias.
    for (size_t colon = current.find(':'); colon != std::string::npos; colon = current.find(':')) {
        const std::string name = current.substr(0, colon);
        if (!used.insert(name).second) {
            break;
        }
        const String replacement = resolveAlias(name.c_str());
        // An unknown name and an alias set to empty text look the same here; either one leaves the
        // text as it stands, colon included.
        if (replacement.size() == 0) {
            break;
        }
        current = std::string(replacement.ptr()) + "/" + current.substr(colon + 1);
    }
    return String(current.c_str());
}

String Path::getCanonicalForm() const {
    std::string resolved = getPath().ptr();
    // Two leading backslashes, the start of a network share name, are kept; only the separators
    // after them are changed.
    const size_t start = resolved.compare(0, 2, "\\\\") == 0 ? 2 : 0;
    for (size_t i = start; i < resolved.size(); ++i) {
        if (resolved[i] == '\\') {
            resolved[i] = '/';
        }
    }
    return String(resolved.c_str());
}

String Path::getName() const {
    const std::string canonical = getCanonicalForm().ptr();
    const size_t slash = canonical.rfind('/');
    if (slash == std::string::npos) {
        return text;
    }
    return String(canonical.substr(slash).c_str());
}

String Path::getFolder() const {
    const std::string canonical = getCanonicalForm().ptr();
    const size_t slash = canonical.rfind('/');
    if (slash == std::string::npos) {
        return String();
    }
    return String(canonical.substr(0, slash).c_str());
}

bool Path::exists() const {
    const String resolved = getPath();
    return resolved.size() != 0 && canOpenFile(resolved.ptr());
}

bool Path::exists(const char* t) {
    return canOpenFile(t);
}

bool Path::exists(const String& t) {
    return canOpenFile(t.ptr());
}

bool Path::operator==(const Path& other) const {
    // Compares after alias expansion only, so "A:x" can equal "/data/x", but a backslash and a
    // slash still count as different.
    return std::strcmp(getPath().ptr(), other.getPath().ptr()) == 0;
}

}  // namespace MV
