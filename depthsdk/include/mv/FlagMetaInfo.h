#pragma once
// Flag kind (bool and arrays of bool): a default value and whether it is set.
#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

template <typename T>
class MetaInfoImpl<T, 4> : public MetaInfoBase {
public:
    explicit MetaInfoImpl(const String& description)
        : MetaInfoBase(description), defaultValue(false), hasDefault(false) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

    virtual const bool& getDefaultValue() const { return defaultValue; }
    virtual void setDefaultValue(const bool& value) {
        defaultValue = value;
        hasDefault = true;
    }
    virtual bool hasDefaultValue() const { return hasDefault; }

private:
    uint32_t attributeRows(detail::AttributeRow* out) const {
        auto* self = const_cast<MetaInfoImpl*>(this);
        out[0] = {"DEFAULT_VALUE", TypeTraits<bool>::id, &self->defaultValue, &detail::assignField<bool>};
        out[1] = {"HAS_DEFAULT_VALUE", TypeTraits<bool>::id, &self->hasDefault, &detail::assignField<bool>};
        return 2;
    }

    bool defaultValue;
    bool hasDefault;
};

}  // namespace MV
