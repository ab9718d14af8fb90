#pragma once
#include <optional>
#include <string>
#include <vector>

#include "Vyr3dLogger/LogLevel.h"

// What a configuration file sets: the level of every logger (by name or by name prefix
// ending at a dot) and where the lines go.
//
//   <logging level="warning" output="stderr">
//     <logger name="Vyr3dInfra" level="debug"/>
//     <logger name="Vyr3dSkeleton.CProcessor" level="trace"/>
//   </logging>
//
// output is "stderr", "stdout", "none" or a file path (appended to).
struct LoggerConfig {
    struct Rule {
        std::string name;
        LogLevel level;
    };
    LogLevel rootLevel = LogLevel::Warning;
    std::string output = "stderr";
    std::vector<Rule> rules;

    LogLevel LevelFor(const std::string& loggerName) const;

    // Nullopt, with the reason in `error`, when the file cannot be read or is malformed.
    static std::optional<LoggerConfig> Load(const std::string& fileName, std::string& error);
};

std::optional<LogLevel> ParseLogLevel(const std::string& text);
