#pragma once
// What cameras need of the device manager, reached through hooks the manager installs. Until
// one is installed, cameras fall back to their own: a UVC back-end object shared by the
// capture threads of one back-end type, and each camera releasing its own frame buffers.
#include <cstdint>
#include <functional>
#include <memory>

#include "CEventDispatcher.h"
#include "IBackend.h"

namespace celdra {

// The mains frequency in Hz that models 41, 42 and 44 time their ambient-light mode by; one
// value for the process, 50 until changed.
int32_t MainsFrequency();
void SetMainsFrequency(int32_t hertz);
// Half a mains period in whole microseconds, rounded as the ambient-light timing uses it; 0 for
// a frequency above 666666 Hz, which no timing can be made of.
uint32_t HalfMainsPeriodUs(uint32_t hertz);
// Whether the ambient-light timing can be made of a mains frequency.
bool MainsFrequencyUsable(int32_t hertz);

// The manager's UVC back-end object of a back-end type (1 or 2), or null when it has none.
using UvcBackendLookup = std::function<IBackend*(int32_t backendType)>;
void SetUvcBackendLookup(UvcBackendLookup lookup);
// The manager's object when the lookup gives one (not owned by the result), else a back-end
// object of this process's own, kept while any holder keeps it.
std::shared_ptr<IBackend> AcquireUvcBackend(int32_t backendType);

// The manager's frame release, through which the dispatcher gives buffers back after the
// handlers (it knows the current depth and colour cameras); null when none is installed.
using FrameReleaseLookup = std::function<IFrameRelease*()>;
void SetFrameReleaseLookup(FrameReleaseLookup lookup);
IFrameRelease* ManagerFrameRelease();

}  // namespace celdra
