/*
 * Opens a ZIP-style archive whose bytes may be run through a package decoder and serves its
 * entries as memory streams. Initialize leads to Open, which reads the end record from the file's
 * last bytes and walks the central directory into m_entries, a map from name to data offset and
 * size. OpenFile later looks a name up there and reads the entry in one piece. Both go through
 * ReadDecoded, which moves the position of the shared m_file.
 */
#include "core/CPackedStorage.h"

#include <cstdlib>
#include <cstring>

#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CPackageDecoder.h"
#include "platform/os/Files.h"

namespace brisko {

namespace {
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Builds the value from single bytes, lowest first, so host byte order and alignment don't matter:
// 50 4B 05 06 gives 0x06054B50.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
constexpr uint32_t kEndSignature = 0x06054B50u;
}  // namespace

BRISKO_IMPLEMENT_CLASS(CPackedStorage, CBaseClass, false)
void CPackedStorage::RegisterProperties(CClassInfo*) {}

CPackedStorage::~CPackedStorage() { Close(); }

// May be called repeatedly, as the null pointer marks the file as closed. m_entries is left
// filled.
void CPackedStorage::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

Result CPackedStorage::Initialize() {
    Result r = CBaseClass::Initialize();
    if (Failed(r)) return r;
    return Open();
}

Result CPackedStorage::Uninitialize() {
    Close();
    return CBaseClass::Uninitialize();
}

bool CPackedStorage::ReadDecoded(void* buffer, size_t size, uint64_t offset) {
    if (std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    if (size && std::fread(buffer, 1, size, m_file) != size) return false;
    // Decodes in place. The decoder also gets the offset, so this must be the absolute file
    // position the bytes came from.
    if (const CPackageDecoder* d = CFileSystem::GetDecoder()) d->DecodeBuffer(buffer, buffer, size, offset);
    return true;
}

Result CPackedStorage::Open() {
    Close();
    m_entries.clear();
    m_file = std::fopen(os::DataPathToNative(m_filename.GetFullPath()).c_str(), "rb");
    if (!m_file) return kErrFileDoesNotExist;
    if (std::fseek(m_file, 0, SEEK_END) != 0) return kErrInvalidFile;
    long endPos = std::ftell(m_file);
    if (endPos < static_cast<long>(kEndRecordSize)) return kErrInvalidFile;
    const uint64_t fileSize = static_cast<uint64_t>(endPos);
    const uint64_t endOffset = fileSize - kEndRecordSize;
    if (!ReadDecoded(m_endRecord, kEndRecordSize, endOffset)) return kErrInvalidFile;
    // The record is expected to be the very last thing in the file, so an archive with a trailing
    // comment (length at byte 20) is refused.
    if (U32(m_endRecord) != kEndSignature || U16(m_endRecord + 20) != 0) return kErrInvalidFile;

    const uint32_t count = U16(m_endRecord + 10);
    uint64_t pos = U32(m_endRecord + 16);
    // Everything the directory names lies before the end record.
    if (pos > endOffset || count * uint64_t{kCentralHeaderSize} > endOffset - pos) return kErrInvalidFile;
    std::string name;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t header[kCentralHeaderSize];
        // pos never passes endOffset, so this unsigned subtraction cannot wrap. The checks below
        // keep that true.
        if (endOffset - pos < kCentralHeaderSize || !ReadDecoded(header, kCentralHeaderSize, pos))
            return kErrInvalidFile;
        pos += kCentralHeaderSize;
        const uint32_t size = U32(header + 24);
        const uint16_t nameLength = U16(header + 28);
        const uint64_t skip = uint64_t{U16(header + 30)} + U16(header + 32);
        const uint64_t localOffset = U32(header + 42);
        if (nameLength == 0 || endOffset - pos < nameLength + skip) return kErrInvalidFile;
        name.resize(nameLength);
        if (!ReadDecoded(name.data(), nameLength, pos)) return kErrInvalidFile;
        pos += nameLength + skip;
        Entry entry;
        entry.size = size;
        // The local header is not read: its name must be as long as the directory's and no extra
        // field may follow it. A header at 100 with an 8-letter name puts the data at 108 plus
        // kLocalHeaderSize.
        entry.dataOffset = localOffset + kLocalHeaderSize + nameLength;
        // Comparing with the space left, not with a sum, is valid because the first test has
        // already ruled out an offset past the end.
        if (entry.dataOffset > endOffset || size > endOffset - entry.dataOffset) return kErrInvalidFile;
        m_entries.emplace(name, entry);   // the first entry of a name stays
    }
    return kOk;
}

// Entries are looked up with forward slashes, so "maps\a.bin" becomes "maps/a.bin". Letter case is
// kept and must match.
std::string CPackedStorage::EntryName(const std::string& relativePath) {
    std::string name = relativePath;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

bool CPackedStorage::HasFile(const std::string& relativePath) const {
    return m_entries.count(EntryName(relativePath)) != 0;
}

Result CPackedStorage::OpenFile(std::unique_ptr<CMemoryStream>& stream, const std::string& relativePath,
                                bool binary) {
    stream.reset();
    auto it = m_entries.find(EntryName(relativePath));
    if (it == m_entries.end()) return kErrFileDoesNotExist;
    // Reached when the name is known but the file has been closed since.
    if (!m_file) return kErrIncorrectUse;
    const Entry& e = it->second;
    // One byte more so an empty entry still owns a block.
    void* block = std::malloc(e.size + size_t{1});
    if (!block) return kErrIncorrectUse;
    if (!ReadDecoded(block, e.size, e.dataOffset)) {
        // No stream owns the block yet, so it has to be freed here.
        std::free(block);
        return kErrReadFile;
    }
    stream = std::make_unique<CMemoryStream>();
    stream->Attach(block, e.size, binary, true);
    return kOk;
}

}  // namespace brisko
