/*
 * Shows the parameters of an effect as properties of the effect object and sends values to
 * Direct3D. RescanParameters gives entries of the supported types a property, whose accessor reads
 * and writes the value cells of that entry. The by-name setters use the same cells as a cache and
 * call the effect only when the value changed or the dirty bit is set. A texture stored through a
 * property also makes this effect a listener of the asset, so the entry can be emptied when the
 * asset goes away.
 */
#include "render/CShaderEffect.h"

#include <cstring>

#include <memory>

#include "core/CClassInfo.h"
#include "core/CStructuredStorage.h"
#include "core/Converters.h"
#include "render/CTextureBaseAsset.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CShaderEffect, CParameteredShaderEffect, false)
void CShaderEffect::RegisterProperties(CClassInfo*) {}

namespace {

// The calls that check, add and remove the listener all use this one value, so they name the same
// registration.
const CTextureBaseAsset::Callback kAssetGone =
    static_cast<CTextureBaseAsset::Callback>(&CShaderEffect::OnTextureAssetGone);

// The value of one effect parameter seen as a property of its effect object. The accessor finds
// its entry through the descriptor it belongs to.
class CEffectParameterAccessor : public IPropertyValueAccessor {
public:
    CEffectParameterAccessor(int32_t typeCode, bool readOnly) : m_typeCode(typeCode), m_readOnly(readOnly) {}

    bool IsReadOnly() const override { return m_readOnly; }
    bool HasInitSetter() const override { return false; }
    bool HasSetter() const override { return !m_readOnly; }

    // The output has to point to the type that belongs to the type code. Without an entry the
    // value reads as zero, false, null or a default CColor. An object that is not a
    // CTextureBaseAsset reads as null; SetTextureByName can store one.
    void GetValue(CBaseClass* o, void* out) override {
        CurrentPropertyScope scope(m_property);
        EffectParameterEntry* e = Entry(o);
        switch (m_typeCode) {
        case kTypeFloat: *static_cast<float*>(out) = e ? e->floatValue : 0.0f; break;
        case kTypeInt: *static_cast<int32_t*>(out) = e ? e->intValue : 0; break;
        case kTypeBool: *static_cast<bool*>(out) = e ? e->boolValue : false; break;
        case kTypeColor:
            *static_cast<CColor*>(out) = e ? CColor(e->values[0], e->values[1], e->values[2], e->values[3]) : CColor();
            break;
        case kTypeObjectPointer:
            *static_cast<CBaseClass**>(out) =
                e && e->object && e->object->IsKindOf(CTextureBaseAsset::kClassName) ? e->object : nullptr;
            break;
        default: break;
        }
    }
    void SetValue(CBaseClass* o, const void* v) override {
        if (m_readOnly) return;
        CurrentPropertyScope scope(m_property);
        EffectParameterEntry* e = Entry(o);
        if (!e) return;
        switch (m_typeCode) {
        case kTypeFloat: e->floatValue = *static_cast<const float*>(v); break;
        case kTypeInt: e->intValue = *static_cast<const int32_t*>(v); break;
        case kTypeBool: e->boolValue = *static_cast<const bool*>(v); break;
        case kTypeColor: {
            const CColor& c = *static_cast<const CColor*>(v);
            e->values[0] = c.r;
            e->values[1] = c.g;
            e->values[2] = c.b;
            e->values[3] = c.a;
            break;
        }
        case kTypeObjectPointer:
            // Goes through the effect, so that listening moves from the old asset to the new one
            // along with the pointer.
            static_cast<CShaderEffect*>(o)->StoreTextureValue(*e, *static_cast<CBaseClass* const*>(v));
            break;
        default: break;
        }
        // The value is only cached here. After the property is set to 0.5, SetFloatByName with 0.5
        // finds no difference; the dirty bit makes it send the value all the same, or the device
        // would never get it.
        e->SetFlag(EffectParameterEntry::kDirty, true);
        e->SetFlag(EffectParameterEntry::kValueHeld, true);
    }
    void SetValueBeforeInitialize(CBaseClass* o, const void* v) override { SetValue(o, v); }
    void CopyValue(CBaseClass* src, CBaseClass* dst, bool) override {
        // The destination has its own descriptor of the same name.
        CPropertyInfo* p = dst->FindProperty(m_property->GetName());
        IPropertyValueAccessor* a = p ? p->GetValueAccessor() : nullptr;
        // The type codes have to agree, because the destination reads the value by its own type. A
        // destination without such a property stays unchanged.
        if (!a || p->GetTypeCode() != m_typeCode) return;
        Value v;
        GetValue(src, &v);
        a->SetValue(dst, &v);
    }

    Result Save(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser) override {
        // AddParameterProperty passes no serializer for a read-only parameter, so saving one
        // directly ends here.
        if (!ser) return storage.SetResult(kGenericFailure);
        Value v;
        GetValue(o, &v);
        return ser->Write(&v, storage);
    }
    Result Load(CBaseClass* o, CStructuredStorage& storage, const ISerializer* ser, bool) override {
        if (!ser) return storage.SetResult(kGenericFailure);
        // Starts from the current value and stores the result only after a successful read, so a
        // failed load leaves the parameter as it was.
        Value v;
        GetValue(o, &v);
        Result r = ser->Read(&v, storage);
        if (Failed(r)) return r;
        SetValue(o, &v);
        return r;
    }
    void ToString(CBaseClass* o, std::string& text, const IStringConverter* conv, int32_t unit) override {
        Value v;
        GetValue(o, &v);
        if (conv) conv->ToString(&v, text, unit);
    }
    void FromString(CBaseClass* o, const std::string& text, const IStringConverter* conv, int32_t unit) override {
        // Starting from the current value gives SetValue something valid even without a converter;
        // a writable parameter is then marked dirty and held, though its value is the same.
        Value v;
        GetValue(o, &v);
        if (conv) conv->FromString(&v, text, unit);
        SetValue(o, &v);
    }
    bool ApplyInitDefault(CBaseClass*) override { return false; }
    bool ApplyLateDefault(CBaseClass* o) override { return ResetToDefault(o); }
    bool ResetToDefault(CBaseClass* o) override {
        if (m_readOnly) return false;
        Value v = Default();
        SetValue(o, &v);
        return true;
    }
    const void* GetDefaultValue() const override {
        // The returned pointer leads into this static table, so it stays valid after the call. The
        // order of the table has to match the switch below.
        static const Value kDefaults[] = {Default(kTypeFloat), Default(kTypeInt), Default(kTypeBool),
                                          Default(kTypeColor), Default(kTypeObjectPointer)};
        switch (m_typeCode) {
        case kTypeFloat: return &kDefaults[0];
        case kTypeInt: return &kDefaults[1];
        case kTypeBool: return &kDefaults[2];
        case kTypeColor: return &kDefaults[3];
        default: return &kDefaults[4];
        }
    }

private:
    // Room for any of the five value types.
    union Value {
        // All members start at the address of the union, so the address of a Value can be passed
        // as the void pointer for whichever type the type code names.
        float f;
        int32_t i;
        bool b;
        CColor c;
        CBaseClass* object;
        Value() : c() {}
    };
    static Value Default(int32_t typeCode) {
        Value v;
        switch (typeCode) {
        case kTypeFloat: v.f = 0.0f; break;
        case kTypeInt: v.i = 0; break;
        case kTypeBool: v.b = false; break;
        case kTypeColor: v.c = CColor(0.0f, 0.0f, 0.0f, 1.0f); break;
        default: v.object = nullptr; break;
        }
        return v;
    }
    Value Default() const { return Default(m_typeCode); }
    EffectParameterEntry* Entry(CBaseClass* o) const {
        return static_cast<CShaderEffect*>(o)->EntryOfProperty(m_property);
    }

    int32_t m_typeCode;
    bool m_readOnly;
};

}  // namespace

// The list is searched on each access, so an accessor keeps no pointer into it. Null is turned
// away first, or it would match an entry that has no property.
EffectParameterEntry* CShaderEffect::EntryOfProperty(const CPropertyInfo* property) {
    if (!property) return nullptr;
    for (EffectParameterEntry& e : GetPlatform().GetEntries())
        if (e.property == property) return &e;
    return nullptr;
}

namespace {

CPropertyInfo* AddParameterProperty(CBaseClass* object, int32_t typeCode, const char* typeName,
                                    const std::string& name, bool readOnly, const IStringConverter* converter,
                                    const ISerializer* serializer) {
    CPropertyInfo* p = object->AddObjectProperty(typeCode, typeName, name,
                                                 std::make_unique<CEffectParameterAccessor>(typeCode, readOnly),
                                                 converter, readOnly ? nullptr : serializer);
    // A read-only parameter has no serializer, so it must not take part in saving.
    if (readOnly) p->SetSaved(false);
    return p;
}

}  // namespace

CPropertyInfo* CShaderEffect::AddFloatProperty(const std::string& name, bool readOnly, float minimum, float maximum,
                                               float step) {
    CPropertyInfo* p = AddParameterProperty(this, kTypeFloat, "Float", name, readOnly, FloatConverter(),
                                            FloatSerializer());
    p->SetRange(minimum, maximum, step);
    return p;
}
CPropertyInfo* CShaderEffect::AddIntProperty(const std::string& name, bool readOnly) {
    return AddParameterProperty(this, kTypeInt, "Int", name, readOnly, IntConverter(), IntSerializer());
}
CPropertyInfo* CShaderEffect::AddBoolProperty(const std::string& name, bool readOnly) {
    return AddParameterProperty(this, kTypeBool, "Bool", name, readOnly, BoolConverter(), BoolSerializer());
}
CPropertyInfo* CShaderEffect::AddColorProperty(const std::string& name, bool readOnly) {
    return AddParameterProperty(this, kTypeColor, "CColor", name, readOnly, ColorConverter(), ColorSerializer());
}
CPropertyInfo* CShaderEffect::AddTextureProperty(const std::string& name, bool readOnly) {
    return AddParameterProperty(this, kTypeObjectPointer, "CTextureBaseAsset", name, readOnly,
                                ObjectPointerConverter(), ObjectPointerSerializer());
}

void CShaderEffect::RescanParameters(bool reuse) {
    CParameteredShaderEffect::RescanParameters(reuse);
    CPlatformShaderEffect& platform = GetPlatform();
    for (size_t i = 0; i < platform.GetEntries().size(); ++i) {
        EffectParameterEntry& e = platform.GetEntries()[i];
        if (e.property) {
            // An entry that already has a property keeps it along with its cells; the dirty bit
            // makes the next by-name setter send its value again.
            e.SetFlag(EffectParameterEntry::kDirty, true);
            continue;
        }
        // A parameter with a semantic gets a read-only property. Colour is the exception below:
        // only SEMANTIC_FloatFourByName makes it read-only, so a colour with another semantic can
        // still be set.
        const bool bound = e.kind != SEMANTIC_None;
        switch (e.valueType) {
        case PARAMETER_TYPE_Float: {
            float minimum, maximum, step;
            platform.GetParameterRange(e.handle, minimum, maximum, step);
            e.property = AddFloatProperty(e.displayName, bound, minimum, maximum, step);
            break;
        }
        case PARAMETER_TYPE_Int: e.property = AddIntProperty(e.displayName, bound); break;
        case PARAMETER_TYPE_Bool: e.property = AddBoolProperty(e.displayName, bound); break;
        case PARAMETER_TYPE_Texture: e.property = AddTextureProperty(e.displayName, bound); break;
        case PARAMETER_TYPE_Color:
            e.property = AddColorProperty(e.displayName, e.kind == SEMANTIC_FloatFourByName);
            break;
        // Other types get no property. This continues the loop over the entries, past the code
        // that applies the default.
        default: continue;
        }
        // The post-initialisation default goes through the setter (marking the value held); the
        // value cell then gets back what the scan put there.
        const EffectParameterEntry saved = e;
        e.property->ApplyLateDefault(this);
        // Only the value cells come back, not the flags. A writable float that the scan read as
        // 2.5 goes to 0 and back to 2.5, with kValueHeld now set; the default does not touch a
        // read-only one.
        EffectParameterEntry& again = platform.GetEntries()[i];
        again.floatValue = saved.floatValue;
        again.intValue = saved.intValue;
        again.boolValue = saved.boolValue;
        again.values = saved.values;
        again.object = saved.object;
        again.SetFlag(EffectParameterEntry::kDirty, true);
    }
    if (CClassInfo* ci = GetObjectClassInfo()) ci->SetPropertyListChanged(true);
}

// Leaves entry.object as it is; StoreTextureValue and RemoveProperty replace it right afterwards.
// When two entries hold one asset, releasing the first through them drops only its flag, and
// releasing the second takes the listener away.
void CShaderEffect::StopListening(EffectParameterEntry& entry) {
    CBaseClass* old = entry.object;
    entry.SetFlag(EffectParameterEntry::kListening, false);
    if (!old || !old->IsKindOf(CTextureBaseAsset::kClassName)) return;
    // One listener serves every entry of this effect that holds the asset: keep it while another
    // entry still does, so that none is left holding an asset that went away.
    for (const EffectParameterEntry& other : GetPlatform().GetEntries())
        if (&other != &entry && other.object == old) return;
    auto* asset = static_cast<CTextureBaseAsset*>(old);
    asset->RemoveListener(this, kAssetGone);
    asset->GetObjectSet().erase(this);
}

void CShaderEffect::StoreTextureValue(EffectParameterEntry& entry, CBaseClass* value) {
    // Has to run before the assignment, since it finds the old asset through entry.object.
    StopListening(entry);
    entry.object = value;
    if (value && value->IsKindOf(CTextureBaseAsset::kClassName)) {
        auto* asset = static_cast<CTextureBaseAsset*>(value);
        // Another entry may hold the same asset and have registered this effect already; one
        // registration serves them all.
        if (!asset->HasListener(this, kAssetGone)) asset->AddListener(this, kAssetGone);
        entry.SetFlag(EffectParameterEntry::kListening, true);
        asset->GetObjectSet().insert(this);
    }
}

// One call empties all entries that hold the asset. The dirty bit makes the next SetTextureByName
// send its texture whatever the cache says. This runs as the asset's callback and removes its own
// registration, so the asset has to allow that while it notifies its listeners.
void CShaderEffect::OnTextureAssetGone(CTextureBaseAsset* asset) {
    for (EffectParameterEntry& e : GetPlatform().GetEntries()) {
        if (e.object != asset) continue;
        e.object = nullptr;
        e.cachedTexture = nullptr;
        e.SetFlag(EffectParameterEntry::kListening, false);
        e.SetFlag(EffectParameterEntry::kDirty, true);
    }
    asset->RemoveListener(this, kAssetGone);
    asset->GetObjectSet().erase(this);
}

void CShaderEffect::RemoveProperty(EffectParameterEntry& entry) {
    if (!entry.property) return;
    // A parameter that goes stops listening to its texture asset, or the asset would later call
    // an effect that no longer holds it.
    if (entry.flags & EffectParameterEntry::kListening) {
        StopListening(entry);
        entry.object = nullptr;
    }
    // The object model offers adding per-object properties only; this object owns its list, so it
    // takes the descriptor out itself.
    std::vector<CPropertyInfo*>& extra = const_cast<std::vector<CPropertyInfo*>&>(GetExtraProperties());
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        if (*it == entry.property) {
            extra.erase(it);
            break;
        }
    }
    // The descriptor is out of the list before it is deleted, so the list never holds a dangling
    // pointer. With the null below, a second call does nothing and a later rescan creates a new
    // property.
    delete entry.property;
    entry.property = nullptr;
}

void CShaderEffect::ClearParameters() {
    for (EffectParameterEntry& e : GetPlatform().GetEntries()) RemoveProperty(e);
    if (CClassInfo* ci = GetObjectClassInfo()) ci->SetPropertyListChanged(true);
    // The base class comes last, because the loop above needs the entries to find the descriptors
    // it deletes.
    CParameteredShaderEffect::ClearParameters();
}

void CShaderEffect::RemoveStaleProperties() {
    // The entries stay in the list here; their properties go, and with them the listening to
    // texture assets.
    for (EffectParameterEntry& e : GetPlatform().GetEntries())
        if (e.flags & EffectParameterEntry::kStale) RemoveProperty(e);
    if (CClassInfo* ci = GetObjectClassInfo()) ci->SetPropertyListChanged(true);
}

Result CShaderEffect::Uninitialize() {
    for (EffectParameterEntry& e : GetPlatform().GetEntries())
        if ((e.flags & EffectParameterEntry::kListening) && e.object) StopListening(e);
    return CParameteredShaderEffect::Uninitialize();
}

// Answers whether the device needs the value, and clears the dirty bit either way. A caller that
// gets true has to send the value, or a pending change is lost. A missing effect or an unknown
// parameter gives false. A NaN component never equals itself, so it counts as changed on each
// call.
bool CShaderEffect::UpdateVectorCache(const std::string& name, const float values[4]) {
    gfx::Effect* fx = GetD3DEffect();
    if (!fx) return false;
    EffectParameterEntry* e = GetPlatform().EntryOfHandle(fx->GetParameterByName(nullptr, name.c_str()));
    if (!e) return false;
    const bool wasDirty = e->IsDirty();
    e->SetFlag(EffectParameterEntry::kDirty, false);
    bool changed = false;
    for (size_t i = 0; i < 4; ++i) {
        if (e->values[i] != values[i]) changed = true;
        e->values[i] = values[i];
    }
    return wasDirty || changed;
}

void CShaderEffect::SetVectorByName(const std::string& name, const float values[4]) {
    if (!UpdateVectorCache(name, values)) return;
    // Not null here, since UpdateVectorCache answers true only when there is an effect.
    gfx::Effect* fx = GetD3DEffect();
    const gfx::D3DXVECTOR4 v{values[0], values[1], values[2], values[3]};
    fx->SetVector(fx->GetParameterByName(nullptr, name.c_str()), &v);
}

void CShaderEffect::SetTextureByName(const std::string& name, CBaseClass* texture) {
    gfx::Effect* fx = GetD3DEffect();
    if (!fx) return;
    gfx::D3DXHANDLE h = fx->GetParameterByName(nullptr, name.c_str());
    EffectParameterEntry* e = GetPlatform().EntryOfHandle(h);
    if (!e) return;
    gfx::BaseTexture* device = CPlatformShaderEffect::DeviceTextureOf(texture);
    // The device texture is compared as well as the object: if the same object now has another
    // device texture, comparing objects alone would leave the old one set in the effect.
    const bool changed = e->IsDirty() || e->object != texture || e->cachedTexture != device;
    e->SetFlag(EffectParameterEntry::kDirty, false);
    if (!changed) return;
    e->object = texture;
    e->cachedTexture = device;
    fx->SetTexture(h, device);
}

namespace {
// The cache entry of a parameter, with its dirty bit read and cleared.
EffectParameterEntry* TakeEntry(CShaderEffect& effect, const std::string& name, bool& wasDirty) {
    gfx::Effect* fx = effect.GetD3DEffect();
    if (!fx) return nullptr;
    EffectParameterEntry* e = effect.GetPlatform().EntryOfHandle(fx->GetParameterByName(nullptr, name.c_str()));
    if (!e) return nullptr;
    // Written only when an entry is found, so callers start with false.
    wasDirty = e->IsDirty();
    e->SetFlag(EffectParameterEntry::kDirty, false);
    return e;
}
}  // namespace

// With 1.0 cached and the dirty bit clear, 1.0 answers false, while 2.0 answers true and becomes
// the cached value. With the dirty bit set, 1.0 answers true once.
bool CShaderEffect::UpdateFloatCache(const std::string& name, float value) {
    bool dirty = false;
    EffectParameterEntry* e = TakeEntry(*this, name, dirty);
    if (!e) return false;
    const bool changed = e->floatValue != value;
    e->floatValue = value;
    return dirty || changed;
}

void CShaderEffect::SetFloatByName(const std::string& name, float value) {
    if (!UpdateFloatCache(name, value)) return;
    gfx::Effect* fx = GetD3DEffect();
    fx->SetFloat(fx->GetParameterByName(nullptr, name.c_str()), value);
}

// Ints have a cell apart from floats but share the entry's dirty bit. A parameter set through both
// types would have each setter compare with its own last value only, so one type should be used
// per parameter.
bool CShaderEffect::UpdateIntCache(const std::string& name, int32_t value) {
    bool dirty = false;
    EffectParameterEntry* e = TakeEntry(*this, name, dirty);
    if (!e) return false;
    const bool changed = e->intValue != value;
    e->intValue = value;
    return dirty || changed;
}

void CShaderEffect::SetIntByName(const std::string& name, int32_t value) {
    if (!UpdateIntCache(name, value)) return;
    gfx::Effect* fx = GetD3DEffect();
    fx->SetInt(fx->GetParameterByName(nullptr, name.c_str()), value);
}

bool CShaderEffect::UpdateBoolCache(const std::string& name, bool value) {
    bool dirty = false;
    EffectParameterEntry* e = TakeEntry(*this, name, dirty);
    if (!e) return false;
    const bool changed = e->boolValue != value;
    e->boolValue = value;
    return dirty || changed;
}

void CShaderEffect::SetBoolByName(const std::string& name, bool value) {
    if (!UpdateBoolCache(name, value)) return;
    gfx::Effect* fx = GetD3DEffect();
    fx->SetBool(fx->GetParameterByName(nullptr, name.c_str()), value);
}

bool CShaderEffect::UpdateVector3Cache(const std::string& name, const CVector3& value) {
    bool dirty = false;
    EffectParameterEntry* e = TakeEntry(*this, name, dirty);
    if (!e) return false;
    const float v[3] = {value.x, value.y, value.z};
    bool changed = false;
    for (size_t i = 0; i < 3; ++i) {
        // Only x, y and z take part; the fourth cell is neither compared nor changed. The negated
        // test counts NaN as a change.
        if (!(e->values[i] == v[i])) changed = true;
        e->values[i] = v[i];
    }
    return dirty || changed;
}

void CShaderEffect::SetVector3ByName(const std::string& name, const CVector3& value) {
    if (!UpdateVector3Cache(name, value)) return;
    gfx::Effect* fx = GetD3DEffect();
    // SetVector takes four components, so w is sent as 0.
    const gfx::D3DXVECTOR4 v{value.x, value.y, value.z, 0.0f};
    fx->SetVector(fx->GetParameterByName(nullptr, name.c_str()), &v);
}

bool CShaderEffect::UpdateMatrixCache(const std::string& name, const CMatrix& value) {
    bool dirty = false;
    EffectParameterEntry* e = TakeEntry(*this, name, dirty);
    if (!e) return false;
    // A matrix uses the same cells as vectors and colours, starting at values[0]. The comparison
    // is by bits: 0.0 against -0.0 is a change, while a NaN with the same bits is not, unlike in
    // the vector caches.
    const bool changed = std::memcmp(e->values.data(), &value.m[0][0], sizeof value.m) != 0;
    std::memcpy(e->values.data(), &value.m[0][0], sizeof value.m);
    return dirty || changed;
}

void CShaderEffect::SetMatrixByName(const std::string& name, const CMatrix& value) {
    if (!UpdateMatrixCache(name, value)) return;
    gfx::Effect* fx = GetD3DEffect();
    gfx::D3DXMATRIX m;
    // The floats are copied as they lie in memory, without transposing, so both matrix types have
    // to keep the same layout.
    std::memcpy(&m, &value.m[0][0], sizeof value.m);
    fx->SetMatrix(fx->GetParameterByName(nullptr, name.c_str()), &m);
}

}  // namespace brisko
