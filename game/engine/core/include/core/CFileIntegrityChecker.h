#pragma once
// Checks the data files named by an integrity list (".if") against their expected size
// and sampled checksum.
#include <cstdint>
#include <string>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "core/IDataStream.h"

namespace brisko {

class CFilename;

// Checksum of a stream from its current position: up to 12 passes of 512 little-endian
// words, spaced so that large files are sampled over their whole length.
uint32_t ComputeIntegrityChecksum(IDataStream& stream);

class CFileIntegrityChecker : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CFileIntegrityChecker, CBaseClass)
public:
    static constexpr char kNameTerminator = '#';
    // A list name longer than this is a damaged list.
    static constexpr size_t kMaxNameLength = 4096;

    CFileIntegrityChecker() {
        m_fileName = "Zorq.if";
        BRISKO_CONSTRUCT_CLASS();
    }

    const std::string& GetIntegrityFilePath() const { return m_filePath; }
    void SetIntegrityFilePath(const std::string& p) { m_filePath = p; }
    const std::string& GetIntegrityFileName() const { return m_fileName; }
    void SetIntegrityFileName(const std::string& n) { m_fileName = n; }

    // 0 when every record of the list matches; an empty list passes only beside an archive
    // (the list's name with ".pak") that holds no file. kGenericFailure when the list is
    // missing, truncated or a file differs.
    Result CheckFiles();
    bool CheckFile(const std::string& fileName, uint32_t expectedChecksum, uint32_t expectedSize);
    // The named file opens from disk first, then the archives, when no stream is given.
    uint32_t ComputeChecksum(const std::string& fileName, IDataStream* stream);

private:
    std::string m_filePath;
    std::string m_fileName;
};

}  // namespace brisko
