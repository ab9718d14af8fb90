#pragma once
// One mounted ".pak" archive: a ZIP file of stored entries, every byte of it (headers
// included) transformed by the package decoder with its absolute offset.
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

class CMemoryStream;

class CPackedStorage : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPackedStorage, CBaseClass)
public:
    static constexpr size_t kEndRecordSize = 22;
    static constexpr size_t kCentralHeaderSize = 46;
    static constexpr size_t kLocalHeaderSize = 30;

    struct Entry {
        uint32_t size = 0;          // uncompressed (= stored) size
        uint64_t dataOffset = 0;    // absolute offset of the first data byte
    };

    CPackedStorage() { BRISKO_CONSTRUCT_CLASS(); }
    ~CPackedStorage() override;

    Result Initialize() override;
    Result Uninitialize() override;

    void SetFilename(const CFilename& name) { m_filename = name; }
    const CFilename& GetFilename() const { return m_filename; }

    // Reads and checks the directory. 0, kErrFileDoesNotExist, or kErrInvalidFile when a
    // directory field points outside the file or a read comes back short.
    Result Open();
    // The relative path with backslashes read as '/', matched byte for byte.
    bool HasFile(const std::string& relativePath) const;
    // The entry's bytes, decoded, in a memory stream that owns them.
    Result OpenFile(std::unique_ptr<CMemoryStream>& stream, const std::string& relativePath, bool binary);
    const std::map<std::string, Entry>& GetEntries() const { return m_entries; }

private:
    static std::string EntryName(const std::string& relativePath);
    // Reads exactly size bytes at offset and decodes them; false on a short read.
    bool ReadDecoded(void* buffer, size_t size, uint64_t offset);
    void Close();

    CFilename m_filename;
    FILE* m_file = nullptr;
    uint8_t m_endRecord[kEndRecordSize] = {};
    std::map<std::string, Entry> m_entries;
};

}  // namespace brisko
