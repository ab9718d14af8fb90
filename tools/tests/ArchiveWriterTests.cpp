/*
 * Checks the archive writer at the level of bytes, files and the finished tool. Archives and
 * integrity lists are built in memory and read back at fixed offsets, with U32 and U16 for the
 * numbers. Folder tests work under a fresh temporary directory that they remove at the end.
 * RunTool starts the packing tool through the shell, so its exit status and messages can be
 * checked along with the files it leaves.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#include "ArchiveWriter.h"
#include "BuildPaths.h"
#include "core/CPackageDecoder.h"

namespace brisko::tools {
namespace {

// Reads the lowest byte first. The top byte is widened to unsigned before the shift, because a
// value of 0x80 or more shifted by 24 does not fit a signed int. The caller must leave four bytes
// from at onwards.
uint32_t U32(const std::vector<uint8_t>& v, size_t at) {
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}
uint16_t U16(const std::vector<uint8_t>& v, size_t at) { return static_cast<uint16_t>(v[at] | (v[at + 1] << 8)); }

TEST(ArchiveWriter, PlainLayoutIsStoredZip) {
    // The CRC-32 of these nine digits is the algorithm's well-known check value.
    EXPECT_EQ(Crc32(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);
    const std::vector<uint8_t> data = {'h', 'e', 'l', 'l', 'o'};
    std::vector<uint8_t> zip = BuildArchive({{"Dir/a.txt", data}, {"b", {}}}, nullptr);
    EXPECT_EQ(U32(zip, 0), 0x04034B50u);
    EXPECT_EQ(U16(zip, 8), 0);   // stored
    EXPECT_EQ(U32(zip, 14), Crc32(data.data(), data.size()));
    EXPECT_EQ(U32(zip, 18), 5u);
    // The local header is 30 bytes long; the 9 bytes of name follow, then the 5 of data, which end
    // at 44.
    EXPECT_EQ(std::string(zip.begin() + 30, zip.begin() + 39), "Dir/a.txt");
    EXPECT_EQ(std::vector<uint8_t>(zip.begin() + 39, zip.begin() + 44), data);
    // The end record is 22 bytes when the archive has no comment, so it is found by counting back
    // from the end.
    const size_t end = zip.size() - 22;
    EXPECT_EQ(U32(zip, end), 0x06054B50u);
    EXPECT_EQ(U16(zip, end + 10), 2);
    const size_t central = U32(zip, end + 16);
    EXPECT_EQ(U32(zip, central), 0x02014B50u);
    EXPECT_EQ(U32(zip, central + 42), 0u);
    EXPECT_EQ(U16(zip, central + 28), 9);
    // The first central record takes 46 bytes plus its 9 of name. The second one's offset field,
    // 42 bytes in, must give 30 + 9 + 5 = 44.
    EXPECT_EQ(U32(zip, central + 46 + 9 + 42), 44u);   // the second local header

    CPackageDecoder d(3, 5);
    std::vector<uint8_t> coded = BuildArchive({{"Dir/a.txt", data}, {"b", {}}}, &d);
    // Decoding in place must give back the plain archive byte for byte, so coding changes neither
    // layout nor length.
    d.Decode(coded.data(), coded.data(), coded.size(), 0);
    EXPECT_EQ(coded, zip);

    EXPECT_THROW(BuildArchive({{"x", {}}, {"x", {}}}, nullptr), std::invalid_argument);
    EXPECT_THROW(BuildArchive({{"", {}}}, nullptr), std::invalid_argument);
}

TEST(ArchiveWriter, IntegrityListRecords) {
    std::vector<uint8_t> list = BuildIntegrityList({{"Levels/A.pkg", {1, 0, 0, 0, 2, 0, 0, 0}}});
    ASSERT_EQ(list.size(), 4u * (8 + 12 + 1));
    // Each value is spread over four bytes and comes back as their sum modulo 256: 200, 100, 0 and
    // 8 add up to 308 and give 52.
    auto value = [&](size_t i) {
        return static_cast<uint8_t>(list[4 * i] + list[4 * i + 1] + list[4 * i + 2] + list[4 * i + 3]);
    };
    EXPECT_EQ(value(0), 8);
    EXPECT_EQ(value(4), 3);   // checksum 1 + 2
    std::string name;
    for (size_t i = 8; i < 20; ++i) name.push_back(static_cast<char>(value(i)));
    // The list holds the name with a backslash where the archive has a slash.
    EXPECT_EQ(name, "Levels\\A.pkg");
    EXPECT_EQ(value(20), '#');
}

TEST(ArchiveWriter, CollectsAFolderTreeAndReplacesFilesWhole) {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/brisko_pak_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::filesystem::create_directories(root + "/in/Sub");
    std::string error;
    ASSERT_TRUE(WriteWholeFile(root + "/in/Sub/x.bin", {1, 2, 3}, error)) << error;
    ASSERT_TRUE(WriteWholeFile(root + "/in/top.txt", {}, error)) << error;
    ASSERT_TRUE(WriteWholeFile(root + "/in/.hidden", {9}, error)) << error;
    std::vector<ArchiveFile> files;
    ASSERT_TRUE(CollectFiles(root + "/in", files, error)) << error;
    // The hidden file is left out, while the empty one is kept.
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].name, "Sub/x.bin");
    EXPECT_EQ(files[0].data, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(files[1].name, "top.txt");
    EXPECT_FALSE(CollectFiles(root + "/none", files, error));
    EXPECT_FALSE(WriteWholeFile(root + "/no/such/dir/f", {1}, error));
    std::filesystem::remove_all(root);
}

TEST(ArchiveWriter, RefusesNamesTheFormatsCannotHold) {
    EXPECT_EQ(CheckEntryName("Levels/A.pkg"), "");
    // A '#' ends a record in the integrity list, and a backslash there stands for the slash, so
    // neither can be part of a name.
    for (const char* bad : {"", "a#b.txt", "Dir\\x.txt"}) {
        EXPECT_NE(CheckEntryName(bad), "") << bad;
        EXPECT_THROW(BuildArchive({{bad, {}}}, nullptr), std::invalid_argument) << bad;
    }
}

// Runs the tool on a folder; returns its exit status and what it wrote to stderr.
int RunTool(const std::string& root, const std::string& folder, std::string& errors) {
    // The single quotes keep spaces and backslashes from the shell; a path must not contain a
    // single quote itself.
    const std::string command = std::string("'") + BRISKO_PAK_TOOL + "' '" + root + "/out.pak' '" + folder + "' 2>'" +
                                root + "/err.txt'";
    const int status = std::system(command.c_str());
    std::FILE* f = std::fopen((root + "/err.txt").c_str(), "rb");
    errors.clear();
    if (f) {
        char buffer[512];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) errors.append(buffer, n);
        std::fclose(f);
    }
    // std::system returns a wait status, not the exit code. -1 stands for a run that did not exit
    // normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ArchiveWriter, ToolPacksAnEmptyFolderAndRefusesBadNames) {
    char pattern[] = "/tmp/brisko_pak_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    std::filesystem::create_directories(root + "/empty");
    std::string errors;
    EXPECT_EQ(RunTool(root, root + "/empty", errors), 0) << errors;
    EXPECT_TRUE(std::filesystem::exists(root + "/out.pak"));
    EXPECT_EQ(std::filesystem::file_size(root + "/out.if"), 0u);

    for (const char* bad : {"a#b.txt", "back\\slash.txt"}) {
        std::filesystem::remove_all(root + "/in");
        // Removes what an earlier run left, so that the last check of the loop speaks for this run
        // alone.
        std::filesystem::remove(root + "/out.pak");
        std::filesystem::create_directories(root + "/in");
        std::string error;
        ASSERT_TRUE(WriteWholeFile(root + "/in/" + bad, {1}, error)) << error;
        EXPECT_NE(RunTool(root, root + "/in", errors), 0) << bad;
        EXPECT_NE(errors.find(bad), std::string::npos) << errors;
        EXPECT_FALSE(std::filesystem::exists(root + "/out.pak")) << bad;
    }
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace brisko::tools
