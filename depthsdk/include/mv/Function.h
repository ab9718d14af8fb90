#pragma once
// Callable values that carry every listener and command body: Function<Sig> owns one functor,
// bound to a free function or to an object and one of its member functions. Containers that
// hold Functions of any signature keep them as IFunction next to the signature's
// FunctionTypeInfo. Copies clone the functor; heap copies are freed with destroy and functors
// with release, so memory goes back to the module that allocated it. The order of the virtual
// operations is part of the interface with applications compiled from these headers.
#include <functional>
#include <utility>

namespace MV {

class IFunction {
public:
    virtual ~IFunction() = default;
    virtual bool isValid() const = 0;
    // A heap copy of the complete object, owned by the caller and freed with destroy.
    virtual IFunction* clone() const = 0;
    virtual void destroy() { delete this; }
};

class IFunctor {
public:
    virtual bool isMember() const = 0;
    // Destroys this functor and frees its memory.
    virtual void release() = 0;

protected:
    ~IFunctor() = default;
};

template <typename Sig>
class BaseFunctor;

template <typename R, typename... P>
class BaseFunctor<R(P...)> : public IFunctor {
public:
    virtual R call(P... args) = 0;
    virtual BaseFunctor* clone() const = 0;
    virtual bool equals(const BaseFunctor& other) const = 0;
    virtual ~BaseFunctor() = default;
};

// The functors are not final: equality finds a functor of its own class with dynamic_cast,
// which matches classes by name and so also across modules.
template <typename Sig>
class Functor;

template <typename R, typename... P>
class Functor<R(P...)> : public BaseFunctor<R(P...)> {
public:
    using FunctionPointer = R (*)(P...);

    explicit Functor(FunctionPointer f) : function(f) {}

    bool isMember() const override { return false; }
    void release() override { delete this; }
    R call(P... args) override { return function(std::forward<P>(args)...); }
    BaseFunctor<R(P...)>* clone() const override { return new Functor(function); }
    bool equals(const BaseFunctor<R(P...)>& other) const override {
        if (other.isMember()) {
            return false;
        }
        // Another kind of free-function functor never holds this pointer.
        const auto* same = dynamic_cast<const Functor*>(&other);
        return same != nullptr && same->function == function;
    }

private:
    FunctionPointer function;
};

template <typename T, typename Sig>
class MemberFunctor;

template <typename T, typename R, typename... P>
class MemberFunctor<T, R(P...)> : public BaseFunctor<R(P...)> {
public:
    using MemberPointer = R (T::*)(P...);

    MemberFunctor(T* o, MemberPointer m) : object(o), member(m) {}

    bool isMember() const override { return true; }
    void release() override { delete this; }
    R call(P... args) override { return (object->*member)(std::forward<P>(args)...); }
    BaseFunctor<R(P...)>* clone() const override { return new MemberFunctor(object, member); }
    bool equals(const BaseFunctor<R(P...)>& other) const override {
        if (!other.isMember()) {
            return false;
        }
        // A member functor of another class is bound to another target.
        const auto* same = dynamic_cast<const MemberFunctor*>(&other);
        return same != nullptr && same->member == member && same->object == object;
    }

private:
    T* object;
    MemberPointer member;
};

template <typename Sig>
class Function;

template <typename R, typename... P>
class Function<R(P...)> : public IFunction {
public:
    using Signature = R(P...);

    // Empty: no target. It may be destroyed, tested, assigned to and compared (equal only to
    // another empty Function); calling it throws std::bad_function_call.
    Function() : functor(nullptr) {}
    Function(R (*function)(P...)) : functor(new Functor<R(P...)>(function)) {}
    template <typename T>
    Function(T* object, R (T::*member)(P...)) : functor(new MemberFunctor<T, R(P...)>(object, member)) {}
    Function(const Function& other) : functor(other.functor != nullptr ? other.functor->clone() : nullptr) {}

    // Clones first, so a failed clone leaves this Function as it was and self-assignment
    // keeps the target.
    Function& operator=(const Function& other) {
        Function copy(other);
        std::swap(functor, copy.functor);
        return *this;
    }

    ~Function() override {
        if (functor != nullptr) {
            functor->release();
        }
    }

    bool isValid() const override { return functor != nullptr; }
    IFunction* clone() const override { return new Function(*this); }

    virtual bool equals(const Function& other) const {
        if (functor == nullptr || other.functor == nullptr) {
            return functor == other.functor;
        }
        return functor->equals(*other.functor);
    }

    R operator()(P... args) const {
        if (functor == nullptr) {
            throw std::bad_function_call();
        }
        return functor->call(std::forward<P>(args)...);
    }

private:
    BaseFunctor<R(P...)>* functor;
};

}  // namespace MV
