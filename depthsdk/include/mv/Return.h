#pragma once
// Value-or-error results. Every fallible SDK operation returns Return<void> or Return<T> by
// value. A result records whether its caller has tested it; the source of a copy counts as
// tested and the copy takes over the duty. Return<T> shares its value between copies.
#include <atomic>

#include "mv/Error.h"
#include "mv/ErrorMessage.h"
#include "mv/Export.h"
#include "mv/SharedPtr.h"
#include "mv/String.h"

namespace MV {

class ULVO_API ReturnBase {
public:
    bool failed() const;
    bool succeeded() const;
    void ignoreError() const;
    Error getError() const;
    String getDescription() const;
    unsigned int getErrorCode() const;
    unsigned int getModuleID() const;

    // Whether the result has been tested (or handed on); never reset.
    bool isChecked() const { return checked.load(std::memory_order_relaxed); }

protected:
    ReturnBase();
    ReturnBase(const String& message, unsigned int code, unsigned int moduleId);
    ReturnBase(const Error& cause, const String& message, unsigned int code, unsigned int moduleId);
    ReturnBase(const ReturnBase& other);
    ReturnBase& operator=(const ReturnBase&) = delete;
    virtual ~ReturnBase();

    void markChecked() const { checked.store(true, std::memory_order_relaxed); }
    // Copies other's error into this result and marks other tested; this flag is unchanged.
    void assignFrom(const ReturnBase& other);
    [[noreturn]] static void throwAccessError();

    Error error;
    // Atomic because the source of a copy is marked from const operations on any thread.
    mutable std::atomic<bool> checked;
};

template <typename T>
class Return;

template <>
class ULVO_API Return<void> : public ReturnBase {
public:
    class AllowNoCheck {};

    Return();
    Return(const Return<void>& other);
    Return(const ReturnBase& other);
    Return(const ErrorMessage& message, unsigned int code, unsigned int moduleId);
    Return(const ReturnBase& cause, const ErrorMessage& message, unsigned int code, unsigned int moduleId);
    virtual ~Return();

    Return<void>& operator=(const Return<void>& other);
    Return<void>& toResult();

    static Return<void> NoError;

protected:
    explicit Return(AllowNoCheck);
    explicit Return(Error& error);
};

// Message of the failure held by a typed result made from a success.
inline constexpr const char* kReturnFromSuccessMessage = "Return<X> constructed from non-failed Result";

template <typename T>
class Return : public ReturnBase {
public:
    Return() : ReturnBase(String("Using uninitialized return"), 256, 0) {}
    Return(const T& v) : value(new T(v)) {}
    Return(T&& v) : value(new T(static_cast<T&&>(v))) {}
    Return(const Return<void>& result) { takeFailure(result); }
    Return(const Return& other) : ReturnBase(other), value(other.value) {}
    virtual ~Return() { value.reset(); }

    Return& operator=(const Return& other) {
        if (&other != this) {
            assignFrom(other);
            value = other.value;
        }
        return *this;
    }

    T& get() const {
        T* object = value.get();
        if (object == nullptr) {
            throwAccessError();
        }
        return *object;
    }

    Return<void> toResult() const { return Return<void>(static_cast<const ReturnBase&>(*this)); }

private:
    void takeFailure(const Return<void>& result) {
        Return<void> failure = result.failed() ? result : Return<void>(kReturnFromSuccessMessage, 256, 0);
        failure.ignoreError();
        assignFrom(failure);
        result.ignoreError();
    }

    SharedPtr<T> value;
};

// Pointer form shared by Return<T&> and Return<T*>: the target is neither owned nor deleted.
template <typename P>
class ReturnPointer : public ReturnBase {
protected:
    ReturnPointer() : pointer(nullptr) {}
    explicit ReturnPointer(P* p) : pointer(p) {}
    ReturnPointer(const ReturnPointer& other) : ReturnBase(other), pointer(other.pointer) {}
    explicit ReturnPointer(const Return<void>& result) : pointer(nullptr) {
        Return<void> failure = result.failed() ? result : Return<void>(kReturnFromSuccessMessage, 256, 0);
        failure.ignoreError();
        assignFrom(failure);
        result.ignoreError();
    }
    void assignPointer(const ReturnPointer& other) {
        if (&other != this) {
            assignFrom(other);
            pointer = other.pointer;
        }
    }
    P* checkedPointer() const {
        if (pointer == nullptr) {
            throwAccessError();
        }
        return pointer;
    }

    P* pointer;
};

template <typename T>
class Return<T&> : public ReturnPointer<T> {
public:
    Return(T& reference) : ReturnPointer<T>(&reference) {}
    Return(const Return<void>& result) : ReturnPointer<T>(result) {}
    Return(const Return& other) : ReturnPointer<T>(other) {}
    Return& operator=(const Return& other) {
        this->assignPointer(other);
        return *this;
    }
    virtual ~Return() = default;

    T& get() const { return *this->checkedPointer(); }
    Return<void> toResult() const { return Return<void>(static_cast<const ReturnBase&>(*this)); }
};

template <typename T>
class Return<T*> : public ReturnPointer<T> {
public:
    Return(T* p) : ReturnPointer<T>(p) {}
    Return(const Return<void>& result) : ReturnPointer<T>(result) {}
    Return(const Return& other) : ReturnPointer<T>(other) {}
    Return& operator=(const Return& other) {
        this->assignPointer(other);
        return *this;
    }
    virtual ~Return() = default;

    T* get() const { return this->checkedPointer(); }
    Return<void> toResult() const { return Return<void>(static_cast<const ReturnBase&>(*this)); }
};

}  // namespace MV
