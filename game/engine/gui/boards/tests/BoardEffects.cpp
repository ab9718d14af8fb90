/*
 * Loads shader effects for tests and reads their parameters back. The constructor installs a
 * recording device and the source data directory globally, so an instance has to live as long as
 * the effects it returns; the destructor uninitialises those and puts the directory back.
 */
#include "BoardEffects.h"

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "core/CFilename.h"
#include "core/FilePaths.h"
#include "render/CShaderEffect.h"
#include "render/CShaderEffectAsset.h"
#include "render/RenderDevice.h"

namespace brisko::test {

DataEffects::DataEffects() {
    gfx::D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = params.BackBufferHeight = 64;
    m_device = std::make_unique<gfx::RecordingDevice>(params);
    SetD3DDevice(m_device.get());
    m_savedData = CFilename::GetDataDirectory();
    CFilename::SetDataDirectory(BRISKO_SOURCE_DATA_DIR);
}

DataEffects::~DataEffects() {
    // Newest first, so each effect goes before the asset it was made from, while the device is
    // still installed.
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) (*it)->Uninitialize();
    CFilename::SetDataDirectory(m_savedData);
    // The global pointer is cleared here because the device itself is destroyed with the members,
    // after this body.
    SetD3DDevice(nullptr);
}

CShaderEffect* DataEffects::Load(const char* file, const char* id) {
    auto* asset = static_cast<CShaderEffectAsset*>(CShaderEffectAsset::CreateInstance());
    asset->StoreAssetFilename(MakeFilename(file, kFolderData));
    // Fatal assertions need a void function, so a failure is only recorded and the effect is still
    // returned.
    EXPECT_EQ(asset->Initialize(), kOk) << file;
    auto* effect = static_cast<CShaderEffect*>(CShaderEffect::CreateInstance());
    effect->StoreShaderEffectAsset(asset);
    EXPECT_EQ(effect->Initialize(), kOk) << file;
    EXPECT_NE(effect->GetD3DEffect(), nullptr) << file;
    effect->SetId(id);
    m_made.push_back(asset);
    m_made.push_back(effect);
    return effect;
}

float DataEffects::Float(CShaderEffect* effect, const char* name) {
    gfx::Effect* fx = effect->GetD3DEffect();
    // Stays -1 when there is no compiled effect, so that case is not mistaken for a parameter set
    // to 0.
    float v = -1.0f;
    if (fx) fx->GetFloat(fx->GetParameterByName(nullptr, name), &v);
    return v;
}

std::vector<float> DataEffects::Vector(CShaderEffect* effect, const char* name) {
    gfx::Effect* fx = effect->GetD3DEffect();
    gfx::D3DXVECTOR4 v{-1, -1, -1, -1};
    if (fx) fx->GetVector(fx->GetParameterByName(nullptr, name), &v);
    return {v.x, v.y, v.z, v.w};
}

}  // namespace brisko::test
