#include "mv/Return.h"

#include <stdexcept>

namespace MV {

ReturnBase::ReturnBase() : checked(false) {}

ReturnBase::ReturnBase(const String& message, unsigned int code, unsigned int moduleId)
    : error(message, code, moduleId), checked(false) {}

ReturnBase::ReturnBase(const Error& cause, const String& message, unsigned int code, unsigned int moduleId)
    : error(cause, message, code, moduleId), checked(false) {}

ReturnBase::ReturnBase(const ReturnBase& other) : error(other.error), checked(false) { other.markChecked(); }

ReturnBase::~ReturnBase() = default;

void ReturnBase::assignFrom(const ReturnBase& other) {
    error = other.error;
    other.markChecked();
}

void ReturnBase::throwAccessError() {
    throw std::runtime_error(
        "You cannot access a data if the call failed. Please always check for the success of your call before "
        "accessing the return values.");
}

bool ReturnBase::failed() const {
    markChecked();
    return error.hasError();
}

bool ReturnBase::succeeded() const {
    markChecked();
    return !error.hasError();
}

void ReturnBase::ignoreError() const { markChecked(); }
Error ReturnBase::getError() const { return error; }
String ReturnBase::getDescription() const { return error.getDescription(); }
unsigned int ReturnBase::getErrorCode() const { return error.getCode(); }
unsigned int ReturnBase::getModuleID() const { return error.getModuleID(); }

Return<void> Return<void>::NoError{Return<void>::AllowNoCheck{}};

Return<void>::Return() = default;
Return<void>::Return(AllowNoCheck) { markChecked(); }
Return<void>::Return(const Return<void>& other) : ReturnBase(other) {}
Return<void>::Return(const ReturnBase& other) : ReturnBase(other) {}
Return<void>::Return(Error& e) { error = e; }

Return<void>::Return(const ErrorMessage& message, unsigned int code, unsigned int moduleId)
    : ReturnBase(message, code, moduleId) {}

Return<void>::Return(const ReturnBase& cause, const ErrorMessage& message, unsigned int code, unsigned int moduleId)
    : ReturnBase(cause.getError(), message, code, moduleId) {}

Return<void>::~Return() = default;

Return<void>& Return<void>::operator=(const Return<void>& other) {
    if (&other != this) {
        assignFrom(other);
    }
    return *this;
}

Return<void>& Return<void>::toResult() { return *this; }

}  // namespace MV
