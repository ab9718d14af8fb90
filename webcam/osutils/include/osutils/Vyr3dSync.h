#pragma once
// Events, waits, threads and sleep for the webcam libraries, with the results their callers
// test: 0 signalled, 1 time-out, 2 failure.
#include <cstdint>

typedef struct Vyr3DSyncObject* Vyr3DHandle;

constexpr uint32_t kVyr3DInfinite = 0xFFFFFFFFu;   // wait without a time limit

enum Vyr3DWaitResult : int32_t {
    VYR3D_WAIT_SIGNALED = 0,
    VYR3D_WAIT_TIMEOUT = 1,
    VYR3D_WAIT_FAILED = 2,
};

// A new event, or null. Named events are not supported: a name is logged as fatal and the
// event is created unnamed.
Vyr3DHandle Vyr3DSyncCreateEvent(void* securityAttributes, bool manualReset, bool initiallySignaled,
                                 const char* name);
// An unnamed auto-reset event, not signalled.
Vyr3DHandle Vyr3DSyncCreateEvent();

bool Vyr3DSyncSetEvent(Vyr3DHandle handle);
// Closes an event or thread handle. A thread still running goes on, detached.
bool Vyr3DSyncCloseEvent(Vyr3DHandle handle);

// Not alertable. On VYR3D_WAIT_SIGNALED the index of the signalled object goes to *index
// (0 when waiting for all). A thread handle is signalled once its function has returned.
// Waiting for all takes every object at once, or none on a time-out.
int32_t Vyr3DSyncWaitForMultipleObjects(uint32_t count, const Vyr3DHandle* handles, bool waitAll, uint32_t timeoutMs,
                                        uint32_t* index);
int32_t Vyr3DSyncWaitForSingleObject(Vyr3DHandle handle, uint32_t timeoutMs);

// Starts `function(argument)` on a new thread at once; its handle, or null.
Vyr3DHandle Vyr3DSyncBeginThread(unsigned (*function)(void*), void* argument);

bool Vyr3DSleep(uint32_t milliseconds);
