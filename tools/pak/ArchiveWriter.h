#pragma once
// Writes ".pak" archives (ZIP layout, stored entries, every byte through the package
// decoder's keystream) and the integrity lists (".if") that go with them.
#include <cstdint>
#include <string>
#include <vector>

namespace brisko {
class CPackageDecoder;
}

namespace brisko::tools {

struct ArchiveFile {
    std::string name;   // '/'-separated, as looked up in the archive
    std::vector<uint8_t> data;
};

uint32_t Crc32(const uint8_t* data, size_t size);

// Empty when the name can be stored; otherwise why not. A '#' ends a name in the integrity
// list and a backslash reads as a folder separator in lookups, so neither can be stored.
std::string CheckEntryName(const std::string& name);

// The archive's bytes. With a decoder every byte is transformed with its offset.
// Names must pass CheckEntryName and be unique; at most 65535 files.
std::vector<uint8_t> BuildArchive(const std::vector<ArchiveFile>& files, const CPackageDecoder* decoder);

// One record per file: size, checksum, then the name with backslashes and the '#'
// terminator, every value byte spread over four stored bytes.
std::vector<uint8_t> BuildIntegrityList(const std::vector<ArchiveFile>& files);

// Every regular file under root (hidden ones skipped), named relative to root with '/'.
bool CollectFiles(const std::string& root, std::vector<ArchiveFile>& files, std::string& error);

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace brisko::tools
