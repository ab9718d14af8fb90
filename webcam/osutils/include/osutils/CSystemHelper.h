#pragma once
#include "osutils/ISystemHelper.h"

// Reads the times from /proc.
class CSystemHelper : public ISystemHelper {
public:
    bool GetSystemTimes(uint64_t* idle, uint64_t* kernel, uint64_t* user) override;
    bool GetProcessTimes(int32_t processId, uint64_t* creation, uint64_t* exit, uint64_t* kernel,
                         uint64_t* user) override;
    uint64_t GetTickCount64() override;
    uint32_t GetTickCount() override;
};
