#include "platform/os/Settings.h"

#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace os {

// File layout, one section per key:
//   [HKEY_CURRENT_USER\Software\Game]
//   "Volume"=dword:00000050
//   "Name"="text with \" and \\ escaped"
// Key paths and value names compare without regard to ASCII case, as the registry does.

namespace {

struct Value {
    std::string name;   // spelling as first written
    bool isDword = false;
    uint32_t dword = 0;
    std::string text;
    std::string asItWas;                // its line in the file
    // The lines of the values of its name before it in its section, as they were: written just
    // before it, so it is still the one read, and deleted with it.
    std::vector<std::string> before;
};

// Lines that could not be read, and comments, are written back as they were, where they were:
// after the header, after the value they followed, or last (those after a header that names no
// key or a damaged one of another key, when no damaged header of the section's own follows them).
struct Section {
    std::string key;
    size_t order = 0;                      // sections are written in file order, new ones last
    std::string headerTail;                // text after the header's "]" that is no value
    std::map<std::string, Value> values;   // by lower-case name, sorted for a stable file
    std::vector<std::string> unreadFirst;
    std::map<std::string, std::vector<std::string>> unreadAfter;   // by the value's lower-case name
    std::vector<std::string> unread;

    // Removes a value; the lines after it then follow the value (or header) before it.
    void Erase(std::map<std::string, Value>::iterator it) {
        if (auto lines = unreadAfter.find(it->first); lines != unreadAfter.end()) {
            std::vector<std::string>& to = it == values.begin() ? unreadFirst : unreadAfter[std::prev(it)->first];
            to.insert(to.end(), lines->second.begin(), lines->second.end());
            unreadAfter.erase(lines);
        }
        values.erase(it);
    }
};

// By lower-case full key; the section with the empty key holds the lines before any header.
using Store = std::map<std::string, Section>;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The section of a key, created with this spelling, after every other, when new: a value the
// program writes to a new key lands below every line of the file, unread ones included.
Section& SectionOf(Store& store, const std::string& key) {
    auto [it, added] = store.try_emplace(Lower(key));
    if (added) {
        it->second.key = key;
        it->second.order = store.size();
    }
    return it->second;
}

bool ValidHive(const std::string& hive) {
    static const char* const hives[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT",
                                        "HKEY_USERS"};
    return std::any_of(std::begin(hives), std::end(hives), [&](const char* h) { return hive == h; });
}

std::string FullKey(const std::string& hive, const std::string& key) {
    std::string k = key;
    while (!k.empty() && k.front() == '\\')
        k.erase(k.begin());
    while (!k.empty() && k.back() == '\\')
        k.pop_back();
    return k.empty() ? hive : hive + "\\" + k;
}

std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool Unquote(const std::string& s, size_t& pos, std::string& out) {
    if (pos >= s.size() || s[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\' && pos + 1 < s.size()) {
            char n = s[++pos];
            out += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return false;
}

bool Blank(const std::string& s, size_t from) {
    return s.find_first_not_of(" \t", from) == std::string::npos;
}

// Whether a line starts as a value does, with a quoted name and its "=": such a line, cut or
// damaged, is never a header, whatever key path its text holds.
bool ValueLine(const std::string& line) {
    size_t pos = 0;
    std::string name;
    return Unquote(line, pos, name) && pos < line.size() && line[pos] == '=';
}

bool Comment(const std::string& text) {
    return text[0] == ';' || text[0] == '#';
}

// Splits a header line ("[" first) into the key it names, empty when it names none, and the text
// after its "]". A header cut before its "]" still names the key it spells, so the values under
// it keep their section. The header ends at the first "]" that a value line or a comment follows
// (a header joined to its first value, whole or cut, or to a comment, whatever "]" they hold),
// else at the last one.
std::string HeaderKey(const std::string& line, std::string& rest) {
    size_t close = line.rfind(']');
    for (size_t at = line.find(']'); at < close; at = line.find(']', at + 1)) {
        const size_t start = line.find_first_not_of(" \t", at + 1);
        if (start != std::string::npos && (Comment(line.substr(start)) || ValueLine(line.substr(start)))) {
            close = at;
            break;
        }
    }
    rest = close == std::string::npos ? std::string() : line.substr(close + 1);
    std::string key = close == std::string::npos ? line.substr(1) : line.substr(1, close - 1);
    while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back())))
        key.pop_back();
    // No key the program writes starts with a blank or a '[': those after the header's '[' are
    // none of the key.
    key.erase(key.begin(),
              std::find_if(key.begin(), key.end(), [](unsigned char c) { return c != '[' && !std::isspace(c); }));
    return key;
}

// Reads one value line; false when the line is no value the store can read.
bool ParseValue(const std::string& line, Value& v) {
    size_t pos = 0;
    if (!Unquote(line, pos, v.name) || pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    if (line.compare(pos, 6, "dword:") == 0) {
        const std::string hex = line.substr(pos + 6);
        if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        v.isDword = true;
        v.dword = static_cast<uint32_t>(std::strtoul(hex.c_str(), nullptr, 16));
        return true;
    }
    return Unquote(line, pos, v.text) && pos == line.size();
}

// Whether a line (blanks before it dropped, no '[' first) is a header with something before its
// '[' (a stray byte, a byte-order mark inside the file): a hive's name, in any case as keys
// compare, after a '[' that no "=" comes before. A line starting with a quote (a value, whole or
// cut, whatever its name holds) and a comment (a header put out of use among them) are none.
bool DamagedHeader(const std::string& text) {
    if (text[0] == '"' || Comment(text))
        return false;
    const size_t hive = Lower(text).find("[hkey_");
    return hive != std::string::npos && text.rfind('=', hive) == std::string::npos;
}

// A damaged line costs only itself: it is kept, as it was, with the section it stands in, so a
// rewrite of the store leaves it in the file and the values around it stay readable.
Store Parse(std::istream& in) {
    Store store;
    Section* current = &SectionOf(store, "");
    std::string line;
    // After a header that names no key, or a damaged one of another key, the lines up to the
    // next header the store reads belong to no section it knows: they are kept, in order, last in
    // the section they stand in, so no value it sorts after them is hidden by them.
    bool keyless = false;
    // Where those lines start among the section's last ones.
    size_t keylessFrom = 0;
    const auto startKeyless = [&] {
        if (!keyless)
            keylessFrom = current->unread.size();
        keyless = true;
    };
    // Where the current section's next unread line goes: after its header or its last value.
    std::vector<std::string>* unreadHere = nullptr;
    // A line kept as it was, where it stands.
    auto keep = [&](const std::string& asItWas) {
        (keyless || current->key.empty() ? current->unread : *unreadHere).push_back(asItWas);
    };
    // A value line of the current section, or a line kept as it was.
    auto take = [&](const std::string& text, const std::string& asItWas) {
        Value v;
        if (keyless || current->key.empty() || !ParseValue(text, v)) {
            keep(asItWas);
        } else {
            const std::string name = Lower(v.name);
            v.asItWas = asItWas;
            auto [it, added] = current->values.try_emplace(name);
            if (!added) {
                v.before = std::move(it->second.before);
                v.before.push_back(it->second.asItWas);
            }
            it->second = std::move(v);
            unreadHere = &current->unreadAfter[name];
        }
    };
    for (bool first = true; std::getline(in, line);) {
        // "\r\n" line ends, also "\r\r\n" (a file converted twice): a rewrite ends every line in "\n".
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The byte-order mark some editors put before the first line, or two in a file converted
        // twice. A rewrite drops empty lines, so the first that is not empty is the first line.
        while (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0)
            line.erase(0, 3);
        if (line.empty())
            continue;
        first = false;
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) {
            keep(line);
            continue;
        }
        const std::string text = line.substr(start);
        if (text[0] == '[') {
            std::string rest;
            std::string key = HeaderKey(text, rest);
            if (key.empty()) {
                startKeyless();
                current->unread.push_back(line);
                continue;
            }
            keyless = false;
            Section& sec = SectionOf(store, key);
            current = &sec;
            unreadHere = &sec.unreadFirst;
            // Text after the "]" is the section's first value, or stays on the header's line
            // (a comment); a second header of the section keeps its own as an unread line.
            if (Blank(rest, 0))
                continue;
            const std::string value = rest.substr(rest.find_first_not_of(" \t"));
            Value v;
            if (ParseValue(value, v) || !sec.headerTail.empty())
                take(value, value);
            else
                sec.headerTail = rest;
            continue;
        }
        // The values under a damaged header are none of the section before, so they stay
        // unread, as after a header that names no key; under one that names the section it
        // stands in, they are that section's still, and the unread lines before it stay where
        // they stood, after the value or header they followed, since it opens the section again.
        if (DamagedHeader(text)) {
            std::string rest;
            if (!current->key.empty() &&
                Lower(HeaderKey(text.substr(Lower(text).find("[hkey_")), rest)) == Lower(current->key)) {
                if (keyless) {
                    const auto from = current->unread.begin() + static_cast<std::ptrdiff_t>(keylessFrom);
                    unreadHere->insert(unreadHere->end(), from, current->unread.end());
                    current->unread.erase(from, current->unread.end());
                }
                keyless = false;
            } else {
                startKeyless();
            }
            keep(line);
            continue;
        }
        // A comment is the user's, kept where it stands.
        if (Comment(text))
            keep(line);
        else
            take(text, line);
    }
    return store;
}

// A missing store is an empty one; a store that exists but cannot be read is a failure, so
// the next write does not replace the user's values with nothing.
bool Load(const std::string& path, Store& store) {
    store.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT;
    std::string data;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        data.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    std::istringstream in(data);
    store = Parse(in);
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string Format(const Store& store) {
    std::vector<const Section*> sections;
    for (const auto& [lk, sec] : store)
        sections.push_back(&sec);
    std::sort(sections.begin(), sections.end(), [](const Section* a, const Section* b) { return a->order < b->order; });
    std::ostringstream out;
    for (const Section* s : sections) {
        const Section& sec = *s;
        const auto unread = [&](const std::vector<std::string>& lines) {
            for (const std::string& line : lines)
                out << line << '\n';
        };
        if (!sec.key.empty())
            out << '[' << sec.key << ']' << sec.headerTail << '\n';
        unread(sec.unreadFirst);
        for (const auto& [ln, v] : sec.values) {
            unread(v.before);
            out << Quote(v.name) << '=';
            if (v.isDword) {
                char buf[16];
                std::snprintf(buf, sizeof buf, "dword:%08x", v.dword);
                out << buf;
            } else {
                out << Quote(v.text);
            }
            out << '\n';
            if (auto lines = sec.unreadAfter.find(ln); lines != sec.unreadAfter.end())
                unread(lines->second);
        }
        unread(sec.unread);
        if (!sec.key.empty() || !sec.unread.empty())
            out << '\n';
    }
    return out.str();
}

bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file through a temporary file in the same folder: a crash at any point
// leaves either the old store or the new one.
bool Save(const std::string& path, const Store& store) {
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, Format(store)) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    int dfd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// The file a symbolic link (or chain of them) ends at, so a write replaces the target and
// keeps the link. A path that is no link is its own target.
std::string LinkTarget(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        char buf[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            break;
        const std::string target(buf, static_cast<size_t>(n));
        path = (!target.empty() && target[0] == '/') ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// Removes temporary files (`<store>.tmp.<pid>`) left by writers that were killed before
// their rename; those of running processes stay.
void RemoveStaleTemporaries(const std::string& path) {
    const std::string dir = FolderOf(path);
    const size_t slash = path.rfind('/');
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr)
        return;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(digits));
        if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
            ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(d);
}

// Serialises writers across processes for one read-modify-write. The lock file lives only
// while a writer holds it: the holder removes it before unlocking, and a writer that locked a
// file someone removed meanwhile (it no longer is the file at the path) opens the path again.
class WriterLock {
public:
    explicit WriterLock(const std::string& path) : m_lockPath(path + ".lock") {
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash > 0)
            CreateDirectoryPath(path.substr(0, slash));
        for (;;) {
            m_fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (m_fd < 0)
                return;
            int r;
            do
                r = ::flock(m_fd, LOCK_EX);
            while (r != 0 && errno == EINTR);
            const Held held = r == 0 ? Check() : Held::Failed;
            if (held == Held::Yes)
                break;
            ::close(m_fd);
            m_fd = -1;
            if (held == Held::Failed)
                return;
        }
        RemoveStaleTemporaries(path);
    }
    ~WriterLock() {
        if (m_fd >= 0) {
            ::unlink(m_lockPath.c_str());
            ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    bool Ok() const { return m_fd >= 0; }

private:
    enum class Held { Yes, Removed, Failed };
    // Whether the locked file is still the one at the lock path.
    Held Check() const {
        struct stat held {}, current {};
        if (::fstat(m_fd, &held) != 0)
            return Held::Failed;
        if (::stat(m_lockPath.c_str(), &current) != 0)
            return errno == ENOENT ? Held::Removed : Held::Failed;
        return held.st_dev == current.st_dev && held.st_ino == current.st_ino ? Held::Yes : Held::Removed;
    }

    std::string m_lockPath;
    int m_fd = -1;
};

template <class Fn>
SettingResult Modify(const std::string& storePath, Fn&& change) {
    const std::string path = LinkTarget(storePath);
    WriterLock lock(path);
    if (!lock.Ok())
        return SettingResult::Failed;
    Store store;
    if (!Load(path, store))
        return SettingResult::Failed;
    const SettingResult r = change(store);
    if (r != SettingResult::Ok)
        return r;
    return Save(path, store) ? SettingResult::Ok : SettingResult::Failed;
}

const Value* Find(const Store& store, const std::string& full, const std::string& name) {
    auto sec = store.find(Lower(full));
    if (sec == store.end())
        return nullptr;
    auto v = sec->second.values.find(Lower(name));
    return v == sec->second.values.end() ? nullptr : &v->second;
}

}  // namespace

SettingsStore::SettingsStore(std::string path) : m_path(path.empty() ? DefaultPath() : std::move(path)) {}

std::string SettingsStore::DefaultPath() {
    if (const char* p = std::getenv("BRISKO_SETTINGS_FILE"); p && *p)
        return p;
    return GetSpecialFolder(SpecialFolder::Config) + "/brisko/settings.ini";
}

SettingResult SettingsStore::ReadDword(const std::string& hive, const std::string& key,
                                       const std::string& name, uint32_t& out) const {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    Store store;
    if (!Load(m_path, store))
        return SettingResult::Failed;
    const Value* v = Find(store, FullKey(hive, key), name);
    if (!v)
        return SettingResult::NotFound;
    if (!v->isDword)
        return SettingResult::Failed;
    out = v->dword;
    return SettingResult::Ok;
}

SettingResult SettingsStore::ReadString(const std::string& hive, const std::string& key,
                                        const std::string& name, std::string& out) const {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    Store store;
    if (!Load(m_path, store))
        return SettingResult::Failed;
    const Value* v = Find(store, FullKey(hive, key), name);
    if (!v)
        return SettingResult::NotFound;
    if (v->isDword)
        return SettingResult::Failed;
    out = v->text;
    return SettingResult::Ok;
}

namespace {
// The value `name` under the key, created with these spellings when new.
Value& Slot(Store& store, const std::string& full, const std::string& name) {
    Section& sec = SectionOf(store, full);
    Value& v = sec.values[Lower(name)];
    if (v.name.empty())
        v.name = name;
    return v;
}
}  // namespace

SettingResult SettingsStore::WriteDword(const std::string& hive, const std::string& key,
                                        const std::string& name, uint32_t value) {
    return WriteDwords(hive, key, {{name, value}});
}

SettingResult SettingsStore::WriteDwords(const std::string& hive, const std::string& key,
                                         const std::vector<std::pair<std::string, uint32_t>>& values) {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    return Modify(m_path, [&](Store& store) {
        const std::string full = FullKey(hive, key);
        for (const auto& [name, value] : values) {
            Value& v = Slot(store, full, name);
            v.isDword = true;
            v.dword = value;
            v.text.clear();
        }
        return SettingResult::Ok;
    });
}

SettingResult SettingsStore::WriteString(const std::string& hive, const std::string& key,
                                         const std::string& name, const std::string& value) {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    return Modify(m_path, [&](Store& store) {
        Value& v = Slot(store, FullKey(hive, key), name);
        v.isDword = false;
        v.dword = 0;
        v.text = value;
        return SettingResult::Ok;
    });
}

SettingResult SettingsStore::DeleteValue(const std::string& hive, const std::string& key,
                                         const std::string& name) {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    return Modify(m_path, [&](Store& store) {
        auto sec = store.find(Lower(FullKey(hive, key)));
        if (sec == store.end())
            return SettingResult::NotFound;
        auto v = sec->second.values.find(Lower(name));
        if (v == sec->second.values.end())
            return SettingResult::NotFound;
        sec->second.Erase(v);
        return SettingResult::Ok;
    });
}

SettingResult SettingsStore::KeyExists(const std::string& hive, const std::string& key) const {
    if (!ValidHive(hive))
        return SettingResult::Failed;
    Store store;
    if (!Load(m_path, store))
        return SettingResult::Failed;
    const std::string full = Lower(FullKey(hive, key));
    for (const auto& [k, sec] : store)
        if (k == full || k.rfind(full + "\\", 0) == 0)
            return SettingResult::Ok;
    return SettingResult::NotFound;
}

}  // namespace os
