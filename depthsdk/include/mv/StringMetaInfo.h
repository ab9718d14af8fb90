#pragma once
// String kind: a default text and whether it is set. Writing the text leaves the flag alone.
#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

template <>
class MetaInfoImpl<String, 0> : public MetaInfoBase {
public:
    explicit MetaInfoImpl(const String& description)
        : MetaInfoBase(description), defaultValue(), hasDefault(false) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

    virtual bool hasDefaultValue() const { return hasDefault; }

private:
    uint32_t attributeRows(detail::AttributeRow* out) const {
        auto* self = const_cast<MetaInfoImpl*>(this);
        out[0] = {"DEFAULT_VALUE", TypeTraits<String>::id, &self->defaultValue, &detail::assignField<String>};
        out[1] = {"HAS_DEFAULT_VALUE", TypeTraits<bool>::id, &self->hasDefault, &detail::assignField<bool>};
        return 2;
    }

    String defaultValue;
    bool hasDefault;
};

}  // namespace MV
