#pragma once
// The shadow of the device's render states: one last-sent value and one lock flag per Direct3D
// render state, and a bound texture with a lock flag per texture stage. Scoped state changes go
// through it so that unchanged or locked states make no device call. Independent of CRenderStates.
#include <array>
#include <cstdint>

#include "platform/gfx/Resources.h"

namespace brisko {

class DeviceStateShadow {
public:
    static constexpr uint32_t kStateSlots = 256;   // render-state values are below 256
    static constexpr uint32_t kTextureStages = 16;
    static constexpr uint32_t kSamplerStatesPerStage = 13;

    // The Direct3D render states, in value order (103 of them).
    static const uint32_t kRenderStates[];
    static const uint32_t kRenderStateCount;
    // The documented Direct3D default of a render state (depth test on).
    static uint32_t DefaultValue(uint32_t state);

    // Fills the shadow with the defaults without calling the device (a new device holds them).
    void FillWithDefaults();
    // Every unlocked render state to its default on the device, even when the device already holds
    // it; locked ones keep the complement of their default in the shadow so the next set goes out.
    // Then every unlocked stage loses its texture and every stage's sampler states are set to their
    // defaults, uncached.
    void ResetToDefaults();

    // Nothing when the state is locked or already holds the value; else shadow and device.
    void Set(uint32_t state, uint32_t value);
    // Sets the value through the shadow, then locks the state on it.
    void Lock(uint32_t state, uint32_t value);
    void Unlock(uint32_t state);
    uint32_t Get(uint32_t state) const { return state < kStateSlots ? m_values[state] : 0; }
    bool IsLocked(uint32_t state) const { return state < kStateSlots && m_locked[state]; }

    void SetTexture(uint32_t stage, gfx::BaseTexture* texture);
    gfx::BaseTexture* GetTexture(uint32_t stage) const { return stage < kTextureStages ? m_textures[stage] : nullptr; }
    void LockTexture(uint32_t stage, bool locked) {
        if (stage < kTextureStages) m_textureLocked[stage] = locked;
    }

private:
    std::array<uint32_t, kStateSlots> m_values{};
    std::array<bool, kStateSlots> m_locked{};
    std::array<gfx::BaseTexture*, kTextureStages> m_textures{};   // not counted
    std::array<bool, kTextureStages> m_textureLocked{};
};

// The process-wide shadow of the current device.
DeviceStateShadow& GetDeviceStateShadow();
// Sets a Direct3D render state through the shadow.
void SetDeviceRenderState(uint32_t state, uint32_t value);

}  // namespace brisko
