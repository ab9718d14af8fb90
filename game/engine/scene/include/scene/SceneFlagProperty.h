/*
 * Exposes one bit of an object's flags word as a bool that can be saved, loaded, converted to
 * text, reset and copied like other properties. RegisterSceneFlag obtains the bit, builds an
 * accessor around it and hands that to the class info. The accessor stores only the bit, its
 * default and the phase, and the object comes in with each call. Each write ends in the private
 * Set.
 */
#pragma once
// Flag properties of scene classes: one bit of the object's flags word with its own
// default, applied either at construction (flags settable before initialisation) or at
// Initialize through the setter (the others), so that loading and cloning follow the
// same two groups as the other properties.
#include <cstdint>
#include <memory>
#include <string>

#include "core/CBaseClass.h"
#include "core/CClassInfo.h"
#include "core/Converters.h"
#include "core/PropertyAccessors.h"

namespace brisko {

class CSceneFlagAccessor : public IPropertyValueAccessor {
public:
    CSceneFlagAccessor(uint32_t bit, bool defaultValue, bool beforeInitialize)
        : m_bit(bit), m_default(defaultValue), m_beforeInitialize(beforeInitialize) {}

    bool IsReadOnly() const override { return false; }
    Result Save(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser) override {
        bool v = o->HasFlag(m_bit);
        return ser->Write(&v, storage);
    }
    Result Load(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, bool) override {
        bool v = o->HasFlag(m_bit);
        Result r = ser->Read(&v, storage);
        // Returning before Set keeps the object's flag as it was when the read fails.
        if (Failed(r)) return r;
        Set(o, v);
        return r;
    }
    void ToString(CBaseClass* o, std::string& text, const IStringConverter* conv, int32_t unit) override {
        bool v = o->HasFlag(m_bit);
        conv->ToString(&v, text, unit);
    }
    void FromString(CBaseClass* o, const std::string& text, const IStringConverter* conv, int32_t unit) override {
        // Starting from the current bit means that text the converter leaves unconverted writes
        // the old value back.
        bool v = o->HasFlag(m_bit);
        conv->FromString(&v, text, unit);
        Set(o, v);
    }
    // Of this and ApplyLateDefault exactly one acts for a given accessor. With m_beforeInitialize
    // true, this one sets the bit and returns true, and the other returns false without touching
    // it.
    bool ApplyInitDefault(CBaseClass* o) override {
        if (!m_beforeInitialize) return false;
        Set(o, m_default);
        return true;
    }
    bool ApplyLateDefault(CBaseClass* o) override {
        if (m_beforeInitialize) return false;
        Set(o, m_default);
        return true;
    }
    // Ignores the phase, so it works for both groups.
    bool ResetToDefault(CBaseClass* o) override {
        Set(o, m_default);
        return true;
    }
    // Points at a bool inside the accessor, valid only as long as the accessor lives.
    const void* GetDefaultValue() const override { return &m_default; }
    void GetValue(CBaseClass* o, void* out) override { *static_cast<bool*>(out) = o->HasFlag(m_bit); }
    void SetValueBeforeInitialize(CBaseClass* o, const void* v) override { Set(o, *static_cast<const bool*>(v)); }
    void SetValue(CBaseClass* o, const void* v) override { Set(o, *static_cast<const bool*>(v)); }
    void CopyValue(CBaseClass* src, CBaseClass* dst, bool) override { Set(dst, src->HasFlag(m_bit)); }
    bool HasInitSetter() const override { return m_beforeInitialize; }
    bool HasSetter() const override { return true; }

private:
    void Set(CBaseClass* o, bool v) {
        // Has to be a named local: a temporary would end before SetFlag runs.
        CurrentPropertyScope scope(m_property);
        o->SetFlag(m_bit, v);
    }

    uint32_t m_bit;
    bool m_default;
    bool m_beforeInitialize;
};

// Takes the class's next flag bit into bitVariable.
inline CPropertyInfo* RegisterSceneFlag(CClassInfo* ci, const std::string& name, uint32_t& bitVariable,
                                        bool defaultValue, bool beforeInitialize) {
    // Must come before the accessor is built, because the accessor keeps its own copy of the bit.
    bitVariable = ci->GetNextFlagBit();
    auto acc = std::make_unique<CSceneFlagAccessor>(bitVariable, defaultValue, beforeInitialize);
    return ci->AddProperty(kCategoryValue, kTypeFlag, "Flag", name, std::move(acc), BoolConverter(),
                           BoolSerializer());
}

}  // namespace brisko
