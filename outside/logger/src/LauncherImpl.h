#pragma once
#include <spdlog/sinks/dist_sink.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "LoggerConfig.h"
#include "SpdLogger.h"
#include "Vyr3dLogger/LogCapture.h"
#include "Vyr3dLogger/LoggerLauncher.h"

struct LoggerLauncher::Impl {
    Impl();

    // Recomputes every logger's level and the sink set; caller holds `mutex`.
    void Apply();
    LogLevel LevelFor(const std::string& name) const;

    std::mutex mutex;
    std::map<std::string, SpdLogger*> loggers;   // never freed: loggers live as long as the process
    LoggerConfig config;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> dist;   // the one sink every logger writes to
    spdlog::sink_ptr output;
    std::shared_ptr<LogCapture::Sink> capture;
    LogLevel captureThreshold = LogLevel::Trace;
};
