/*
 * Tests the package decoder and the file system that serves files from mounted archives. The
 * decoder test compares its output with a formula, a scalar reference and split calls. The archive
 * tests share a fixture that points the data directory at a scratch folder and installs a decoder;
 * each writes archives there, mounts them through the CFileSystem singleton and opens files by
 * name. Because decoding is an XOR, the same decoder also encodes the test archives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "ArchiveWriter.h"
#include "brisko_core_testing/TempFolder.h"
#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CPackageDecoder.h"
#include "core/CPackedStorage.h"
#include "core/FilePaths.h"

namespace brisko {
namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Expects a stream still at its start, since it reads as many bytes as the full size from the
// current position.
std::string ReadAllText(IDataStream& s) {
    int64_t size = 0;
    s.GetSize(size);
    std::string out(static_cast<size_t>(size), '\0');
    if (size) s.Read(out.data(), 1, out.size());
    return out;
}

TEST(PackageDecoder, KeystreamIsPositionalAndItsOwnInverse) {
    CPackageDecoder d(0x01020304u, 0xA0B0C0D0u);
    // 4099 is not a multiple of 4, so the last group has only 3 bytes and the tail handling is
    // tested too.
    std::vector<uint8_t> plain(4099);
    std::mt19937 rng(7);
    for (auto& b : plain) b = static_cast<uint8_t>(rng());

    std::vector<uint8_t> whole = plain;
    d.Decode(whole.data(), whole.data(), whole.size(), 0);
    // Group at offset a is XORed with base + step * a, little-endian.
    for (uint64_t a : {0ull, 4ull, 1024ull}) {
        // The sum wraps at 32 bits. At offset 4 it is 0xA0B0C0D0 + 0x04080C10 = 0xA4B8CCE0, so the
        // first byte there is XORed with 0xE0.
        uint32_t w = 0xA0B0C0D0u + 0x01020304u * static_cast<uint32_t>(a);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(whole[a + k], static_cast<uint8_t>(plain[a + k] ^ (w >> (8 * k))));
    }
    std::vector<uint8_t> reference(plain.size());
    DecodeScalarReference(d, plain.data(), reference.data(), plain.size(), 0);
    EXPECT_EQ(whole, reference);

    // Any split gives the same bytes as the whole.
    for (size_t offset : {0u, 1u, 3u, 6u, 13u, 4090u}) {
        // Offsets such as 1, 6 and 13 start inside a 4-byte group. From 4090, length 9 ends
        // exactly at 4099, while length 10 would run past and is skipped.
        for (size_t length : {0u, 1u, 2u, 5u, 10u, 9u}) {
            if (offset + length > plain.size()) continue;
            std::vector<uint8_t> part(plain.begin() + offset, plain.begin() + offset + length);
            d.DecodeBuffer(part.data(), part.data(), length, offset);
            EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin() + offset)) << offset << "+" << length;
        }
    }
    // Applying the same XOR a second time restores the input.
    d.Decode(whole.data(), whole.data(), whole.size(), 0);
    EXPECT_EQ(whole, plain);
}

// Gives each test its own data folder and decoder. The directory and decoder are global settings,
// so TearDown must put them back or they would leak into later tests.
class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
        CFileSystem::SetDecoder(&m_decoder);
    }
    void TearDown() override {
        // Dropping the singleton keeps one test's mounted archives from reaching the next. The
        // decoder pointer is cleared as well, because m_decoder dies with the fixture.
        CFileSystem::DestroyInstance();
        CFileSystem::SetDecoder(nullptr);
        CFilename::SetDataDirectory(m_savedData);
    }
    CFilename Name(const std::string& relative) { return MakeFilename(relative, kFolderData); }
    // Encodes with m_decoder whatever decoder the file system currently has;
    // WithoutDecoderBytesAreUsedAsStored relies on this.
    void WriteArchive(const std::string& relative, const std::vector<tools::ArchiveFile>& files) {
        m_tmp.Write(relative, tools::BuildArchive(files, &m_decoder));
    }

    // Starts at offset 0, so the bytes must be a whole archive from its beginning.
    std::vector<uint8_t> Encoded(std::vector<uint8_t> v) const {
        m_decoder.Decode(v.data(), v.data(), v.size(), 0);
        return v;
    }

    test::TempFolder m_tmp;
    CPackageDecoder m_decoder{0x5D2C47E9u, 0x8C3E91A7u};
    std::string m_savedData;
};

TEST_F(ArchiveTest, ArchiveServesBeforeDiskAndMatchesNamesExactly) {
    WriteArchive("One.pak", {{"Levels/A.pkg", Bytes("from archive")}, {"levels/b.pkg", Bytes("lower")}});
    // The same name exists in the archive and on disk with different text, so the content read
    // shows which source answered.
    m_tmp.Write("Levels/A.pkg", std::string("from disk"));
    m_tmp.Write("Levels/Loose.txt", std::string("loose"));
    CFileSystem* fs = CFileSystem::Get();
    ASSERT_EQ(fs->MountPackedStorage(Name("One.pak")), kOk);

    // Lookups use backslashes although the archive stores forward slashes, while letter case must
    // match exactly in archives. The last row passes an order value of 7 and expects no stream.
    struct Case {
        const char* name;
        int32_t mode;
        int32_t order;
        const char* expected;   // null: no stream
    } cases[] = {
        {"Levels\\A.pkg", CFileSystem::kModeBinary, CFileSystem::kArchivesThenDisk, "from archive"},
        {"Levels\\A.pkg", CFileSystem::kModeBinary, CFileSystem::kDiskThenArchives, "from disk"},
        {"Levels\\A.pkg", CFileSystem::kModeText, CFileSystem::kArchivesOnly, "from archive"},
        {"Levels\\A.pkg", CFileSystem::kModeBinary, CFileSystem::kDiskOnly, "from disk"},
        {"levels\\a.pkg", CFileSystem::kModeBinary, CFileSystem::kArchivesOnly, nullptr},
        {"Levels\\B.pkg", CFileSystem::kModeBinary, CFileSystem::kArchivesOnly, nullptr},
        {"levels\\b.pkg", CFileSystem::kModeBinary, CFileSystem::kArchivesOnly, "lower"},
        {"Levels\\Loose.txt", CFileSystem::kModeDetect, CFileSystem::kArchivesThenDisk, "loose"},
        {"Levels\\Loose.txt", CFileSystem::kModeBinary, CFileSystem::kArchivesOnly, nullptr},
        {"Nowhere.txt", CFileSystem::kModeDetect, CFileSystem::kArchivesThenDisk, nullptr},
        {"Nowhere.txt", CFileSystem::kModeBinary, CFileSystem::kArchivesThenDisk, nullptr},
        {"Levels\\A.pkg", CFileSystem::kModeBinary, 7, nullptr},
    };
    for (const Case& c : cases) {
        auto s = fs->OpenFile(Name(c.name), c.mode, c.order);
        if (!c.expected) {
            EXPECT_EQ(s, nullptr) << c.name << " order " << c.order;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.name << " order " << c.order;
        EXPECT_EQ(ReadAllText(*s), c.expected) << c.name << " order " << c.order;
    }
    EXPECT_TRUE(fs->FileExists(Name("Levels\\A.pkg")));
    EXPECT_TRUE(fs->FileExists(Name("Levels\\Loose.txt")));
    EXPECT_FALSE(fs->FileExists(Name("Nowhere.txt")));
    EXPECT_FALSE(fs->IsBinaryFile(Name("Levels\\Loose.txt")));
    // A file found nowhere is reported as binary.
    EXPECT_TRUE(fs->IsBinaryFile(Name("Nowhere.txt")));
}

TEST_F(ArchiveTest, FirstMountedArchiveWinsAndReadsStayInsideTheEntry) {
    WriteArchive("First.pak", {{"Textures/x.dds", Bytes("first")}, {"Empty.bin", {}}});
    WriteArchive("Second.pak", {{"Textures/x.dds", Bytes("second")}, {"Only2.bin", Bytes("two")}});
    CFileSystem* fs = CFileSystem::Get();
    ASSERT_EQ(fs->MountPackedStorage(Name("First.pak")), kOk);
    ASSERT_EQ(fs->MountPackedStorage(Name("Second.pak")), kOk);
    auto s = fs->OpenFile(Name("Textures\\x.dds"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAllText(*s), "first");
    char extra;
    // The archive file goes on after these five bytes, so this read must stop at the end of the
    // entry, not at the end of the file.
    EXPECT_TRUE(Failed(s->GetChar(extra)));
    auto two = fs->OpenFile(Name("Only2.bin"));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(ReadAllText(*two), "two");
    auto empty = fs->OpenFile(Name("Empty.bin"));
    ASSERT_NE(empty, nullptr);
    // Starting from -1 shows that GetSize really stores the 0.
    int64_t size = -1;
    EXPECT_EQ(empty->GetSize(size), kOk);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(fs->IsBinaryFile(Name("Empty.bin")));
}

TEST_F(ArchiveTest, WithoutDecoderBytesAreUsedAsStored) {
    // SetUp installed a decoder, which must be gone before the plain archive is mounted.
    CFileSystem::SetDecoder(nullptr);
    m_tmp.Write("Plain.pak", tools::BuildArchive({{"a.txt", Bytes("plain")}}, nullptr));
    CFileSystem* fs = CFileSystem::Get();
    ASSERT_EQ(fs->MountPackedStorage(Name("Plain.pak")), kOk);
    auto s = fs->OpenFile(Name("a.txt"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadAllText(*s), "plain");
    // An encoded archive is not readable without the decoder.
    WriteArchive("Coded.pak", {{"b.txt", Bytes("coded")}});
    EXPECT_EQ(fs->MountPackedStorage(Name("Coded.pak")), kErrInvalidFile);
}

TEST_F(ArchiveTest, DamagedDirectoriesAreRejected) {
    // Built unencoded so that fields can be patched at known offsets; each damaged copy is encoded
    // just before it is written.
    const std::vector<uint8_t> good =
        tools::BuildArchive({{"Levels/A.pkg", Bytes("0123456789")}, {"B", Bytes("b")}}, nullptr);
    // The end record takes the last 22 bytes and holds the directory offset at +16. Reading its
    // low 16 bits is enough for an archive this small.
    const size_t end = good.size() - 22;
    const size_t central = good[end + 16] | (good[end + 17] << 8);
    auto put16 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
        v[at] = static_cast<uint8_t>(x);
        v[at + 1] = static_cast<uint8_t>(x >> 8);
    };
    // Each case breaks one thing in a fresh copy. The entry count becomes 3 where 2 exist, the
    // size becomes 0x7FFFFF, and 0x40 in the top byte of the data offset moves it beyond 1 GiB.
    // The last case cuts out most of the directory but keeps the end record intact.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"comment announced", [&](auto& v) { put16(v, end + 20, 1); }},
        {"bad signature", [&](auto& v) { v[end] ^= 1; }},
        {"too many entries", [&](auto& v) { put16(v, end + 10, 3); }},
        {"directory offset past end", [&](auto& v) { put16(v, end + 16, 0xFFFF); }},
        {"name longer than file", [&](auto& v) { put16(v, central + 28, 0xFFFF); }},
        {"empty name", [&](auto& v) { put16(v, central + 28, 0); }},
        {"extra field past end", [&](auto& v) { put16(v, central + 30, 0xFFF0); }},
        {"size past end", [&](auto& v) { put16(v, central + 24, 0xFFFF); v[central + 26] = 0x7F; }},
        {"data offset past end", [&](auto& v) { v[central + 45] = 0x40; }},
        {"truncated", [&](auto& v) { v.resize(10); }},
        {"directory only partly there", [&](auto& v) { v.erase(v.begin() + central + 10, v.begin() + end); }},
    };
    CFileSystem* fs = CFileSystem::Get();
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        m_tmp.Write("Bad.pak", Encoded(bytes));
        EXPECT_EQ(fs->MountPackedStorage(Name("Bad.pak")), kErrInvalidFile) << c.what;
    }
    EXPECT_EQ(fs->MountPackedStorage(Name("Missing.pak")), kErrFileDoesNotExist);
    // None of the failed mounts may leave a storage behind.
    EXPECT_TRUE(fs->GetPackedStorages().empty());
    // The undamaged bytes mount through the same steps, so the rejections above come from the
    // damage and not from the setup.
    m_tmp.Write("Good.pak", Encoded(good));
    EXPECT_EQ(fs->MountPackedStorage(Name("Good.pak")), kOk);
}

}  // namespace
}  // namespace brisko
