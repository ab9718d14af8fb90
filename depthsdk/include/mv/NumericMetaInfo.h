#pragma once
// Numeric kind: a default value, whether it is set, and a range, all of the scalar type (the
// element type for an array). A new object has no default and the full range of the type.
#include <limits>

#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

template <typename T>
class MetaInfoImpl<T, 1> : public MetaInfoBase {
public:
    using Value = typename detail::AttributeValue<T>::type;

    explicit MetaInfoImpl(const String& description)
        : MetaInfoBase(description),
          defaultValue(),
          hasDefault(false),
          rangeMin(std::numeric_limits<Value>::lowest()),
          rangeMax(std::numeric_limits<Value>::max()) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

    virtual const Value& getDefaultValue() const { return defaultValue; }
    virtual void setDefaultValue(const Value& value) {
        defaultValue = value;
        hasDefault = true;
    }
    virtual bool hasDefaultValue() const { return hasDefault; }

private:
    uint32_t attributeRows(detail::AttributeRow* out) const {
        auto* self = const_cast<MetaInfoImpl*>(this);
        out[0] = {"DEFAULT_VALUE", TypeTraits<Value>::id, &self->defaultValue, &detail::assignField<Value>};
        out[1] = {"HAS_DEFAULT_VALUE", TypeTraits<bool>::id, &self->hasDefault, &detail::assignField<bool>};
        out[2] = {"RANGE_MIN", TypeTraits<Value>::id, &self->rangeMin, &detail::assignField<Value>};
        out[3] = {"RANGE_MAX", TypeTraits<Value>::id, &self->rangeMax, &detail::assignField<Value>};
        return 4;
    }

    Value defaultValue;
    bool hasDefault;
    Value rangeMin;
    Value rangeMax;
};

}  // namespace MV
