#pragma once
// Array factories: typed work on an SDK array known to the caller only as an untyped pointer
// and the type id of one of the four data-type forms T, const T&, Array<T>, const Array<T>&.
#include <cstdint>
#include <memory>
#include <new>

#include "mv/Array.h"
#include "mv/RawDataFactory.h"
#include "mv/Return.h"
#include "mv/TypeInfo.h"

class BaseArrayFactory {
public:
    // Factories are deleted through this base by their holder.
    virtual ~BaseArrayFactory() = default;

    // A new empty array, or null.
    virtual void* create() = 0;
    // Deletes the array; null is ignored.
    virtual void destroy(void* array) = 0;
    virtual uint32_t getSize(void* array) = 0;
    // The element buffer; null while the array is empty, whatever its capacity.
    virtual void* getPtr(void* array) = 0;
    // The address of element index; null for an empty array or an index at or past the size.
    virtual void* getElementPtr(void* array, uint32_t index) = 0;

    // A new factory for the type of type's id; empty for an id outside the fixed table.
    static std::unique_ptr<BaseArrayFactory> createFromID(const MV::TypeInfo& type) {
        return createFromID(type.typeID());
    }
    // The same for a bare id, which need not have a descriptor.
    static std::unique_ptr<BaseArrayFactory> createFromID(uint32_t id);
};

namespace dispatch {

// The array class a form T works on: a result of an array stands for that array, every other
// type for an array of itself.
template <typename T>
struct ArrayClass {
    using type = MV::Array<T>;
};
template <typename U>
struct ArrayClass<MV::Return<MV::Array<U>>> {
    using type = MV::Array<U>;
};

// The operations on one array class.
template <typename A>
class ArrayOperations : public BaseArrayFactory {
public:
    void* create() override { return new (std::nothrow) A(); }

    // The same deletion routine as the value factories of the array types.
    void destroy(void* array) override {
        if (array != nullptr) {
            MV::detail::deleteValue(static_cast<A*>(array));
        }
    }

    uint32_t getSize(void* array) override { return array == nullptr ? 0 : static_cast<A*>(array)->size(); }

    void* getPtr(void* array) override {
        if (getSize(array) == 0) {
            return nullptr;
        }
        return &(*static_cast<A*>(array))[0];
    }

    void* getElementPtr(void* array, uint32_t index) override {
        if (index >= getSize(array)) {
            return nullptr;
        }
        return &(*static_cast<A*>(array))[index];
    }
};

// Constant forms never create or delete.
template <typename A>
class ReadOnlyArrayOperations : public ArrayOperations<A> {
public:
    void* create() override { return nullptr; }
    void destroy(void*) override {}
};

class NoArrayOperations : public BaseArrayFactory {
public:
    void* create() override { return nullptr; }
    void destroy(void*) override {}
    uint32_t getSize(void*) override { return 0; }
    void* getPtr(void*) override { return nullptr; }
    void* getElementPtr(void*, uint32_t) override { return nullptr; }
};

}  // namespace dispatch

template <typename X>
class ArrayFactory final : public dispatch::ArrayOperations<typename dispatch::ArrayClass<X>::type> {};

template <typename T>
class ArrayFactory<MV::Array<T>> final : public dispatch::ArrayOperations<MV::Array<T>> {};

template <typename T>
class ArrayFactory<const T&> final : public dispatch::NoArrayOperations {};

template <typename T>
class ArrayFactory<const MV::Array<T>&> final : public dispatch::ReadOnlyArrayOperations<MV::Array<T>> {};
