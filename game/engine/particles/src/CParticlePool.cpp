#include "particles/CParticlePool.h"

#include <algorithm>
#include <new>
#include <vector>

#include "core/PropertyRegistration.h"
#include "particles/CParticleEmitter.h"

namespace brisko {

namespace {
// Pools that hold a record array, so a freed record finds its pool.
std::vector<CParticlePool*>& LivePools() {
    static std::vector<CParticlePool*> pools;
    return pools;
}
}  // namespace

BRISKO_IMPLEMENT_CLASS(CParticlePool, CBaseClass, false)

void CParticlePool::RegisterProperties(CClassInfo* ci) {
    using C = CParticlePool;
    RegisterValueProperty<int32_t, C>(ci, "MaximumParticleCount", &C::GetMaximumParticleCount,
                                      &C::StoreMaximumParticleCount, &C::SetMaximumParticleCount, 50000);
}

CParticlePool::CParticlePool() { BRISKO_CONSTRUCT_CLASS(); }

CParticlePool::~CParticlePool() { Release(); }

Result CParticlePool::Initialize() {
    if (Failed(CBaseClass::Initialize())) return kGenericFailure;
    Release();
    Allocate();
    return kOk;
}

Result CParticlePool::Uninitialize() {
    Release();
    return Failed(CBaseClass::Uninitialize()) ? kGenericFailure : kOk;
}

// A negative count holds no records.
void CParticlePool::StoreMaximumParticleCount(int32_t count) { m_maximumParticleCount = std::max(count, 0); }

void CParticlePool::SetMaximumParticleCount(int32_t count) {
    Release();
    StoreMaximumParticleCount(count);
    Allocate();
}

void CParticlePool::Allocate() {
    m_firstFreeHint = 0;
    if (m_maximumParticleCount <= 0) return;
    // The byte size is computed by new[] in 64 bits; a failure leaves the pool without records,
    // so every spawn from it fails.
    m_records.reset(new (std::nothrow) CParticle[static_cast<size_t>(m_maximumParticleCount)]);
    if (m_records) LivePools().push_back(this);
}

void CParticlePool::Release() {
    if (!m_records) return;
    // Emitters holding records of this array would point into freed memory.
    CParticleEmitter::ForgetRecords(m_records.get(), m_records.get() + m_maximumParticleCount);
    std::vector<CParticlePool*>& pools = LivePools();
    pools.erase(std::remove(pools.begin(), pools.end(), this), pools.end());
    m_records.reset();
    m_firstFreeHint = 0;
}

CParticle* CParticlePool::FindFirstFree() {
    CParticle* records = m_records.get();
    if (!records) return nullptr;
    for (int32_t i = std::max(m_firstFreeHint, 0); i < m_maximumParticleCount; ++i) {
        if (records[i].free) {
            m_firstFreeHint = i;
            return &records[i];
        }
    }
    m_firstFreeHint = m_maximumParticleCount;
    return nullptr;
}

void CParticlePool::NoteRecordFreed(const CParticle* record) {
    for (CParticlePool* pool : LivePools()) {
        const CParticle* begin = pool->m_records.get();
        if (record >= begin && record < begin + pool->m_maximumParticleCount) {
            pool->m_firstFreeHint = std::min(pool->m_firstFreeHint, static_cast<int32_t>(record - begin));
            return;
        }
    }
}

}  // namespace brisko
