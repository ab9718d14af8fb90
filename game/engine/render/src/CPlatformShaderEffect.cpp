/*
 * Wraps a D3DX effect on behalf of m_owner: Create builds it from the asset's bytes,
 * ApplyTechnique selects a technique and reports its name, passes and transparency, and
 * ScanParameters turns the effect's parameters into m_entries. m_handleMap leads from an effect
 * handle to an index in that table. After a new Create, the techniques and parameters have to be
 * read again, because handles belong to one compiled effect. A scan can reuse matching entries so
 * that their values outlive a recompilation, and RemoveStaleEntries then drops those left
 * unmatched. The filter and the failure report are shared by all instances.
 */
#include "render/CPlatformShaderEffect.h"

#include <cstring>
#include <utility>

#include "core/PropertyRegistration.h"
#include "core/ReportingHooks.h"
#include "render/CShaderEffectAsset.h"
#include "render/CShaderEffectBase.h"
#include "render/CShaderEffectTechnique.h"
#include "render/CTexture.h"
#include "render/CTextureAsset.h"
#include "render/CTextureCube.h"
#include "render/CTextureCubeAsset.h"
#include "render/FormatString.h"
#include "render/RenderDevice.h"

namespace brisko {

namespace {

// When set, it receives each newly created effect, and the pointer it returns is the one stored
// and later released. Null keeps effects as created.
CPlatformShaderEffect::EffectFilter g_effectFilter = nullptr;
// Guards the list of failure texts only; the created count also rises while no report is open,
// which is harmless to the next report since OpenFailureReport starts from an empty one.
bool g_reportOpen = false;
CPlatformShaderEffect::FailureReport g_report;

// One recognised semantic. The text must be upper case, with $ in place of the first digit,
// because that is the form ParseSemantic compares; a text with a plain digit as its first digit
// could never match. Two texts may share a kind, as RENDERTARGETSIZE and SCREENSIZE do.
struct SemanticRow {
    const char* text;
    int32_t kind;
    // True if the text is just the start of the semantic and the rest is a name, as in
    // FLOATBYNAME_Speed, which yields "Speed".
    bool prefix;
};

// Compared in this order; the first match wins.
constexpr SemanticRow kSemantics[] = {
    {"WORLD", SEMANTIC_World, false},
    {"WORLDINVERSE", SEMANTIC_WorldInverse, false},
    {"WORLDVIEW", SEMANTIC_WorldView, false},
    {"WORLDVIEWPROJECTION", SEMANTIC_WorldViewProjection, false},
    {"VIEW", SEMANTIC_View, false},
    {"VIEWINVERSE", SEMANTIC_ViewInverse, false},
    {"VIEWPROJECTIONINVERSE", SEMANTIC_ViewProjectionInverse, false},
    {"VIEWPROJECTION", SEMANTIC_ViewProjection, false},
    {"PROJECTION", SEMANTIC_Projection, false},
    {"PROJECTIONINVERSE", SEMANTIC_ProjectionInverse, false},
    {"AMBIENT", SEMANTIC_Ambient, false},
    {"RENDEREDMAP_", SEMANTIC_RenderedMap, true},
    {"NEARESTLIGHTDIRECTIONAL$_DIRECTION", SEMANTIC_NearestLightDirectionalDirection, false},
    {"NEARESTLIGHTDIRECTIONAL$_COLOR", SEMANTIC_NearestLightDirectionalColor, false},
    {"NEARESTLIGHTPOINT$_POSITION", SEMANTIC_NearestLightPointPosition, false},
    {"NEARESTLIGHTPOINT$_COLOR", SEMANTIC_NearestLightPointColor, false},
    {"LIGHTDIRECTIONAL$_DIRECTION", SEMANTIC_LightDirectionalDirection, false},
    {"LIGHTDIRECTIONAL$_COLOR", SEMANTIC_LightDirectionalColor, false},
    {"LIGHTPOINT$_POSITION", SEMANTIC_LightPointPosition, false},
    {"LIGHTPOINT$_COLOR", SEMANTIC_LightPointColor, false},
    {"LIGHTBYNAME_DIRECTION_", SEMANTIC_LightByNameDirection, true},
    {"LIGHTBYNAME_POSITION_", SEMANTIC_LightByNamePosition, true},
    {"LIGHTBYNAME_COLOR_", SEMANTIC_LightByNameColor, true},
    {"LIGHTBYNAME_DIFFUSECOLOR_", SEMANTIC_LightByNameDiffuseColor, true},
    {"LIGHTBYNAME_DIFFUSEMAXDISTANCE_", SEMANTIC_LightByNameDiffuseMaxDistance, true},
    {"FLOATBYNAME_", SEMANTIC_FloatByName, true},
    {"FLOATFOURBYNAME_", SEMANTIC_FloatFourByName, true},
    {"RENDERTARGETSIZE", SEMANTIC_RenderTargetSize, false},
    {"SCREENSIZE", SEMANTIC_RenderTargetSize, false},
    {"TIME", SEMANTIC_Time, false},
    {"DELTATIME", SEMANTIC_DeltaTime, false},
    {"FOG_COLOR", SEMANTIC_FogColor, false},
    {"FOG_DEPTHFACTOR", SEMANTIC_FogDepthFactor, false},
    {"FOG_HEIGHTFACTOR", SEMANTIC_FogHeightFactor, false},
    {"FOG_MINIMUMDEPTH", SEMANTIC_FogMinimumDepth, false},
    {"FOG_MAXIMUMDEPTH", SEMANTIC_FogMaximumDepth, false},
    {"FOG_MINIMUMHEIGHT", SEMANTIC_FogMinimumHeight, false},
    {"FOG_MAXIMUMHEIGHT", SEMANTIC_FogMaximumHeight, false},
    {"FOG_MINIMUMDEPTHATTENUATION", SEMANTIC_FogMinimumDepthAttenuation, false},
    {"FOG_MAXIMUMDEPTHATTENUATION", SEMANTIC_FogMaximumDepthAttenuation, false},
    {"CLIPPLANEDISTANCES", SEMANTIC_ClipPlaneDistances, false},
};

// Picks the storage that fits valueType and resets the value to zeros. Scalars, textures and
// unsupported types get no storage here.
void SetStorage(EffectParameterEntry& e) {
    e.values.fill(0.0f);
    switch (e.valueType) {
    case PARAMETER_TYPE_Matrix: e.storageKind = PARAMETER_STORAGE_Matrix; break;
    case PARAMETER_TYPE_Vector3:
    case PARAMETER_TYPE_Vector4: e.storageKind = PARAMETER_STORAGE_Vector; break;
    case PARAMETER_TYPE_Color:
        e.storageKind = PARAMETER_STORAGE_Color;
        // The fourth component is alpha, so an untouched color starts as opaque black, not
        // transparent.
        e.values[3] = 1.0f;
        break;
    default: e.storageKind = PARAMETER_STORAGE_None; break;
    }
}

}  // namespace

void CPlatformShaderEffect::SetEffectFilter(EffectFilter filter) { g_effectFilter = filter; }

void CPlatformShaderEffect::OpenFailureReport() {
    g_report = {};
    g_reportOpen = true;
}

CPlatformShaderEffect::FailureReport CPlatformShaderEffect::CloseFailureReport() {
    g_reportOpen = false;
    // Handing the report out by exchange leaves an empty one behind, so the texts are not returned
    // twice.
    return std::exchange(g_report, {});
}

// m_effect is a raw COM pointer, so nothing else would drop its reference.
CPlatformShaderEffect::~CPlatformShaderEffect() { ReleaseEffect(); }

// Leaves m_entries and m_handleMap alone so that values can be carried over to a new effect. Until
// the next ScanParameters their handles still belong to the released one. The pass count goes to
// zero because it described the old technique.
void CPlatformShaderEffect::ReleaseEffect() {
    if (m_effect) {
        m_effect->Release();
        m_effect = nullptr;
    }
    m_passCount = 0;
}

// The flag governs only the call to the effect; texture entries are marked dirty either way. D3DX
// expects this call after the device has been reset, paired with OnLostDevice before it.
void CPlatformShaderEffect::OnResetDevice(bool reset) {
    if (reset && m_effect) m_effect->OnResetDevice();
    // Textures are set again at the next Begin.
    for (EffectParameterEntry& e : m_entries)
        if (e.property && e.property->GetTypeCode() == kTypeObjectPointer) e.SetFlag(EffectParameterEntry::kDirty, true);
}

void CPlatformShaderEffect::OnLostDevice(bool reset) {
    if (reset && m_effect) m_effect->OnLostDevice();
}

Result CPlatformShaderEffect::Create() {
    CShaderEffectAsset* asset = m_owner->GetShaderEffectAsset();
    gfx::D3DXBuffer* bytes = asset ? asset->GetEffectBytes() : nullptr;
    if (!bytes) return kGenericFailure;
    gfx::Effect* effect = nullptr;
    gfx::D3DXBuffer* errors = nullptr;
    gfx::HRESULT hr = gfx::D3DXCreateEffect(GetD3DDevice(), bytes->GetBufferPointer(), bytes->GetBufferSize(), nullptr,
                                            nullptr, 0, nullptr, &effect, &errors);
    if (Failed(hr) || !effect) {
        if (errors) {
            const auto* chars = static_cast<const char*>(errors->GetBufferPointer());
            // The length is bounded by the buffer size, so a text without a terminating zero is
            // not read past its end.
            const std::string text =
                asset->GetLoadedFrom() + ": " + std::string(chars, strnlen(chars, errors->GetBufferSize()));
            if (g_reportOpen) g_report.failed.push_back(text);
            Warn(text.c_str());
            errors->Release();
        }
        if (effect) effect->Release();
        return kGenericFailure;
    }
    if (errors) errors->Release();
    ++g_report.created;
    if (g_effectFilter) effect = g_effectFilter(effect);
    // The old effect is let go only now, so a failed compilation leaves it in place together with
    // its pass count. After a success the pass count is zero until ApplyTechnique runs.
    ReleaseEffect();
    m_effect = effect;
    return kOk;
}

// Asks for the owner's technique but reports the one really in force. If the owner wants "Glow"
// and the effect lacks it, the effect keeps its current technique, say "Plain", and "Plain" is
// written back to the owner.
void CPlatformShaderEffect::ApplyTechnique() {
    if (!m_effect) return;
    const std::string wanted = m_owner->GetTechnique();
    if (!wanted.empty()) {
        if (gfx::D3DXHANDLE t = m_effect->GetTechniqueByName(wanted.c_str())) m_effect->SetTechnique(t);
    }
    gfx::D3DXHANDLE current = m_effect->GetCurrentTechnique();
    gfx::D3DXTECHNIQUE_DESC desc{};
    if (!current || Failed(m_effect->GetTechniqueDesc(current, &desc))) {
        // Without a usable description there are no passes to draw and the owner counts as opaque;
        // its technique name stays as it was.
        m_passCount = 0;
        m_owner->SetTransparent(false);
        return;
    }
    m_owner->WriteTechniqueName(desc.Name ? desc.Name : "");
    m_passCount = desc.Passes;
    // A missing or unreadable annotation means opaque.
    bool transparent = false;
    if (gfx::D3DXHANDLE a = m_effect->GetAnnotationByName(current, "IsTransparent")) {
        bool value = false;
        if (Succeeded(m_effect->GetBool(a, &value))) transparent = value;
    }
    m_owner->SetTransparent(transparent);
}

// Appends to the owner's list without emptying it, so the list must be empty beforehand if each
// technique is to appear once. Techniques that cannot be described are skipped.
void CPlatformShaderEffect::ReadTechniques() {
    if (!m_effect) return;
    gfx::D3DXEFFECT_DESC desc{};
    if (Failed(m_effect->GetDesc(&desc))) return;
    for (uint32_t i = 0; i < desc.Techniques; ++i) {
        gfx::D3DXTECHNIQUE_DESC td{};
        gfx::D3DXHANDLE t = m_effect->GetTechnique(i);
        if (!t || Failed(m_effect->GetTechniqueDesc(t, &td))) continue;
        auto* technique = static_cast<CShaderEffectTechnique*>(CShaderEffectTechnique::CreateInstance());
        technique->Initialize();
        technique->SetName(td.Name ? td.Name : "");
        m_owner->Techniques().push_back(technique);
    }
}

// Turns a semantic into a kind, an index and a name, ignoring case. "LightPoint2_Color" becomes
// "LIGHTPOINT$_COLOR" with index 2 and matches that row. An empty or unknown semantic gives
// SEMANTIC_None.
CPlatformShaderEffect::ParsedSemantic CPlatformShaderEffect::ParseSemantic(const std::string& semantic) {
    ParsedSemantic out;
    std::string upper = semantic;
    MakeUpper(upper);
    std::string keyed = upper;
    for (char& c : keyed) {
        if (c >= '0' && c <= '9') {
            out.index = c - '0';
            c = '$';
            // Stopping at the first digit limits indices to 0 to 9: "LIGHTPOINT12_COLOR" becomes
            // "LIGHTPOINT$2_COLOR", which matches no row.
            break;
        }
    }
    for (const SemanticRow& row : kSemantics) {
        const size_t len = std::strlen(row.text);
        // Prefix rows are compared in the keyed form too, but the name is cut from a string that
        // still has its digits. "LIGHTBYNAME_COLOR_Lamp3" thus keeps the name "Lamp3", with index
        // 3 set as a by-product.
        if (row.prefix ? keyed.compare(0, len, row.text) == 0 : keyed == row.text) {
            out.kind = row.kind;
            if (row.prefix) {
                // Rendered maps are looked up upper-cased with their digits as written, so that
                // "Glow2" finds the map "GLOW2"; other names keep the case of the effect file.
                out.name = row.kind == SEMANTIC_RenderedMap ? upper.substr(len) : semantic.substr(len);
            }
            return out;
        }
    }
    out.kind = SEMANTIC_None;
    return out;
}

// Maps the D3DX class and type to a parameter type. Shapes without a counterpart, such as a 3x3
// matrix or a float2, are unsupported, yet ScanParameters still makes entries for them.
int32_t CPlatformShaderEffect::ClassifyParameter(const gfx::D3DXPARAMETER_DESC& d) {
    switch (d.Class) {
    case gfx::D3DXPC_MATRIX_ROWS:
    case gfx::D3DXPC_MATRIX_COLUMNS:
        return d.Rows == 4 && d.Columns == 4 ? PARAMETER_TYPE_Matrix : PARAMETER_TYPE_Unsupported;
    case gfx::D3DXPC_SCALAR:
        if (d.Type == gfx::D3DXPT_FLOAT) return PARAMETER_TYPE_Float;
        if (d.Type == gfx::D3DXPT_INT) return PARAMETER_TYPE_Int;
        if (d.Type == gfx::D3DXPT_BOOL) return PARAMETER_TYPE_Bool;
        return PARAMETER_TYPE_Unsupported;
    case gfx::D3DXPC_VECTOR:
        if (d.Type != gfx::D3DXPT_FLOAT) return PARAMETER_TYPE_Unsupported;
        if (d.Columns == 3) return PARAMETER_TYPE_Vector3;
        if (d.Columns == 4) {
            std::string name = d.Name ? d.Name : "";
            MakeUpper(name);
            // Color and plain vector have the same shape, so the parameter's own name decides, in
            // any case: "g_DiffuseColor" is a color, "g_Offset" a Vector4.
            return name.find("COLOR") != std::string::npos ? PARAMETER_TYPE_Color : PARAMETER_TYPE_Vector4;
        }
        return PARAMETER_TYPE_Unsupported;
    case gfx::D3DXPC_OBJECT:
        // Samplers and strings are objects as well, hence the check of the type.
        return d.Type == gfx::D3DXPT_TEXTURE ? PARAMETER_TYPE_Texture : PARAMETER_TYPE_Unsupported;
    default: return PARAMETER_TYPE_Unsupported;
    }
}

// Prefers the UIName annotation and falls back to the parameter name. FindParameterEntry compares
// this text, so changing a UIName in the effect source makes the parameter a new one. Needs a live
// m_effect.
std::string CPlatformShaderEffect::GetDisplayName(gfx::D3DXHANDLE handle, const gfx::D3DXPARAMETER_DESC& desc) {
    if (gfx::D3DXHANDLE a = m_effect->GetAnnotationByName(handle, "UIName")) {
        const char* text = nullptr;
        if (Succeeded(m_effect->GetString(a, &text)) && text) return text;
    }
    return desc.Name ? desc.Name : "";
}

// Each annotation overrides its own default alone: with just UIMax set to 10, the range is 0 to 10
// in steps of 0.01. The limits are not checked against each other.
void CPlatformShaderEffect::GetParameterRange(gfx::D3DXHANDLE handle, float& minimum, float& maximum, float& step) {
    minimum = 0.0f;
    maximum = 1.0f;
    step = 0.01f;
    if (!m_effect) return;
    auto read = [&](const char* name, float& value) {
        if (gfx::D3DXHANDLE a = m_effect->GetAnnotationByName(handle, name)) {
            float v = 0.0f;
            if (Succeeded(m_effect->GetFloat(a, &v))) value = v;
        }
    };
    read("UIMin", minimum);
    read("UIMax", maximum);
    read("UIStep", step);
}

// Finds the entry that stood for the same parameter before and moves it to the new handle, keeping
// its stored value. Clearing the stale mark is what saves it from RemoveStaleEntries; the dirty
// mark is needed because the new effect has not received the value. Returns -1 if there is no
// match.
int32_t CPlatformShaderEffect::FindParameterEntry(const std::string& displayName, int32_t kind, int32_t index,
                                                  int32_t valueType, gfx::D3DXHANDLE handle) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        EffectParameterEntry& e = m_entries[i];
        // The value type is part of the match because the storage was chosen for it: a Vector4
        // that became a Float needs a new entry.
        if (e.kind == kind && e.index == index && e.valueType == valueType && e.displayName == displayName) {
            e.handle = handle;
            e.SetFlag(EffectParameterEntry::kDirty, true);
            e.SetFlag(EffectParameterEntry::kStale, false);
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Rebuilds the handle map and fills the table from the current effect. With reuse false, new
// entries are appended after the existing ones, so FreeParameterValues has to come first if those
// are to go.
void CPlatformShaderEffect::ScanParameters(bool reuse) {
    // Handles of an earlier compilation mean nothing to this one.
    m_handleMap.clear();
    if (!m_effect) return;
    gfx::D3DXEFFECT_DESC desc{};
    if (Failed(m_effect->GetDesc(&desc))) return;
    for (uint32_t i = 0; i < desc.Parameters; ++i) {
        gfx::D3DXHANDLE h = m_effect->GetParameter(nullptr, i);
        gfx::D3DXPARAMETER_DESC pd{};
        if (!h || Failed(m_effect->GetParameterDesc(h, &pd))) continue;
        const std::string displayName = GetDisplayName(h, pd);
        const ParsedSemantic parsed = ParseSemantic(pd.Semantic ? pd.Semantic : "");
        const int32_t valueType = ClassifyParameter(pd);
        int32_t at = reuse ? FindParameterEntry(displayName, parsed.kind, parsed.index, valueType, h) : -1;
        if (at < 0) {
            EffectParameterEntry e;
            e.kind = parsed.kind;
            e.index = parsed.index;
            e.semanticName = parsed.name;
            e.displayName = displayName;
            e.valueType = valueType;
            e.handle = h;
            e.flags = EffectParameterEntry::kDirty;
            SetStorage(e);
            m_entries.push_back(std::move(e));
            at = static_cast<int32_t>(m_entries.size() - 1);
        }
        // The map holds indices rather than pointers, because push_back may move the entries.
        m_handleMap[h] = at;
    }
}

// Meant to follow a reusing ScanParameters, which renews the handles of the entries it matched.
// Removal shifts later entries, so the map is rebuilt: if the second of three goes, the third
// moves from index 2 to 1.
void CPlatformShaderEffect::RemoveStaleEntries() {
    std::vector<EffectParameterEntry> kept;
    kept.reserve(m_entries.size());
    for (EffectParameterEntry& e : m_entries)
        if (!(e.flags & EffectParameterEntry::kStale)) kept.push_back(std::move(e));
    m_entries.swap(kept);
    m_handleMap.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) m_handleMap[m_entries[i].handle] = static_cast<int32_t>(i);
}

void CPlatformShaderEffect::FreeParameterValues() {
    m_entries.clear();
    m_handleMap.clear();
}

// The returned pointer leads into m_entries and holds only until that vector grows or is rebuilt.
// Null stands for a null or unknown handle.
EffectParameterEntry* CPlatformShaderEffect::EntryOfHandle(gfx::D3DXHANDLE handle) {
    if (!handle) return nullptr;
    auto it = m_handleMap.find(handle);
    if (it == m_handleMap.end() || it->second < 0 || static_cast<size_t>(it->second) >= m_entries.size())
        return nullptr;
    return &m_entries[static_cast<size_t>(it->second)];
}

// The cast depends on the class check before it, since the two texture classes are handled
// separately. Other objects give null.
gfx::BaseTexture* CPlatformShaderEffect::DeviceTextureOf(CBaseClass* object) {
    if (!object) return nullptr;
    if (object->IsKindOf(CTexture::kClassName)) return static_cast<CTexture*>(object)->GetD3DBaseTexture();
    if (object->IsKindOf(CTextureCube::kClassName)) return static_cast<CTextureCube*>(object)->GetD3DBaseTexture();
    return nullptr;
}

// An asset whose texture is null also ends in null, through the check in DeviceTextureOf.
gfx::BaseTexture* CPlatformShaderEffect::DeviceTextureOfAsset(CBaseClass* asset) {
    if (!asset || !asset->IsKindOf(CAsset::kClassName)) return nullptr;
    if (asset->IsKindOf(CTextureAsset::kClassName)) return DeviceTextureOf(static_cast<CTextureAsset*>(asset)->GetTexture());
    if (asset->IsKindOf(CTextureCubeAsset::kClassName))
        return DeviceTextureOf(static_cast<CTextureCubeAsset*>(asset)->GetTexture());
    return nullptr;
}

// An unknown name gives a null handle, which the effect rejects; that result is dropped, so
// callers may set parameters an effect lacks.
void CPlatformShaderEffect::SetFloat(const std::string& name, float value) {
    if (!m_effect) return;
    m_effect->SetFloat(m_effect->GetParameterByName(nullptr, name.c_str()), value);
}

void CPlatformShaderEffect::SetTextureAsset(const std::string& name, CBaseClass* textureAsset) {
    // A null asset leaves the present binding alone, whereas an asset that has no device texture
    // clears it.
    if (!m_effect || !textureAsset) return;
    m_effect->SetTexture(m_effect->GetParameterByName(nullptr, name.c_str()), DeviceTextureOfAsset(textureAsset));
}

// Unlike the asset variants, a null object here does reach the effect and clears the binding.
void CPlatformShaderEffect::SetTexture(gfx::D3DXHANDLE handle, CBaseClass* textureObject) {
    if (m_effect) m_effect->SetTexture(handle, DeviceTextureOf(textureObject));
}

void CPlatformShaderEffect::SetTextureFromAsset(gfx::D3DXHANDLE handle, CBaseClass* textureAsset) {
    if (m_effect && textureAsset) m_effect->SetTexture(handle, DeviceTextureOfAsset(textureAsset));
}

void CPlatformShaderEffect::SetCubeTextureFromAsset(gfx::D3DXHANDLE handle, CBaseClass* cubeTextureAsset) {
    if (m_effect && cubeTextureAsset) m_effect->SetTexture(handle, DeviceTextureOfAsset(cubeTextureAsset));
}

void CPlatformShaderEffect::SetVector3(gfx::D3DXHANDLE handle, float x, float y, float z) {
    if (!m_effect) return;
    // The effect takes vectors as four floats, so the unused fourth is filled with zero.
    const gfx::D3DXVECTOR4 v{x, y, z, 0.0f};
    m_effect->SetVector(handle, &v);
}

}  // namespace brisko
