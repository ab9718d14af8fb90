#include "render/DeviceRenderStates.h"

#include <cstring>

#include "render/RenderDevice.h"

namespace brisko {

namespace {

DeviceStateShadow g_shadow;

uint32_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A marker that no texture pointer holds: the stage is sent on the next set.
gfx::BaseTexture* const kUnknownTexture = reinterpret_cast<gfx::BaseTexture*>(~uintptr_t{0});

}  // namespace

const uint32_t DeviceStateShadow::kRenderStates[] = {
    7,   8,   9,   14,  15,  16,  19,  20,  22,  23,  24,  25,  26,  27,  28,  29,  34,  35,  36,  37,  38,
    48,  52,  53,  54,  55,  56,  57,  58,  59,  60,  128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 139,
    140, 141, 142, 143, 145, 146, 147, 148, 151, 152, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 165,
    166, 167, 168, 170, 171, 172, 173, 174, 175, 176, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 188,
    189, 190, 191, 192, 193, 194, 195, 198, 199, 200, 201, 202, 203, 204, 205, 206, 207, 208, 209,
};
const uint32_t DeviceStateShadow::kRenderStateCount = sizeof kRenderStates / sizeof kRenderStates[0];
static_assert(sizeof DeviceStateShadow::kRenderStates / sizeof(uint32_t) == 103);

uint32_t DeviceStateShadow::DefaultValue(uint32_t state) {
    switch (state) {
    case 172: return 3;                   // position degree: cubic
    case 173: return 1;                   // normal degree: linear
    case 178: case 179: case 182: return FloatBits(1.0f);   // tessellation levels, adaptive Z
    case gfx::D3DRS_FOGCOLOR: case gfx::D3DRS_AMBIENT: return 0;
    default: return gfx::Device::DefaultRenderState(state, true);
    }
}

void DeviceStateShadow::FillWithDefaults() {
    for (uint32_t i = 0; i < kRenderStateCount; ++i) m_values[kRenderStates[i]] = DefaultValue(kRenderStates[i]);
    m_textures.fill(nullptr);
}

void DeviceStateShadow::ResetToDefaults() {
    gfx::Device* device = GetD3DDevice();
    for (uint32_t i = 0; i < kRenderStateCount; ++i) {
        const uint32_t state = kRenderStates[i];
        const uint32_t value = DefaultValue(state);
        m_values[state] = ~value;
        if (m_locked[state]) continue;
        m_values[state] = value;
        if (device) device->SetRenderState(static_cast<gfx::D3DRENDERSTATETYPE>(state), value);
    }
    for (uint32_t stage = 0; stage < kTextureStages; ++stage) {
        m_textures[stage] = kUnknownTexture;
        if (!m_textureLocked[stage]) {
            m_textures[stage] = nullptr;
            if (device) device->SetTexture(stage, nullptr);
        }
        if (!device) continue;
        for (uint32_t type = 1; type <= kSamplerStatesPerStage; ++type) {
            const uint32_t value = type == 13 ? 256u : gfx::Device::DefaultSamplerState(type);
            device->SetSamplerState(stage, static_cast<gfx::D3DSAMPLERSTATETYPE>(type), value);
        }
    }
}

void DeviceStateShadow::Set(uint32_t state, uint32_t value) {
    if (state >= kStateSlots || m_locked[state] || m_values[state] == value) return;
    m_values[state] = value;
    if (gfx::Device* device = GetD3DDevice()) device->SetRenderState(static_cast<gfx::D3DRENDERSTATETYPE>(state), value);
}

void DeviceStateShadow::Lock(uint32_t state, uint32_t value) {
    if (state >= kStateSlots) return;
    m_locked[state] = false;
    Set(state, value);
    m_locked[state] = true;
}

void DeviceStateShadow::Unlock(uint32_t state) {
    if (state < kStateSlots) m_locked[state] = false;
}

void DeviceStateShadow::SetTexture(uint32_t stage, gfx::BaseTexture* texture) {
    if (stage >= kTextureStages || m_textureLocked[stage] || m_textures[stage] == texture) return;
    m_textures[stage] = texture;
    if (gfx::Device* device = GetD3DDevice()) device->SetTexture(stage, texture);
}

DeviceStateShadow& GetDeviceStateShadow() { return g_shadow; }

void SetDeviceRenderState(uint32_t state, uint32_t value) { g_shadow.Set(state, value); }

}  // namespace brisko
