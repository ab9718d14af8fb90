#pragma once
// Result codes of the video layer, in the 32-bit convention its callers test: negative is
// failure, and the callers log and compare the values below.
#include <cstdint>

namespace video {

using Result = int32_t;

constexpr Result kOk = 0;
constexpr Result kFalse = 1;
constexpr Result kPointer = static_cast<Result>(0x80004003u);           // a required pointer is null
constexpr Result kFail = static_cast<Result>(0x80004005u);              // unspecified failure
constexpr Result kOutOfMemory = static_cast<Result>(0x8007000Eu);
constexpr Result kInvalidArgument = static_cast<Result>(0x80070057u);
constexpr Result kFileNotFound = static_cast<Result>(0x80070002u);      // the file does not exist
constexpr Result kAttributeNotFound = static_cast<Result>(0xC00D36E6u);
constexpr Result kInvalidType = static_cast<Result>(0xC00D36B4u);       // value of another type, or media type refused
constexpr Result kBufferTooSmall = static_cast<Result>(0xC00D36B1u);
constexpr Result kInvalidStream = static_cast<Result>(0xC00D36B3u);
constexpr Result kUnsupportedFormat = static_cast<Result>(0xC00D36C4u);  // the file cannot be read
constexpr Result kNotInitialized = static_cast<Result>(0xC00D36B6u);
constexpr Result kInvalidIndex = static_cast<Result>(0xC00D36BFu);

constexpr bool Failed(Result r) { return r < 0; }
constexpr bool Succeeded(Result r) { return r >= 0; }

}  // namespace video
