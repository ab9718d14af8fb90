/*
 * Maps the platform's random integer linearly onto the range min to max.
 */
#include "core/MathFunctions.h"

#include "platform/os/Random.h"

namespace brisko {

float RandomFloat(float min, float max) {
    return min + static_cast<float>(os::Rand()) * (max - min) / static_cast<float>(os::kRandMax);
}

}  // namespace brisko
