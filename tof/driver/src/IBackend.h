#pragma once
// The interface of one transport's back-end object: its device slots, rescans and queued
// arrivals and removals, all used under the back-end's lock.
#include <cstdint>
#include <deque>

#include "CLock.h"
#include "IDevice.h"

namespace celdra {

struct ManagerMessage;

struct BackendEvent {
    enum Kind : int32_t { kArrival = 1, kRemoval = 2 };
    int32_t kind;
    int32_t handle;   // for a removal, the handle the device had before its slot was emptied
};
static_assert(sizeof(BackendEvent) == 8);

class IBackend {
public:
    virtual ~IBackend() = default;
    // Prepares the calling thread for the back-end's system interfaces (and undoes it).
    virtual bool attachThread() = 0;
    virtual bool detachThread() = 0;
    // Null event: a full scan. True when at least one event was queued.
    virtual bool rescan(const ManagerMessage* event) = 0;
    virtual IDevice* getDevice(int32_t handle) = 0;
    virtual int32_t getBackendId() = 0;
};

// What every back-end object holds besides its slots.
struct BackendState {
    CLock lock;
    int32_t backendId = 0;
    std::deque<BackendEvent> pending;   // first in, first out
};

}  // namespace celdra
