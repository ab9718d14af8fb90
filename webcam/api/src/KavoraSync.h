#pragma once
// The library's own events: manual- or auto-reset, waited on singly or as a list. One process
// lock and condition serve every event, so a wait on several events needs no registration.
#include <cstdint>

namespace kavora {

struct SyncEvent;
using EventHandle = SyncEvent*;

constexpr uint32_t kInfinite = 0xFFFFFFFFu;

enum WaitResult : int32_t { WAIT_SIGNALED = 0, WAIT_TIMEOUT = 1, WAIT_FAILED = 2 };

// Null when the event cannot be created. A name is not supported: it is logged and ignored.
EventHandle Vyr3DSyncCreateEvent(void* securityAttributes, bool manualReset, bool initiallySignaled,
                                 const char* name);
bool Vyr3DSyncSetEvent(EventHandle event);
bool Vyr3DSyncResetEvent(EventHandle event);
// Announces (+1) or withdraws (-1) a thread about to wait on an auto-reset event, so that sets made
// before it blocks are kept for it. The first announced waiter clears signals left from before.
bool Vyr3DSyncExpectWaiter(EventHandle event, int32_t delta);
// False for a null handle. Nobody may wait on the event any more.
bool Vyr3DSyncCloseEvent(EventHandle event);
// The lowest signalled index wins; a null handle in the list fails the wait. An auto-reset
// event is reset by the wait it releases.
int32_t Vyr3DSyncWaitForMultipleObjects(uint32_t count, const EventHandle* events, bool waitAll, uint32_t timeoutMs,
                                        uint32_t* index);
// Milliseconds of a steady clock, wrapping at 32 bits.
uint32_t TickCount();

}  // namespace kavora
