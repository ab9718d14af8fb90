#pragma once
// Logging at a call site: the line is "<qualified method name>: <text>" and is built only
// when the logger has the level on.
#include <sstream>
#include <string_view>

#include "Vyr3dLogger/ILoggerPointer.h"
#include "Vyr3dLogger/LoggerExport.h"

namespace vyrlog {
// "RET Ns::Class::Method(ARGS) const" -> "Ns::Class::Method"; a C function keeps its plain name.
VYR3D_LOGGER_API std::string_view QualifiedName(std::string_view prettyFunction);
}

#define VYR_LOG_AS(holder, level, where, expr)                                   \
    do {                                                                         \
        ::ILogger* vyrLogger_ = (holder).get();                                  \
        if (vyrLogger_ != nullptr && vyrLogger_->IsEnabled(level)) {             \
            std::ostringstream vyrLine_;                                         \
            vyrLine_ << (where) << ": " << expr;                                 \
            vyrLine_.flush();                                                    \
            vyrLogger_->Write(level, vyrLine_);                                  \
        }                                                                        \
    } while (0)

#define VYR_LOG(holder, level, expr) \
    VYR_LOG_AS(holder, level, ::vyrlog::QualifiedName(__PRETTY_FUNCTION__), expr)

#define VYR_TRACE(holder, expr) VYR_LOG(holder, LogLevel::Trace, expr)
#define VYR_DEBUG(holder, expr) VYR_LOG(holder, LogLevel::Debug, expr)
#define VYR_INFO(holder, expr) VYR_LOG(holder, LogLevel::Info, expr)
#define VYR_WARNING(holder, expr) VYR_LOG(holder, LogLevel::Warning, expr)
#define VYR_ERROR(holder, expr) VYR_LOG(holder, LogLevel::Error, expr)
#define VYR_FATAL(holder, expr) VYR_LOG(holder, LogLevel::Fatal, expr)
