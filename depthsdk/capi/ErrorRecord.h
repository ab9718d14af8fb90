#pragma once
// Error records of the C interface and the guard that keeps exceptions inside it.
#include <cstdint>
#include <exception>

#include "mv/MvErrorRecord.h"
#include "mv/Return.h"

namespace capi {

// The all-zero record: success without a message.
MvErrorRecord zeroRecord();
// A record of code, module id and text (cut to fit the message field).
MvErrorRecord errorRecord(uint32_t code, uint32_t moduleId, const char* text);
// The record of an SDK result: its code and module id, its message followed by as many causes
// as fit; marks the result checked.
MvErrorRecord toErrorRecord(const MV::ReturnBase& result);

inline constexpr uint32_t kArgumentError = 256;
inline constexpr uint32_t kInvalidHandle = 1024;
inline constexpr const char* kInvalidHandleText = "Invalid handle!";
inline constexpr const char* kNullArgumentText = "Null argument";

// Runs an export that answers a record; an exception becomes a record with code 256 and the
// exception's text.
template <typename Body>
MvErrorRecord recordGuard(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        return errorRecord(kArgumentError, 0, e.what());
    } catch (...) {
        return errorRecord(kArgumentError, 0, "Unknown exception");
    }
}

// Runs an export that answers a plain value; an exception gives the neutral answer.
template <typename T, typename Body>
T valueGuard(T neutral, Body&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return neutral;
    }
}

// Runs an export that answers nothing; an exception leaves it without effect beyond what the
// operation itself rolled back.
template <typename Body>
void voidGuard(Body&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

}  // namespace capi
