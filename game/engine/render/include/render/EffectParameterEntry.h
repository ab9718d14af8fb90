#pragma once
// One top-level effect parameter as the engine binds it: its semantic kind, its value type, the
// value last sent (the change cache) and, for CShaderEffect, its per-object property.
#include <array>
#include <cstdint>
#include <string>

#include "platform/gfx/Effect.h"

namespace brisko {

class CBaseClass;
class CPropertyInfo;

// Semantic kinds; SEMANTIC_None is a free parameter.
enum ESemanticKind : int32_t {
    SEMANTIC_World = 0,
    SEMANTIC_WorldInverse = 1,
    SEMANTIC_WorldView = 2,
    SEMANTIC_WorldViewProjection = 3,
    SEMANTIC_ViewProjectionInverse = 4,
    SEMANTIC_ViewProjection = 5,
    SEMANTIC_View = 6,
    SEMANTIC_ViewInverse = 7,
    SEMANTIC_Projection = 8,
    SEMANTIC_ProjectionInverse = 9,
    SEMANTIC_Ambient = 10,
    SEMANTIC_Time = 11,
    SEMANTIC_DeltaTime = 12,
    SEMANTIC_FloatByName = 13,
    SEMANTIC_FloatFourByName = 14,
    SEMANTIC_NearestLightDirectionalDirection = 15,
    SEMANTIC_NearestLightDirectionalColor = 16,
    SEMANTIC_NearestLightPointPosition = 17,
    SEMANTIC_NearestLightPointColor = 18,
    SEMANTIC_LightDirectionalDirection = 19,
    SEMANTIC_LightDirectionalColor = 20,
    SEMANTIC_LightPointPosition = 21,
    SEMANTIC_LightPointColor = 22,
    SEMANTIC_RenderedMap = 23,
    SEMANTIC_RenderTargetSize = 24,
    SEMANTIC_FogColor = 25,
    SEMANTIC_FogDepthFactor = 26,
    SEMANTIC_FogHeightFactor = 27,
    SEMANTIC_FogMinimumDepth = 28,
    SEMANTIC_FogMaximumDepth = 29,
    SEMANTIC_FogMinimumHeight = 30,
    SEMANTIC_FogMaximumHeight = 31,
    SEMANTIC_FogMinimumDepthAttenuation = 32,
    SEMANTIC_FogMaximumDepthAttenuation = 33,
    SEMANTIC_LightByNameDirection = 34,
    SEMANTIC_LightByNamePosition = 35,
    SEMANTIC_LightByNameColor = 36,
    SEMANTIC_LightByNameDiffuseColor = 37,
    SEMANTIC_LightByNameDiffuseMaxDistance = 38,
    SEMANTIC_ClipPlaneDistances = 39,
    SEMANTIC_None = 40,
};

// Value types of parameters (code 2 is not used).
enum EParameterValueType : int32_t {
    PARAMETER_TYPE_Matrix = 0,
    PARAMETER_TYPE_Float = 1,
    PARAMETER_TYPE_Vector3 = 3,
    PARAMETER_TYPE_Vector4 = 4,
    PARAMETER_TYPE_Int = 5,
    PARAMETER_TYPE_Bool = 6,
    PARAMETER_TYPE_Texture = 7,
    PARAMETER_TYPE_Color = 8,
    PARAMETER_TYPE_Unsupported = 9,
};

// Storage kinds of an entry's value.
enum EParameterStorage : int32_t {
    PARAMETER_STORAGE_None = 0,
    PARAMETER_STORAGE_Color = 1,
    PARAMETER_STORAGE_Vector = 4,
    PARAMETER_STORAGE_Matrix = 5,
    PARAMETER_STORAGE_Object = 6,
};

struct EffectParameterEntry {
    enum : uint8_t { kDirty = 1, kValueHeld = 2, kStale = 4, kListening = 8 };

    CPropertyInfo* property = nullptr;   // owned by the object's extra properties
    // Float, Int and Bool values; vectors, colours and matrices in `values`.
    float floatValue = 0.0f;
    int32_t intValue = 0;
    bool boolValue = false;
    std::array<float, 16> values{};
    CBaseClass* object = nullptr;   // texture asset or texture object last set; not owned
    gfx::BaseTexture* cachedTexture = nullptr;
    int32_t kind = SEMANTIC_None;
    int32_t index = -1;
    std::string semanticName;
    std::string displayName;
    int32_t valueType = PARAMETER_TYPE_Unsupported;
    gfx::D3DXHANDLE handle = nullptr;
    uint8_t flags = kDirty;
    int32_t storageKind = PARAMETER_STORAGE_None;

    bool IsDirty() const { return (flags & kDirty) != 0; }
    void SetFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
};

}  // namespace brisko
