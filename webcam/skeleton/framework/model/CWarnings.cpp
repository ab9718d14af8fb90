/*
 * Collects warning codes in an ordered set and copies them into an array the caller supplies.
 */
#include "framework/model/CWarnings.h"

#include "Vyr3dLogger/Logger.h"

namespace {
ILoggerPointer s_warningsLogger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dSkeleton.CWarnings");
}

CWarnings::CWarnings() = default;

CWarnings::~CWarnings() = default;

int32_t CWarnings::AddWarning(int32_t code)
{
    VYR_DEBUG(s_warningsLogger, "Add Warning = " << code);
    if (m_codes.size() >= m_codes.max_size()) {
        return kTooMany;
    }
    m_codes.insert(code);
    return 0;
}

int32_t CWarnings::GetWarnings(int32_t* count, int32_t* codes) const
{
    // The signed 64-bit comparison refuses a negative capacity even when the set is empty; *count
    // then keeps its value.
    if (static_cast<int64_t>(m_codes.size()) > *count) {
        return kTooMany;
    }
    int32_t n = 0;
    for (const int32_t code : m_codes) {
        codes[n++] = code;
    }
    *count = n;
    return 0;
}
