#pragma once
// Pieces shared by the manager's source files.
#include <cstdint>

#include "manager/CVyr3dManager.h"

// The image time in milliseconds: 100 ns units times 0.0001, truncated, low 32 bits.
inline uint32_t MillisecondTime(const SImageHeader* header) {
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(header->m_timeStamp) * 0.0001));
}

// A reopen of the engine that SetParams hands to the worker.
struct CVyr3dManager::SReopenRequest {
    const char** names;
    const char** values;
    int32_t count;
    VYR3D_ERROR_e result = VYR3D_ERROR_GENERAL;
    Vyr3DHandle done = nullptr;
};

// Whether the outside recording tool runs: a process whose executable's base name is
// "Vyr3dRecordingApp.exe" or "Vyr3dRecordingAppD.exe" (exact comparison).
bool IsRecordingToolRunning();
