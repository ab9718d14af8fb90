/*
 * Checks how a file name is cut out of a Windows path and how nested folders are made. The first
 * test is a table of paths whose errors are read from stderr; the second works in a real temporary
 * folder and reads the log as well as the return codes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "Vyr3dLogger/LogCapture.h"
#include "osutils/FileSystemUtils.h"

namespace {

TEST(FileSystemUtils, FileNameWithoutExtension) {
    // The name runs from the last backslash to the last dot after it, so "run.1.txt" gives
    // "run.1". A dot in a folder name does not count as an extension, but a path with no backslash
    // or no dot at all is an error with an empty result.
    const struct {
        const char* path;
        const char* name;
        bool error;
    } cases[] = {
        {"C:\\logs\\run.1.txt", "run.1", false},
        {"C:\\logs\\run.txt", "run", false},
        {"C:\\dir.d\\file", "file", false},
        {"run.txt", "", true},
        {"C:\\logs\\run", "", true},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(FileSystemUtils::getFileNameWithoutExtension(c.path), c.name) << c.path;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err, c.error ? std::string("ErrorIllegal path: ") + c.path + "\n" : "") << c.path;
    }
}

TEST(FileSystemUtils, CreatesNestedFoldersAndReportsExistingOnes) {
    // The process id keeps parallel runs out of each other's folder.
    const std::string root = testing::TempDir() + "/fsutils_" + std::to_string(getpid());
    const std::string nested = root + "/a/b/c";
    std::filesystem::remove_all(root);
    LogCapture capture(LogLevel::Debug);
    EXPECT_EQ(FileSystemUtils::createDirectoryRecursively(nested), 0);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    EXPECT_TRUE(capture.Contains("FileSystemUtils::createDirectoryRecursively: Creating directory " + nested));
    EXPECT_TRUE(capture.Contains(nested + "created successfully"));
    // The same call again is told apart from success by its code and logs an error.
    EXPECT_EQ(FileSystemUtils::createDirectoryRecursively(nested), FileSystemUtils::kAlreadyExists);
    EXPECT_TRUE(capture.Contains("Error 183 creating " + nested, LogLevel::Error));
    // A file in the way is a failure with the system's code.
    std::ofstream(root + "/file") << "x";
    EXPECT_NE(FileSystemUtils::createDirectoryRecursively(root + "/file/sub"), 0);
    std::filesystem::remove_all(root);
}

}  // namespace
