/*
 * Records log lines for tests by putting a capture sink in place of the launcher's output. Each
 * LogCapture remembers the capture and threshold it replaced and puts them back when destroyed, so
 * nested captures must end in reverse order of creation. Both steps hold the launcher's mutex, as
 * Apply requires.
 */
#include "CaptureSink.h"
#include "LauncherImpl.h"

namespace {
LogLevel FromSpd(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace: return LogLevel::Trace;
        case spdlog::level::debug: return LogLevel::Debug;
        case spdlog::level::info: return LogLevel::Info;
        case spdlog::level::warn: return LogLevel::Warning;
        case spdlog::level::err: return LogLevel::Error;
        case spdlog::level::critical: return LogLevel::Fatal;
        default: return LogLevel::Off;
    }
}
}  // namespace

void LogCapture::Sink::sink_it_(const spdlog::details::log_msg& msg) {
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    // The message only views its logger name and text, so both are copied into strings that
    // outlive the call.
    m_records.push_back({std::string(msg.logger_name.data(), msg.logger_name.size()), FromSpd(msg.level),
                         std::string(msg.payload.data(), msg.payload.size())});
}

// Returns a copy, so a caller can walk the records while other threads go on logging.
std::vector<LogCapture::Record> LogCapture::Sink::Snapshot() {
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    return m_records;
}

void LogCapture::Sink::Clear() {
    std::lock_guard<std::mutex> lock(m_recordsMutex);
    m_records.clear();
}

LogCapture::LogCapture(LogLevel threshold) : m_sink(std::make_shared<Sink>()) {
    auto& impl = LoggerLauncher::GetInstance().impl();
    std::lock_guard<std::mutex> lock(impl.mutex);
    m_previousSink = impl.capture;
    m_previousThreshold = impl.captureThreshold;
    impl.capture = m_sink;
    impl.captureThreshold = threshold;
    impl.Apply();
}

LogCapture::~LogCapture() {
    auto& impl = LoggerLauncher::GetInstance().impl();
    std::lock_guard<std::mutex> lock(impl.mutex);
    // For the outermost capture this restores null, and Apply then routes lines to the configured
    // output again.
    impl.capture = m_previousSink;
    impl.captureThreshold = m_previousThreshold;
    impl.Apply();
}

std::vector<LogCapture::Record> LogCapture::Records() const { return m_sink->Snapshot(); }

size_t LogCapture::Count(std::string_view part, LogLevel level) const {
    size_t n = 0;
    for (const Record& r : m_sink->Snapshot()) {
        // Off acts as "any level" here, and an empty part is found in every text.
        if ((level == LogLevel::Off || r.level == level) && r.text.find(part) != std::string::npos) ++n;
    }
    return n;
}

void LogCapture::Clear() { m_sink->Clear(); }
