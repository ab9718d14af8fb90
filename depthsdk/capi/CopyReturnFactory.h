#pragma once
// Copy-out of a value known by its type id into storage of the type the C caller names.
// Nothing converts between types: a value goes only into storage of its own type or, for a
// result, of the type inside it; a result without value (Return<void>) goes out as its record.
#include <cstdint>
#include <memory>

#include "ErrorRecord.h"
#include "mv/ErrorMessage.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

class BaseCopyReturnFactory {
public:
    // Copiers are deleted through this base by their owner.
    virtual ~BaseCopyReturnFactory() = default;

    // Writes source into destination when requested names the type the copier expects.
    virtual MV::Return<void> copyReturnValue(const MV::RawData& source, void* destination,
                                             MV::TypeInfo requested) const = 0;

    // A new copier for the type id of a value; empty for an id outside the fixed table.
    static std::unique_ptr<BaseCopyReturnFactory> createFromID(const MV::TypeInfo& type) {
        return createFromID(type.typeID());
    }
    // The same for a bare id, which need not have a descriptor.
    static std::unique_ptr<BaseCopyReturnFactory> createFromID(uint32_t id);
};

namespace dispatch {

inline MV::Return<void> badType() { return MV::Return<void>(MV::ErrorMessage("bad type"), 256, 0); }

}  // namespace dispatch

// Plain copy: exactly the value's own type id, assigned by the type system's factory.
template <typename T>
class CopyReturnFactory final : public BaseCopyReturnFactory {
public:
    MV::Return<void> copyReturnValue(const MV::RawData& source, void* destination,
                                     MV::TypeInfo requested) const override {
        if (requested.typeID() != MV::TypeTraits<T>::id) {
            return dispatch::badType();
        }
        source.copyTo(destination);
        return MV::Return<void>();
    }
};

// Result copy: the type inside the result; a stored failure is the outcome.
template <typename X>
class CopyReturnFactory<MV::Return<X>> final : public BaseCopyReturnFactory {
public:
    MV::Return<void> copyReturnValue(const MV::RawData& source, void* destination,
                                     MV::TypeInfo requested) const override {
        if (requested.typeID() != MV::TypeTraits<X>::id) {
            return dispatch::badType();
        }
        const auto& stored = *static_cast<const MV::Return<X>*>(source.getData());
        if (stored.failed()) {
            return stored.toResult();
        }
        *static_cast<X*>(destination) = stored.get();
        return MV::Return<void>();
    }
};

// Record copy: whatever was requested, the destination receives the stored result's record.
template <>
class CopyReturnFactory<MV::Return<void>> final : public BaseCopyReturnFactory {
public:
    MV::Return<void> copyReturnValue(const MV::RawData& source, void* destination, MV::TypeInfo) const override {
        const MvErrorRecord record = capi::toErrorRecord(*static_cast<const MV::Return<void>*>(source.getData()));
        *static_cast<MvErrorRecord*>(destination) = record;
        return MV::Return<void>();
    }
};
