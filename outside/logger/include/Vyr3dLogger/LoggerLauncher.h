#pragma once
#include <string>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "Vyr3dLogger/LoggerExport.h"

// Creates and configures the process's loggers. Safe to call from static initialisers of
// any library: the launcher and its loggers are built on first use and never destroyed.
class VYR3D_LOGGER_API LoggerLauncher {
public:
    static LoggerLauncher& GetInstance();

    // The logger of that name ("Library.Class"); the same name gives the same logger.
    ILogger* CreateLogger(const std::string& name);
    // Whether a logger of that name has been created; creates none.
    bool HasLogger(const std::string& name);

    // Applies a configuration file to every logger, present and future. False when the
    // file cannot be read; the configuration in force then stays.
    bool Configure(const std::string& fileName);

    LoggerLauncher(const LoggerLauncher&) = delete;
    LoggerLauncher& operator=(const LoggerLauncher&) = delete;

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    LoggerLauncher();
    ~LoggerLauncher() = delete;
    Impl* m_impl;
};

// Applies the configuration file to every logger of the process (see LoggerLauncher::Configure).
VYR3D_LOGGER_API bool InitLogger(const std::string& fileName);
