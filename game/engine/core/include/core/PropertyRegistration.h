#pragma once
// Helpers a class's property-registration callback uses, one per kind of property. Each
// builds the accessor and appends the descriptor to the class; the returned descriptor
// can then be adjusted (saved flag, visibility, range, unit, filter, description).
#include <memory>
#include <string>

#include "core/CClassInfo.h"
#include "core/CObjectRef.h"
#include "core/Converters.h"
#include "core/PropertyAccessors.h"

namespace brisko {

// A value property of one of the basic value types (bool, int32_t, float, std::string,
// CFilename, CColor, CVector3, CVector2, CMatrix).
template <typename T, typename C, typename G, typename SI, typename S>
CPropertyInfo* RegisterValueProperty(CClassInfo* ci, const std::string& name, G getter, SI initSetter, S setter,
                                     T def = T{}) {
    using Traits = PropertyTraits<T>;
    auto acc = std::make_unique<CPropertyValueAccessor<C, T, G, SI, S>>(getter, initSetter, setter, def);
    return ci->AddProperty(kCategoryValue, Traits::kTypeCode, Traits::TypeName(), name, std::move(acc),
                           Traits::Converter(), Traits::Serializer());
}

// An enumeration property; E is a 32-bit enumeration.
template <typename E, typename C, typename G, typename SI, typename S>
CPropertyInfo* RegisterEnumProperty(CClassInfo* ci, const std::string& name, const std::string& typeName,
                                    const CStringConverterEnum& converter, const CSerializerEnum& serializer,
                                    G getter, SI initSetter, S setter, E def = E{}) {
    static_assert(sizeof(E) == sizeof(int32_t), "enumerations are stored as 32-bit values");
    auto acc = std::make_unique<CPropertyValueAccessor<C, E, G, SI, S>>(getter, initSetter, setter, def);
    return ci->AddProperty(kCategoryValue, kTypeEnum, typeName, name, std::move(acc), &converter, &serializer);
}

// A Flag property: takes the class's next flag bit and stores it in bitVariable.
inline CPropertyInfo* RegisterFlagProperty(CClassInfo* ci, const std::string& name, uint32_t& bitVariable,
                                           bool hasSetter = true) {
    bitVariable = ci->GetNextFlagBit();
    auto acc = std::make_unique<CPropertyFlagAccessor>(bitVariable, hasSetter);
    return ci->AddProperty(kCategoryValue, kTypeFlag, "Flag", name, std::move(acc), BoolConverter(), BoolSerializer());
}

// A pointer to a reflected object of class T, kept in the CObjectRef member `ref`. The
// member initialiser binds the reference so that a dying target reaches the setter.
template <typename T, typename C, typename G, typename SI, typename S>
CPropertyInfo* RegisterPointerProperty(CClassInfo* ci, const std::string& name, const std::string& targetClass,
                                       CObjectRef C::*ref, G getter, SI initSetter, S setter) {
    auto acc = std::make_unique<CPropertyValueAccessor<C, T*, G, SI, S>>(getter, initSetter, setter, nullptr);
    IRefListener* listener = acc.get();
    CPropertyInfo::MemberInitializer init;
    if (ref)
        init = [ref, listener](CBaseClass* o) { (static_cast<C*>(o)->*ref).Bind(o, listener); };
    return ci->AddProperty(kCategoryValue, kTypeObjectPointer, targetClass, name, std::move(acc),
                           ObjectPointerConverter(), ObjectPointerSerializer(), std::move(init));
}

// An array of object pointers (T*) or of values (T = CColor).
template <typename E, typename C>
CPropertyInfo* RegisterArrayProperty(CClassInfo* ci, const std::string& name, const ArrayOperations<C, E>& ops,
                                     const std::string& elementTypeName = {}) {
    auto acc = std::make_unique<CPropertyArrayAccessor<C, E>>(ops);
    if constexpr (std::is_pointer_v<E>) {
        return ci->AddProperty(kCategoryArray, kTypeObjectPointer, elementTypeName, name, std::move(acc),
                               ObjectPointerConverter(), ObjectPointerSerializer());
    } else {
        using Traits = PropertyTraits<E>;
        return ci->AddProperty(kCategoryArray, Traits::kTypeCode, Traits::TypeName(), name, std::move(acc),
                               Traits::Converter(), Traits::Serializer());
    }
}

template <typename C>
CPropertyInfo* RegisterActionProperty(CClassInfo* ci, const std::string& name, void (C::*method)()) {
    return ci->AddProperty(kCategoryAction, kTypeNone, "None", name,
                           std::make_unique<CPropertyActionAccessorByRef<C>>(method), nullptr, nullptr);
}

}  // namespace brisko
