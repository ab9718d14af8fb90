#pragma once
// A fixed array of particle records that one or more emitters draw from. No record ever moves
// while the array lives, so emitters hold plain pointers to them.
#include <cstdint>
#include <memory>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "particles/CParticle.h"

namespace brisko {

class CParticlePool : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CParticlePool, CBaseClass)
public:
    CParticlePool();
    ~CParticlePool() override;

    Result Initialize() override;
    Result Uninitialize() override;

    int32_t GetMaximumParticleCount() const { return m_maximumParticleCount; }
    // Pre-initialisation setter: stores the count only.
    void StoreMaximumParticleCount(int32_t count);
    // Discards every particle: emitters forget theirs, then the array is replaced by free records.
    void SetMaximumParticleCount(int32_t count);

    // Null when the array failed to allocate (or before Initialize).
    CParticle* GetRecords() const { return m_records.get(); }
    int32_t GetRecordCount() const { return m_records ? m_maximumParticleCount : 0; }
    // The free record of the lowest index, or null.
    CParticle* FindFirstFree();

    // A record of some live pool became free: that pool's search may start lower again.
    static void NoteRecordFreed(const CParticle* record);

private:
    void Allocate();
    void Release();

    int32_t m_maximumParticleCount = 50000;
    std::unique_ptr<CParticle[]> m_records;
    // No record below this index is free.
    int32_t m_firstFreeHint = 0;
};

}  // namespace brisko
