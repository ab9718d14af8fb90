/*
 * Checks that CVersionUtils::GetVersion reports the version of the module it is linked into, by
 * calling it both from this program and through probe libraries. Success returns 0; a version cut
 * short and a missing record both return 1, and differ in what happens to the buffer and the log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Vyr3dLogger/LogCapture.h"
#include "osutils/CVersionUtils.h"

extern "C" int versioned_probe(char* buffer, size_t size);
extern "C" int unversioned_probe(char* buffer, size_t size);

namespace {

TEST(CVersionUtils, EachModuleReportsItsOwnVersion) {
    const struct {
        const char* name;
        int (*get)(char*, size_t);
        size_t size;
        int result;
        const char* text;
    } cases[] = {
        {"library, room to spare", versioned_probe, 32, 0, "1.2.3.4"},
        {"library, exact fit", versioned_probe, 8, 0, "1.2.3.4"},
        {"library, one byte short", versioned_probe, 7, 1, "1.2.3."},
        {"this program", CVersionUtils::GetVersion, 32, 0, "9.8.7.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[64];
        // Filled with a non-zero byte, so the comparison relies on the terminator that the call
        // writes.
        std::memset(buffer, 'x', sizeof buffer);
        LogCapture capture;
        EXPECT_EQ(c.get(buffer, c.size), c.result);
        EXPECT_STREQ(buffer, c.text);
        if (c.result != 0) {
            EXPECT_TRUE(capture.Contains("CVersionUtils::GetVersion: Length of version is more than 7 supplied. "
                                         "Returning partial version string",
                                         LogLevel::Error));
        }
    }
}

TEST(CVersionUtils, ModuleWithoutARecordFails) {
    LogCapture capture;
    char buffer[32] = "untouched";
    EXPECT_EQ(unversioned_probe(buffer, sizeof buffer), 1);
    // Without a version record the buffer is not written at all.
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_TRUE(capture.Contains("when getting version info size (0) of file ", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("libosutils_unversioned_probe.so", LogLevel::Error));
    EXPECT_TRUE(capture.Contains("version info size is 0", LogLevel::Debug));
}

}  // namespace
