#pragma once
// Enum kind: the mapper that names the values, a default value and whether it is set. The
// mapper is the first field but attribute 2.
#include "mv/Enum.h"
#include "mv/EnumMapper.h"
#include "mv/MetaInfoImpl.h"
#include "mv/TypeTraits.h"

namespace MV {

template <>
class MetaInfoImpl<Enum, 0> : public MetaInfoBase {
public:
    MetaInfoImpl(const String& description, const EnumMapper& mapper)
        : MetaInfoBase(description), mapper(mapper), defaultValue(0), hasDefault(false) {}

    MV_META_INFO_ATTRIBUTE_OPERATIONS(false)

    virtual bool hasDefaultValue() const { return hasDefault; }

private:
    uint32_t attributeRows(detail::AttributeRow* out) const {
        auto* self = const_cast<MetaInfoImpl*>(this);
        out[0] = {"DEFAULT_VALUE", TypeTraits<Enum>::id, &self->defaultValue, &detail::assignField<Enum>};
        out[1] = {"HAS_DEFAULT_VALUE", TypeTraits<bool>::id, &self->hasDefault, &detail::assignField<bool>};
        out[2] = {"ENUM_MAPPER", TypeTraits<EnumMapper>::id, &self->mapper, &detail::assignField<EnumMapper>};
        return 3;
    }

    EnumMapper mapper;
    Enum defaultValue;
    bool hasDefault;
};

}  // namespace MV
