/*
 * Lets a vector level run only if it exceeds neither the processor's level, detected once, nor a
 * process-wide cap.
 */
#include "framework/kernels/SimdLevel.h"

#include <atomic>

namespace {

SimdLevel MachineLevel()
{
    // Both are required because allowing Avx512 also allows the Avx2 bodies.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2")) {
        return SimdLevel::Avx512;
    }
    if (__builtin_cpu_supports("avx2")) {
        return SimdLevel::Avx2;
    }
    return __builtin_cpu_supports("ssse3") ? SimdLevel::Ssse3 : SimdLevel::Sse2;
}

std::atomic<int> g_limit{static_cast<int>(SimdLevel::Avx512)};

} // namespace

bool SimdAllows(SimdLevel level)
{
    static const int machine = static_cast<int>(MachineLevel());
    const int wanted = static_cast<int>(level);
    return wanted <= machine && wanted <= g_limit.load(std::memory_order_relaxed);
}

SimdLevel LimitSimdLevel(SimdLevel level)
{
    // One atomic swap, so concurrent callers each get exactly the cap they replaced.
    return static_cast<SimdLevel>(g_limit.exchange(static_cast<int>(level), std::memory_order_relaxed));
}
