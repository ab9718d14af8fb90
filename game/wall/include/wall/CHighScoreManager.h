#pragma once
// Best results per level, kept in "HighScore.bin" under the local application-data folder.
// Single instance.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/ClassMacros.h"

namespace brisko {

struct SHighScoreEntry {
    std::string LevelName;
    int32_t LeftBestScore = 0;
    int32_t RightBestScore = 0;
    uint8_t LeftBestStep = 0;
    uint8_t RightBestStep = 0;
    uint8_t IsVersus = 0;
};

// Longest level name the reader accepts; the record of a longer one is left out.
constexpr size_t kHighScoreMaxNameLength = 4096;
constexpr size_t kHighScoreFixedBytes = 11;

// Appends the records of a file's bytes. A name ended by the end of the data stays. A record
// whose name is too long is left out and the reading goes on after its "#"; bytes at the end too
// few for a record's fixed fields are left out. False when anything was left out; leftOut then
// says what.
bool ParseHighScores(const uint8_t* data, size_t size, std::vector<SHighScoreEntry>& out,
                     std::string* leftOut = nullptr);
// The file's bytes of the records; records whose name holds "#" are left out (and counted).
std::vector<uint8_t> SerializeHighScores(const std::vector<const SHighScoreEntry*>& entries, int32_t* skipped);

class CHighScoreManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CHighScoreManager, CBaseClass)
public:
    static CHighScoreManager* GetInstance();
    CHighScoreManager();
    ~CHighScoreManager() override;

    Result Initialize() override;
    Result Uninitialize() override;

    // "<local application data>/Morvane Studios/Brisko/HighScore.bin".
    static std::string FilePath();
    void Load();
    // Writes the whole list through a temporary file that replaces the old one only when every
    // write succeeded; false when the file was kept. A file that Load read only in part was
    // copied aside there; when it could not be, it is never replaced, nor is a file that Load
    // found but could not open or read.
    bool Save();
    // The first record of the name (case-sensitive), created with zeros when there is none.
    SHighScoreEntry* GetEntry(const std::string& levelName);

    size_t GetEntryCount() const { return m_entries.size(); }
    SHighScoreEntry* GetEntryAt(size_t index) const { return m_entries[index].get(); }

private:
    std::vector<std::unique_ptr<SHighScoreEntry>> m_entries;
    bool m_keepFile = false;   // unreadable, or read in part and not copied aside: never replaced
};

}  // namespace brisko
