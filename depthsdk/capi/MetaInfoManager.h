#pragma once
// Meta-information managers: the typed work on the meta-information class of a type known
// only by its id. Managers of meta-information types create the type's default object;
// managers of data types create nothing.
#include <cstdint>
#include <memory>
#include <new>

#include "mv/MetaInfo.h"
#include "mv/MetaInfoBase.h"
#include "mv/TypeInfo.h"

class BaseMetaInfoManager {
public:
    // Managers are deleted through this base by their holder.
    virtual ~BaseMetaInfoManager() = default;

    // A new default meta-information object owned by the caller, or null.
    virtual MV::MetaInfoBase* createMetaInfo() = 0;
    virtual bool supportDefaultValue() = 0;

    // A manager for a meta-information type id; empty for any other id.
    static std::unique_ptr<BaseMetaInfoManager> createFromID(const MV::TypeInfo& type) {
        return createFromID(type.typeID());
    }
    // A manager for a data type id (the forms T, const T&, Array<T>, const Array<T>&); empty
    // for any other id.
    static std::unique_ptr<BaseMetaInfoManager> createFromDataTypeID(const MV::TypeInfo& type) {
        return createFromDataTypeID(type.typeID());
    }

    // The two selectors for a bare id, which need not have a descriptor.
    static std::unique_ptr<BaseMetaInfoManager> createFromID(uint32_t id);
    static std::unique_ptr<BaseMetaInfoManager> createFromDataTypeID(uint32_t id);
};

template <typename X>
class MetaInfoManager final : public BaseMetaInfoManager {
public:
    MV::MetaInfoBase* createMetaInfo() override { return nullptr; }
    bool supportDefaultValue() override { return false; }
};

template <typename T>
class MetaInfoManager<MV::MetaInfo<T>> final : public BaseMetaInfoManager {
public:
    // The object is allocated before its parts are built; a failure part-way frees it.
    MV::MetaInfoBase* createMetaInfo() override {
        void* storage = ::operator new(sizeof(MV::MetaInfo<T>), std::nothrow);
        if (storage == nullptr) {
            return nullptr;
        }
        try {
            return new (storage) MV::MetaInfo<T>(MV::makeDefaultMetaInfo<T>());
        } catch (...) {
            ::operator delete(storage);
            throw;
        }
    }

    // The kinds with "DEFAULT_VALUE" and "HAS_DEFAULT_VALUE" are the ones that can tell
    // whether a default is set.
    bool supportDefaultValue() override { return kSupportsDefault; }

    static constexpr bool kSupportsDefault = requires(const MV::MetaInfo<T>& m) { m.hasDefaultValue(); };
};
