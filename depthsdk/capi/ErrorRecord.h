#pragma once
// Error records of the C interface and the guard that keeps exceptions inside it.
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <type_traits>
#include <utility>

#include "mv/MvErrorRecord.h"
#include "mv/Return.h"
#include "platform/os/ExportGuard.h"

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

inline MvErrorRecord invalidHandle() { return errorRecord(kInvalidHandle, 0, kInvalidHandleText); }
inline MvErrorRecord nullArgument() { return errorRecord(kArgumentError, 0, kNullArgumentText); }

// A writer of a value into an out-parameter, for zeroStyle and resultStyle.
template <typename T>
auto writeTo(T* out) {
    return [out](const T& value) { *out = value; };
}

// Writers of a descriptor's id (TypeInfo, FunctionTypeInfo), a count as int32 and attribute bits.
template <typename Out>
auto writeId(Out* out) {
    return [out](const auto& descriptor) { *out = descriptor.typeID(); };
}
inline auto writeCount(int32_t* out) {
    return [out](unsigned int n) { *out = static_cast<int32_t>(n); };
}
inline auto writeBits(uint32_t* out) {
    return [out](const auto& attributes) { *out = attributes.value; };
}

// Zero style: on success the value goes to write (only once it is known to exist) and the
// record is the zero record; a failure is the result's record.
template <typename T, typename Write>
MvErrorRecord zeroStyle(const MV::Return<T>& result, Write write) {
    if (result.failed()) {
        return toErrorRecord(result);
    }
    write(result.get());
    return zeroRecord();
}

// Result style: as zeroStyle, but a success gives the result's own record.
template <typename T, typename Write>
MvErrorRecord resultStyle(const MV::Return<T>& result, Write write) {
    if (result.failed()) {
        return toErrorRecord(result);
    }
    write(result.get());
    return toErrorRecord(result);
}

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

// Runs an export on object: a null object gives "Invalid handle!", a null required argument
// code 256; otherwise the body runs under the guard. A body that answers nothing gives the zero
// record.
template <typename Object, typename Body>
MvErrorRecord call(Object* object, std::initializer_list<const void*> required, Body&& body) noexcept {
    if (object == nullptr) {
        return invalidHandle();
    }
    for (const void* argument : required) {
        if (argument == nullptr) {
            return nullArgument();
        }
    }
    return recordGuard([&] {
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            return zeroRecord();
        } else {
            return body();
        }
    });
}

// The id of the "Unknown Type" descriptor: the neutral answer of the exports that answer a type id.
inline constexpr uint32_t kUnknownTypeId = 1;

// Runs an export that answers a plain value; an exception gives the neutral answer.
template <typename T, typename Body>
T valueGuard(T neutral, Body&& body) noexcept {
    return os::GuardedExport(neutral, std::forward<Body>(body));
}

// Runs an export that answers nothing; an exception leaves it without effect beyond what the
// operation itself rolled back.
template <typename Body>
void voidGuard(Body&& body) noexcept {
    os::GuardedExport(std::forward<Body>(body));
}

}  // namespace capi
