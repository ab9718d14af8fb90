#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Vyr3dLogger/LogLevel.h"
#include "Vyr3dLogger/LoggerExport.h"

// Test aid: while alive, every logger is switched to `threshold` and its lines are recorded
// here instead of being written out. Captures nest; the newest one records.
class VYR3D_LOGGER_API LogCapture {
public:
    struct Record {
        std::string logger;
        LogLevel level;
        std::string text;
    };

    explicit LogCapture(LogLevel threshold = LogLevel::Trace);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Record> Records() const;
    // Lines whose text contains `part` (at `level` unless level is Off).
    size_t Count(std::string_view part, LogLevel level = LogLevel::Off) const;
    bool Contains(std::string_view part, LogLevel level = LogLevel::Off) const {
        return Count(part, level) != 0;
    }
    void Clear();

    struct Sink;

private:
    std::shared_ptr<Sink> m_sink;
    LogLevel m_previousThreshold;
    std::shared_ptr<Sink> m_previousSink;
};
