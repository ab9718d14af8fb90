/*
 * Exposes the fog settings as reflected properties with their defaults: one colour and eight
 * floats. The float properties differ only in name, accessors and default, so they are registered
 * from a table.
 */
#include "render/CFogTuning.h"

#include "core/PropertyRegistration.h"

namespace brisko {

BRISKO_IMPLEMENT_CLASS(CFogTuning, CBaseClass, false)

void CFogTuning::RegisterProperties(CClassInfo* ci) {
    using C = CFogTuning;
    // The default is an opaque mid grey.
    RegisterValueProperty<CColor, C>(ci, "Color", &C::GetColor, nullptr, &C::SetColor, CColor(0.5f, 0.5f, 0.5f, 1.0f));
    struct FloatRow {
        const char* name;
        float (C::*get)() const;
        void (C::*set)(float);
        float value;
    };
    // By default depth runs from 15 to 30, height from 0 to 3 and depth attenuation from 30 to
    // 250. A new float property needs just one more row here.
    const FloatRow rows[] = {
        {"DepthFactor", &C::GetDepthFactor, &C::SetDepthFactor, 0.5f},
        {"HeightFactor", &C::GetHeightFactor, &C::SetHeightFactor, 0.5f},
        {"MinimumDepth", &C::GetMinimumDepth, &C::SetMinimumDepth, 15.0f},
        {"MaximumDepth", &C::GetMaximumDepth, &C::SetMaximumDepth, 30.0f},
        {"MinimumHeight", &C::GetMinimumHeight, &C::SetMinimumHeight, 0.0f},
        {"MaximumHeight", &C::GetMaximumHeight, &C::SetMaximumHeight, 3.0f},
        {"MinimumDepthAttenuation", &C::GetMinimumDepthAttenuation, &C::SetMinimumDepthAttenuation, 30.0f},
        {"MaximumDepthAttenuation", &C::GetMaximumDepthAttenuation, &C::SetMaximumDepthAttenuation, 250.0f},
    };
    for (const FloatRow& row : rows) RegisterValueProperty<float, C>(ci, row.name, row.get, nullptr, row.set, row.value);
}

Result CFogTuning::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    // Set after the base has initialized, so a failed base leaves the Id alone.
    SetId("ID_FOG_TUNING");
    return kOk;
}

}  // namespace brisko
