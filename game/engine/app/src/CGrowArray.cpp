/*
 * Grows a flat byte buffer of equal-sized elements, which are either pointers stored by value or
 * blocks of bytes copied in. Add enlarges the storage when it is full, and GetAt and Contains walk
 * the same slots, so all of them must agree on the pointer flag and the element size set at
 * construction.
 */
#include "app/CGrowArray.h"

#include <cstdlib>
#include <cstring>

namespace brisko {

thread_local bool CGrowArray::failNextGrowth_ = false;

CGrowArray::CGrowArray(bool holdsPointers, uint32_t elementSize)
    : holdsPointers_(holdsPointers), elementSize_(holdsPointers ? uint32_t(sizeof(void*)) : elementSize) {}

CGrowArray::~CGrowArray() { std::free(storage_); }

gfx::HRESULT CGrowArray::Add(const void* element) {
  if (elementSize_ == 0) return gfx::E_FAIL;
  // Capacity runs 0, 16, 32, 64. The old block is freed only after the copy, so a failed growth
  // leaves count and elements as they were.
  if (count_ == capacity_) {
    const uint32_t capacity = capacity_ == 0 ? 16 : capacity_ * 2;
    uint8_t* grown = nullptr;
    if (!failNextGrowth_) grown = static_cast<uint8_t*>(std::malloc(size_t(capacity) * elementSize_));
    // One-shot: the first growth attempt uses the flag up, while an Add that still has room leaves
    // it set.
    failNextGrowth_ = false;
    if (!grown) return gfx::E_OUTOFMEMORY;
    if (storage_) std::memcpy(grown, storage_, size_t(count_) * elementSize_);
    std::free(storage_);
    storage_ = grown;
    capacity_ = capacity;
  }
  if (holdsPointers_)
    std::memcpy(storage_ + size_t(count_) * elementSize_, &element, sizeof element);
  else
    std::memcpy(storage_ + size_t(count_) * elementSize_, element, elementSize_);
  ++count_;
  return 0;
}

void* CGrowArray::GetAt(uint32_t index) const {
  if (index >= count_) return nullptr;
  uint8_t* slot = storage_ + size_t(index) * elementSize_;
  // By-value elements are returned as an address inside storage_, which a later growing Add frees.
  if (!holdsPointers_) return slot;
  void* p;
  std::memcpy(&p, slot, sizeof p);
  return p;
}

bool CGrowArray::Contains(const void* element) const {
  for (uint32_t i = 0; i < count_; ++i) {
    const uint8_t* slot = storage_ + size_t(i) * elementSize_;
    if (holdsPointers_ ? std::memcmp(slot, &element, sizeof element) == 0 : std::memcmp(slot, element, elementSize_) == 0)
      return true;
  }
  return false;
}

}  // namespace brisko
