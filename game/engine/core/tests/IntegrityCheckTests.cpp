/*
 * Checks the sampled file checksum and the integrity checker that compares an encoded list of
 * sizes, checksums and names with the files in a mounted archive or on disk. Each fixture test
 * writes Game.pak and Game.if into a temporary data directory and then runs Check, which mounts
 * the archive and returns the checker's result. The file system singleton keeps its mounts between
 * calls, so a test that changes the archive destroys the instance first.
 */
#include <gtest/gtest.h>

#include "ArchiveWriter.h"
#include "brisko_core_testing/TempFolder.h"
#include "core/CFileIntegrityChecker.h"
#include "core/CFileSystem.h"
#include "core/CMemoryStream.h"
#include "core/CPackageDecoder.h"
#include "core/FilePaths.h"

namespace brisko {
namespace {

// The vector is taken by value, so callers can pass a braced list and the bytes live until the
// checksum is done.
uint32_t ChecksumOf(std::vector<uint8_t> bytes) {
    CMemoryStream s;
    s.Attach(bytes.data(), bytes.size(), true, false);
    return ComputeIntegrityChecksum(s);
}

TEST(IntegrityChecksum, SmallAndSampledFiles) {
    // The bytes form the little-endian words 1 and 2, whose sum is 3.
    EXPECT_EQ(ChecksumOf({1, 0, 0, 0, 2, 0, 0, 0}), 3u);
    // A partial word at the end is not added.
    EXPECT_EQ(ChecksumOf({1, 0, 0, 0, 2, 0, 0, 0, 9, 9}), 3u);

    // 100000 bytes: k = 2, skip one page; passes read 0-2047, 6144-8191, 12288-14335 ...
    std::vector<uint8_t> big(100000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i * 131u + (i >> 8));
    uint32_t expected = 0;
    // Twelve passes of 512 words start 6144 bytes apart. The last begins at 67584 and ends at
    // 69631, so the tail of the 100000 bytes does not affect the sum.
    for (int pass = 0; pass < 12; ++pass) {
        size_t start = static_cast<size_t>(pass) * 6144;
        for (size_t w = 0; w < 512 && start + 4 * w + 4 <= big.size(); ++w) {
            size_t p = start + 4 * w;
            // The top byte is widened before the shift, because a value of 0x80 or more moved up
            // by 24 does not fit a signed int.
            expected += big[p] | (big[p + 1] << 8) | (big[p + 2] << 16) | (static_cast<uint32_t>(big[p + 3]) << 24);
        }
    }
    EXPECT_EQ(ChecksumOf(big), expected);
    // Small files are summed from their start over at most 12 blocks of 2048 bytes.
    std::vector<uint8_t> mid(30000, 1);
    // 12 blocks of 2048 bytes cover 24576 of the 30000 bytes. The product exceeds 32 bits and
    // wraps, just as the running sum does.
    EXPECT_EQ(ChecksumOf(mid), 12u * 512u * 0x01010101u);
}

class IntegrityTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedData = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory(m_tmp.Path());
        CFileSystem::SetDecoder(&m_decoder);
        m_files = {{"Levels/A.pkg", std::vector<uint8_t>(5000, 7)},
                   {"Textures/t.dds", std::vector<uint8_t>(120000, 3)},
                   {"Empty.txt", {}}};
        for (size_t i = 0; i < m_files[1].data.size(); ++i) m_files[1].data[i] = static_cast<uint8_t>(i * 7);
    }
    void TearDown() override {
        CFileSystem::DestroyInstance();
        // The file system holds a pointer to m_decoder, a member of this fixture, so it is cleared
        // before the fixture is destroyed.
        CFileSystem::SetDecoder(nullptr);
        CFilename::SetDataDirectory(m_savedData);
    }
    // The archive and the list are passed separately so that a test can make them disagree.
    void WriteSet(const std::vector<tools::ArchiveFile>& archived, const std::vector<uint8_t>& list) {
        m_tmp.Write("Game.pak", tools::BuildArchive(archived, &m_decoder));
        m_tmp.Write("Game.if", list);
    }
    Result Check() {
        CFileSystem* fs = CFileSystem::Get();
        // An archive that is already mounted is kept. Without DestroyInstance between two checks,
        // a rewritten Game.pak would not be mounted again.
        if (fs->GetPackedStorages().empty()) fs->MountPackedStorage(MakeFilename("Game.pak", kFolderData));
        auto* checker = static_cast<CFileIntegrityChecker*>(CFileIntegrityChecker::CreateInstance());
        checker->Initialize();
        EXPECT_EQ(checker->GetIntegrityFileName(), "Zorq.if");
        checker->SetIntegrityFileName("Game.if");
        checker->SetIntegrityFilePath(m_tmp.Path());
        Result r = checker->CheckFiles();
        checker->Uninitialize();
        return r;
    }

    test::TempFolder m_tmp;
    CPackageDecoder m_decoder{0x11111111u, 0x22222222u};
    std::vector<tools::ArchiveFile> m_files;
    std::string m_savedData;
};

TEST_F(IntegrityTest, ListWrittenByTheToolPasses) {
    WriteSet(m_files, tools::BuildIntegrityList(m_files));
    EXPECT_EQ(Check(), kOk);
}

// Four list bytes add up, modulo 256, to one stored byte. An entry is a little-endian size, a
// little-endian checksum, the name and a closing '#'. The name byte is 0xFF + 0x42 = 0x141, which
// wraps to 0x41, 'A'.
TEST_F(IntegrityTest, ValueBytesAreSumsOfFourStoredBytes) {
    // The file "A": 4 bytes, checksum 0x41.
    m_tmp.Write("A", std::vector<uint8_t>{0x41, 0, 0, 0});
    std::vector<uint8_t> list;
    auto put = [&](uint8_t a, uint8_t b, uint8_t c, uint8_t d) { list.insert(list.end(), {a, b, c, d}); };
    put(0x01, 0x01, 0x01, 0x01);                           // size byte 0: 4
    for (int i = 0; i < 3; ++i) put(0xFF, 0x01, 0, 0);     // 0, the sum wraps
    put(0x10, 0x10, 0x10, 0x11);                           // checksum byte 0: 0x41
    for (int i = 0; i < 3; ++i) put(0, 0, 0, 0);
    put(0xFF, 0x42, 0x00, 0x00);                           // 'A' through wrapping
    put(0x20, 0x01, 0x01, 0x01);                           // '#'
    m_tmp.Write("Game.if", list);
    m_tmp.Write("Game.pak", tools::BuildArchive({}, &m_decoder));
    EXPECT_EQ(Check(), kOk);
    // Byte 32 opens the ninth group, the name. 0xFE + 0x42 wraps to 0x40, and there is no file
    // called '@'.
    list[4 * 8] = 0xFE;   // the name becomes '@'
    CFileSystem::DestroyInstance();
    m_tmp.Write("Game.if", list);
    EXPECT_EQ(Check(), kGenericFailure);
}

TEST_F(IntegrityTest, FailuresOfTheList) {
    const std::vector<uint8_t> list = tools::BuildIntegrityList(m_files);
    std::vector<tools::ArchiveFile> tampered = m_files;
    // A change between sampled blocks would leave the sum as it was, so the flipped byte has to
    // lie inside one: offset 30730 is within 30720 to 32767.
    tampered[1].data[6144 * 5 + 10] ^= 0xFF;   // inside the sixth sampled block
    std::vector<tools::ArchiveFile> resized = m_files;
    // 5001 bytes still hold the same 1250 whole words, so the checksum is unchanged and the size
    // comparison alone must catch this.
    resized[0].data.push_back(0);
    std::vector<tools::ArchiveFile> missing(m_files.begin(), m_files.begin() + 2);

    struct Case {
        const char* what;
        std::vector<tools::ArchiveFile> archived;
        std::vector<uint8_t> list;
    } cases[] = {
        {"tampered archive", tampered, list},
        {"size differs", resized, list},
        {"file missing", missing, list},
        {"empty list", m_files, {}},
        {"list ends inside a name", m_files, std::vector<uint8_t>(list.begin(), list.begin() + 4 * 12)},
        {"list ends inside a size", m_files, std::vector<uint8_t>(list.begin(), list.end() - 2)},
    };
    for (const Case& c : cases) {
        CFileSystem::DestroyInstance();
        WriteSet(c.archived, c.list);
        EXPECT_EQ(Check(), kGenericFailure) << c.what;
    }
    CFileSystem::DestroyInstance();
    m_tmp.Write("Game.pak", tools::BuildArchive(m_files, &m_decoder));
    // The archive is intact at this point, so the absent list is the one remaining cause of
    // failure.
    std::remove((m_tmp.Path() + "Game.if").c_str());
    EXPECT_EQ(Check(), kGenericFailure) << "no list";
}

TEST_F(IntegrityTest, EmptyListPassesOnlyBesideAnEmptyArchive) {
    WriteSet({}, tools::BuildIntegrityList({}));
    EXPECT_EQ(Check(), kOk) << "empty archive, empty list";
    CFileSystem::DestroyInstance();
    WriteSet(m_files, {});
    EXPECT_EQ(Check(), kGenericFailure) << "archive with files, empty list";
}

TEST_F(IntegrityTest, ArchiveCopyIsCheckedBeforeLooseFile) {
    WriteSet(m_files, tools::BuildIntegrityList(m_files));
    // The loose copy has 22 bytes instead of 5000, so the check could not pass if it were read
    // first.
    m_tmp.Write("Levels/A.pkg", std::string("a different loose copy"));
    EXPECT_EQ(Check(), kOk);
}

}  // namespace
}  // namespace brisko
