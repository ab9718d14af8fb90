// The first handle of a process decides the log folder: run alone, so that no other handle
// creation comes first. Without a log path the logs go to the engine folder's "logs".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "ulvo_context_testing/EngineTestConfig.h"
#include "ulvo_context_testing/TempFolder.h"
#include "mv/Context.h"

using MV::Context;
using MV::UlvoHandle;

TEST(DefaultLogFolder, AnEmptyLogPathPutsTheLogsBesideTheEngine) {
    TempFolder folder;
    const std::string bin = folder.file("engine");
    std::filesystem::create_directories(bin);
    std::filesystem::create_symlink(ULVO_ENGINE_PATH, bin + "/libulvo.so");
    folder.write("engine/ulvo_config.xml", enginetest::kEngineConfig);
    Context& context = Context::Instance();
    const UlvoHandle::Configuration configuration(bin.c_str(), "ulvo_config.xml", "param_settings.xml", "", false, "");
    const MV::Return<UlvoHandle*> handle = context.createHandle(configuration);
    ASSERT_TRUE(handle.succeeded()) << handle.getDescription().ptr();
    {
        Context::LogLine line(MV::LogLevel::kApp);
        line << "default folder\n";
    }
    context.flushLogs();
    EXPECT_NE(TempFolder::read(bin + "/logs/ulvo_app.txt").find("default folder\n"), std::string::npos);
    context.finalize();
}
