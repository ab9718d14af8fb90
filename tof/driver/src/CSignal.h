#pragma once
// An auto-reset signal, initially clear: one wait consumes one Set.
#include <cstdint>

#include "platform/os/Event.h"

namespace celdra {

class CSignal {
public:
    CSignal();
    void Set();
    // Waits without limit; SignalWaitException on any outcome but signalled.
    void Wait();
    // 0 when signalled, -1 when the time ran out.
    int32_t Wait(uint32_t milliseconds);
    // Consumes the signal when set; true unless it was clear.
    bool Try();

private:
    os::Event m_event;
};

}  // namespace celdra
