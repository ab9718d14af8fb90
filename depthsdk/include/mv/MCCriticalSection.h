#pragma once
// A re-entrant lock (the owning thread may enter again) and the guard that leaves it.
#include <mutex>

#include "mv/Export.h"

class ULVO_API MCCriticalSection {
public:
    MCCriticalSection();
    MCCriticalSection(const MCCriticalSection&) = delete;
    MCCriticalSection& operator=(const MCCriticalSection&) = delete;
    ~MCCriticalSection();

    void enter();
    void leave();

private:
    std::recursive_mutex mutex;
};

// Leaves the section on every exit path. The holder enters the section just before making the
// guard: cs.enter(); MCScopedLock lock(&cs);
class MCScopedLock {
public:
    explicit MCScopedLock(MCCriticalSection* entered) : section(entered) {}
    MCScopedLock(const MCScopedLock&) = delete;
    MCScopedLock& operator=(const MCScopedLock&) = delete;
    ~MCScopedLock() {
        if (section != nullptr) {
            section->leave();
        }
    }

private:
    MCCriticalSection* section;
};
