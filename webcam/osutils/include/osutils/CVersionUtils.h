#pragma once
#include <cstddef>

#include "Vyr3dLogger/ILoggerPointer.h"

class CVersionUtils {
public:
    // Writes the calling library's own file version, "a.b.c.d", into the buffer: 0 on
    // success, 1 on any failure (no version record, wrong signature, buffer too small: then
    // the text is cut to the buffer).
    static int GetVersion(char* buffer, size_t bufferSize);

private:
    static ILoggerPointer s_logger;
};
