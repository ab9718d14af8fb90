#pragma once
// Stateless per-type factories that let code knowing only a type id create, copy, clone and
// destroy a value. createRawDataFactory hands out a new factory object per call; the caller
// owns it and deletes it after one operation.
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "mv/Export.h"
#include "mv/RawData.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

struct ULVO_API BaseRawDataFactory {
    virtual RawData create() = 0;
    virtual void copy(const RawData& source, void* destination) = 0;
    virtual void* clone(const void* value) = 0;
    virtual void destroy(void* value) = 0;
    virtual ~BaseRawDataFactory();
};

// The factory of the type id of type, or null when the id has none.
ULVO_API std::unique_ptr<BaseRawDataFactory> createRawDataFactory(const TypeInfo& type);

namespace detail {
// Factories always delete a value as the exact type that they allocated, so an array (which
// has virtual operations but no virtual destructor) is deleted correctly.
template <typename T>
void deleteValue(T* value) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete value;
#pragma GCC diagnostic pop
}

// The value a factory's create makes; meta-information overrides it (MetaInfo.h).
template <typename T>
struct DefaultValue {
    static T* make() { return new T(); }
};
}  // namespace detail

template <typename T>
struct RawDataFactory : BaseRawDataFactory {
    RawData create() override {
        T* value = detail::DefaultValue<T>::make();
        try {
            return RawData(value, TypeTraits<T>::info(), false);
        } catch (...) {
            detail::deleteValue(value);
            throw;
        }
    }

    // The source must hold a T (by its own or its const-reference type id): another type is
    // refused, never reinterpreted.
    void copy(const RawData& source, void* destination) override {
        if (!holdsValueType(source.getType().typeID())) {
            throw std::invalid_argument("RawDataFactory::copy: the source is of another type");
        }
        if (source.getData() == nullptr || destination == nullptr) {
            throw std::invalid_argument("RawDataFactory::copy: no value to copy from or to");
        }
        *static_cast<T*>(destination) = *static_cast<const T*>(source.getData());
    }

    void* clone(const void* value) override {
        if (value == nullptr) {
            return nullptr;
        }
        return new T(*static_cast<const T*>(value));
    }

    // Polymorphic values (errors, results, meta-information) go through their virtual
    // destructor, which is what deleting the most derived type does.
    void destroy(void* value) override { detail::deleteValue(static_cast<T*>(value)); }

    static bool holdsValueType(uint32_t id) {
        if (id == TypeTraits<T>::id) {
            return true;
        }
        if constexpr (RegisteredType<const T&>) {
            return id == TypeTraits<const T&>::id;
        }
        return false;
    }
};

// Serves the const-reference type id; everything it does is the plain type's.
template <typename T>
struct RawDataFactory<const T&> : RawDataFactory<T> {};

}  // namespace MV
