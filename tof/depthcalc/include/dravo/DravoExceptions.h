/*
 * Defines two exception types derived from std::runtime_error whose default constructors supply
 * the message, so a throw site passes no text and a handler tells them apart by type or by what().
 */
#pragma once

#include <stdexcept>

#include "dravo/DravoExport.h"

namespace Dravo {

inline constexpr const char* kInvalidCaseMessage = "An internal bug has occured, please report this to Celdra NV.";
inline constexpr const char* kNotImplementedMessage = "This function is not supported by this camera version.";

class DRAVO_API InvalidCaseException : public std::runtime_error {
public:
    InvalidCaseException() : std::runtime_error(kInvalidCaseMessage) {}
};

class DRAVO_API NotImplementedException : public std::runtime_error {
public:
    NotImplementedException() : std::runtime_error(kNotImplementedMessage) {}
};

}  // namespace Dravo
