#pragma once
#include "osutils/CPointf.h"
#include "vornex/VornexExport.h"

namespace vornex {
// atan2(y, x) in double precision, as float radians.
VORNEX_API float VectorAngle(const CPointf& v);
// Cosine of the angle between a and b; -1 when either has length 0.
VORNEX_API float VectorCosine(const CPointf& a, const CPointf& b);
}  // namespace vornex
