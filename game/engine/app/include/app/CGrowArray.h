#pragma once
// A growable array of pointers or of fixed-size elements, as the device enumeration keeps its
// lists. It frees its own storage only, never what its pointers point to.
#include <cstdint>

#include "platform/gfx/Types.h"

namespace brisko {

class CGrowArray {
 public:
  // Pointer arrays store pointer values (element size is that of a pointer).
  CGrowArray(bool holdsPointers, uint32_t elementSize);
  ~CGrowArray();
  CGrowArray(const CGrowArray&) = delete;
  CGrowArray& operator=(const CGrowArray&) = delete;

  // Pointer arrays take the pointer itself, element arrays the element's address.
  // E_FAIL when the element size is 0, E_OUTOFMEMORY when growing fails.
  gfx::HRESULT Add(const void* element);
  // The stored pointer, or the element's address; null past the end.
  void* GetAt(uint32_t index) const;
  // Byte-wise comparison over the element size (pointer identity for pointer arrays).
  bool Contains(const void* element) const;
  void RemoveAll() { count_ = 0; }
  uint32_t GetCount() const { return count_; }
  uint32_t GetCapacity() const { return capacity_; }
  bool HoldsPointers() const { return holdsPointers_; }

  // Test hook: the next growth fails as if memory ran out.
  static void FailNextGrowth() { failNextGrowth_ = true; }

 private:
  bool holdsPointers_;
  uint8_t* storage_ = nullptr;
  uint32_t elementSize_;
  uint32_t count_ = 0;
  uint32_t capacity_ = 0;
  static thread_local bool failNextGrowth_;
};

}  // namespace brisko
