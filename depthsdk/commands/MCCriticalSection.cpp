#include "mv/MCCriticalSection.h"

MCCriticalSection::MCCriticalSection() = default;

MCCriticalSection::~MCCriticalSection() = default;

void MCCriticalSection::enter() {
    mutex.lock();
}

void MCCriticalSection::leave() {
    mutex.unlock();
}
