// Feeds arbitrary bytes to the configuration store as each of its three files.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Vyr3dLogger/LogCapture.h"
#include "infra/CConfig.h"
#include "FuzzTempFolder.h"

namespace {
// The "wb" mode truncates the file, so no bytes of an earlier, longer input survive, and closing
// it flushes the data before the store reads it.
void WriteFile(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    if (f == nullptr) std::abort();
    std::fwrite(data, 1, size, f);
    std::fclose(f);
}
}  // namespace

// Cuts the input in three, the last file taking the remainder: 10 bytes become 3, 3 and 4. The
// explicit LoadValues is needed because GetInstance loads the files only on its first call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // The store opens its files by relative name, so the folder must change before the first
        // GetInstance.
        if (chdir(fuzz::TempPath("fuzz_config_").c_str()) != 0) std::abort();
        return true;
    }();
    (void)ready;
    static LogCapture quiet(LogLevel::Off);   // keeps the log out of the fuzzer's output
    const size_t third = size / 3;
    WriteFile("ConfigBase.xml", data, third);
    WriteFile("ConfigSpec.xml", data + third, third);
    WriteFile("ConfigDev.xml", data + 2 * third, size - 2 * third);
    CConfig& config = CConfig::GetInstance();
    config.LoadValues();
    config.GetInteger(L"/Skeleton/Head/MarginSize");
    config.GetFloat(L"/Skeleton/Warnings/HandSizeFactor");
    config.GetBoolean(L"/Skeleton/Profiling/MeasureTimes");
    config.GetWstringVector(L"/Skeleton/Initialization/InitializationPose");
    config.Refresh(L"/Skeleton/Head/MarginSize");
    quiet.Clear();
    return 0;
}
