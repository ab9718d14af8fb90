/*
 * Turns a folder into an archive and its integrity list, entirely in memory until the final write.
 * CollectFiles loads the files, BuildArchive and BuildIntegrityList each turn that same vector
 * into bytes, and WriteWholeFile stores a result. Both builders keep the vector's order. Bad names
 * are reported through the error string while collecting, but BuildArchive checks them again and
 * throws std::invalid_argument, so its callers need a handler.
 */
#include "ArchiveWriter.h"

#include <array>
#include <cstdio>
#include <set>
#include <stdexcept>

#include "core/CFileIntegrityChecker.h"
#include "core/CMemoryStream.h"
#include "core/CPackageDecoder.h"
#include "platform/os/Files.h"

namespace brisko::tools {

namespace {
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

// Stored bytes of one value byte: three varying bytes and the one that makes the sum.
void PutValueByte(std::vector<uint8_t>& out, uint8_t value, uint32_t& counter) {
    // The filler depends only on the counter, so equal input gives equal output. With counter 0
    // and value 65 the bytes are 11, 7, 0 and 47, whose sum is 65; sums wrap modulo 256.
    uint8_t a = static_cast<uint8_t>(counter * 37u + 11u), b = static_cast<uint8_t>(counter * 101u + 7u),
            c = static_cast<uint8_t>(counter * 53u);
    ++counter;
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(static_cast<uint8_t>(value - a - b - c));
}
}  // namespace

// CRC-32 in the reflected form that ZIP entries carry, with the register inverted before and
// after. Empty data gives 0.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::string CheckEntryName(const std::string& name) {
    if (name.empty()) return "empty file name";
    if (name.size() > CFileIntegrityChecker::kMaxNameLength) return "file name too long: " + name;
    if (name.find(CFileIntegrityChecker::kNameTerminator) != std::string::npos)
        return "file name holds '#', which ends names in the integrity list: " + name;
    if (name.find('\\') != std::string::npos)
        return "file name holds a backslash, which lookups read as a folder separator: " + name;
    return {};
}

std::vector<uint8_t> BuildArchive(const std::vector<ArchiveFile>& files, const CPackageDecoder* decoder) {
    // The end record holds the entry count in 16 bits.
    if (files.size() > 0xFFFFu) throw std::invalid_argument("too many files for one archive");
    std::set<std::string> seen;
    std::vector<uint8_t> out;
    std::vector<uint8_t> central;
    for (const ArchiveFile& f : files) {
        if (std::string why = CheckEntryName(f.name); !why.empty()) throw std::invalid_argument(why);
        if (!seen.insert(f.name).second) throw std::invalid_argument("repeated entry name: " + f.name);
        // Sizes and offsets are 32-bit fields. out is measured before this entry is appended, so
        // the entry's own start offset fits.
        if (f.data.size() > 0xFFFFFFFFu || out.size() > 0xFFFFFFFFu)
            throw std::invalid_argument("archive too large");
        const uint32_t crc = Crc32(f.data.data(), f.data.size());
        const auto size = static_cast<uint32_t>(f.data.size());
        const auto nameLength = static_cast<uint32_t>(f.name.size());
        // Taken before the header is written, so the central record points at the local header and
        // not at the data.
        const auto localOffset = static_cast<uint32_t>(out.size());
        Put32(out, 0x04034B50u);
        Put16(out, 10);   // version needed
        Put16(out, 0);    // flags
        Put16(out, 0);    // stored
        Put16(out, 0);    // time
        Put16(out, 0x21); // date: 1980-01-01
        Put32(out, crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        Put32(out, size);
        Put32(out, size);
        Put16(out, nameLength);
        Put16(out, 0);
        out.insert(out.end(), f.name.begin(), f.name.end());
        out.insert(out.end(), f.data.begin(), f.data.end());

        // The matching central directory record grows in its own buffer, because the directory
        // must follow the last file's data.
        Put32(central, 0x02014B50u);
        Put16(central, 20);
        Put16(central, 10);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0x21);
        Put32(central, crc);
        Put32(central, size);
        Put32(central, size);
        Put16(central, nameLength);
        Put16(central, 0);   // extra
        Put16(central, 0);   // comment
        Put16(central, 0);   // disk
        Put16(central, 0);   // internal attributes
        Put32(central, 0);   // external attributes
        Put32(central, localOffset);
        central.insert(central.end(), f.name.begin(), f.name.end());
    }
    const auto centralOffset = static_cast<uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    // End record: readers start here to find the directory, so its size and offset must describe
    // the bytes just appended.
    Put32(out, 0x06054B50u);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(files.size()));
    Put16(out, static_cast<uint32_t>(files.size()));
    Put32(out, static_cast<uint32_t>(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    // Runs last and from offset 0, as the headers and the directory are transformed too. Without a
    // decoder the result is a plain ZIP file.
    if (decoder) decoder->Decode(out.data(), out.data(), out.size(), 0);
    return out;
}

// A record takes 4 x (8 + name length + 1) stored bytes: "a/b" needs 48. Names are not checked
// here; one holding the terminator would split its record in two.
std::vector<uint8_t> BuildIntegrityList(const std::vector<ArchiveFile>& files) {
    std::vector<uint8_t> out;
    // Runs on across all records, so the filler bytes of a file depend on the files before it.
    uint32_t counter = 0;
    for (const ArchiveFile& f : files) {
        CMemoryStream stream;
        std::vector<uint8_t> copy = f.data;
        stream.Attach(copy.data(), copy.size(), true, false);
        // An empty file gets checksum 0 without the stream being read.
        const uint32_t checksum = copy.empty() ? 0 : ComputeIntegrityChecksum(stream);
        const auto size = static_cast<uint32_t>(f.data.size());
        // Both words go out least significant byte first, the size before the checksum.
        for (uint32_t word : {size, checksum})
            for (int i = 0; i < 4; ++i) PutValueByte(out, static_cast<uint8_t>(word >> (8 * i)), counter);
        for (char c : f.name) PutValueByte(out, static_cast<uint8_t>(c == '/' ? '\\' : c), counter);
        PutValueByte(out, static_cast<uint8_t>(CFileIntegrityChecker::kNameTerminator), counter);
    }
    return out;
}

// Appends to files and stops at the first problem, leaving what was collected so far in the
// vector.
bool CollectFiles(const std::string& root, std::vector<ArchiveFile>& files, std::string& error) {
    std::vector<os::DirEntry> entries;
    if (!os::ListTree(root, entries, true)) {
        error = "not a folder: " + root;
        return false;
    }
    for (const os::DirEntry& e : entries) {
        if (e.isDirectory) continue;
        ArchiveFile f;
        f.name = e.relative;
        // A good name leaves error empty, so earlier text in it does not survive.
        if (error = CheckEntryName(f.name); !error.empty()) return false;
        FILE* in = std::fopen(e.path.c_str(), "rb");
        if (!in) {
            error = "cannot read " + e.path;
            return false;
        }
        f.data.resize(e.size);
        // The listed size decides how much is read; a file that has shrunk since the listing fails
        // the comparison below.
        size_t got = e.size ? std::fread(f.data.data(), 1, e.size, in) : 0;
        std::fclose(in);
        if (got != e.size) {
            error = "short read of " + e.path;
            return false;
        }
        files.push_back(std::move(f));
    }
    return true;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // Written beside the target and renamed over it, so a failed run leaves the old file.
    const std::string temp = path + ".tmp";
    FILE* out = std::fopen(temp.c_str(), "wb");
    if (!out) {
        error = "cannot create " + temp;
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a failed write.
    // Its result counts because buffered bytes may only reach the disk here.
    ok = std::fclose(out) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace brisko::tools
