#pragma once
#include "Vyr3dLogger/ILogger.h"

// Holder of a class's logger. The logger belongs to the launcher and outlives every holder,
// so a holder may be copied, reassigned and destroyed in any order, also at process exit.
class ILoggerPointer {
public:
    constexpr ILoggerPointer() = default;
    constexpr ILoggerPointer(ILogger* logger) : m_logger(logger) {}   // NOLINT: implicit on purpose

    ILogger* operator->() const { return m_logger; }
    ILogger& operator*() const { return *m_logger; }
    ILogger* get() const { return m_logger; }
    explicit operator bool() const { return m_logger != nullptr; }

private:
    ILogger* m_logger = nullptr;
};
