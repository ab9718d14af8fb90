/*
 * Loads the plugin at OS_TEST_PLUGIN_PATH, calls a function through the pointer looked up in it,
 * and checks that failing calls give null or false, with an error text naming the missing library
 * or symbol.
 */
#include "BuildPaths.h"
#include "platform/os/DynLib.h"

#include <gtest/gtest.h>

using namespace os;

TEST(DynLib, LoadsLooksUpAndUnloads) {
    LibraryHandle lib = LoadLibraryPath(OS_TEST_PLUGIN_PATH);
    ASSERT_NE(lib, nullptr) << LibraryError();
    using Add = int (*)(int, int);
    auto add = reinterpret_cast<Add>(FindSymbol(lib, "os_test_add"));
    // ASSERT ends the test here, since the next line calls through the pointer.
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(FindSymbol(lib, "no_such_symbol"), nullptr);
    EXPECT_NE(LibraryError().find("no_such_symbol"), std::string::npos);
    EXPECT_TRUE(FreeLibraryHandle(lib));
}

TEST(DynLib, MissingLibraryReportsWhy) {
    EXPECT_EQ(LoadLibraryPath("/nonexistent/libnothing.so"), nullptr);
    EXPECT_NE(LibraryError().find("libnothing.so"), std::string::npos);
    EXPECT_EQ(FindSymbol(nullptr, "x"), nullptr);
    EXPECT_FALSE(FreeLibraryHandle(nullptr));
}
