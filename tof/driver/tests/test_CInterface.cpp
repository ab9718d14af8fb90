/*
 * Calls two check functions with C linkage and expects 0 from both; the first must also leave its
 * line in the log file.
 */
#include <gtest/gtest.h>

#include "TestFiles.h"

extern "C" int celdra_c_interface_check(const char* logPath);

TEST(CInterface, ExportsWorkFromC) {
    celdra::test::TempFile log;
    EXPECT_EQ(celdra_c_interface_check(log.Path()), 0);
    EXPECT_NE(log.Read().find("VERBOSE:  from C 7"), std::string::npos);
}

extern "C" int celdra_c_exports_check(void);

TEST(CInterface, EveryExportAnswersFromCWithoutACamera) {
    EXPECT_EQ(celdra_c_exports_check(), 0);
}
