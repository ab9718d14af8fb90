/*
 * Declares the spdlog-backed logger. The six write methods go through Emit() and the six queries
 * through On(), so one threshold decides both, and it can be changed while other threads log.
 */
#pragma once
#include <spdlog/logger.h>

#include <atomic>
#include <memory>
#include <string>

#include "Vyr3dLogger/ILogger.h"

// ILogger over one spdlog logger. The level test is one relaxed atomic load.
class SpdLogger final : public ILogger {
public:
    SpdLogger(const std::string& name, spdlog::sink_ptr sink, LogLevel level);

    void Trace(const std::ostringstream& line) override { Emit(LogLevel::Trace, line); }
    void Debug(const std::ostringstream& line) override { Emit(LogLevel::Debug, line); }
    void Info(const std::ostringstream& line) override { Emit(LogLevel::Info, line); }
    void Warning(const std::ostringstream& line) override { Emit(LogLevel::Warning, line); }
    void Error(const std::ostringstream& line) override { Emit(LogLevel::Error, line); }
    void Fatal(const std::ostringstream& line) override { Emit(LogLevel::Fatal, line); }

    bool IsTraceEnabled() const override { return On(LogLevel::Trace); }
    bool IsDebugEnabled() const override { return On(LogLevel::Debug); }
    bool IsInfoEnabled() const override { return On(LogLevel::Info); }
    bool IsWarningEnabled() const override { return On(LogLevel::Warning); }
    bool IsErrorEnabled() const override { return On(LogLevel::Error); }
    bool IsFatalEnabled() const override { return On(LogLevel::Fatal); }

    const std::string& Name() const { return m_name; }
    // Relaxed order is enough because no other data is published with the level; another thread
    // may go on using the old threshold for a moment.
    void SetLevel(LogLevel level) { m_level.store(static_cast<int>(level), std::memory_order_relaxed); }

private:
    // Needs the enumerators to rise with severity, with Off above Fatal: at threshold Warning,
    // Error passes and Info does not; at Off none of the six passes.
    bool On(LogLevel level) const {
        return static_cast<int>(level) >= m_level.load(std::memory_order_relaxed);
    }
    void Emit(LogLevel level, const std::ostringstream& line);

    std::string m_name;
    std::atomic<int> m_level;
    std::shared_ptr<spdlog::logger> m_logger;
};
