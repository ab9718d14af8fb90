/*
 * Verifies data files against a list that holds a size, a checksum and a name for each of them.
 * CheckFiles opens the list, decodes one record after another and passes each to CheckFile, which
 * compares the size before it computes the checksum. The first mismatch, unreadable file or
 * damaged record ends the run with kGenericFailure. ComputeChecksum gives the same sum for a
 * single file or for a stream the caller already has open.
 */
#include "core/CFileIntegrityChecker.h"

#include <cctype>

#include "core/CFileSystem.h"
#include "core/CFilename.h"
#include "core/CPackedStorage.h"
#include "core/PropertyRegistration.h"

namespace brisko {

namespace {
constexpr int64_t kPage = 4096;
constexpr int kPasses = 12;
// A pass reads 512 words of 4 bytes, 2048 bytes, so twelve passes cover at most 24576 bytes of a
// file.
constexpr int kWordsPerPass = 512;

// One value byte is the sum of four stored bytes.
bool ReadValueByte(IDataStream& s, uint8_t& value) {
    uint8_t four[4];
    if (Failed(s.Read(four, 1, 4))) return false;
    // The sum wraps at 256: stored bytes 200, 100, 0 and 0 add up to 300 and give the value 44.
    value = static_cast<uint8_t>(four[0] + four[1] + four[2] + four[3]);
    return true;
}

// Decodes 16 stored bytes into 32 bits, lowest value byte first: value bytes 0x34, 0x12, 0, 0 give
// 0x1234.
bool ReadValueWord(IDataStream& s, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t b;
        if (!ReadValueByte(s, b)) return false;
        value |= static_cast<uint32_t>(b) << (8 * i);
    }
    return true;
}

// No separator is put between the two parts, so a non-empty directory must bring its own at the
// end.
CFilename DataFile(const std::string& directory, const std::string& name) {
    return CFilename(directory + name, name, true);
}

std::string Normalised(std::string path) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may be.
    for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path;
}

// An empty list belongs to an empty archive: the mounted archive named like the list
// (".if" read as ".pak") must hold no file but the list itself.
bool ArchiveOfListIsEmpty(const std::string& listName) {
    // "Zorq.if" becomes "zorq.if" and is looked up as "zorq.pak". Both sides of each comparison
    // are normalised, so case and slash direction do not matter.
    const std::string list = Normalised(listName);
    if (list.size() < 3 || list.compare(list.size() - 3, 3, ".if") != 0) return true;
    const std::string archive = list.substr(0, list.size() - 3) + ".pak";
    for (CPackedStorage* storage : CFileSystem::Get()->GetPackedStorages()) {
        if (Normalised(storage->GetFilename().GetRelativePath()) != archive) continue;
        for (const auto& [name, entry] : storage->GetEntries())
            if (Normalised(name) != list) return false;
    }
    return true;
}
}  // namespace

// Adds up little-endian words from twelve evenly spaced places, modulo 2^32. Reading begins at the
// stream's current position, while the spacing comes from its whole size.
uint32_t ComputeIntegrityChecksum(IDataStream& stream) {
    int64_t size = 0;
    if (Failed(stream.GetSize(size))) return 0;
    // With 120 pages k is 10 and skip is 9, so 36864 bytes are jumped after each pass. Below 24
    // pages skip is 0 and the passes read on without gaps.
    const int64_t k = (size / kPage) / kPasses;
    const int64_t skip = k > 0 ? k - 1 : 0;
    uint32_t sum = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        for (int w = 0; w < kWordsPerPass; ++w) {
            uint8_t b[4];
            // A file that ends early gives the sum of its complete words; one to three bytes left
            // at the end are not added.
            if (Failed(stream.Read(b, 1, 4))) return sum;
            sum += static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                   (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        }
        if (skip != 0 && Failed(stream.Seek(skip * kPage, kSeekCur))) return sum;
    }
    return sum;
}

BRISKO_IMPLEMENT_CLASS(CFileIntegrityChecker, CBaseClass, true)
void CFileIntegrityChecker::RegisterProperties(CClassInfo* ci) {
    using C = CFileIntegrityChecker;
    RegisterValueProperty<std::string, C>(ci, "IntegrityFilePath", &C::GetIntegrityFilePath, &C::SetIntegrityFilePath,
                                          &C::SetIntegrityFilePath, std::string())
        ->SetSaved(false);
    RegisterValueProperty<std::string, C>(ci, "IntegrityFileName", &C::GetIntegrityFileName, &C::SetIntegrityFileName,
                                          &C::SetIntegrityFileName, std::string("Zorq.if"))
        ->SetSaved(false);
}

Result CFileIntegrityChecker::CheckFiles() {
    auto list = CFileSystem::Get()->OpenFile(DataFile(m_filePath, m_fileName), CFileSystem::kModeBinary,
                                             CFileSystem::kArchivesThenDisk);
    if (!list) return kGenericFailure;
    int64_t listSize = 0;
    if (Failed(list->GetSize(listSize))) return kGenericFailure;
    size_t records = 0;
    for (;;) {
        uint32_t size = 0, checksum = 0;
        int64_t position = 0;
        if (Failed(list->Tell(position))) return kGenericFailure;
        // The list may end only here, between two records.
        if (position >= listSize) break;
        // A list that stops inside a record is damaged.
        if (!ReadValueWord(*list, size) || !ReadValueWord(*list, checksum)) return kGenericFailure;
        std::string name;
        for (;;) {
            uint8_t c;
            // The length is tested before the character is used, so the longest accepted name has
            // kMaxNameLength characters plus its terminator.
            if (!ReadValueByte(*list, c) || name.size() > kMaxNameLength) return kGenericFailure;
            if (c == static_cast<uint8_t>(kNameTerminator)) break;
            name.push_back(static_cast<char>(c));
        }
        if (!CheckFile(name, checksum, size)) return kGenericFailure;
        ++records;
    }
    // A list without records passes only if ArchiveOfListIsEmpty agrees.
    return records > 0 || ArchiveOfListIsEmpty(m_fileName) ? kOk : kGenericFailure;
}

// Opens the file with the same search order as the list, archives before disk.
bool CFileIntegrityChecker::CheckFile(const std::string& fileName, uint32_t expectedChecksum, uint32_t expectedSize) {
    auto s = CFileSystem::Get()->OpenFile(DataFile(m_filePath, fileName), CFileSystem::kModeBinary,
                                          CFileSystem::kArchivesThenDisk);
    if (!s) return false;
    int64_t size = 0;
    if (Failed(s->GetSize(size)) || size != static_cast<int64_t>(expectedSize)) return false;
    return ComputeIntegrityChecksum(*s) == expectedChecksum;
}

// A given stream is used as it is and fileName is ignored. Otherwise the disk copy is preferred
// over the archived one, the reverse of CheckFile. The result is 0 if the file cannot be opened.
uint32_t CFileIntegrityChecker::ComputeChecksum(const std::string& fileName, IDataStream* stream) {
    if (stream) return ComputeIntegrityChecksum(*stream);
    auto s = CFileSystem::Get()->OpenFile(DataFile(m_filePath, fileName), CFileSystem::kModeBinary,
                                          CFileSystem::kDiskThenArchives);
    return s ? ComputeIntegrityChecksum(*s) : 0;
}

}  // namespace brisko
