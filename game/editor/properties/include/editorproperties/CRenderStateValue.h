#pragma once
// A render state and its 32-bit value (value type code 16), the name tables of the states and
// of their enumerated values, and which table or control each state uses.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CClassInfo.h"
#include "core/Converters.h"
#include "core/PropertyAccessors.h"

namespace brisko {

constexpr int32_t kTypeRenderState = 16;

// How a state's value is shown and chosen.
enum ERenderStateKind : int32_t {
    RENDER_STATE_Unknown = 0,
    RENDER_STATE_List = 1,
    RENDER_STATE_Integer = 2,
    RENDER_STATE_Float = 3,
    RENDER_STATE_Color = 4,
};

struct CRenderStateValue {
    int32_t State = 7;
    uint32_t Value = 0;

    bool operator==(const CRenderStateValue&) const = default;

    // The state's short name; empty for a state outside the table.
    std::string GetStateName() const;
    // The converter of the state's value; none for a state outside the table.
    const IStringConverter* GetValueConverter() const;

    // The table of every render state, prefix "D3DRS_".
    static const CStringConverterEnum& StateTable();
    static ERenderStateKind KindOf(int32_t state);
    // The value table of a listed state; none for the other kinds.
    static const CStringConverterEnum* ValueTable(int32_t state);
    // A state's value as text through its converter; "" for a state outside the table.
    static std::string ValueText(int32_t state, uint32_t value);
    // Colour states hold A8R8G8B8.
    static CColor ToColor(uint32_t value) { return CColor::FromARGB(value); }
    static uint32_t FromColor(const CColor& color) { return color.ToARGB(); }
};

// Registers a render-state value property; the getter returns the pair, the setter takes it.
template <typename C, typename G, typename S>
CPropertyInfo* RegisterRenderStateProperty(CClassInfo* ci, const std::string& name, G getter, S setter) {
    auto acc = std::make_unique<CPropertyValueAccessor<C, CRenderStateValue, G, std::nullptr_t, S>>(
        getter, nullptr, setter, CRenderStateValue{});
    return ci->AddProperty(kCategoryValue, kTypeRenderState, "CRenderStateValue", name, std::move(acc), nullptr,
                           nullptr);
}

}  // namespace brisko
