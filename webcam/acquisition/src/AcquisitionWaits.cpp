#include "acquisition/AcquisitionWaits.h"

#include "platform/os/Clock.h"

void SAcquisitionWaits::Sleep(uint32_t ms) const {
    if (sleep) {
        sleep(ms);
    } else {
        os::SleepMs(ms);
    }
}
