#pragma once
// Meta-information factories: from the type id of a data type (T, const T&, Array<T>,
// const Array<T>&) to the descriptor of its meta-information type.
#include <cstdint>
#include <memory>

#include "mv/TypeInfo.h"
#include "mv/TypeTraits.h"

class BaseMetaInfoFactory {
public:
    // Factories are deleted through this base by their owner.
    virtual ~BaseMetaInfoFactory() = default;

    // A copy of the descriptor of the meta-information type.
    virtual MV::TypeInfo getMetaInfoType() const = 0;
};

namespace dispatch {

// The meta-information class of a data-type form: a constant reference is described as the
// type it refers to.
template <typename X>
struct MetaInfoOfForm {
    using type = MV::MetaInfo<std::remove_cvref_t<X>>;
};

}  // namespace dispatch

template <typename X>
class MetaInfoFactory final : public BaseMetaInfoFactory {
public:
    MV::TypeInfo getMetaInfoType() const override {
        return MV::TypeTraits<typename dispatch::MetaInfoOfForm<X>::type>::info();
    }
};

// A new factory for the data type id of type; empty for every other id.
std::unique_ptr<BaseMetaInfoFactory> createMetaInfoFactory(const MV::TypeInfo& type);
// The same for a bare id, which need not have a descriptor.
std::unique_ptr<BaseMetaInfoFactory> createMetaInfoFactory(uint32_t id);
