#pragma once
// The widest vector bodies the kernels may pick at run time: what the processor offers, lowered
// on request so that the narrower bodies run (and are compared) on machines with wider ones.
#include "framework/SkeletonExport.h"

enum class SimdLevel : int { Sse2 = 0, Ssse3 = 1, Avx2 = 2, Avx512 = 3 };

// Whether bodies needing the level may run now.
VYR3D_SKELETON_API bool SimdAllows(SimdLevel level);
// Caps the level for every kernel of the process (Avx512 lifts the cap); the cap it replaces.
VYR3D_SKELETON_API SimdLevel LimitSimdLevel(SimdLevel level);

// Caps the level for a scope, then puts back the cap before it.
class SimdLevelLimit {
public:
    explicit SimdLevelLimit(SimdLevel level) : m_previous(LimitSimdLevel(level)) {}
    ~SimdLevelLimit() { LimitSimdLevel(m_previous); }
    SimdLevelLimit(const SimdLevelLimit&) = delete;
    SimdLevelLimit& operator=(const SimdLevelLimit&) = delete;

private:
    SimdLevel m_previous;
};
