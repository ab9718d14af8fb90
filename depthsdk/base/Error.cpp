/*
 * Implements an error value that owns an optional chain of causes. Copying duplicates the whole
 * chain and destruction frees it, so no two errors share a child.
 */
#include "mv/Error.h"

#include <utility>

namespace MV {

namespace {
constexpr uint32_t kGeneralFailure = 256;
}

Error::Error() : message("Success"), moduleId(0), code(0), success(true), child(nullptr) {}

// Code 0 means success, whatever the message says.
Error::Error(const ErrorMessage& m, unsigned int c, unsigned int module)
    : message(m), moduleId(module), code(c), success(c == 0), child(nullptr) {}

Error::Error(const Error& cause, const ErrorMessage& m, unsigned int c, unsigned int module)
    : Error(m, c, module) {
    addChild(cause);
    // With c 256 and a cause of code 5 the result is 5; a cause of code 0 or 256 leaves c in
    // place.
    if (cause.code != 0 && cause.code != kGeneralFailure) {
        code = cause.code;  // the general code carries no detail: keep the cause's
    }
    moduleId = cause.moduleId;
    // A failed cause makes this error a failure even when c is 0, but a successful one does not
    // clear a failure.
    if (!cause.success) {
        success = false;
    }
}

Error::Error(const Error& other)
    : message(other.message), moduleId(other.moduleId), code(other.code), success(other.success), child(nullptr) {
    if (other.child != nullptr) {
        child = new Error(*other.child);
    }
}

void Error::swap(Error& other) {
    std::swap(message, other.message);
    std::swap(moduleId, other.moduleId);
    std::swap(code, other.code);
    std::swap(success, other.success);
    std::swap(child, other.child);
}

Error& Error::operator=(const Error& other) {
    if (&other != this) {
        // Copy first: the source may be part of this error's own cause chain.
        Error copy(other);
        // The old state, chain included, moves into the copy and is freed with it.
        swap(copy);
    }
    return *this;
}

Error::~Error() { delete child; }

void Error::addChild(const Error& cause) {
    // Copies before deleting, since the cause may be the current child or lie below it.
    Error* copy = new Error(cause);
    delete child;
    child = copy;
}

bool Error::hasError() const { return !success; }
unsigned int Error::getCode() const { return code; }
unsigned int Error::getModuleID() const { return moduleId; }
const Error* Error::getChild() const { return child; }
String Error::getMessage() const { return message; }

String Error::getDescription() const {
    String description = message;
    // Lists causes from the nearest to the deepest, each on its own line after the error's own
    // message.
    for (const Error* cause = child; cause != nullptr; cause = cause->child) {
        description += "\n   >> ";
        description += static_cast<const char*>(cause->message);
    }
    return description;
}

}  // namespace MV
