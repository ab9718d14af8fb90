#pragma once
// Pieces shared by the manager's source files.
#include <cstdint>
#include <string>
#include <vector>

#include "manager/CVyr3dManager.h"

// The image time in milliseconds: 100 ns units times 0.0001, truncated, low 32 bits.
inline uint32_t MillisecondTime(const SImageHeader* header) {
    return static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(header->m_timeStamp) * 0.0001));
}

// CVyr3dManager::m_startStop: idle; a start or stop holds the start/stop lock; and a playback
// completion came meanwhile, leaving its stop to that start or stop.
enum EStartStop : int { kStartStopIdle = 0, kStartStopUnderWay = 1, kStartStopCompleted = 2 };

// A reopen of the engine that SetParams hands to the worker. A caller on the worker or on
// the engine's result thread cannot wait for it: its request owns copies of the parameters
// and the worker restarts the manager afterwards when it was started.
struct CVyr3dManager::SReopenRequest {
    const char** names = nullptr;
    const char** values = nullptr;
    int32_t count = 0;
    VYR3D_ERROR_e result = VYR3D_ERROR_GENERAL;
    Vyr3DHandle done = nullptr;
    bool detached = false;
    bool restartAfter = false;
    std::vector<std::string> ownedNames;
    std::vector<std::string> ownedValues;
    std::vector<const char*> namePointers;
    std::vector<const char*> valuePointers;
};

// The manager whose worker, or whose engine result callback, runs on this thread (or null).
extern thread_local const CVyr3dManager* t_workerOf;
extern thread_local const CVyr3dManager* t_resultOf;

// Whether the outside recording tool runs: a process whose executable's base name is
// "Vyr3dRecordingApp.exe" or "Vyr3dRecordingAppD.exe" (exact comparison).
bool IsRecordingToolRunning();
