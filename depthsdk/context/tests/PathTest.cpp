/*
 * Pins down how paths are resolved, split and tested for existence, and what the string helpers
 * return, mostly with tables of input and expected output that are looped over. Aliases registered
 * with Path::setAlias go into the static Path::aliases_, which all tests in the process share, and
 * nothing here removes them again, so an alias set in one test is still there for the next. The
 * existence tests use real files in a TempFolder, and the one on the FIFO runs its call on a
 * second thread so that a blocked call shows as a failure.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <sstream>

#include "ulvo_context_testing/TempFolder.h"
#include "mv/Path.h"
#include "mv/StringHelpers.h"

using MV::Path;
using MV::String;

namespace {
// Copies the characters out, so that EXPECT_EQ compares contents and prints them on failure. ptr()
// has to give a terminated, non-null string, as std::string reads up to the terminator.
std::string str(const String& s) {
    return s.ptr();
}
}  // namespace

TEST(Path, ResolvesAliasesRepeatedly) {
    Path::setAlias("data", "C:/base");
    // This alias points to another alias, so one pass is not enough: ia:file becomes ib:sub/file
    // and then C:/root/sub/file.
    Path::setAlias("ia", "ib:sub");
    Path::setAlias("ib", "C:/root");
    // These two name each other, so each expansion yields a new alias: loop1:z, loop2:x/z,
    // loop1:y/x/z and so on.
    Path::setAlias("loop1", "loop2:x");
    Path::setAlias("loop2", "loop1:y");
    struct Case {
        const char* text;
        const char* resolved;
    } cases[] = {
        {"data:conf/a.xml", "C:/base/conf/a.xml"},
        {"other:x", "other:x"},
        {"ia:file", "C:/root/sub/file"},
        {"data:/x", "C:/base//x"},
        {"C:/plain", "C:/plain"},
        {"no alias at all", "no alias at all"},
        {"", ""},
    };
    // The rest is joined to the alias path with a slash of its own, so data:/x gives C:/base//x
    // with two. A prefix that is not registered, such as other or the drive letter C, leaves the
    // text as it was.
    for (const Case& c : cases) {
        EXPECT_EQ(str(Path(c.text).getPath()), c.resolved) << c.text;
    }
    // A cycle stops instead of expanding for ever.
    const std::string cyclic = str(Path("loop1:z").getPath());
    // Only a non-empty answer is required, so the number of rounds before the expansion gives up
    // is left open.
    EXPECT_FALSE(cyclic.empty());
    // Registering a name again replaces its path and keeps one entry.
    const unsigned int before = Path::aliases_.size();
    Path::setAlias("data", "D:/other");
    EXPECT_EQ(Path::aliases_.size(), before);
    EXPECT_EQ(str(Path("data:a").getPath()), "D:/other/a");
}

TEST(Path, CanonicalFormNameAndFolder) {
    struct Case {
        const char* text;
        const char* canonical;
        const char* name;
        const char* folder;
    } cases[] = {
        {"C:\\dir\\f.txt", "C:/dir/f.txt", "/f.txt", "C:/dir"},
        {"\\\\server\\share\\f", "\\\\server/share/f", "/f", "\\\\server/share"},
        {"dir/f.txt", "dir/f.txt", "/f.txt", "dir"},
        {"f.txt", "f.txt", "f.txt", ""},
    };
    // Folder and name join up to the canonical form again, because the name keeps its leading
    // slash: C:/dir plus /f.txt. Without a slash the whole text is the name and the folder is
    // empty. The two leading backslashes of a server path stay, while the later ones become
    // slashes.
    for (const Case& c : cases) {
        const Path p(c.text);
        EXPECT_EQ(str(p.getCanonicalForm()), c.canonical) << c.text;
        EXPECT_EQ(str(p.getName()), c.name) << c.text;
        EXPECT_EQ(str(p.getFolder()), c.folder) << c.text;
    }
    // Long text must not be cut: 3000 letters, the separator and one more letter make 3002.
    const std::string longText(3000, 'a');
    EXPECT_EQ(Path((longText + "\\b").c_str()).getCanonicalForm().size(), 3002u);
}

// Opening a FIFO for reading blocks until a writer opens it, so the existence test has to answer
// without opening the path.
TEST(Path, ExistsDoesNotOpenAFifo) {
    TempFolder folder;
    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The future of an async task waits for the task in its destructor, so a blocked call would
    // hang the test at its end too, unless it is released first.
    auto answer = std::async(std::launch::async, [&] { return Path::exists(fifo.c_str()); });
    const bool returned = answer.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // A reader blocked in open is released by a writer.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        // A non-blocking open for writing fails if no reader is waiting, so the descriptor may be
        // negative.
        if (fd >= 0) ::close(fd);
    }
    ASSERT_TRUE(returned) << "exists blocked on a FIFO";
    EXPECT_TRUE(answer.get());
}

TEST(Path, ExistsAndEquality) {
    TempFolder folder;
    const std::string file = folder.write("x.txt", "x");
    EXPECT_TRUE(Path(file.c_str()).exists());
    EXPECT_TRUE(Path::exists(file.c_str()));
    EXPECT_FALSE(Path(folder.path.c_str()).exists());  // a folder is not a file
    EXPECT_FALSE(Path("").exists());
    EXPECT_FALSE(Path::exists(folder.file("none").c_str()));
    Path::setAlias("tmpfolder", folder.path.c_str());
    EXPECT_TRUE(Path("tmpfolder:x.txt").exists());
    // The same text as in the line above gives true through a Path object, which resolves the
    // alias, and false here, where it is taken literally.
    EXPECT_FALSE(Path::exists("tmpfolder:x.txt"));  // the static test does not resolve
    // Equality compares what the paths resolve to, not the text they were made from.
    EXPECT_TRUE(Path("tmpfolder:x.txt") == Path((folder.path + "/x.txt").c_str()));
    EXPECT_FALSE(Path("a") == Path("b"));
    EXPECT_TRUE(Path("a") == Path("a"));
}

TEST(StringHelpers, TrimReplaceAndTests) {
    std::string s = "  x y \t\n";
    MV::trim(s);
    EXPECT_EQ(s, "x y");
    std::string only = " \t ";
    MV::trim(only);
    EXPECT_EQ(only, "");
    // The two flags choose the left and the right end, and the last argument lists the characters
    // to strip.
    EXPECT_EQ(MV::trimmed("--a--", true, false, "-"), "a--");
    EXPECT_EQ(MV::trimmed("--a--", false, true, "-"), "--a");
    std::string r = "aaa";
    // The search must go on behind the inserted text; looking at it again would find a new "a"
    // each time and never end.
    MV::replaceAll(r, "a", "aa");
    EXPECT_EQ(r, "aaaaaa");
    EXPECT_TRUE(MV::startsWith("abc", ""));
    EXPECT_TRUE(MV::endsWith("abc", "bc"));
    // A suffix longer than the text is simply not there.
    EXPECT_FALSE(MV::endsWith("c", "bc"));
    EXPECT_TRUE(MV::contains("abc", "b"));
    EXPECT_EQ(MV::formatInteger(42, 5, '0', std::ios_base::right), "00042");
    // Commas and semicolons both separate, and the empty item between the two commas is skipped
    // rather than read as 0.
    EXPECT_EQ(MV::parseIntList("1,2,-3;4,,5"), (std::vector<int>{1, 2, -3, 4}));
    EXPECT_TRUE(MV::parseIntList("x").empty());
    EXPECT_EQ(MV::upperCopy("aB1"), "AB1");
    EXPECT_EQ(MV::lowerCopy("aB1"), "ab1");
}

TEST(StringHelpers, FileNames) {
    struct Case {
        const char* path;
        const char* normal;
        const char* folder;
        const char* file;
        const char* extension;
    } cases[] = {
        {"a\\b//c.txt", "a/b/c.txt", "a/b/", "c.txt", "txt"},
        {"//server//x", "//server/x", "//server/", "x", ""},
        {"name.tar.gz", "name.tar.gz", "", "name.tar.gz", "gz"},
        {"folder", "folder", "folder", "", ""},
    };
    // A folder keeps its trailing slash, and a double slash is kept only at the start. A name with
    // neither slash nor dot counts as a folder, so "folder" has no file name, while x in
    // //server//x is a file without extension. The extension starts after the last dot, hence gz.
    for (const Case& c : cases) {
        EXPECT_EQ(MV::normalizeSlashes(c.path), c.normal) << c.path;
        EXPECT_EQ(MV::folderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(MV::fileNameOf(c.path), c.file) << c.path;
        EXPECT_EQ(MV::extensionOf(c.path), c.extension) << c.path;
    }
    EXPECT_EQ(MV::removeExtension("a.b.c"), "a.b");
    EXPECT_EQ(MV::removeExtension("abc"), "abc");
}

TEST(StringHelpers, SplitAndTokens) {
    std::list<std::string> out;
    // The result counts separators, not pieces: three commas here, though only two pieces are
    // stored. With the last argument true the empty pieces stay, which makes four.
    EXPECT_EQ(MV::split("a,,b,", ",", out), 3);
    EXPECT_EQ(out, (std::list<std::string>{"a", "b"}));
    out.clear();
    EXPECT_EQ(MV::split("a,,b,", ",", out, true), 3);
    EXPECT_EQ(out, (std::list<std::string>{"a", "", "b", ""}));
    out.clear();
    EXPECT_EQ(MV::split("abc", ",", out), 0);
    EXPECT_EQ(out, (std::list<std::string>{"abc"}));
    out.clear();
    EXPECT_EQ(MV::split("", ",", out), 0);
    EXPECT_TRUE(out.empty());
    // Each character of the second argument separates by itself, and runs of them leave no empty
    // tokens.
    EXPECT_EQ(MV::tokens(" a  b,c ", " ,"), (std::list<std::string>{"a", "b", "c"}));
    EXPECT_EQ(MV::trimmedTokens(" a ; b\t;c", ";"), (std::list<std::string>{"a", "b", "c"}));
}
