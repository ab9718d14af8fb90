#include "CBlockingQueue.h"

namespace celdra {

CBlockingQueue::CBlockingQueue(size_t capacity, uint8_t options)
    : m_capacity(capacity), m_options(options), m_notFull(&m_lock), m_notEmpty(&m_lock) {}

void CBlockingQueue::Filter(std::deque<void*>&, void*) {}

void* CBlockingQueue::Push(void* item) {
    CLockGuard guard(m_lock);
    if (m_options & kFilterOnPush)
        Filter(m_items, item);
    void* dropped = nullptr;
    if (m_capacity != 0) {
        if (m_options & kDropOldestWhenFull) {
            if (m_items.size() >= m_capacity) {
                dropped = m_items.front();
                m_items.pop_front();
            }
        } else {
            while (m_items.size() >= m_capacity)
                m_notFull.Wait();
        }
    }
    m_items.push_back(item);
    // Every push wakes a consumer: with several consumers waiting, a wake only on the
    // empty-to-one step would leave the others asleep beside queued items.
    m_notEmpty.Signal();
    return dropped;
}

void* CBlockingQueue::Pop() {
    CLockGuard guard(m_lock);
    while (m_items.empty())
        m_notEmpty.Wait();
    void* item = m_items.front();
    m_items.pop_front();
    if (m_capacity != 0)
        m_notFull.Signal();
    return item;
}

size_t CBlockingQueue::Size() {
    CLockGuard guard(m_lock);
    return m_items.size();
}

}  // namespace celdra
