#pragma once
// Process-wide profiler: named sections timed per frame (ring of the last 256 frames by frame
// id), per-frame values, and one CSV row per frame. Every call returns at once while off.
#include <cstdint>

#include "infra/InfraExport.h"

typedef enum tagVyrTimeMeasFilesMode_e {
    TIME_MEAS_FILE_APPEND = 0,   // append to the named file
    TIME_MEAS_FILE_NEW = 1,      // any non-zero value: a new time-stamped file
} VyrTimeMeasFilesMode_e;

// 0, or -1 when the file cannot be opened (measuring then stays on).
VYR3D_INFRA_API int TimeMeasInit(bool measure, const wchar_t* fileName, int filesMode);
// Flushes and drops the table: 0, or -1 when there was none.
VYR3D_INFRA_API int TimeMeasClose();
VYR3D_INFRA_API int TimeMeasTic(const char* name, int frameId);
// 0, or -1 for a stop without a start in that frame or an unknown timer.
VYR3D_INFRA_API int TimeMeasToc(const char* name, int frameId);
VYR3D_INFRA_API int TimeMeasLogValue(const char* name, int frameId, int value);
VYR3D_INFRA_API void TimeMeasFlushArray();
VYR3D_INFRA_API int TimeMeasSetState(uint8_t state);
// Whether sections are being timed: from a measuring init to the next close or non-measuring init.
VYR3D_INFRA_API bool TimeMeasActive();
