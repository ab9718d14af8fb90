#pragma once
// Counts the heap blocks alive in the test process (global operator new and delete are
// replaced in AllocationCounter.cpp); the SDK library allocates through the same operators.
#include <cstdint>

namespace test {

int64_t liveAllocations();

}  // namespace test
