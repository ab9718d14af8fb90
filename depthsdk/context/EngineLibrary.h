#pragma once
// The engine library's file name: one spelling for the existence tests and the load.
namespace MV {
inline constexpr const char* kEngineLibraryName = "libulvo.so";
inline constexpr const char* kEngineConfigName = "ulvo_config.xml";
inline constexpr const char* kDefaultParameterFile = "param_settings.xml";
inline constexpr const char* kEngineEntryName = "createLocalHandle";
}  // namespace MV
