#pragma once
// Engine-wide 32-bit result codes: 0 success, negative failure.
#include <cstdint>

namespace brisko {

using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kGenericFailure = static_cast<Result>(0x80000000u);
// Answered by a stream, helper or storage that already holds an error; never stored.
constexpr Result kErrorPending = static_cast<Result>(0xC0000000u);

constexpr Result kErrNotEnoughMemory = static_cast<Result>(0x80008000u);
constexpr Result kErrBadArguments = static_cast<Result>(0x80010000u);
constexpr Result kErrIncorrectUse = static_cast<Result>(0x80018000u);
constexpr Result kErrOpenFile = static_cast<Result>(0x80190000u);
constexpr Result kErrCloseFile = static_cast<Result>(0x80198000u);
constexpr Result kErrReadFile = static_cast<Result>(0x801A0000u);
constexpr Result kErrWriteFile = static_cast<Result>(0x801A8000u);
constexpr Result kErrFileDoesNotExist = static_cast<Result>(0x801B0000u);
constexpr Result kErrCreateFile = static_cast<Result>(0x801B8000u);
constexpr Result kErrInvalidFile = static_cast<Result>(0x801C0000u);
constexpr Result kErrEndOfFile = static_cast<Result>(0x801C8000u);
constexpr Result kErrSeekFile = static_cast<Result>(0x801D0000u);

// Stream helper codes.
constexpr Result kErrIncorrectData = static_cast<Result>(0x80000001u);
constexpr Result kErrStreamRead = static_cast<Result>(0x80000002u);
constexpr Result kErrStreamWrite = static_cast<Result>(0x80000003u);

// A long operation stopped at a request to end.
constexpr Result kErrInterrupted = static_cast<Result>(0x80000004u);

inline bool Failed(Result r) { return r < 0; }
inline bool Succeeded(Result r) { return r >= 0; }

}  // namespace brisko
