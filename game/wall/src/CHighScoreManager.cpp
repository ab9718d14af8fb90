/*
 * Keeps the best scores of each level in memory and stores them in a compact binary file. Load
 * reads through the mounted archives or the disk, parses the bytes into entries and decides
 * whether the file may be overwritten. GetEntry hands out an entry for callers to change, and Save
 * serializes them all, goes through a temporary file and swaps it in. The flag m_keepFile links
 * the two: when Load could neither read nor set aside an existing file, Save refuses to touch it.
 */
#include "wall/CHighScoreManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/ReportingHooks.h"
#include "platform/os/Files.h"

namespace brisko {

namespace {
CHighScoreManager* g_highScoreManager = nullptr;
constexpr uint8_t kNameEnd = '#';

// Low byte first on any host. The bytes are widened to unsigned before shifting, so the top one
// cannot shift into a sign bit.
int32_t ReadInt32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}
// Counterpart of ReadInt32: 258 is written as the bytes 2, 1, 0, 0.
void WriteInt32(std::vector<uint8_t>& out, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(u >> shift));
}
}  // namespace

// A record is two scores of four bytes, each followed by a step byte, then a versus byte and the
// level name up to "#". Good records are appended to out even when others are left out; the return
// value is true only if nothing was. leftOut is optional and ends up empty after a full read.
bool ParseHighScores(const uint8_t* data, size_t size, std::vector<SHighScoreEntry>& out, std::string* leftOut) {
    size_t pos = 0;
    bool longName = false, cut = false;
    while (pos < size) {
        if (size - pos < kHighScoreFixedBytes) {
            cut = true;   // cut short in its fixed fields: those bytes are no record
            break;
        }
        const uint8_t* p = data + pos;
        SHighScoreEntry e;
        e.LeftBestScore = ReadInt32(p);
        e.LeftBestStep = p[4];
        e.RightBestScore = ReadInt32(p + 5);
        e.RightBestStep = p[9];
        e.IsVersus = p[10];
        pos += kHighScoreFixedBytes;
        // The end of the data also ends a name, so a last record without its "#" is still
        // accepted.
        const size_t start = pos;
        while (pos < size && data[pos] != kNameEnd) ++pos;
        // The length is checked before the copy, so an overlong name is never stored.
        const bool tooLong = pos - start > kHighScoreMaxNameLength;
        if (!tooLong) e.LevelName.assign(reinterpret_cast<const char*>(data + start), pos - start);
        if (pos < size) ++pos;   // the "#"
        // A name too long is left out; the next record starts after its "#".
        if (tooLong)
            longName = true;
        else
            out.push_back(std::move(e));
    }
    if (leftOut) {
        leftOut->clear();
        if (longName) *leftOut = "a record whose level name is too long";
        if (cut) {
            if (!leftOut->empty()) *leftOut += " and ";
            *leftOut += "the last " + std::to_string(size - pos) + " bytes, a record cut short";
        }
    }
    return !longName && !cut;
}

std::vector<uint8_t> SerializeHighScores(const std::vector<const SHighScoreEntry*>& entries, int32_t* skipped) {
    std::vector<uint8_t> out;
    int32_t dropped = 0;
    for (const SHighScoreEntry* e : entries) {
        // A "#" inside a name would end it early on reading, and the rest would be taken for the
        // next record's scores. Such an entry is dropped and counted.
        if (e->LevelName.find(static_cast<char>(kNameEnd)) != std::string::npos) {
            ++dropped;
            continue;
        }
        WriteInt32(out, e->LeftBestScore);
        out.push_back(e->LeftBestStep);
        WriteInt32(out, e->RightBestScore);
        out.push_back(e->RightBestStep);
        out.push_back(e->IsVersus);
        out.insert(out.end(), e->LevelName.begin(), e->LevelName.end());
        out.push_back(kNameEnd);
    }
    if (skipped) *skipped = dropped;
    return out;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CHighScoreManager, CBaseClass, true, &CHighScoreManager::CreateInstance)
CBaseClass* CHighScoreManager::CreateInstance() {
    if (g_highScoreManager) return g_highScoreManager;
    g_highScoreManager = new CHighScoreManager();
    CObjectRegistry::Get()->AddLiveObject(g_highScoreManager);
    return g_highScoreManager;
}

CHighScoreManager* CHighScoreManager::GetInstance() { return static_cast<CHighScoreManager*>(CreateInstance()); }

void CHighScoreManager::RegisterProperties(CClassInfo*) {}

CHighScoreManager::CHighScoreManager() { BRISKO_CONSTRUCT_CLASS(); }

CHighScoreManager::~CHighScoreManager() {
    if (g_highScoreManager == this) g_highScoreManager = nullptr;
}

Result CHighScoreManager::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Reserves capacity only; the list can grow beyond it.
    m_entries.reserve(36);
    return kOk;
}

Result CHighScoreManager::Uninitialize() {
    m_entries.clear();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

std::string CHighScoreManager::FilePath() {
    std::string folder = os::GetSpecialFolder(os::SpecialFolder::LocalAppData);
    // Without a known application data folder the path becomes relative to the working directory.
    if (folder.empty()) folder = ".";
    return folder + "/Morvane Studios/Brisko/HighScore.bin";
}

void CHighScoreManager::Load() {
    m_keepFile = false;
    // Through the file system: the mounted archives first, then the disk.
    const std::string path = FilePath();
    CFileSystem* files = CFileSystem::Get();
    std::unique_ptr<IDataStream> in = files->OpenFromPackedStorages(CFilename(path, path, false), true);
    int openError = 0;
    if (!in) {
        // Cleared first so that the code copied below stems from this attempt and not from an
        // earlier failure.
        errno = 0;
        in = files->OpenDiskFile(path, true);
        openError = errno;
    }
    void* data = nullptr;
    size_t size = 0;
    if (!in || Failed(in->ReadAll(data, size))) {
        // A file that is there but cannot be read is never replaced by what this session records.
        std::error_code ec;
        // A missing file is the normal case before the first save and passes silently. The link
        // itself is examined, not its target, so a link pointing nowhere counts as a file that is
        // there.
        if (in || std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
            m_keepFile = true;
            std::string why = in ? "it cannot be read" : "it cannot be opened";
            if (!in && openError != 0) why += std::string(" (") + std::strerror(openError) + ")";
            Warn((path + " holds the high scores, but " + why + ": it is not replaced, and the scores of this "
                  "session are not saved").c_str());
        }
        return;
    }
    std::vector<SHighScoreEntry> read;
    std::string leftOut;
    const bool whole = ParseHighScores(static_cast<const uint8_t*>(data), size, read, &leftOut);
    // The names have been copied into the entries by now, so the buffer can go back to the stream
    // that supplied it.
    in->FreeData(data);
    // A file read only in part is copied aside before a save can replace it, and the start-up
    // warnings say so once, naming both files.
    if (!whole) {
        std::string text = path + " is read in part: " + leftOut + " is left out";
        // Data from a mounted archive may have no file on disk, and then there is nothing to set
        // aside or protect.
        if (os::FileExists(path)) {
            const std::string kept = os::KeepAside(path);
            m_keepFile = kept.empty();
            text += kept.empty() ? "; the file cannot be kept aside, so it is not replaced"
                                 : "; the file as it was is kept as " + kept;
        }
        Warn(text.c_str());
    }
    // Entries are added after those already held, and GetEntry returns the first match, so the
    // earlier of two entries with the same name wins.
    for (SHighScoreEntry& e : read) m_entries.push_back(std::make_unique<SHighScoreEntry>(std::move(e)));
}

bool CHighScoreManager::Save() {
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::vector<const SHighScoreEntry*> list;
    for (const auto& e : m_entries) list.push_back(e.get());
    int32_t skipped = 0;
    const std::vector<uint8_t> bytes = SerializeHighScores(list, &skipped);
    // Given before the keep-file test, so the warning appears even when nothing will be written.
    if (skipped > 0) Warn("A level name holding \"#\" is not written to HighScore.bin");
    if (m_keepFile) return false;
    // The scores go to a temporary file first, so a failed write leaves the existing file as it
    // was.
    const std::string temporary = path.string() + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before ok in this line and the next, so the stream is flushed and closed
    // even after a failed write.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok) {
        // Reached only when every byte was written and the file closed without error.
        std::filesystem::rename(temporary, path, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

// Never returns null: an unknown level gets a new entry, which the next Save will write. The
// entries are held by pointer, so the address stays valid while the list grows, until Uninitialize
// clears it.
SHighScoreEntry* CHighScoreManager::GetEntry(const std::string& levelName) {
    for (const auto& e : m_entries)
        if (e->LevelName == levelName) return e.get();
    m_entries.push_back(std::make_unique<SHighScoreEntry>());
    m_entries.back()->LevelName = levelName;
    return m_entries.back().get();
}

}  // namespace brisko
