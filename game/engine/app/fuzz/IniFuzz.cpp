// Reads arbitrary bytes as an ini file into a settings object.
#include <cstdint>
#include <string>

#include "app/CApplicationSettings.h"
#include "app/IniReader.h"
#include "core/CMemoryStream.h"
#include "core/ReportingHooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisko::WarningHook = nullptr;
    brisko::DebugOutputHook = nullptr;   // malformed entries are reported there
    auto* settings = static_cast<brisko::CApplicationSettings*>(brisko::CApplicationSettings::CreateInstance());
    settings->Initialize();
    std::string copy(reinterpret_cast<const char*>(data), size);
    brisko::CMemoryStream stream;
    stream.Attach(copy.data(), copy.size(), false, false);
    brisko::ReadIniStream(stream, *settings, "fuzz.ini");
    settings->Uninitialize();
    return 0;
}
