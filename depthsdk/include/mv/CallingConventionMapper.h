#pragma once
// Listeners over C functions of the stdcall convention: a mapper holds the function pointer and
// offers call, so the pair (mapper, call) is registered as an object and member function. The
// mapper is shared by the member functors bound to it (clones included) and freed with the last
// of them. Two member functors over mappers are equal when they name the same member function
// and their mappers hold the same function pointer, whatever the mappers' addresses.
#include <atomic>
#include <cstdint>
#include <utility>

#include "mv/Function.h"

// The stdcall convention where the platform has one; x86-64 has a single convention, so there
// the stdcall road differs from the plain one only by the mapper.
#if defined(__i386__)
#define MV_STDCALL __attribute__((stdcall))
#else
#define MV_STDCALL
#endif

namespace MV {

// What an event manager's mapper set records: the function pointer a mapper holds.
class ICallingConventionMapper {
public:
    virtual void* getFunctionPointer() const = 0;

protected:
    ~ICallingConventionMapper() = default;
};

template <typename Sig>
class CallingConventionMapper;

template <typename R, typename... P>
class CallingConventionMapper<R(P...)> final : public ICallingConventionMapper {
public:
    using FunctionPointer = R(MV_STDCALL*)(P...);

    // Heap only: the functors bound to a mapper free it.
    static CallingConventionMapper* create(FunctionPointer function) { return new CallingConventionMapper(function); }

    void* getFunctionPointer() const override { return reinterpret_cast<void*>(function); }

    R call(P... args) { return function(std::forward<P>(args)...); }

    void retain() { holders.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }

private:
    explicit CallingConventionMapper(FunctionPointer f) : function(f), holders(0) {}
    ~CallingConventionMapper() = default;

    FunctionPointer function;
    std::atomic<uint32_t> holders;
};

// Keeps a mapper alive for the length of one registration call.
template <typename Sig>
class MapperHold {
public:
    explicit MapperHold(CallingConventionMapper<Sig>* m) : mapper(m) { mapper->retain(); }
    ~MapperHold() { mapper->release(); }
    MapperHold(const MapperHold&) = delete;
    MapperHold& operator=(const MapperHold&) = delete;
    CallingConventionMapper<Sig>* get() const { return mapper; }

private:
    CallingConventionMapper<Sig>* mapper;
};

template <typename R, typename... P>
class MemberFunctor<CallingConventionMapper<R(P...)>, R(P...)> : public BaseFunctor<R(P...)> {
public:
    using Mapper = CallingConventionMapper<R(P...)>;
    using MemberPointer = R (Mapper::*)(P...);

    MemberFunctor(Mapper* o, MemberPointer m) : object(o), member(m) {
        if (object != nullptr) {
            object->retain();
        }
    }
    ~MemberFunctor() override {
        if (object != nullptr) {
            object->release();
        }
    }
    MemberFunctor(const MemberFunctor&) = delete;
    MemberFunctor& operator=(const MemberFunctor&) = delete;

    bool isMember() const override { return true; }
    void release() override { delete this; }
    R call(P... args) override { return (object->*member)(std::forward<P>(args)...); }
    BaseFunctor<R(P...)>* clone() const override { return new MemberFunctor(object, member); }
    bool equals(const BaseFunctor<R(P...)>& other) const override {
        if (!other.isMember()) {
            return false;
        }
        const auto* same = dynamic_cast<const MemberFunctor*>(&other);
        return same != nullptr && same->member == member && pointerOf(same->object) == pointerOf(object);
    }

private:
    static void* pointerOf(const Mapper* mapper) { return mapper != nullptr ? mapper->getFunctionPointer() : nullptr; }

    Mapper* object;
    MemberPointer member;
};

}  // namespace MV
