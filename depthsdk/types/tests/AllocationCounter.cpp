/*
 * Replaces global new and delete with versions over malloc and free that keep one count of live
 * blocks, so a test can compare liveAllocations() before and after a step.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialized, so allocations made by other static initializers already find it ready.
std::atomic<int64_t> g_live{0};

void* allocate(std::size_t n) {
    // malloc(0) may return null, which would be taken for a failure; operator new must return a
    // non-null pointer even for size 0.
    void* p = std::malloc(n == 0 ? 1 : n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    g_live.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void release(void* p) noexcept {
    // Deleting null is legal and was never counted, so it must not lower the count.
    if (p != nullptr) {
        g_live.fetch_sub(1, std::memory_order_relaxed);
        std::free(p);
    }
}
}  // namespace

namespace test {
int64_t liveAllocations() {
    return g_live.load(std::memory_order_relaxed);
}
}  // namespace test

void* operator new(std::size_t n) {
    return allocate(n);
}
void* operator new[](std::size_t n) {
    return allocate(n);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}

#include <gtest/gtest.h>

#include "mv/SignatureTable.h"
#include "mv/TypeTable.h"

namespace {
// The shared descriptor tables are built on first use; build them before any test counts.
class BuildDescriptorTables : public ::testing::Environment {
public:
    void SetUp() override {
        MV::TypeTable::descriptor(1);
        MV::SignatureTable::descriptor(0);
    }
};
// Registered during static initialization; GoogleTest takes ownership of the environment.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new BuildDescriptorTables);
}  // namespace
