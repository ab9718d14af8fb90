/*
 * Srand and Rand share one generator per thread, so reseeding affects only the caller.
 */
#include "platform/os/Random.h"

namespace os {

namespace {
thread_local Rand15 t_rand;
}

void Srand(uint32_t seed) {
    t_rand.Seed(seed);
}

int Rand() {
    return t_rand.Next();
}

}  // namespace os
