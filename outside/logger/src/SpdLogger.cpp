/*
 * Turns calls on the logging interface into writes to an spdlog logger. IsEnabled and Write fan a
 * run-time level out to the per-level virtuals; in SpdLogger those lead to On() and Emit(), where
 * the threshold is tested and the line handed on.
 */
#include "SpdLogger.h"

namespace {
spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Trace: return spdlog::level::trace;
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Fatal: return spdlog::level::critical;
        case LogLevel::Off: break;
    }
    return spdlog::level::off;
}
}  // namespace

ILogger::~ILogger() = default;

bool ILogger::IsEnabled(LogLevel level) const {
    switch (level) {
        case LogLevel::Trace: return IsTraceEnabled();
        case LogLevel::Debug: return IsDebugEnabled();
        case LogLevel::Info: return IsInfoEnabled();
        case LogLevel::Warning: return IsWarningEnabled();
        case LogLevel::Error: return IsErrorEnabled();
        case LogLevel::Fatal: return IsFatalEnabled();
        case LogLevel::Off: break;
    }
    // Off is a threshold, not a level to log at, so it counts as disabled here and Write drops it.
    return false;
}

void ILogger::Write(LogLevel level, const std::ostringstream& line) {
    switch (level) {
        case LogLevel::Trace: Trace(line); break;
        case LogLevel::Debug: Debug(line); break;
        case LogLevel::Info: Info(line); break;
        case LogLevel::Warning: Warning(line); break;
        case LogLevel::Error: Error(line); break;
        case LogLevel::Fatal: Fatal(line); break;
        case LogLevel::Off: break;
    }
}

SpdLogger::SpdLogger(const std::string& name, spdlog::sink_ptr sink, LogLevel level)
    : m_name(name), m_level(static_cast<int>(level)), m_logger(std::make_shared<spdlog::logger>(name, std::move(sink))) {
    // Filtering happens in On(); spdlog passes everything it is given.
    m_logger->set_level(spdlog::level::trace);
    // Warning, Error and Fatal lines are flushed at once; lower ones may wait in the sink's
    // buffer.
    m_logger->flush_on(spdlog::level::warn);
}

void SpdLogger::Emit(LogLevel level, const std::ostringstream& line) {
    if (!On(level)) return;
    // The copy keeps the characters alive for the view below and is made only for a line that
    // passes. The text goes in as a plain view, not as a format string, so braces in a message are
    // printed as they are.
    const std::string text = line.str();
    m_logger->log(ToSpd(level), spdlog::string_view_t(text.data(), text.size()));
}
