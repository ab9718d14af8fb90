/*
 * Checks path splitting, file name kinds and folder helpers by comparing exact strings with
 * backslash separators. The split tests fix what counts as root and what as directory, and
 * AssignFromParts later turns such parts into a file name. The data directories are process-wide
 * state, so the fixture sets known values before each of its tests and puts them back afterwards.
 * The last test works on real folders inside a temporary one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "brisko_core_testing/TempFolder.h"
#include "core/CPathParts.h"
#include "core/FilePaths.h"

namespace brisko {
namespace {

struct SplitCase {
    const char* path;
    const char* root;
    bool ok;
    const char* rootPart;
    const char* directory;
    const char* baseName;
    const char* extension;
};

TEST(PathParts, SplitCases) {
    const SplitCase cases[] = {
        {"Data\\Levels\\A.pkg", "Data\\", true, "Data\\", "Levels\\", "A", "pkg"},
        {"Data\\Levels\\A.pkg", "Other\\", false, "", "", "", ""},
        {"A.pkg", "", true, "", "", "A", "pkg"},
        {"C:\\x\\y\\f.txt", "", true, "C:\\x\\y\\", "", "f", "txt"},
        {"Data\\Levels\\Noext", "Data\\", true, "Data\\", "Levels\\", "Noext", ""},
        {"Data\\A.", "Data\\", true, "Data\\", "", "A.", ""},
        // A dot in a folder name is not an extension.
        {"Data\\v1.2\\Readme", "Data\\", true, "Data\\", "v1.2\\", "Readme", ""},
    };
    for (const SplitCase& c : cases) {
        CPathParts parts;
        parts.root = "junk";
        EXPECT_EQ(parts.Split(c.path, c.root), c.ok) << c.path;
        EXPECT_EQ(parts.root, c.rootPart) << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.baseName, c.baseName) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
    }
}

TEST(PathParts, JoinAndWalkUp) {
    CPathParts parts;
    ASSERT_TRUE(parts.Split("Data\\Levels\\Sub\\A.pkg", "Data\\"));
    EXPECT_EQ(parts.GetFullPath(), "Data\\Levels\\Sub\\A.pkg");
    EXPECT_EQ(parts.GetRelativePath(), "Levels\\Sub\\A.pkg");
    EXPECT_EQ(parts.GetFileName(), "A.pkg");
    EXPECT_TRUE(parts.GoToParent());
    EXPECT_EQ(parts.directory, "Levels\\");
    EXPECT_TRUE(parts.GoToParent());
    EXPECT_EQ(parts.directory, "");
    EXPECT_FALSE(parts.GoToParent());
    parts.AppendDirectory("Menus");
    EXPECT_EQ(parts.GetRelativePath(), "Menus\\A.pkg");
}

class FilenameKinds : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = CFilename::GetDataDirectory();
        CFilename::SetDataDirectory("Game\\Data\\");
        SetInitialDataDirectory("First\\");
    }
    void TearDown() override {
        CFilename::SetDataDirectory(m_saved);
        SetInitialDataDirectory("");
    }
    std::string m_saved;
};

TEST_F(FilenameKinds, ResolvesEachKind) {
    // The platform and cache folder names are part of the relative path, while the initial data
    // directory is not. An absolute name has an empty relative path.
    struct Case {
        int32_t kind;
        const char* full;
        const char* relative;
        bool isRelative;
    } cases[] = {
        {kFolderAbsolute, "Levels\\A.pkg", "", false},
        {kFolderData, "Game\\Data\\Levels\\A.pkg", "Levels\\A.pkg", true},
        {kFolderPlatform, "Game\\Data\\Platform\\Levels\\A.pkg", "Platform\\Levels\\A.pkg", true},
        {kFolderLocalCache, "Game\\Data\\LocalCache\\Levels\\A.pkg", "LocalCache\\Levels\\A.pkg", true},
        {kFolderInitialData, "First\\Levels\\A.pkg", "Levels\\A.pkg", true},
    };
    for (const Case& c : cases) {
        CFilename f = MakeFilename("Levels\\A.pkg", c.kind);
        EXPECT_EQ(f.GetFullPath(), c.full) << c.kind;
        EXPECT_EQ(f.GetRelativePath(), c.relative) << c.kind;
        EXPECT_EQ(f.IsRelative(), c.isRelative) << c.kind;
    }
    CFilename docs = MakeFilename("Save.dat", kFolderDocuments);
    EXPECT_TRUE(docs.IsRelative());
    EXPECT_EQ(docs.GetRelativePath(), "Save.dat");
    // The user folder differs between machines, so the expected path is built from GetUserFolder.
    // That result has to end in a backslash for the plain append to work.
    EXPECT_EQ(docs.GetFullPath(), GetUserFolder(kFolderDocuments) + "Save.dat");
    EXPECT_EQ(GetUserFolder(kFolderDocuments).back(), '\\');
    CFilename unchanged = MakeFilename("x", kFolderData);
    // 10 is refused as a kind, and the refused call must leave the old name untouched.
    EXPECT_FALSE(SetPath(unchanged, "y", 10));
    EXPECT_EQ(unchanged.GetRelativePath(), "x");
}

TEST_F(FilenameKinds, ReplaceExtensionAndAssignFromParts) {
    CFilename f = MakeFilename("Levels\\A.pkg", kFolderData);
    ReplaceExtension(f, "pkb");
    EXPECT_EQ(f.GetRelativePath(), "Levels\\A.pkb");
    EXPECT_EQ(f.GetFullPath(), "Game\\Data\\Levels\\A.pkb");
    EXPECT_TRUE(f.IsRelative());

    CFilename abs = MakeFilename("C:\\x\\Hero.3DO", kFolderAbsolute);
    ReplaceExtension(abs, "obj");
    EXPECT_EQ(abs.GetFullPath(), "C:\\x\\Hero.obj");
    EXPECT_FALSE(abs.IsRelative());

    CPathParts inside;
    inside.Split("Game\\Data\\Menus\\M.pkg", "Game\\Data\\");
    CFilename g;
    // The root of the parts equals the data directory, which is what makes the name relative.
    AssignFromParts(g, inside);
    EXPECT_TRUE(g.IsRelative());
    EXPECT_EQ(g.GetRelativePath(), "Menus\\M.pkg");
    CPathParts outside;
    outside.Split("Else\\M.pkg", "");
    // g is still relative from the call before, so this also shows that the flag and the path are
    // replaced together.
    AssignFromParts(g, outside);
    EXPECT_FALSE(g.IsRelative());
    EXPECT_EQ(g.GetFullPath(), "Else\\M.pkg");
}

TEST(FileHelpers, ValidNamesAndFolderSpelling) {
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"Level 1-a_b.pkg", true}, {"a/b", false}, {"", false}, {"a\\b", false}, {"x:y", false}};
    for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.valid) << c.name;
    EXPECT_EQ(WithFinalBackslash("C:\\Users\\Me"), "C:\\Users\\Me\\");
    EXPECT_EQ(WithFinalBackslash("C:\\"), "C:\\");
    EXPECT_EQ(GetPlatformFolderName(), "Platform\\");
    EXPECT_EQ(GetLocalCacheFolderName(), "LocalCache\\");
}

TEST(FileHelpers, CreateDirectoryPathMakesEveryFolderButTheFile) {
    test::TempFolder tmp;
    const std::string path = tmp.Path() + "x\\y\\f.txt";
    // The text after the last backslash counts as the file name, so x and y become folders and
    // f.txt is not created.
    EXPECT_EQ(CreateDirectoryPath(path), kOk);
    EXPECT_TRUE(std::filesystem::is_directory(tmp.Path() + "x/y"));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() + "x/y/f.txt"));
    EXPECT_EQ(CreateDirectoryPath(path), kOk);   // existing folders are fine
    tmp.Write("blocker", std::string("file"));
    // blocker is a regular file, so no folder can be made beneath it.
    EXPECT_EQ(CreateDirectoryPath(tmp.Path() + "blocker\\sub\\f.txt"), kGenericFailure);
    EXPECT_FALSE(FileExistsOnDisk(tmp.Path() + "nothing.bin"));
    EXPECT_TRUE(FileExistsOnDisk(tmp.Path() + "blocker"));
}

}  // namespace
}  // namespace brisko
