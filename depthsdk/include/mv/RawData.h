#pragma once
// A type-erased value: an untyped pointer, the TypeInfo that says what it points at and an
// optional owner count shared by the copies that co-own the value. Managed content (owner
// count present) is destroyed by its type's factory when the last owner releases it;
// unmanaged content is only referred to. The count is not atomic: a value and its copies
// belong to one thread at a time.
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "mv/Export.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

class ULVO_API RawData {
public:
    RawData();
    RawData(void* data, const TypeInfo& type, bool manage);
    // Wraps a value of a registered type with its static descriptor.
    template <RegisteredType T>
        requires(TypeTraits<T>::typedConstructor)
    RawData(T* value, bool manage) : data(value), type(), owners(nullptr) {
        type = TypeTraits<T>::info();
        if (manage) {
            acquireImpl();
        }
    }
    RawData(const RawData& other);
    ~RawData();

    RawData& operator=(const RawData& other);

    void acquire();
    void release();

    bool isUnique() const;
    bool hasManagedContent() const;
    bool isValid() const;
    const TypeInfo& getType() const { return type; }
    void* getData() const { return data; }

    // Assigns the content to the constructed value of the same type at destination.
    void copyTo(void* destination) const;
    // A new heap copy of the content, owned by the caller; null without content or factory.
    void* copyContent() const;
    // Managed copy of the content with its own owner count of 1; empty without a factory.
    RawData clone() const;

    // A copy of the value. The stored type must be T (or a const reference to T) and a value
    // must be present: anything else throws std::invalid_argument instead of reading the
    // pointer as the wrong type.
    template <RegisteredType T>
    T getValue() const {
        const uint32_t id = type.typeID();
        bool matches = id == TypeTraits<T>::id;
        if constexpr (RegisteredType<const T&>) {
            matches = matches || id == TypeTraits<const T&>::id;
        }
        if (!matches) {
            throw std::invalid_argument("RawData::getValue: the value is not of the requested type");
        }
        if (data == nullptr) {
            throw std::invalid_argument("RawData::getValue: no value");
        }
        return T(*static_cast<const T*>(data));
    }

private:
    void swap(RawData& other);
    void acquireImpl();
    void destroy();

    void* data;
    TypeInfo type;
    int32_t* owners;
};

}  // namespace MV
