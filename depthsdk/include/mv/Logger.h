#pragma once
// The logging interface shared by the SDK and the engine. Levels (part of the interface):
// 0 error, 1 debug, 2 info, 3 app, 4 trace, 5 perf.
#include <cstdint>
#include <string>

#include "mv/Export.h"

namespace MV {

namespace LogLevel {
inline constexpr int32_t kError = 0;
inline constexpr int32_t kDebug = 1;
inline constexpr int32_t kInfo = 2;
inline constexpr int32_t kApp = 3;
inline constexpr int32_t kTrace = 4;
inline constexpr int32_t kPerf = 5;
}  // namespace LogLevel

class ULVO_API Logger {
public:
    virtual ~Logger();
    virtual bool init(const std::string& folder) = 0;
    virtual void close() = 0;
    virtual void log(int32_t level, const char* text) = 0;
    virtual void setLogToStandardOutput(bool value) = 0;
    virtual void flush() = 0;
};

}  // namespace MV
