#pragma once
// A condition variable working with a CLock: the caller holds the lock around Wait.
#include <condition_variable>

#include "CLock.h"

namespace celdra {

class CCondition {
public:
    // Works with `lock`, or with a lock of its own when none is given.
    explicit CCondition(CLock* lock = nullptr);
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    CLock& Lock() { return *m_lock; }
    // Leaves the lock (every level the caller holds) while waiting and enters it again before
    // returning. Callers re-check their predicate: a wake-up does not guarantee it.
    void Wait();
    void Signal();      // wakes one waiter
    void Broadcast();   // wakes every waiter

private:
    CLock m_ownLock;
    CLock* m_lock;
    std::condition_variable_any m_cv;
};

}  // namespace celdra
