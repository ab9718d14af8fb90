#pragma once
// The writers and readers of type-erased values, one pair per carried type, chosen by type id
// (createFromID). A factory is stateless and made for one value; the caller owns it.
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "NetworkPODDeserializer.h"
#include "UNE_PODSerializer.h"
#include "mv/MetaInfo.h"
#include "mv/RawData.h"
#include "mv/RawDataFactory.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

namespace MV {

class BaseSerializationFactory {
public:
    virtual ~BaseSerializationFactory() = default;
    // Writes the value at value (never the type id: that is the caller's).
    virtual void serializeValue(UNE_PODSerializer& out, const void* value) = 0;
    // Writes the value data holds.
    virtual void serialize(UNE_PODSerializer& out, const RawData& data) = 0;
    // The bytes serialize writes for data, without writing it.
    virtual size_t valueSize(const RawData& data) = 0;

    // The writer of the type's id, or null when values of that id do not travel.
    static std::unique_ptr<BaseSerializationFactory> createFromID(const TypeInfo& type);
};

class BaseDeserializationFactory {
public:
    virtual ~BaseDeserializationFactory() = default;
    // Reads a new value into out, which owns it. The value is labelled with asType when that
    // names its type or the type's const reference, and with its own type otherwise ("Unknown
    // Type" asks for that), so a value is never destroyed as another type.
    virtual void deserialize(NetworkPODDeserializer& in, RawData& out, const TypeInfo& asType) = 0;

    static std::unique_ptr<BaseDeserializationFactory> createFromID(const TypeInfo& type);
};

template <typename T>
class SerializationFactory : public BaseSerializationFactory {
public:
    void serializeValue(UNE_PODSerializer& out, const void* value) override {
        if (value != nullptr) {
            out.writeValue(*static_cast<const T*>(value));
        }
    }
    void serialize(UNE_PODSerializer& out, const RawData& data) override { serializeValue(out, data.getData()); }
    size_t valueSize(const RawData& data) override {
        const void* value = data.getData();
        return value == nullptr ? 0 : UNE_PODSerializer::valueSize(*static_cast<const T*>(value));
    }
};

// A const reference travels exactly as its type.
template <typename T>
class SerializationFactory<const T&> : public SerializationFactory<T> {};

template <typename T>
class DeserializationFactory : public BaseDeserializationFactory {
public:
    void deserialize(NetworkPODDeserializer& in, RawData& out, const TypeInfo& asType) override {
        T* value = detail::DefaultValue<T>::make();
        try {
            in.readValue(*value);
        } catch (...) {
            detail::deleteValue(value);
            throw;
        }
        const uint32_t id = asType.typeID();
        bool namesT = id == TypeTraits<T>::id;
        if constexpr (RegisteredType<const T&>) {
            namesT = namesT || id == TypeTraits<const T&>::id;
        }
        const TypeInfo& label = namesT ? asType : TypeTraits<T>::info();
        RawData made(value, label, true);
        out = made;
    }
};

namespace detail {

// Reads meta-information into a new default object of own's type, made and destroyed by the
// type system's factory, and hands it to out labelled with label. view gives the object's
// MetaInfoBase. The wire code so never instantiates the meta-information classes themselves.
inline void readMetaInfoValue(NetworkPODDeserializer& in, RawData& out, const TypeInfo& label, const TypeInfo& own,
                              MetaInfoBase* (*view)(void*)) {
    const std::unique_ptr<BaseRawDataFactory> factory = createRawDataFactory(own);
    if (!factory) {
        throw std::logic_error("no factory for a carried meta-information type");
    }
    const RawData created = factory->create();
    void* value = created.getData();
    if (created.getType().typeID() != own.typeID()) {
        factory->destroy(value);
        throw std::logic_error("the factory of a meta-information type made another type");
    }
    try {
        in.readMetaInfo(*view(value));
    } catch (...) {
        factory->destroy(value);
        throw;
    }
    RawData made(value, label, true);
    out = made;
}

}  // namespace detail

// Meta-information is read into the default object of its type.
template <typename X>
class DeserializationFactory<MetaInfo<X>> : public BaseDeserializationFactory {
    using T = MetaInfo<X>;

public:
    void deserialize(NetworkPODDeserializer& in, RawData& out, const TypeInfo& asType) override {
        const uint32_t id = asType.typeID();
        bool namesT = id == TypeTraits<T>::id;
        if constexpr (RegisteredType<const T&>) {
            namesT = namesT || id == TypeTraits<const T&>::id;
        }
        const TypeInfo& own = TypeTraits<T>::info();
        detail::readMetaInfoValue(in, out, namesT ? asType : own, own, &view);
    }

private:
    static MetaInfoBase* view(void* value) { return static_cast<T*>(value); }
};

// Reads the value type and labels it with the const-reference type.
template <typename T>
class DeserializationFactory<const T&> : public BaseDeserializationFactory {
public:
    void deserialize(NetworkPODDeserializer& in, RawData& out, const TypeInfo&) override {
        DeserializationFactory<T>().deserialize(in, out, TypeTraits<const T&>::info());
    }
};

namespace detail {

// The lookups, one per id range; each range's factories compile in their own source.
std::unique_ptr<BaseSerializationFactory> createUlvoDataWriter(uint32_t id);
std::unique_ptr<BaseDeserializationFactory> createUlvoDataReader(uint32_t id);
std::unique_ptr<BaseSerializationFactory> createOtherDataWriter(uint32_t id);
std::unique_ptr<BaseDeserializationFactory> createOtherDataReader(uint32_t id);
std::unique_ptr<BaseSerializationFactory> createEventWriter(uint32_t id);
std::unique_ptr<BaseDeserializationFactory> createEventReader(uint32_t id);
std::unique_ptr<BaseSerializationFactory> createSignatureWriter(uint32_t id);
std::unique_ptr<BaseDeserializationFactory> createSignatureReader(uint32_t id);

}  // namespace detail

}  // namespace MV
