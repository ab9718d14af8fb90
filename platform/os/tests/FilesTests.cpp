/*
 * Checks the file helpers against real files: creating folders, listing a tree, finding the user's
 * special folders, keeping damaged files aside and turning data paths into native ones. The
 * fixture gives each test an empty folder of its own, and Touch replaces a file's whole text. The
 * tests of KeepAside build on the copies left by their own earlier calls, so the order of the
 * steps decides which name comes next.
 */
#include "platform/os/Files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace os;
namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep runs at the same time apart, and the removal below
        // clears what an earlier run with the same id may have left.
        root = fs::temp_directory_path() / ("os_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    void Touch(const fs::path& p, const std::string& text = "x") { std::ofstream(p) << text; }
    fs::path root;
};

TEST_F(FilesTest, CreateDirectoryPathReportsEachOutcome) {
    const std::string deep = (root / "a/b/c").string();
    EXPECT_EQ(CreateDirectoryPath(deep), MakeDirResult::Created);
    EXPECT_TRUE(DirectoryExists(deep));
    EXPECT_EQ(CreateDirectoryPath(deep), MakeDirResult::AlreadyExists);
    Touch(root / "file");
    EXPECT_EQ(CreateDirectoryPath((root / "file").string()), MakeDirResult::Failed);
    // A file in the middle of the path fails like one at its end: no folder can be made below it.
    EXPECT_EQ(CreateDirectoryPath((root / "file/sub").string()), MakeDirResult::Failed);
    EXPECT_EQ(CreateDirectoryPath(""), MakeDirResult::Failed);
}

TEST_F(FilesTest, ListTreeSkipsHiddenEntriesInNameOrder) {
    fs::create_directories(root / "b/inner");
    fs::create_directories(root / ".hidden");
    Touch(root / ".hidden/x");
    Touch(root / "b/inner/z.txt", "12345");
    Touch(root / "b/.secret");
    Touch(root / "a.txt", "abc");
    std::vector<DirEntry> all;
    ASSERT_TRUE(ListTree(root.string(), all));
    std::vector<std::string> names;
    for (const auto& e : all)
        names.push_back(e.relative + (e.isDirectory ? "/" : ""));
    // Neither .hidden nor the x inside it is listed, and a folder comes just before its own
    // contents.
    EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b/", "b/inner/", "b/inner/z.txt"}));
    EXPECT_EQ(all[0].size, 3u);
    EXPECT_EQ(all[3].size, 5u);

    std::vector<DirEntry> top;
    ASSERT_TRUE(ListTree(root.string(), top, false));
    // Without descending, a.txt and b remain.
    EXPECT_EQ(top.size(), 2u);
    std::vector<DirEntry> none;
    EXPECT_FALSE(ListTree((root / "missing").string(), none));
}

TEST_F(FilesTest, SpecialFoldersFollowXdg) {
    const std::string home = root.string();
    // With the XDG variables cleared as well, the answers below can come only from the defaults
    // under this HOME.
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_VIDEOS_DIR");
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::LocalAppData), home + "/.local/share");
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Documents), home + "/Documents");
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Config), home + "/.config");

    fs::create_directories(root / ".config");
    // One entry starts with $HOME, which has to be expanded, and the other is an absolute path,
    // which is taken as it stands.
    std::ofstream(root / ".config/user-dirs.dirs") << "# user dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                   << "XDG_VIDEOS_DIR=\"/srv/videos\"\n";
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Pictures), home + "/Bilder");
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::Videos), "/srv/videos");
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::LocalAppData), "/data/home");
    // A relative path in the variable counts as unset, so the default under HOME comes back.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::LocalAppData), home + "/.local/share");
    unsetenv("XDG_DATA_HOME");
}

TEST_F(FilesTest, KeepAsideNeverReplacesAnEarlierCopy) {
    const std::string file = (root / "HighScore.bin").string();
    EXPECT_EQ(KeepAside(file), "");   // nothing to keep
    Touch(file, "first");
    EXPECT_EQ(KeepAside(file), file + ".damaged");
    Touch(file, "second");
    EXPECT_EQ(KeepAside(file), file + ".damaged.2");
    std::ifstream first(file + ".damaged"), second(file + ".damaged.2");
    std::string a, b;
    first >> a;
    second >> b;
    EXPECT_EQ(a, "first");
    EXPECT_EQ(b, "second");
}

// Each load of a file that stays damaged keeps it aside: the same bytes are kept once, so the
// names never run out while the file does not change.
TEST_F(FilesTest, KeepAsideUsesACopyOfTheSameBytesAgain) {
    const std::string file = (root / "HighScore.bin").string();
    Touch(file, "first");
    ASSERT_EQ(KeepAside(file), file + ".damaged");
    Touch(file, "second");
    // More than a hundred calls with unchanged bytes must give the same name each time; the copy
    // found is the second one, not just the first.
    for (int load = 0; load < 120; ++load)
        ASSERT_EQ(KeepAside(file), file + ".damaged.2") << load;
    Touch(file, "first");
    EXPECT_EQ(KeepAside(file), file + ".damaged");
    // The same length as "first" with one letter changed, so comparing sizes alone would wrongly
    // reuse the first copy.
    Touch(file, "firsT");
    EXPECT_EQ(KeepAside(file), file + ".damaged.3");
    EXPECT_FALSE(fs::exists(file + ".damaged.4"));
}

// A copy cut short by a full disk (writes past 16 bytes fail, in a child process) is removed,
// and the answer says the file could not be kept; the next copy takes the first name.
TEST_F(FilesTest, KeepAsideRemovesACopyCutShort) {
    const std::string file = (root / "HighScore.bin").string();
    const std::string bytes(4096, 'h');
    Touch(file, bytes);
    // The size limit holds for a whole process and a lowered hard limit cannot normally be raised
    // again, so it is set in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default this signal kills a process that writes past its limit; ignored, the write
        // fails with an error that KeepAside can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16, 16};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit status, 0 for an empty answer, and _exit keeps it
        // from running the rest of the tests.
        _exit(KeepAside(file).empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a failed copy is reported as none";
    EXPECT_FALSE(fs::exists(file + ".damaged")) << "the cut copy stays behind";
    ASSERT_EQ(KeepAside(file), file + ".damaged");
    std::ifstream copy(file + ".damaged", std::ios::binary);
    // The whole 4096 bytes are compared, so a short copy under the right name would fail too.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), bytes);
}

TEST(Files, DataPathsUseForwardSlashes) {
    EXPECT_EQ(DataPathToNative("Games\\Zone\\Startup.lst"), "Games/Zone/Startup.lst");
    EXPECT_EQ(DataPathToNative("plain/path"), "plain/path");
    EXPECT_EQ(DataPathToNative(""), "");
}

}  // namespace
