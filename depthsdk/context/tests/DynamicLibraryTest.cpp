#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "BuildPaths.h"
#include "LoadedLibrary.h"
#include "ulvo_context_testing/TempFolder.h"
#include "mv/DynamicLibrary.h"
#include "mv/DynamicLibraryLoader.h"

using MV::DynamicLibrary;
using MV::DynamicLibraryLoader;

namespace {


}  // namespace

TEST(DynamicLibrary, TwoLoadsShareOneModuleAndTheLastReleaseUnloadsIt) {
    const std::string plugin = TEST_PLUGIN_PATH;
    DynamicLibraryLoader loader;
    MV::Return<DynamicLibrary*> first = loader.load(plugin.c_str());
    MV::Return<DynamicLibrary*> second = loader.load(plugin.c_str());
    ASSERT_TRUE(first.succeeded());
    ASSERT_TRUE(second.succeeded());
    EXPECT_EQ(first.get()->getModule(), second.get()->getModule());
    void* module = first.get()->getModule();
    EXPECT_EQ(DynamicLibrary::moduleCount(module), 2u);
    auto value = reinterpret_cast<int (*)()>(first.get()->getSymbol("ulvoTestPluginValue"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value(), 42);
    EXPECT_EQ(first.get()->getSymbol("noSuchSymbol"), nullptr);
    delete first.get();
    EXPECT_EQ(DynamicLibrary::moduleCount(module), 1u);
    EXPECT_TRUE(isLoaded(plugin));
    delete second.get();
    EXPECT_EQ(DynamicLibrary::moduleCount(module), 0u);
    EXPECT_FALSE(isLoaded(plugin));
}

TEST(DynamicLibrary, ReleasingAnUncountedModuleUnloadsAtOnce) {
    const std::string plugin = TEST_PLUGIN_PATH;
    void* module = ::dlopen(plugin.c_str(), RTLD_NOW);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(DynamicLibrary::moduleCount(module), 0u);
    // The object counts it; releasing the object's count frees the one system reference.
    { DynamicLibrary library(module); }
    EXPECT_FALSE(isLoaded(plugin));
}

TEST(DynamicLibraryLoader, MissingFilesAndBareNamesInTheLibraryFolder) {
    TempFolder folder;
    DynamicLibraryLoader loader;
    MV::Return<DynamicLibrary*> missing = loader.load(folder.file("libnothing.so").c_str());
    ASSERT_TRUE(missing.failed());
    EXPECT_EQ(missing.getErrorCode(), 256u);
    EXPECT_GT(missing.getError().getMessage().size(), 0u);
    const std::filesystem::path plugin = TEST_PLUGIN_PATH;
    loader.setLibraryDirectory(plugin.parent_path().string().c_str());
    EXPECT_EQ(std::string(loader.resolve(plugin.filename().string().c_str()).ptr()), plugin.string());
    MV::Return<DynamicLibrary*> byName = loader.load(plugin.filename().string().c_str());
    ASSERT_TRUE(byName.succeeded()) << byName.getDescription().ptr();
    delete byName.get();
}

TEST(DynamicLibraryLoader, TheSingletonCreatesOneLoader) {
    MV::Singleton<DynamicLibraryLoader> a;
    DynamicLibraryLoader* first = MV::Singleton<DynamicLibraryLoader>::get();
    MV::Singleton<DynamicLibraryLoader> b;
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(MV::Singleton<DynamicLibraryLoader>::get(), first);
}
