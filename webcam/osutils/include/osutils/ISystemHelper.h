#pragma once
#include <cstdint>

// Processor times and tick counts. Times are counts of 100 ns.
class ISystemHelper {
public:
    virtual ~ISystemHelper() = default;
    // Idle, kernel (idle included) and user time of all processors together.
    virtual bool GetSystemTimes(uint64_t* idle, uint64_t* kernel, uint64_t* user) = 0;
    // Times of a process; processId 0 is the calling process. Outputs keep their values on failure.
    virtual bool GetProcessTimes(int32_t processId, uint64_t* creation, uint64_t* exit, uint64_t* kernel,
                                 uint64_t* user) = 0;
    virtual uint64_t GetTickCount64() = 0;
    virtual uint32_t GetTickCount() = 0;
};
