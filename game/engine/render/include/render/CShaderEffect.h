#pragma once
// The effect objects packages hold: every parameter of a supported type is a property of the one
// object (named by its "UIName" annotation, ranged by "UIMin"/"UIMax"/"UIStep"); free parameters
// are editable and saved, bound ones read only.
#include <cstdint>
#include <string>

#include "core/CMatrix.h"
#include "core/CVector3.h"

#include "core/ClassMacros.h"
#include "render/CParameteredShaderEffect.h"

namespace brisko {

class CTextureBaseAsset;

class CShaderEffect : public CParameteredShaderEffect {
    BRISKO_REFLECTED_CLASS(CShaderEffect, CParameteredShaderEffect)
public:
    CShaderEffect() { BRISKO_CONSTRUCT_CLASS(); }

    Result Uninitialize() override;
    void RescanParameters(bool reuse) override;
    void ClearParameters() override;
    void RemoveStaleProperties() override;

    CPropertyInfo* AddFloatProperty(const std::string& name, bool readOnly, float minimum, float maximum, float step);
    CPropertyInfo* AddIntProperty(const std::string& name, bool readOnly);
    CPropertyInfo* AddBoolProperty(const std::string& name, bool readOnly);
    CPropertyInfo* AddColorProperty(const std::string& name, bool readOnly);
    CPropertyInfo* AddTextureProperty(const std::string& name, bool readOnly);

    // By-name setters with the change cache: the effect call happens only for a new value.
    bool UpdateVectorCache(const std::string& name, const float values[4]);
    void SetVectorByName(const std::string& name, const float values[4]);
    void SetTextureByName(const std::string& name, CBaseClass* texture);
    bool UpdateFloatCache(const std::string& name, float value);
    void SetFloatByName(const std::string& name, float value);
    bool UpdateIntCache(const std::string& name, int32_t value);
    void SetIntByName(const std::string& name, int32_t value);
    bool UpdateBoolCache(const std::string& name, bool value);
    void SetBoolByName(const std::string& name, bool value);
    // Sent as (x, y, z, 0); NaN components always count as changed.
    bool UpdateVector3Cache(const std::string& name, const CVector3& value);
    void SetVector3ByName(const std::string& name, const CVector3& value);
    // Compared bit for bit.
    bool UpdateMatrixCache(const std::string& name, const CMatrix& value);
    void SetMatrixByName(const std::string& name, const CMatrix& value);

    // The entry behind a per-object property, or null.
    EffectParameterEntry* EntryOfProperty(const CPropertyInfo* property);
    // Called by a texture asset that is going away.
    void OnTextureAssetGone(CTextureBaseAsset* asset);
    // Texture property setter rule: stop listening to the old asset, listen to the new one.
    void StoreTextureValue(EffectParameterEntry& entry, CBaseClass* value);

private:
    void RemoveProperty(EffectParameterEntry& entry);
    void StopListening(EffectParameterEntry& entry);
};

}  // namespace brisko
