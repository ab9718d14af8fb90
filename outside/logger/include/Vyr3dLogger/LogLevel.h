#pragma once
#include <cstdint>

// Six levels, lowest first; Off only appears in configurations.
enum class LogLevel : int32_t { Trace = 0, Debug, Info, Warning, Error, Fatal, Off };

constexpr int kLogLevelCount = 6;
