#pragma once
#include <sstream>
#include <string_view>

#include "Vyr3dLogger/LogLevel.h"
#include "Vyr3dLogger/LoggerExport.h"

// One named logger. Callers ask whether a level is on before they build a line.
class VYR3D_LOGGER_API ILogger {
public:
    virtual ~ILogger();

    virtual void Trace(const std::ostringstream& line) = 0;
    virtual void Debug(const std::ostringstream& line) = 0;
    virtual void Info(const std::ostringstream& line) = 0;
    virtual void Warning(const std::ostringstream& line) = 0;
    virtual void Error(const std::ostringstream& line) = 0;
    virtual void Fatal(const std::ostringstream& line) = 0;

    virtual bool IsTraceEnabled() const = 0;
    virtual bool IsDebugEnabled() const = 0;
    virtual bool IsInfoEnabled() const = 0;
    virtual bool IsWarningEnabled() const = 0;
    virtual bool IsErrorEnabled() const = 0;
    virtual bool IsFatalEnabled() const = 0;

    // Level-indexed forms used by the logging macros.
    bool IsEnabled(LogLevel level) const;
    void Write(LogLevel level, const std::ostringstream& line);
};
