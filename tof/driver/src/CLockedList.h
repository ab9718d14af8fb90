#pragma once
// A list of element references guarded by a lock. The list does not own its elements.
#include <algorithm>
#include <list>

#include "CLock.h"

namespace celdra {

template <typename T>
class CLockedList {
public:
    void Add(T* element) {
        CLockGuard guard(m_lock);
        m_items.push_back(element);
    }
    bool Remove(T* element) {
        CLockGuard guard(m_lock);
        auto it = std::find(m_items.begin(), m_items.end(), element);
        if (it == m_items.end())
            return false;
        m_items.erase(it);
        return true;
    }
    // Calls `fn` on every element in order, under the lock.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        CLockGuard guard(m_lock);
        for (T* element : m_items)
            fn(element);
    }
    size_t Size() {
        CLockGuard guard(m_lock);
        return m_items.size();
    }
    CLock& Lock() { return m_lock; }

private:
    CLock m_lock;
    std::list<T*> m_items;
};

}  // namespace celdra
