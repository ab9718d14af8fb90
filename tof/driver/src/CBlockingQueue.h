#pragma once
// A queue of untyped items (owned by whoever pushed them) between threads. Pop waits while the
// queue is empty; a full bounded queue either makes Push wait or drops its oldest item.
#include <cstdint>
#include <deque>

#include "CCondition.h"
#include "CLock.h"

namespace celdra {

class CBlockingQueue {
public:
    static constexpr uint8_t kFilterOnPush = 0x01;
    static constexpr uint8_t kDropOldestWhenFull = 0x02;

    // Capacity 0 means unbounded.
    explicit CBlockingQueue(size_t capacity = 0, uint8_t options = 0);
    virtual ~CBlockingQueue() = default;

    // Returns the item dropped to make room, or null.
    void* Push(void* item);
    void* Pop();
    size_t Size();

protected:
    // Runs under the queue's lock before an item is appended, when kFilterOnPush is set.
    virtual void Filter(std::deque<void*>& items, void* incoming);

private:
    std::deque<void*> m_items;
    size_t m_capacity;
    uint8_t m_options;
    CLock m_lock;
    CCondition m_notFull;
    CCondition m_notEmpty;
};

}  // namespace celdra
