#pragma once
// Type extractors: from a type id to the descriptor of that type with one wrapper (result,
// array or constant reference) removed. Only the outermost wrapper is ever removed.
#include <cstdint>
#include <memory>
#include <type_traits>

#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

class BaseTypeExtractor {
public:
    // Extractors are deleted through this base by their holder.
    virtual ~BaseTypeExtractor() = default;

    virtual const MV::TypeInfo& removeReturn() const = 0;
    virtual const MV::TypeInfo& removeArray() const = 0;
    virtual const MV::TypeInfo& removeConstRef() const = 0;

    // A new extractor for the type of type's id; empty for an id outside the fixed table.
    static std::unique_ptr<BaseTypeExtractor> createFromID(const MV::TypeInfo& type) {
        return createFromID(type.typeID());
    }
    // The same for a bare id, which need not have a descriptor.
    static std::unique_ptr<BaseTypeExtractor> createFromID(uint32_t id);
};

namespace dispatch {

template <typename T>
struct WithoutReturn {
    using type = T;
};
template <typename X>
struct WithoutReturn<MV::Return<X>> {
    using type = X;
};

template <typename T>
struct WithoutArray {
    using type = T;
};
template <typename U>
struct WithoutArray<MV::Array<U>> {
    using type = U;
};

}  // namespace dispatch

template <typename T>
class TypeExtractor final : public BaseTypeExtractor {
public:
    const MV::TypeInfo& removeReturn() const override {
        return MV::TypeTraits<typename dispatch::WithoutReturn<T>::type>::info();
    }
    const MV::TypeInfo& removeArray() const override {
        return MV::TypeTraits<typename dispatch::WithoutArray<T>::type>::info();
    }
    const MV::TypeInfo& removeConstRef() const override {
        return MV::TypeTraits<std::remove_cvref_t<T>>::info();
    }
};
